/*
 * Exposes the figures of one summary record, split into sell side, buy side and totals, through
 * read-only getters. It computes nothing: the code that fills the record through data() has to
 * keep sides and totals consistent.
 */
#pragma once
// A summary row: a SummaryData. Summary rows are always table rows.
#include "IZTGSummaryRow.h"
#include "records/rows/SummaryData.h"
#include "records/rows/RowBase.h"

#include <memory>

namespace ztg {

class SummariesRow final : public RowBase<IZTGSummaryTableRow, SummaryData, Summary>
{
public:
    // There is no constructor for a row without data, as the other rows have, but a null pointer
    // has the same effect: an empty record, to be filled in place.
    SummariesRow(std::unique_ptr<SummaryData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    const char *getOfferID() override { return data().OfferID.c_str(); }
    int getDefaultSortOrder() override { return readCell(data().DefaultSortOrder); }
    const char *getInstrument() override { return data().Instrument.c_str(); }
    double getSellNetPL() override { return readCell(data().SellNetPL); }
    double getSellNetPLPip() override { return readCell(data().SellNetPLPip); }
    // Amounts are doubles here, while an order row's amounts are ints.
    double getSellAmount() override { return readCell(data().SellAmount); }
    double getSellAvgOpen() override { return readCell(data().SellAvgOpen); }
    double getBuyClose() override { return readCell(data().BuyClose); }
    double getSellClose() override { return readCell(data().SellClose); }
    double getBuyAvgOpen() override { return readCell(data().BuyAvgOpen); }
    double getBuyAmount() override { return readCell(data().BuyAmount); }
    double getBuyNetPL() override { return readCell(data().BuyNetPL); }
    double getBuyNetPLPip() override { return readCell(data().BuyNetPLPip); }
    // Returns the stored total and does not add SellAmount and BuyAmount, so a change to one side
    // shows here only after the writer has updated Amount too. The same goes for NetPL and
    // UsedMargin beside their sell and buy parts.
    double getAmount() override { return readCell(data().Amount); }
    double getGrossPL() override { return readCell(data().GrossPL); }
    double getNetPL() override { return readCell(data().NetPL); }
    double getRolloverInterestSum() override { return readCell(data().RolloverInterestSum); }
    double getUsedMargin() override { return readCell(data().UsedMargin); }
    double getUsedMarginBuy() override { return readCell(data().UsedMarginBuy); }
    double getUsedMarginSell() override { return readCell(data().UsedMarginSell); }
    double getCommission() override { return readCell(data().Commission); }
    double getCloseCommission() override { return readCell(data().CloseCommission); }
    double getDividends() override { return readCell(data().Dividends); }
};

} // namespace ztg
