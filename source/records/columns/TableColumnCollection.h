#pragma once
// An ordered column list. Its builder fills it once; afterwards it never changes, so any
// thread may read it. The list owns one reference to each column; the key column is one
// of them (null when the list has none).
#include "IZTGTableColumn.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "records/columns/Column.h"

#include <vector>

namespace ztg {

class TableColumnCollection final : public TThreadSafeAddRefImpl<IZTGTableColumnCollection>
{
public:
    TableColumnCollection() = default;

    /// Appends the column; a column with the key flag becomes the key column.
    void add(Ref<Column> column);

    int size() override { return static_cast<int>(m_columns.size()); }
    IZTGTableColumn *get(int index) override;
    IZTGTableColumn *find(const char *id) override;
    IZTGTableColumn *getKeyColumn() override { return Ref<IZTGTableColumn>(m_keyColumn).share(); }

    /// The column at index without a reference, or null outside the list.
    const Column *columnAt(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_columns.size() ? m_columns[index].get() : nullptr;
    }

private:
    Ref<Column> m_keyColumn;
    std::vector<Ref<Column>> m_columns;
};

} // namespace ztg
