/*
 * Keeps the derived columns of the summary rows and fires their events. A trade's P/L change
 * enters through updateSidePL, which moves one side, then its pips, the gross and finally the net,
 * each step reading what the one before wrote. onRecalculate instead sums the commissions afresh
 * from the trades table and reworks the net. These functions write into the row in place and mark
 * the changed-columns mask as they go; updateSidePL and calcNetPL fire nothing, so the caller
 * sends the event.
 */
#include "tables/processors/SummaryTableEventsProcessor.h"

#include "tables/processors/ManagerTables.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace ztg {

namespace {

// Each number is the column's bit in the row's changed-columns mask, so it has to follow the
// column's place in the summary's column list.
constexpr int kSellNetPLBit = 3;
constexpr int kSellNetPLPipBit = 4;
constexpr int kBuyNetPLBit = 11;
constexpr int kBuyNetPLPipBit = 12;
constexpr int kGrossPLBit = 14;
constexpr int kNetPLBit = 15;
constexpr int kCommissionBit = 20;
constexpr int kCloseCommissionBit = 21;

struct CommissionSums
{
    double commission = 0.0;
    double closeCommission = 0.0;
};

} // namespace

void SummaryTableEventsProcessor::onAdded(const char *rowID, IZTGRow *row)
{
    static_cast<SummariesRow *>(row)->setEventsProcessor(this); // the table stores only its own rows
    fireAdded(rowID, row);
}

void SummaryTableEventsProcessor::onDeleted(const char *rowID, IZTGRow *row)
{
    static_cast<SummariesRow *>(row)->setEventsProcessor(nullptr);
    fireDeleted(rowID, row);
}

void SummaryTableEventsProcessor::fireSummaryChanged(SummariesRow &row)
{
    if (!table().isChangeNotificationSuppressed())
        changedEvent().fire(row.data().OfferID.c_str(), &row);
}

void SummaryTableEventsProcessor::fireSummaryChangedOf(const char *offerId)
{
    const Ref<SummariesRow> row = findTableRow(dynamic_cast<GenericSummaryTable *>(&table()), offerId);
    // A row with no processor is not linked to the table, and no event is sent for it.
    if (row && row->eventsProcessor())
        fireSummaryChanged(*row);
}

// With BuyNetPL at 120, a buy trade going from 50 to 30 gives 120 - 50 + 30 = 100. At a PipCost of
// 10 that is 10 pips, and with SellNetPL at -40 GrossPL becomes 60.
void SummaryTableEventsProcessor::updateSidePL(double oldGross, double newGross, bool isBuy, SummariesRow &row)
{
    SummaryData &summary = row.data();
    double &side = isBuy ? summary.BuyNetPL : summary.SellNetPL;
    // The side moves by exactly the trade's change: a side whose trades sum to 0 still
    // holds them.
    summary.changedColumns.assign(side, side - oldGross + newGross, isBuy ? kBuyNetPLBit : kSellNetPLBit);
    const Ref<GenericOffersTable> offers = managerTable<GenericOffersTable>(manager());
    const Ref<OfferRow> offer = findTableRow(offers.get(), summary.OfferID.c_str());
    const double pipCost = offer ? offer->data().PipCost : -1.0;
    // Without an offer, or with a PipCost not above 0, the pips column keeps its last value and no
    // division takes place.
    if (pipCost > 0.0) {
        double &pips = isBuy ? summary.BuyNetPLPip : summary.SellNetPLPip;
        summary.changedColumns.assign(pips, side / pipCost, isBuy ? kBuyNetPLPipBit : kSellNetPLPipBit);
    }
    summary.changedColumns.assign(summary.GrossPL, summary.SellNetPL + summary.BuyNetPL, kGrossPLBit);
    calcNetPL(row);
}

void SummaryTableEventsProcessor::calcNetPL(SummariesRow &row)
{
    SummaryData &s = row.data();
    // Commissions are a cost whatever their sign. Dividends 2, rollover -1, commission 3, close
    // commission -4 and gross 50 give 2 + (-1 - 7) + 50 = 44.
    const double net =
        s.Dividends + (s.RolloverInterestSum - (std::fabs(s.CloseCommission) + std::fabs(s.Commission))) + s.GrossPL;
    s.changedColumns.assign(s.NetPL, net, kNetPLBit);
}

void SummaryTableEventsProcessor::onRecalculate()
{
    const Ref<GenericTradesTable> trades = managerTable<GenericTradesTable>(manager());
    if (!trades)
        return;
    std::unordered_map<std::string, CommissionSums> sums;
    IZTGTableIterator iterator;
    IZTGRow *found = nullptr;
    while (trades->getNextGenericRow(iterator, found)) {
        // The iteration hands out a reference with the row; adopting it releases it at the end of
        // each pass.
        const Ref<TradeRow> trade = Ref<TradeRow>::adopt(static_cast<TradeRow *>(found));
        CommissionSums &offer = sums[std::string(trade->data().OfferID.view())];
        offer.closeCommission += trade->data().CloseCommission;
        offer.commission += trade->data().Commission;
    }
    // A fresh iterator is needed, since the old one has run to the end of the trades table.
    iterator = IZTGTableIterator();
    while (table().getNextGenericRow(iterator, found)) {
        const Ref<SummariesRow> row = Ref<SummariesRow>::adopt(static_cast<SummariesRow *>(found));
        SummaryData &summary = row->data();
        const auto offer = sums.find(std::string(summary.OfferID.view()));
        // An offer without trades gets zeros, which clears sums left from before.
        const CommissionSums figures = offer == sums.end() ? CommissionSums{} : offer->second;
        summary.changedColumns.assign(summary.CloseCommission, figures.closeCommission, kCloseCommissionBit);
        summary.changedColumns.assign(summary.Commission, figures.commission, kCommissionBit);
        calcNetPL(*row);
        if (row->eventsProcessor())
            fireSummaryChanged(*row);
    }
}

} // namespace ztg
