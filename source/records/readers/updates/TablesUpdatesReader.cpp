#include "records/readers/updates/TablesUpdatesReader.h"

namespace ztg {
namespace {

constexpr int32_t kNone = -1;

int32_t entryAt(const std::vector<int32_t> &list, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index] : kNone;
}

} // namespace

ZTGTableUpdateType TablesUpdatesReader::getUpdateType(int index)
{
    return static_cast<ZTGTableUpdateType>(entryAt(m_kinds, index));
}

ZTGTableType TablesUpdatesReader::getUpdateTable(int index)
{
    return static_cast<ZTGTableType>(entryAt(m_tables, index));
}

void TablesUpdatesReader::addRow(IZTGRow *row, ZTGTableType table)
{
    if (!row)
        return;
    m_rows.push_back(Ref<IZTGRow>::share(row));
    m_tables.push_back(table);
}

} // namespace ztg
