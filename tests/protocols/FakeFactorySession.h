#pragma once
// Stand-ins for what the request factories read of a login: the session's chart mode and
// pending ids, the trade desk with its user kind, the table manager with the size of its
// Accounts table, and the instruments table. Tests set the public fields.
#include "common/ThreadSafeAddRef.h"
#include "protocols/RequestFactorySession.h"
#include "tables/InstrumentsTable.h"

#include <map>
#include <set>
#include <string>

namespace ztg::fake {

class FakeInstrumentsTable final : public TThreadSafeAddRefImpl<InstrumentsTable>
{
public:
    const InstrumentInfo *findByInstrument(const char *instrument) override
    {
        const auto found = instruments.find(instrument ? instrument : "");
        return found == instruments.end() ? nullptr : &found->second;
    }

    void add(const char *offerId, const char *instrument) { instruments[instrument] = {offerId, instrument}; }

    std::map<std::string, InstrumentInfo> instruments;
};

class FakeTableManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    InstrumentsTable *getInstrumentsTable() override { return instrumentsTable.share(); }
    int getTableSize(ZTGTableType table) override { return table == Accounts ? accountsSize : -1; }

    Ref<FakeInstrumentsTable> instrumentsTable = makeRef<FakeInstrumentsTable>();
    int accountsSize = 0;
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

    int chartSessionMode = 1;
    ZTGChartSessionStatus chartSessionStatus = ZTGChartSessionStatus::Connected;
    Ref<FakeTradeDesk> tradeDesk = makeRef<FakeTradeDesk>();
    std::set<std::string> pendingIds;
};

} // namespace ztg::fake
