/*
 * Shows one order record through typed getters and lets its holder alter six stop and limit
 * columns later. The getters only read: numbers by value through readCell, texts as pointers into
 * the record. The setters go through changedColumns.assign(), which handles the value and the
 * column's changed bit together, so that a caller need not compare or mark anything itself. Other
 * fields are written through data(), where the writer has to keep the mask in step.
 */
#pragma once
// An order row: an OrderData.
#include "IZTGOrderRow.h"
#include "records/rows/OrderData.h"
#include "records/rows/RowBase.h"

#include <memory>

namespace ztg {

class OrderRow final : public RowBase<IZTGOrderTableRow, OrderData, Orders>
{
public:
    explicit OrderRow(bool readerRow) : RowBase(readerRow) {}
    // Takes over the record's contents, so the caller's pointer is empty afterwards. Null data
    // gives a row with empty texts and zero numbers rather than an error.
    OrderRow(std::unique_ptr<OrderData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    const char *getOrderID() override { return data().OrderID.c_str(); }
    const char *getRequestID() override { return data().RequestID.c_str(); }
    // Each number is loaded on its own. Two getters called one after the other on a table row can
    // fall on either side of an update, so their values need not belong together.
    double getRate() override { return readCell(data().Rate); }
    double getExecutionRate() override { return readCell(data().ExecutionRate); }
    double getRateMin() override { return readCell(data().RateMin); }
    double getRateMax() override { return readCell(data().RateMax); }
    const char *getTradeID() override { return data().TradeID.c_str(); }
    const char *getAccountID() override { return data().AccountID.c_str(); }
    const char *getAccountName() override { return data().AccountName.c_str(); }
    const char *getOfferID() override { return data().OfferID.c_str(); }
    bool getNetQuantity() override { return readCell(data().NetQuantity); }
    const char *getBuySell() override { return data().BuySell.c_str(); }
    const char *getStage() override { return data().Stage.c_str(); }
    const char *getType() override { return data().Type.c_str(); }
    const char *getStatus() override { return data().Status.c_str(); }
    DATE getStatusTime() override { return readCell(data().StatusTime); }
    int getAmount() override { return readCell(data().Amount); }
    double getLifetime() override { return readCell(data().Lifetime); }
    double getAtMarket() override { return readCell(data().AtMarket); }
    int getTrailStep() override { return readCell(data().TrailStep); }
    double getTrailRate() override { return readCell(data().TrailRate); }
    const char *getTimeInForce() override { return data().TimeInForce.c_str(); }
    const char *getAccountKind() override { return data().AccountKind.c_str(); }
    const char *getRequestTXT() override { return data().RequestTXT.c_str(); }
    const char *getContingentOrderID() override { return data().ContingentOrderID.c_str(); }
    ZTGContingencyType getContingencyType() override
    {
        // Stored as int32_t and cast on the way out without a check of its range; TypeStop and
        // TypeLimit below are handled the same way.
        return static_cast<ZTGContingencyType>(readCell(data().ContingencyType));
    }
    const char *getPrimaryID() override { return data().PrimaryID.c_str(); }
    int getOriginAmount() override { return readCell(data().OriginAmount); }
    int getFilledAmount() override { return readCell(data().FilledAmount); }
    bool getWorkingIndicator() override { return readCell(data().WorkingIndicator); }
    const char *getPegType() override { return data().PegType.c_str(); }
    double getPegOffset() override { return readCell(data().PegOffset); }
    double getPegOffsetMin() override { return readCell(data().PegOffsetMin); }
    double getPegOffsetMax() override { return readCell(data().PegOffsetMax); }
    DATE getExpireDate() override { return readCell(data().ExpireDate); }
    const char *getValueDate() override { return data().ValueDate.c_str(); }
    const char *getParties() override { return data().Parties.c_str(); }
    int getSide() override { return readCell(data().Side); }
    double getStop() override { return readCell(data().Stop); }
    double getLimit() override { return readCell(data().Limit); }
    const char *getStopOrderID() override { return data().StopOrderID.c_str(); }
    const char *getLimitOrderID() override { return data().LimitOrderID.c_str(); }
    ZTGRateType getTypeStop() override { return static_cast<ZTGRateType>(readCell(data().TypeStop)); }
    ZTGRateType getTypeLimit() override { return static_cast<ZTGRateType>(readCell(data().TypeLimit)); }
    int getStopTrailStep() override { return readCell(data().StopTrailStep); }
    double getStopTrailRate() override { return readCell(data().StopTrailRate); }

    // The stop and limit columns of an order that other orders are attached to; each
    // sets its column's changed bit exactly when the value differs.
    void setStop(double value) { data().changedColumns.assign(data().Stop, value, 38); }
    // The last argument is the column number, counted from 0 at OrderID in the order of the
    // getters above, which makes Limit 39. It has to match the field: with another number the
    // value would be stored here but the change noted for a different column.
    void setLimit(double value) { data().changedColumns.assign(data().Limit, value, 39); }
    // The numbers go from 39 to 42 because StopOrderID (40) and LimitOrderID (41) lie between and
    // have no setter here. The value is the plain number that getTypeStop() casts to ZTGRateType.
    void setTypeStop(int32_t value) { data().changedColumns.assign(data().TypeStop, value, 42); }
    void setTypeLimit(int32_t value) { data().changedColumns.assign(data().TypeLimit, value, 43); }
    // TrailStep and TrailRate, columns 19 and 20, are separate fields that this setter and the
    // next leave alone.
    void setStopTrailStep(int32_t value) { data().changedColumns.assign(data().StopTrailStep, value, 44); }
    void setStopTrailRate(double value) { data().changedColumns.assign(data().StopTrailRate, value, 45); }
};

} // namespace ztg
