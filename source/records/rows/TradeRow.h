/*
 * Gives read access to one trade's record through the row interface: each getter reads one field
 * of the TradeData held by RowBase. Two setters, for the stop and limit rates, write the record
 * and mark the change in its mask. UsedMargin3, AuxText, SummaryFlag, ATPIDCopy and
 * LeverageProfileIDCopy have no getter here.
 */
#pragma once
// A trade row: a TradeData.
#include "IZTGTradeRow.h"
#include "records/rows/TradeData.h"
#include "records/rows/RowBase.h"

#include <memory>

namespace ztg {

class TradeRow final : public RowBase<IZTGTradeTableRow, TradeData, Trades>
{
public:
    explicit TradeRow(bool readerRow) : RowBase(readerRow) {}
    TradeRow(std::unique_ptr<TradeData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    // The text getters hand out the field's own c_str() with no copy made here, so a caller that
    // needs the text for longer than the row must copy it.
    const char *getTradeID() override { return data().TradeID.c_str(); }
    const char *getAccountID() override { return data().AccountID.c_str(); }
    const char *getAccountName() override { return data().AccountName.c_str(); }
    const char *getAccountKind() override { return data().AccountKind.c_str(); }
    const char *getOfferID() override { return data().OfferID.c_str(); }
    // Numbers and times are read through readCell, texts are not; a new numeric getter has to
    // follow the same split.
    int getAmount() override { return readCell(data().Amount); }
    const char *getBuySell() override { return data().BuySell.c_str(); }
    double getOpenRate() override { return readCell(data().OpenRate); }
    DATE getOpenTime() override { return readCell(data().OpenTime); }
    const char *getOpenQuoteID() override { return data().OpenQuoteID.c_str(); }
    const char *getOpenOrderID() override { return data().OpenOrderID.c_str(); }
    const char *getOpenOrderReqID() override { return data().OpenOrderReqID.c_str(); }
    const char *getOpenOrderRequestTXT() override { return data().OpenOrderRequestTXT.c_str(); }
    double getCommission() override { return readCell(data().Commission); }
    double getRolloverInterest() override { return readCell(data().RolloverInterest); }
    const char *getTradeIDOrigin() override { return data().TradeIDOrigin.c_str(); }
    const char *getValueDate() override { return data().ValueDate.c_str(); }
    const char *getParties() override { return data().Parties.c_str(); }
    double getDividends() override { return readCell(data().Dividends); }
    double getUsedMargin() override { return readCell(data().UsedMargin); }
    double getPL() override { return readCell(data().PL); }
    double getGrossPL() override { return readCell(data().GrossPL); }
    double getClose() override { return readCell(data().Close); }
    double getStop() override { return readCell(data().Stop); }
    double getLimit() override { return readCell(data().Limit); }
    const char *getStopOrderID() override { return data().StopOrderID.c_str(); }
    const char *getLimitOrderID() override { return data().LimitOrderID.c_str(); }
    const char *getInstrument() override { return data().Instrument.c_str(); }
    double getTrailRate() override { return readCell(data().TrailRate); }
    double getTrailStep() override { return readCell(data().TrailStep); }
    double getCloseCommission() override { return readCell(data().CloseCommission); }

    /// The rate of the trade's stop (limit) order; the column's bit set when it differs.
    void setStop(double value) { data().changedColumns.assign(data().Stop, value, 23); }
    // 23 and 24 match the places of Stop and Limit in TradeData's field order, counted from 0 at
    // TradeID and leaving out UsedMargin3 and AuxText. The numbers are written by hand, so they do
    // not follow when a field is added or moved.
    void setLimit(double value) { data().changedColumns.assign(data().Limit, value, 24); }
};

} // namespace ztg
