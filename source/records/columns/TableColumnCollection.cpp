/*
 * Fills and searches the ordered column list. Null columns are skipped, and a later key column
 * replaces an earlier one. Lookup by id runs in list order and returns null for a null id or no
 * match.
 */
#include "records/columns/TableColumnCollection.h"

#include <cstring>

namespace ztg {

void TableColumnCollection::add(Ref<Column> column)
{
    if (!column)
        return;
    if (column->isKey())
        m_keyColumn = column;
    m_columns.push_back(std::move(column));
}

IZTGTableColumn *TableColumnCollection::get(int index)
{
    return Ref<IZTGTableColumn>::share(const_cast<Column *>(columnAt(index))).detach();
}

IZTGTableColumn *TableColumnCollection::find(const char *id)
{
    if (!id)
        return nullptr;
    for (const Ref<Column> &column : m_columns) {
        if (std::strcmp(column->getID(), id) == 0)
            return column.share();
    }
    return nullptr;
}

} // namespace ztg
