#include "records/readers/updates/TablesUpdatesReader.h"

namespace ztg {
namespace {

constexpr int32_t kNone = -1;

} // namespace

ZTGTableUpdateType TablesUpdatesReader::getUpdateType(int index)
{
    return static_cast<ZTGTableUpdateType>(inRange(index) ? m_updates[index].kind : kNone);
}

ZTGTableType TablesUpdatesReader::getUpdateTable(int index)
{
    return static_cast<ZTGTableType>(inRange(index) ? m_updates[index].table : kNone);
}

void TablesUpdatesReader::addRow(IZTGRow *row, ZTGTableType table)
{
    if (!row)
        return;
    m_updates.push_back({Ref<IZTGRow>::share(row), table});
}

void TablesUpdatesReader::addUpdateType(ZTGTableUpdateType kind)
{
    if (!m_updates.empty())
        m_updates.back().kind = kind;
}

} // namespace ztg
