#pragma once
// Stand-ins for what the request factories read of a login: the session's chart mode and
// pending ids, the trade desk with its user kind, the table manager with the size of its
// Accounts table, its mode, the instruments table and the offers table. Tests set the
// public fields.
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/RequestFactorySession.h"
#include "protocols/desk/InstrumentsTable.h"
#include "records/rows/OfferRow.h"
#include "tables/instruments/InstrumentsTableImpl.h"
#include "tables/generic/GenericTables.h"

#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>

namespace ztg::fake {

/// The login's instruments table with the instruments a test adds.
class FakeInstrumentsTable
{
public:
    void add(const char *offerId, const char *instrument, const char *tradingStatus = "T")
    {
        auto record = std::make_unique<InstrumentInfo>();
        record->OfferID = offerId;
        record->Instr = instrument;
        record->TradingStatus = tradingStatus;
        table->update(std::move(record));
    }

    InstrumentsTable *share() const { return table.share(); }

    Ref<InstrumentsTableImpl> table = makeRef<InstrumentsTableImpl>();
};

/// An offer table row with the prices a test gives it.
inline Ref<OfferRow> makeOfferRow(double bid, double ask)
{
    auto record = std::make_unique<OfferData>();
    record->Bid = bid;
    record->Ask = ask;
    return makeRef<OfferRow>(std::move(record), false);
}

/// Offers by OfferID; an entry holding null stands for a row the table lost.
class FakeOffersTable final : public GenericOffersTable
{
public:
    FakeOffersTable() : GenericOffersTable(nullptr) {}

    bool findRow(const char *offerId, IZTGOfferTableRow *&row) override
    {
        row = nullptr;
        const auto found = offers.find(offerId ? offerId : "");
        if (found == offers.end())
            return false;
        row = found->second.share();
        return true;
    }

    void add(const char *offerId, double bid, double ask) { offers[offerId] = makeOfferRow(bid, ask); }

    std::map<std::string, Ref<OfferRow>> offers;
};

class FakeTableManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    InstrumentsTable *getInstrumentsTable() override { return instrumentsTable ? instrumentsTable->share() : nullptr; }
    int getTableSize(ZTGTableType table) override { return table == Accounts ? accountsSize : -1; }
    IZTGOffersTable *getOffersTable() override { return offersTable.share(); }
    ZTGTableManagerMode getMode() override { return mode; }

    std::optional<FakeInstrumentsTable> instrumentsTable = FakeInstrumentsTable();
    Ref<FakeOffersTable> offersTable = makeRef<FakeOffersTable>();
    int accountsSize = 0;
    ZTGTableManagerMode mode = Yes;
};

class FakeTradeDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return userKind; }
    ICommonTableManager *getTablesManager() override { return tablesManager.share(); }

    unsigned userKind = UserTrader;
    Ref<FakeTableManager> tablesManager = makeRef<FakeTableManager>();
};

class FakeFactorySession final : public RequestFactorySession
{
public:
    int getChartSessionMode() override { return chartSessionMode; }
    ZTGChartSessionStatus getChartSessionStatus() override { return chartSessionStatus; }
    TradeDesk *getTradeDesk() override { return tradeDesk.share(); }
    bool isRequestPending(const char *requestId) override { return pendingIds.count(requestId ? requestId : "") > 0; }
    DATE getServerTime() override { return 0.0; }

    int chartSessionMode = 1;
    ZTGChartSessionStatus chartSessionStatus = ZTGChartSessionStatus::Connected;
    Ref<FakeTradeDesk> tradeDesk = makeRef<FakeTradeDesk>();
    std::set<std::string> pendingIds;
};

} // namespace ztg::fake
