#pragma once
// The orders table's processor. It marks entry and stop/limit orders and spells the peg
// type as a letter; copies a working stop or limit order's rate into its trade's Stop or
// Limit and a waiting one's rate or peg offset into its primary entry order (clearing
// them when the order goes); links each order to its offer's price event, so that a
// price change trails working orders by whole fractional pips while the market is open
// (carrying the new rate into the trade) and applies an entry order's reached rate; and
// fires the table's events. Changed events of rows it modifies besides the one being
// applied honour the table's change-notification suppression, not the enabled flag.
//
// Threads: the orders table's writing thread, or through the price link the offers
// table's. Locks: the instruments table's price-link mutex around linking and unlinking
// (m_priceLinks is guarded by it); no event fires under it.
#include "records/rows/OrderRow.h"
#include "records/rows/TradeRow.h"
#include "tables/processors/RowPriceLinks.h"
#include "tables/processors/TableEventsProcessor.h"

namespace ztg {

class OrdersTableEventsProcessor final : public TableEventsProcessor
{
public:
    OrdersTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager) : TableEventsProcessor(table, manager)
    {
    }

    void onAdded(const char *rowID, IZTGRow *row) override;
    void onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous) override;
    void onDeleted(const char *rowID, IZTGRow *row) override;

    /// Trailing and a reached entry rate of a working order; withEvents: a changed event
    /// when it trailed.
    void calcOrder(bool withEvents, OrderRow &row);
    /// The entry and stop/limit flags (never cleared); PegType "0" becomes "O", "1" "M".
    static void prepareOrder(OrderRow &row);

private:
    void onPriceChanged(OrderRow &row) { calcOrder(true, row); }
    void linkOrder(OrderRow &row);
    void linkPendingOrders(OrderRow &entry);
    static void applyToPrimary(OrderRow &primary, const OrderRow &order);
    bool unlinkFromPrimary(OrderRow &order);
    void unlinkFromTrade(OrderRow &order);
    /// The trade whose OpenOrderID is the order's ContingentOrderID, else the order's trade.
    Ref<TradeRow> contingentTrade(const OrderData &order) const;
    Ref<TradeRow> tradeOf(const CompactText &tradeId) const;
    Ref<OrderRow> orderOf(const CompactText &orderId) const;
    void recalcTrade(TradeRow &trade);
    void fireOrderChanged(OrderRow &row);
    bool isMarketOpen() const;
    int trailingMode() const;
    bool trail(OrderRow &row, const OfferData &offer);

    RowPriceLinks<OrderRow, OrdersTableEventsProcessor, &OrdersTableEventsProcessor::onPriceChanged> m_priceLinks;
};

} // namespace ztg
