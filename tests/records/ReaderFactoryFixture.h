/*
 * Gives record tests a QEL reader factory that works without a live connection. Construction links
 * the session to the table manager, stores one instrument with offer id 1, and then hands the
 * manager to the factory. A test makes a response with answer or push, passes it to a factory
 * method and checks the reader it gets back, or the property changes the desk has stored.
 */
#pragma once
// A QEL reader factory over a table manager that holds instruments and a session whose
// trade desk records the pushed system properties: what the readers need of a login.
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/desk/TableSession.h"
#include "protocols/desk/TradeDesk.h"
#include "protocols/qel/QelTableUpdatesResponse.h"
#include "records/readers/factory/QelResponseReaderFactory.h"
#include "tables/instruments/InstrumentsTableImpl.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ztg::test {

class PropertyRecordingDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return 20; }
    ICommonTableManager *getTablesManager() override { return nullptr; }
    void onSystemPropertyChanged(const char *name, const char *value) override
    {
        std::lock_guard lock(m_mutex);
        m_changes.emplace_back(name, value);
    }
    std::vector<std::pair<std::string, std::string>> changes()
    {
        // The copy is made under the lock, so the caller can walk its own list while other threads
        // still append to the desk's.
        std::lock_guard lock(m_mutex);
        return m_changes;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_changes;
};

class DeskOnlySession final : public TableSession
{
public:
    void sendInternalRequest(IZTGRequest *) override {}
    void subscribeResponse(IZTGResponseListener *) override {}
    void unsubscribeResponse(IZTGResponseListener *) override {}
    ZTGSessionStatus getSessionStatus() override { return Connected; }
    DATE getServerTime() override { return 0.0; }
    const char *getUserName() override { return "user"; }
    int getClosedHistorySize() override { return -1; }
    TradeDesk *getTradeDesk() override { return tradeDesk.share(); }

    Ref<PropertyRecordingDesk> tradeDesk = makeRef<PropertyRecordingDesk>();
};

class InstrumentsManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    InstrumentsTable *getInstrumentsTable() override { return instruments.share(); }
    TableSession *getSession() override { return session; }

    Ref<InstrumentsTableImpl> instruments = makeRef<InstrumentsTableImpl>();
    // Not owned, and null until someone sets it: a manager made on its own, as a test may do for a
    // chained factory, has no session.
    TableSession *session = nullptr;
};

/// An instrument with its name, price stream and price adjustments.
inline void addInstrument(InstrumentsTable &table, const char *offerId, const char *name, double bidAdj = 0,
                          double askAdj = 0, const char *priceStream = "Default")
{
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = offerId;
    record->Instr = name;
    record->BidAdj = bidAdj;
    record->AskAdj = askAdj;
    record->PriceStreamName = priceStream;
    // The table takes the record over, so every field has to be filled in before this move.
    table.update(std::move(record));
}

struct ReaderFactoryFixture
{
    ReaderFactoryFixture()
    {
        manager->session = &session;
        addInstrument(*manager->instruments, "1", "EUR/USD", 0.0002, 0.0001);
        factory->setTablesManager(manager.get());
    }

    static Ref<Response> answer(ZTGResponseType type, const char *data) { return makeRef<Response>("R1", type, data); }
    // The session id is the same S1 that the factory below is made with.
    static Ref<Response> push(const char *data) { return makeRef<QelTableUpdatesResponse>(data, "S1"); }

    // Declared first so that it is destroyed last: the manager holds a plain pointer to it, and
    // the factory was given that manager.
    DeskOnlySession session;
    Ref<InstrumentsManager> manager = makeRef<InstrumentsManager>();
    Ref<QelResponseReaderFactory> factory = makeRef<QelResponseReaderFactory>("S1");
};

} // namespace ztg::test
