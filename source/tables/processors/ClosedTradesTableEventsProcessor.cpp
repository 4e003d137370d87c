/*
 * Completes closed-trade rows with figures that depend on their offer, before listeners see them.
 * Added and replacing rows both pass through calcClosedTrade first; an added row always goes on to
 * fireAdded, a replacing one to fireChanged only if a column differs.
 */
#include "tables/processors/ClosedTradesTableEventsProcessor.h"

#include "common/Ref.h"
#include "tables/processors/RowComparison.h"

#include <cmath>

namespace ztg {

namespace {

// Column numbers handed to changedColumns.assign with the new value; they have to agree with the
// row's column order.
constexpr int kPLColumn = 28;
constexpr int kNetPLColumn = 30;

Ref<IZTGOffersTable> offersTableOf(ICommonTableManager *manager)
{
    return Ref<IZTGOffersTable>::adopt(manager ? manager->getOffersTable() : nullptr);
}

} // namespace

void ClosedTradesTableEventsProcessor::calcClosedTrade(ClosedTradeRow &row)
{
    ClosedTradeData &trade = row.data();
    const Ref<IZTGOffersTable> offers = offersTableOf(manager());
    IZTGOfferTableRow *found = nullptr;
    // Without the offer nothing is calculated, NetPL included: the row keeps the figures it came
    // with.
    if (!offers || !offers->findRow(trade.OfferID.c_str(), found))
        return;
    const Ref<IZTGOfferTableRow> offer = Ref<IZTGOfferTableRow>::adopt(found);
    assignText(trade.Instrument, offer->getInstrument());
    const double pointSize = offer->getPointSize();
    if (pointSize != 0.0) {
        // Only the first letter decides the side. A sell opened at 1.1050 and closed at 1.1000
        // with a point size of 0.0001 gives 50.
        const bool buy = trade.BuySell.c_str()[0] == 'B';
        const double pips = (buy ? trade.CloseRate - trade.OpenRate : trade.OpenRate - trade.CloseRate) / pointSize;
        if (pips != 0.0)
            trade.changedColumns.assign(trade.PL, pips, kPLColumn);
    }
    // Commission is a cost whichever sign it arrives with: GrossPL 100, interest -2 and commission
    // 5 or -5, without dividends, give 93.
    const double net = trade.GrossPL + trade.RolloverInterest - std::fabs(trade.Commission) + std::fabs(trade.Dividends);
    trade.changedColumns.assign(trade.NetPL, net, kNetPLColumn);
}

void ClosedTradesTableEventsProcessor::onAdded(const char *rowID, IZTGRow *row)
{
    calcClosedTrade(*static_cast<ClosedTradeRow *>(row)); // the table stores only its own rows
    fireAdded(rowID, row);
}

void ClosedTradesTableEventsProcessor::onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous)
{
    auto &trade = *static_cast<ClosedTradeRow *>(row);
    // Calculated before the comparison, so the filled-in columns are compared with the previous
    // row's filled-in ones.
    calcClosedTrade(trade);
    if (compareRowColumns(trade, previous))
        fireChanged(rowID, row);
}

} // namespace ztg
