#pragma once
// The positional layout of one QEL table: which column feeds which record field and how
// it is converted. Built at compile time from a list of (column, store) pairs into a table
// indexed by column; columns the list does not name are ignored.
#include <array>
#include <cstddef>

namespace ztg {

template <class Record>
using FieldStore = void (*)(Record &, const char *);

template <class Record>
struct ColumnField
{
    int column;
    FieldStore<Record> store;
};

/// One past the highest column of fields.
template <class Record, std::size_t N>
constexpr std::size_t layoutWidth(const std::array<ColumnField<Record>, N> &fields)
{
    std::size_t width = 0;
    for (const ColumnField<Record> &field : fields)
        width = field.column + 1u > width ? field.column + 1u : width;
    return width;
}

template <class Record, std::size_t Width>
class ColumnLayout
{
public:
    template <std::size_t N>
    constexpr explicit ColumnLayout(const std::array<ColumnField<Record>, N> &fields)
    {
        for (const ColumnField<Record> &field : fields)
            m_stores[field.column] = field.store;
    }

    /// Stores the converted text when the column feeds a field.
    void store(Record &record, int column, const char *text) const
    {
        if (column >= 0 && static_cast<std::size_t>(column) < Width && m_stores[column])
            m_stores[column](record, text);
    }

    static constexpr std::size_t width() { return Width; }

private:
    std::array<FieldStore<Record>, Width> m_stores{};
};

} // namespace ztg
