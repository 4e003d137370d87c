/*
 * The make functions each fill a fresh record and move it into a new row, so a row is the sole
 * owner of its data and a field that is not set keeps the record's default. Such rows go into a
 * table or straight to a listener. RecordingListener turns each callback into a SeenEvent under
 * one mutex, and events() hands back a copy, so a test can check the list while another thread
 * still adds to it.
 */
#pragma once
// What the table tests build on: table rows made in place (the tables' own row classes),
// a listener that records what it is told, and a table manager that hands out one
// offers table.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "tables/generic/GenericTables.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ztg::testing {

inline Ref<OfferRow> makeOffer(const char *offerId, const char *instrument = "EUR/USD", double bid = 1.1,
                               double pointSize = 0.0001)
{
    auto record = std::make_unique<OfferData>();
    record->OfferID = offerId;
    record->Instrument = instrument;
    record->Bid = bid;
    record->PointSize = pointSize;
    return makeRef<OfferRow>(std::move(record), false);
}

inline Ref<TradeRow> makeTrade(const char *tradeId, int amount = 1000, double openRate = 1.1)
{
    auto record = std::make_unique<TradeData>();
    record->TradeID = tradeId;
    record->Amount = amount;
    record->OpenRate = openRate;
    return makeRef<TradeRow>(std::move(record), false);
}

inline Ref<SummariesRow> makeSummary(const char *offerId, const char *instrument = "EUR/USD")
{
    auto record = std::make_unique<SummaryData>();
    record->OfferID = offerId;
    record->Instrument = instrument;
    return makeRef<SummariesRow>(std::move(record), false);
}

inline Ref<MessageRow> makeMessage(const char *msgId, const char *text, bool html = false)
{
    auto record = std::make_unique<MessageData>();
    record->MsgID = msgId;
    record->Text = text;
    record->HTMLFragmentFlag = html;
    return makeRef<MessageRow>(std::move(record), false);
}

// The defaults let a test set just the figures it cares about. The amounts are independent inputs:
// grossPL is not worked out from the two rates, so a test that needs them to agree has to pass
// agreeing values.
struct ClosedTradeFigures
{
    const char *buySell = "B";
    double openRate = 0;
    double closeRate = 0;
    double grossPL = 0;
    double rolloverInterest = 0;
    double commission = 0;
    double dividends = 0;
};

inline Ref<ClosedTradeRow> makeClosedTrade(const char *tradeId, const char *offerId, const ClosedTradeFigures &figures)
{
    auto record = std::make_unique<ClosedTradeData>();
    record->TradeID = tradeId;
    record->OfferID = offerId;
    record->BuySell = figures.buySell;
    record->OpenRate = figures.openRate;
    record->CloseRate = figures.closeRate;
    record->GrossPL = figures.grossPL;
    record->RolloverInterest = figures.rolloverInterest;
    record->Commission = figures.commission;
    record->Dividends = figures.dividends;
    return makeRef<ClosedTradeRow>(std::move(record), false);
}

/// The position of the column in the table's column list, or -1.
inline int columnPosition(IZTGTable &table, const char *id)
{
    // getColumns() and get() both hand over a reference, and adopt takes it without adding one, so
    // the collection and each column are released when their Ref goes out of scope.
    const Ref<IZTGTableColumnCollection> columns = Ref<IZTGTableColumnCollection>::adopt(table.getColumns());
    for (int i = 0; i < columns->size(); ++i) {
        const Ref<IZTGTableColumn> column = Ref<IZTGTableColumn>::adopt(columns->get(i));
        // Wrapping the id in a std::string compares the text rather than the pointers; the match
        // is exact, including case.
        if (std::string(column->getID()) == id)
            return i;
    }
    return -1;
}

/// One row event as a listener saw it.
struct SeenEvent
{
    std::string kind; // "added", "changed", "deleted" or "status"
    std::string rowId;
    Ref<IZTGRow> row;
    int status = -1;
};

class RecordingListener final : public TThreadSafeAddRefImpl<IZTGTableListener>
{
public:
    void onAdded(const char *rowID, IZTGRow *row) override { record("added", rowID, row); }
    void onChanged(const char *rowID, IZTGRow *row) override { record("changed", rowID, row); }
    void onDeleted(const char *rowID, IZTGRow *row) override { record("deleted", rowID, row); }
    void onStatusChanged(ZTGTableStatus status) override
    {
        const std::lock_guard guard(m_mutex);
        // A status event has no row, so its id stays empty and its row null; row events carry -1
        // as their status instead.
        m_events.push_back({"status", "", {}, status});
    }

    std::vector<SeenEvent> events() const
    {
        const std::lock_guard guard(m_mutex);
        return m_events;
    }

    /// The reference count, without changing it.
    int references()
    {
        // release() gives the count that is left, so with two holders the count goes to 3 and back
        // and 2 is returned. While other threads take or drop references the figure holds just for
        // that moment.
        addRef();
        return release();
    }

private:
    void record(const char *kind, const char *rowID, IZTGRow *row)
    {
        const std::lock_guard guard(m_mutex);
        // The event takes its own reference, so the row outlives the callback and even its removal
        // from the table. It is the same row object and not a copy, so later changes to its data
        // show through in earlier events.
        m_events.push_back({kind, rowID, Ref<IZTGRow>::share(row), -1});
    }

    mutable std::mutex m_mutex;
    std::vector<SeenEvent> m_events;
};

/// A manager whose only table is one offers table.
class OffersOnlyManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    OffersOnlyManager() : offers(makeRef<GenericOffersTable>(this)) {}
    IZTGOffersTable *getOffersTable() override { return offers.share(); }
    // The pointer handed out carries a reference that the caller has to release or adopt; a type
    // other than Offers gives null.
    IZTGTable *getTableByType(ZTGTableType type) override { return type == Offers ? offers.share() : nullptr; }

    Ref<GenericOffersTable> offers;
};

} // namespace ztg::testing
