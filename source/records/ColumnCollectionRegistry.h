#pragma once
// The process-wide holder of the column lists of the seven tables: the base-row lists
// (rows handed out by response readers; none for Summary) and the table-row lists (rows
// that live in a table), each found by table type. Every list is built once, when the
// registry is created (the load hook creates it), and lives until the unload hook
// destroys the registry, which drops its reference on every list.
//
// instance() may be called from any thread; destroyInstance() only at unload, when no
// other thread uses the registry. Between the two the lists are read-only: any thread
// may look them up and read them without a lock.
#include "ZTGTypes.h"
#include "common/Ref.h"
#include "records/columns/TableColumnCollection.h"

#include <array>

namespace ztg {

class ColumnCollectionRegistry
{
public:
    /// The registry, created when it does not exist yet.
    static ColumnCollectionRegistry &instance();
    /// Destroys the registry (creating it first if it never existed).
    static void destroyInstance();

    ColumnCollectionRegistry(const ColumnCollectionRegistry &) = delete;
    ColumnCollectionRegistry &operator=(const ColumnCollectionRegistry &) = delete;
    ~ColumnCollectionRegistry() = default;

    /// The list of the type, without a reference (a caller that keeps it adds one); null
    /// for a type that has no such list.
    TableColumnCollection *getBaseRowColumns(ZTGTableType type) const { return lookUp(m_baseRowColumns, type); }
    TableColumnCollection *getTableRowColumns(ZTGTableType type) const { return lookUp(m_tableRowColumns, type); }
    /// The list a row of that type and kind uses (reader rows: the base-row list).
    TableColumnCollection *getRowColumns(ZTGTableType type, bool readerRow) const
    {
        return readerRow ? getBaseRowColumns(type) : getTableRowColumns(type);
    }

private:
    static constexpr std::size_t kTableTypes = 7;
    using Lists = std::array<Ref<TableColumnCollection>, kTableTypes>;

    ColumnCollectionRegistry();

    static TableColumnCollection *lookUp(const Lists &lists, ZTGTableType type)
    {
        const auto index = static_cast<std::size_t>(type);
        return index < kTableTypes ? lists[index].get() : nullptr;
    }

    Lists m_baseRowColumns;
    Lists m_tableRowColumns;
};

} // namespace ztg
