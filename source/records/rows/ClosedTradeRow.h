/*
 * Exposes one closed-trade record to hosts through read-only getters, while the table's writer
 * thread may be changing the same record. Numbers and dates go through readCell, so each is loaded
 * whole; texts are handed out as pointers to the record's own characters. A new getter has to
 * follow the same split, since a plain load of a number would race with writeCell.
 */
#pragma once
// A closed-trade row: a ClosedTradeData.
#include "IZTGClosedTradeRow.h"
#include "records/rows/ClosedTradeData.h"
#include "records/rows/RowBase.h"

#include <memory>

namespace ztg {

class ClosedTradeRow final : public RowBase<IZTGClosedTradeTableRow, ClosedTradeData, ClosedTrades>
{
public:
    explicit ClosedTradeRow(bool readerRow) : RowBase(readerRow) {}
    // Takes over the record without copying it; cloneRow comes this way with a fresh copy and
    // readerRow false.
    ClosedTradeRow(std::unique_ptr<ClosedTradeData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    // The pointer is borrowed from the record. Rewriting a text longer than seven characters frees
    // its heap block, so a caller that needs the text beyond the next change or the row's life
    // must copy it.
    const char *getTradeID() override { return data().TradeID.c_str(); }
    const char *getAccountID() override { return data().AccountID.c_str(); }
    const char *getAccountName() override { return data().AccountName.c_str(); }
    const char *getAccountKind() override { return data().AccountKind.c_str(); }
    const char *getOfferID() override { return data().OfferID.c_str(); }
    int getAmount() override { return readCell(data().Amount); }
    const char *getBuySell() override { return data().BuySell.c_str(); }
    // Each load is atomic by itself, with relaxed order: getGrossPL and getNetPL called in turn
    // may show values from two different updates.
    double getGrossPL() override { return readCell(data().GrossPL); }
    double getCommission() override { return readCell(data().Commission); }
    double getRolloverInterest() override { return readCell(data().RolloverInterest); }
    double getOpenRate() override { return readCell(data().OpenRate); }
    const char *getOpenQuoteID() override { return data().OpenQuoteID.c_str(); }
    DATE getOpenTime() override { return readCell(data().OpenTime); }
    const char *getOpenOrderID() override { return data().OpenOrderID.c_str(); }
    const char *getOpenOrderReqID() override { return data().OpenOrderReqID.c_str(); }
    const char *getOpenOrderRequestTXT() override { return data().OpenOrderRequestTXT.c_str(); }
    const char *getOpenOrderParties() override { return data().OpenOrderParties.c_str(); }
    double getCloseRate() override { return readCell(data().CloseRate); }
    const char *getCloseQuoteID() override { return data().CloseQuoteID.c_str(); }
    DATE getCloseTime() override { return readCell(data().CloseTime); }
    const char *getCloseOrderID() override { return data().CloseOrderID.c_str(); }
    const char *getCloseOrderReqID() override { return data().CloseOrderReqID.c_str(); }
    const char *getCloseOrderRequestTXT() override { return data().CloseOrderRequestTXT.c_str(); }
    const char *getCloseOrderParties() override { return data().CloseOrderParties.c_str(); }
    const char *getTradeIDOrigin() override { return data().TradeIDOrigin.c_str(); }
    const char *getTradeIDRemain() override { return data().TradeIDRemain.c_str(); }
    // Held as text, unlike OpenTime and CloseTime, which are numeric DATE cells.
    const char *getValueDate() override { return data().ValueDate.c_str(); }
    double getDividends() override { return readCell(data().Dividends); }
    double getPL() override { return readCell(data().PL); }
    const char *getInstrument() override { return data().Instrument.c_str(); }
    double getNetPL() override { return readCell(data().NetPL); }
};

} // namespace ztg
