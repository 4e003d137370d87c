#include "tables/manager/TableUpdateApplying.h"

namespace ztg {
namespace {

/// The row of the closed trade that closed first: the smallest CloseTime, the first of
/// equal ones.
Ref<IZTGClosedTradeRow> oldestClosedTrade(IZTGClosedTradesTable &table)
{
    Ref<IZTGClosedTradeRow> oldest;
    const int count = table.size();
    for (int position = 0; position < count; ++position) {
        Ref<IZTGClosedTradeRow> row = Ref<IZTGClosedTradeRow>::adopt(table.getRow(position));
        if (row && (!oldest || row->getCloseTime() < oldest->getCloseTime()))
            oldest = std::move(row);
    }
    return oldest;
}

} // namespace

void trimClosedTradesForInsert(ClosedTradesTable &table, int historyLimit, IZTGRow *row)
{
    const int count = table.size();
    if (historyLimit < 0 || count < historyLimit || count < 1 || table.getStatus() == Initial ||
        !dynamic_cast<ClosedTradeRow *>(row))
        return;
    const Ref<IZTGClosedTradeRow> oldest = oldestClosedTrade(table);
    if (auto *stored = dynamic_cast<ClosedTradeRow *>(oldest.get()))
        table.removeRow(stored);
}

} // namespace ztg
