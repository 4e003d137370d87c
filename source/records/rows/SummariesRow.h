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
    SummariesRow(std::unique_ptr<SummaryData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    const char *getOfferID() override { return data().OfferID.c_str(); }
    int getDefaultSortOrder() override { return data().DefaultSortOrder; }
    const char *getInstrument() override { return data().Instrument.c_str(); }
    double getSellNetPL() override { return data().SellNetPL; }
    double getSellNetPLPip() override { return data().SellNetPLPip; }
    double getSellAmount() override { return data().SellAmount; }
    double getSellAvgOpen() override { return data().SellAvgOpen; }
    double getBuyClose() override { return data().BuyClose; }
    double getSellClose() override { return data().SellClose; }
    double getBuyAvgOpen() override { return data().BuyAvgOpen; }
    double getBuyAmount() override { return data().BuyAmount; }
    double getBuyNetPL() override { return data().BuyNetPL; }
    double getBuyNetPLPip() override { return data().BuyNetPLPip; }
    double getAmount() override { return data().Amount; }
    double getGrossPL() override { return data().GrossPL; }
    double getNetPL() override { return data().NetPL; }
    double getRolloverInterestSum() override { return data().RolloverInterestSum; }
    double getUsedMargin() override { return data().UsedMargin; }
    double getUsedMarginBuy() override { return data().UsedMarginBuy; }
    double getUsedMarginSell() override { return data().UsedMarginSell; }
    double getCommission() override { return data().Commission; }
    double getCloseCommission() override { return data().CloseCommission; }
    double getDividends() override { return data().Dividends; }
};

} // namespace ztg
