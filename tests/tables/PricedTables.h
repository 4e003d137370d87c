/*
 * Builds the rows and tables that calculation tests work on, with a table manager that hands out
 * its own tables and keeps them for its whole life. An instrument has to be added before it can be
 * quoted, because each quote takes its static fields from the stored description and only the
 * prices from the caller. The free functions build account, trade and order rows without adding
 * them to a table; the test decides when each one goes in.
 */
#pragma once
// A login's tables for the calculation tests: an instruments table, the offers, accounts,
// orders, trades and summary tables, and a base currency. Offers are quoted the way the
// server's updates arrive: each quote is a new offer row that replaces the stored one.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/TradeDesk.h"
#include "tables/generic/GenericTables.h"
#include "tables/instruments/InstrumentsTableImpl.h"
#include "tables/manager/AccountsPropertiesOwner.h"

#include <map>
#include <memory>
#include <string>

namespace ztg::testing {

// The texts are bare pointers, and copies of the description are kept for later quotes, so they
// have to outlive the tables. String literals do.
struct InstrumentSpec
{
    const char *offerId;
    const char *name;
    int type = 1;
    int baseUnitSize = 10000;
    double pointSize = 0.0001;
    const char *contractCurrency = "";
    double multiplier = 1;
    int digits = 5;
};

class PricedTables final : public TThreadSafeAddRefImpl<ICommonTableManager>, public AccountsPropertiesOwner
{
public:
    explicit PricedTables(std::string base) : baseCurrency(std::move(base)) {}

    // The table getters share a new reference, which the caller has to adopt or release. The
    // session getter below returns its bare pointer without one.
    InstrumentsTable *getInstrumentsTable() override { return instruments.share(); }
    IZTGOffersTable *getOffersTable() override { return offers.share(); }
    IZTGTable *getTableByType(ZTGTableType type) override
    {
        switch (type) {
        case Offers: return offers.share();
        case Accounts: return accounts.share();
        case Orders: return orders.share();
        case Trades: return trades.share();
        case Summary: return summary.share();
        // A table type that is not held here gives null, so a caller has to be ready for that.
        default: return nullptr;
        }
    }
    const char *getBaseCurrency() override { return baseCurrency.c_str(); }
    AccountsPropertiesTable &accountsProperties() override { return *properties; }
    TableSession *getSession() override { return session; }
    int getLeastBaseUnitSize() override { return leastBaseUnitSize; }
    int getBaseCurrencyPrecision() override { return 2; }

    /// The instrument, and its offer row quoted at bid and ask.
    Ref<OfferRow> addInstrument(const InstrumentSpec &spec, double bid = 0, double ask = 0)
    {
        auto info = std::make_unique<InstrumentInfo>();
        info->OfferID = spec.offerId;
        info->Instr = spec.name;
        info->InstrumentType = spec.type;
        info->BaseUnitSize = spec.baseUnitSize;
        info->PointSize = spec.pointSize;
        info->ContractCurrency = spec.contractCurrency;
        info->ContractMultiplier = spec.multiplier;
        info->Digits = spec.digits;
        instruments->update(std::move(info));
        // Has to come before the quote, which looks the description up by offer id. Adding the
        // same id again replaces the description for later quotes.
        specs[spec.offerId] = spec;
        return quote(spec.offerId, bid, ask);
    }

    /// A new row of the offer at these prices, applied as an update.
    Ref<OfferRow> quote(const std::string &offerId, double bid, double ask)
    {
        // An id that was never added makes at() throw std::out_of_range, so a mistyped id ends the
        // test at this point.
        const InstrumentSpec &spec = specs.at(offerId);
        auto record = std::make_unique<OfferData>();
        record->OfferID = spec.offerId;
        record->Instrument = spec.name;
        record->InstrumentType = spec.type;
        record->PointSize = spec.pointSize;
        record->ContractCurrency = spec.contractCurrency;
        record->ContractMultiplier = spec.multiplier;
        record->Digits = spec.digits;
        record->Bid = bid;
        record->Ask = ask;
        // Each quote makes its own row, so a reference kept from an earlier quote may show old
        // prices. Use offer() to get the current row.
        const Ref<OfferRow> row = makeRef<OfferRow>(std::move(record), false);
        offers->addRow(row.get());
        return row;
    }

    Ref<OfferRow> offer(const char *offerId)
    {
        // The found row arrives with a reference, which is adopted and not shared again. The cast
        // relies on the table holding OfferRow objects, as quote() adds them. An unknown id gives
        // an empty reference.
        IZTGOfferTableRow *found = nullptr;
        return offers->findRow(offerId, found) ? Ref<OfferRow>::adopt(static_cast<OfferRow *>(found)) : Ref<OfferRow>{};
    }

    std::string baseCurrency;
    int leastBaseUnitSize = 0;
    TableSession *session = nullptr; // not owned
    std::map<std::string, InstrumentSpec> specs;
    Ref<InstrumentsTableImpl> instruments = makeRef<InstrumentsTableImpl>();
    Ref<AccountsPropertiesTable> properties = makeRef<AccountsPropertiesTable>();
    // The tables receive this object while it is still being constructed, so the plain members,
    // the instruments and the properties are declared, and thus built, before them. Destruction
    // runs in reverse, so the tables go first.
    Ref<GenericOffersTable> offers = makeRef<GenericOffersTable>(this);
    Ref<GenericAccountsTable> accounts = makeRef<GenericAccountsTable>(this);
    Ref<GenericOrdersTable> orders = makeRef<GenericOrdersTable>(this);
    Ref<GenericTradesTable> trades = makeRef<GenericTradesTable>(this);
    Ref<GenericSummaryTable> summary = makeRef<GenericSummaryTable>(this);
};

/// A trade desk whose only content is its table manager.
class TablesTradeDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    // Takes its own reference, so the manager lives at least as long as the desk.
    explicit TablesTradeDesk(ICommonTableManager *manager) : m_manager(Ref<ICommonTableManager>::share(manager)) {}
    unsigned getUserKind() override { return 0; }
    ICommonTableManager *getTablesManager() override { return m_manager.share(); }

private:
    const Ref<ICommonTableManager> m_manager;
};

inline Ref<AccountRow> makeAccount(const char *accountId, int baseUnitSize = 0)
{
    auto record = std::make_unique<AccountData>();
    record->AccountID = accountId;
    record->BaseUnitSize = baseUnitSize;
    return makeRef<AccountRow>(std::move(record), false);
}

} // namespace ztg::testing

namespace ztg::testing {

struct TradeSpec
{
    const char *tradeId;
    const char *offerId;
    const char *buySell;
    int amount;
    double openRate;
    const char *tradeIdOrigin = "";
};

inline Ref<TradeRow> makeOpenTrade(const TradeSpec &spec)
{
    auto record = std::make_unique<TradeData>();
    record->TradeID = spec.tradeId;
    record->OfferID = spec.offerId;
    record->BuySell = spec.buySell;
    record->Amount = spec.amount;
    record->OpenRate = spec.openRate;
    record->TradeIDOrigin = spec.tradeIdOrigin;
    // The account is fixed, so a test that wants a matching account row has to create it as A1.
    record->AccountID = "A1";
    return makeRef<TradeRow>(std::move(record), false);
}

// Sets no offer, side or working flag; a test that depends on one of these has to set it on the
// row.
inline Ref<OrderRow> makeOrder(const char *orderId, const char *tradeId, const char *type, double rate,
                               const char *status = "W")
{
    auto record = std::make_unique<OrderData>();
    record->OrderID = orderId;
    record->TradeID = tradeId;
    record->Type = type;
    record->Rate = rate;
    record->Status = status;
    return makeRef<OrderRow>(std::move(record), false);
}

} // namespace ztg::testing
