// How the trades table's processor keeps the summary table: one row per offer with open
// trades, changed in place as trades come, change and go and as prices move.
#include "tables/processors/ManagerTables.h"
#include "tables/processors/SummaryTableEventsProcessor.h"
#include "tables/processors/TradesTableEventsProcessor.h"

#include <charconv>

namespace ztg {

namespace {

// Mask bits of the summary columns written here; they have to agree with the column order of the
// summary's table rows.
constexpr int kDefaultSortOrderBit = 1;
constexpr int kSellAmountBit = 5;
constexpr int kSellAvgOpenBit = 6;
constexpr int kBuyCloseBit = 7;
constexpr int kSellCloseBit = 8;
constexpr int kBuyAvgOpenBit = 9;
constexpr int kBuyAmountBit = 10;
constexpr int kAmountBit = 13;
constexpr int kRolloverInterestSumBit = 16;
constexpr int kCommissionBit = 20;
constexpr int kCloseCommissionBit = 21;
constexpr int kDividendsBit = 22;

// Reads the digits at the start: "12abc" gives 12. Text that starts with no number, or with one
// too large for an int, leaves the 0.
int leadingInteger(std::string_view text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The side's amount-weighted open rate, amount and count with the trade added or taken off.
void countTrade(SummaryData &summary, const TradeData &trade, bool removing)
{
    const bool buy = isBuyTrade(trade);
    double &amount = buy ? summary.BuyAmount : summary.SellAmount;
    double &average = buy ? summary.BuyAvgOpen : summary.SellAvgOpen;
    int32_t &count = buy ? summary.BuyTradeCount : summary.SellTradeCount;
    const double sign = removing ? -1.0 : 1.0;
    // Both new values are worked out before either is stored, because amount and average refer
    // into the record. A buy side of 1000 at 1.10 plus 3000 at 1.30 gives 5000 / 4000 = 1.25;
    // taking the 3000 off again gives 1100 / 1000 = 1.10.
    const double weighted = average * amount + sign * trade.OpenRate * trade.Amount;
    const double newAmount = amount + sign * trade.Amount;
    // The count has no bit in the mask, so it is written without marking a column.
    writeCell(count, count + (removing ? -1 : 1));
    // An emptied side gets an average of 0 instead of a division by zero.
    summary.changedColumns.assign(average, newAmount == 0.0 ? 0.0 : weighted / newAmount,
                                  buy ? kBuyAvgOpenBit : kSellAvgOpenBit);
    summary.changedColumns.assign(amount, newAmount, buy ? kBuyAmountBit : kSellAmountBit);
    // The net position: 4000 bought and 1000 sold show 3000, and more sold than bought shows a
    // negative amount.
    summary.changedColumns.assign(summary.Amount, summary.BuyAmount - summary.SellAmount, kAmountBit);
}

// The sign is 1.0 to count the trade in and -1.0 to take it out.
void addFigures(SummaryData &summary, const TradeData &trade, double sign)
{
    auto &bits = summary.changedColumns;
    bits.assign(summary.Commission, summary.Commission + sign * trade.Commission, kCommissionBit);
    bits.assign(summary.CloseCommission, summary.CloseCommission + sign * trade.CloseCommission, kCloseCommissionBit);
    bits.assign(summary.RolloverInterestSum, summary.RolloverInterestSum + sign * trade.RolloverInterest,
                kRolloverInterestSumBit);
    bits.assign(summary.Dividends, summary.Dividends + sign * trade.Dividends, kDividendsBit);
}

// A buy closes at the bid, which the sell side shows, and the other way round.
void setClose(SummaryData &summary, const TradeData &trade)
{
    // Reads the side's trade count, so countTrade has to run first: when the side's last trade has
    // gone, the close rate falls back to 0.
    if (isBuyTrade(trade))
        summary.changedColumns.assign(summary.SellClose, summary.BuyTradeCount == 0 ? 0.0 : trade.Close, kSellCloseBit);
    else
        summary.changedColumns.assign(summary.BuyClose, summary.SellTradeCount == 0 ? 0.0 : trade.Close, kBuyCloseBit);
}

} // namespace

void TradesTableEventsProcessor::addToSummary(TradeRow &trade)
{
    const Ref<GenericSummaryTable> summary = managerTable<GenericSummaryTable>(manager());
    if (!summary)
        return;
    const TradeData &t = trade.data();
    if (findTableRow(summary.get(), t.OfferID.c_str())) {
        // The old gross is 0 because the trade is new to the row, so its whole GrossPL goes into
        // the side.
        updateSummaryRow(false, false, trade, 0.0);
        return;
    }
    // A flagged trade is already represented by another one and must not open a row.
    if (t.SummaryFlag)
        return;
    const std::shared_ptr<InstrumentEntry> entry = instrumentEntryOf(manager(), t.OfferID.c_str());
    auto *processor = dynamic_cast<SummaryTableEventsProcessor *>(summary->eventsProcessor());
    if (!entry || !processor)
        return;
    auto record = std::make_unique<SummaryData>();
    record->OfferID = t.OfferID.view();
    record->changedColumns.assign(record->DefaultSortOrder, leadingInteger(t.OfferID.view()), kDefaultSortOrderBit);
    record->Instrument = entry->record()->Instr;
    countTrade(*record, t, false);
    setClose(*record, t);
    addFigures(*record, t, 1.0);
    const Ref<SummariesRow> row = makeRef<SummariesRow>(std::move(record), false);
    row->setEventsProcessor(processor);
    processor->updateSidePL(0.0, t.GrossPL, isBuyTrade(t), *row);
    // Added only once every figure is in place, so that listeners to the added event see a
    // complete row.
    summary->addRow(row.get());
}

// Handles three cases: a trade counted in, a trade taken out, and a price move, which leaves
// amounts, counts, commissions, rollover and dividends alone. oldGross is the part of the trade's
// P/L the side already holds; it is not used when removing.
void TradesTableEventsProcessor::updateSummaryRow(bool priceOnly, bool removing, TradeRow &trade, double oldGross)
{
    const TradeData &t = trade.data();
    if (t.SummaryFlag)
        return; // its origin trade stands for it, price moves included
    // A server may name a trade as its own origin: that names no other trade to take out.
    if (!priceOnly && !t.TradeIDOrigin.empty() && t.TradeIDOrigin != t.TradeID) {
        const Ref<GenericTradesTable> trades = managerTable<GenericTradesTable>(manager());
        const Ref<TradeRow> origin = findTableRow(trades.get(), t.TradeIDOrigin.c_str());
        if (origin && !(removing && origin.get() == &trade)) {
            // The origin is taken out before it is flagged, since the flag would make this call
            // return at once. Once flagged it is passed over, so a later change of the trade does
            // not subtract it a second time.
            updateSummaryRow(false, true, *origin, 0.0);
            writeCell(origin->data().SummaryFlag, true);
        }
    }
    const Ref<GenericSummaryTable> summary = managerTable<GenericSummaryTable>(manager());
    const Ref<SummariesRow> row = findTableRow(summary.get(), t.OfferID.c_str());
    if (!row || !instrumentEntryOf(manager(), t.OfferID.c_str()))
        return;
    SummaryData &s = row->data();
    // The count must be current before setClose reads it.
    if (!priceOnly)
        countTrade(s, t, removing);
    setClose(s, t);
    if (!priceOnly)
        addFigures(s, t, removing ? -1.0 : 1.0);
    auto *processor = dynamic_cast<SummaryTableEventsProcessor *>(row->eventsProcessor());
    if (!processor)
        return;
    // Taking out moves the side from the trade's present GrossPL to 0. A price move from 50 to 30
    // changes it by -20, and a trade counted in with an old gross of 0 adds all of its GrossPL.
    if (removing)
        processor->updateSidePL(t.GrossPL, 0.0, isBuyTrade(t), *row);
    else
        processor->updateSidePL(oldGross, t.GrossPL, isBuyTrade(t), *row);
}

void TradesTableEventsProcessor::removeFromSummary(TradeRow &trade)
{
    const TradeData &t = trade.data();
    bool another = false;
    IZTGTableIterator iterator;
    IZTGRow *found = nullptr;
    // Looks for one other trade of the same offer and stops there. Comparing pointers gives the
    // right answer whether or not the trade itself is still in the table.
    while (!another && table().getNextGenericRowByColumnValue("OfferID", t.OfferID.c_str(), iterator, found)) {
        another = found != &trade;
        // The search returns the row with a reference, which has to be given back on every pass.
        found->release();
    }
    const Ref<GenericSummaryTable> summary = managerTable<GenericSummaryTable>(manager());
    const Ref<SummariesRow> row = findTableRow(summary.get(), t.OfferID.c_str());
    if (!row)
        return;
    // With another trade left, only this one's share is taken off; otherwise the whole row goes
    // and nothing needs subtracting.
    if (another)
        updateSummaryRow(false, true, trade, 0.0);
    else
        summary->removeRow(row.get());
}

} // namespace ztg
