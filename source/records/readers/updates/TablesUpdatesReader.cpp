/*
 * Keeps updates in arrival order, the first in a member of its own and later ones in a vector.
 * Each is built in two steps, addRow and then addUpdateType.
 */
#include "records/readers/updates/TablesUpdatesReader.h"

namespace ztg {
namespace {

constexpr int32_t kNone = -1;

} // namespace

ZTGTableUpdateType TablesUpdatesReader::getUpdateType(int index)
{
    return static_cast<ZTGTableUpdateType>(inRange(index) ? at(index).kind : kNone);
}

ZTGTableType TablesUpdatesReader::getUpdateTable(int index)
{
    return static_cast<ZTGTableType>(inRange(index) ? at(index).table : kNone);
}

void TablesUpdatesReader::addRow(IZTGRow *row, ZTGTableType table)
{
    if (!row)
        return;
    Update update{Ref<IZTGRow>::share(row), table};
    // After three rows, m_first holds the first, m_more the other two, and m_size is 3.
    if (m_size == 0)
        m_first = std::move(update);
    else
        m_more.push_back(std::move(update));
    ++m_size;
}

void TablesUpdatesReader::clear()
{
    // Assigning an empty update also lets go of the first row's reference.
    m_first = Update{nullptr, kNone};
    m_more.clear();
    m_size = 0;
    m_serverTime = 0.0;
}

void TablesUpdatesReader::addUpdateType(ZTGTableUpdateType kind)
{
    // Reaches only the newest update, so the kind must be set before the next addRow.
    if (m_size != 0)
        at(static_cast<int>(m_size - 1)).kind = kind;
}

} // namespace ztg
