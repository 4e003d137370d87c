/*
 * Lets a test play the server for the commission code. A request from the controller ends in the
 * session's list of sent commands; the test looks up its id there and passes an answer or a reject
 * to the subscribed listeners, on the calling thread. Status changes then reach the recorder
 * straight from the controller, and the ready counter by way of the provider. The row builders
 * make the rule text, offers and accounts that the figures are worked out from. A request has to
 * be sent before its id can be found and answered.
 */
#pragma once
// A commission controller and provider over a recording session: the commands they send
// are kept, answers and rejects are delivered as the receive thread delivers them, and
// the login's precision, properties and server time are the test's.
#include "IZTGCommissionsProvider.h"
#include "calculators/commissions/InternalCommissionController.h"
#include "calculators/commissions/ZTGCommissionsProvider.h"
#include "common/ListenerList.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/FakeTransport.h"
#include "protocols/desk/TableSession.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/Response.h"
#include "records/properties/SystemProperties.h"
#include "records/rows/AccountRow.h"
#include "records/rows/OfferRow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ztg::testing {

class PrecisionManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    int getBaseCurrencyPrecision() override { return precision; }

    std::atomic<int> precision{2};
};

class CommissionTradeDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return UserTrader; }
    ICommonTableManager *getTablesManager() override
    {
        // Both branches hand the caller a reference of its own, as the other getters here do with
        // share().
        return offersManager ? offersManager.share() : Ref<ICommonTableManager>(manager).share();
    }
    SystemPropertiesStore *getSystemProperties() override { return properties.share(); }

    const Ref<PrecisionManager> manager = makeRef<PrecisionManager>();
    const Ref<SystemProperties> properties = makeRef<SystemProperties>();
    Ref<ICommonTableManager> offersManager; // instead of the precision manager when set
};

class CommissionSession final : public TableSession
{
public:
    struct Sent
    {
        uint32_t command;
        std::string requestId;
    };

    void sendInternalRequest(IZTGRequest *request) override
    {
        // A request that is not a command is kept with code 0, which matches neither of the two
        // command codes below.
        auto *command = asCommand(request);
        const std::lock_guard guard(m_mutex);
        m_sent.push_back({command ? command->getCommandCode() : 0u, request->getRequestID()});
    }
    void subscribeResponse(IZTGResponseListener *listener) override { m_listeners.add(listener); }
    void unsubscribeResponse(IZTGResponseListener *listener) override { m_listeners.remove(listener); }
    ZTGSessionStatus getSessionStatus() override { return Connected; }
    DATE getServerTime() override { return serverTime.load(); }
    const char *getUserName() override { return "trader"; }
    int getClosedHistorySize() override { return -1; }
    TradeDesk *getTradeDesk() override { return tradeDesk.share(); }

    std::vector<Sent> sent() const
    {
        const std::lock_guard guard(m_mutex);
        return m_sent;
    }
    /// The id of the last command of that code sent, or "".
    std::string idOf(uint32_t command) const
    {
        // The search runs from the newest entry back, so after a reload it finds the id of the
        // current load and not that of an earlier one.
        const std::lock_guard guard(m_mutex);
        for (auto it = m_sent.rbegin(); it != m_sent.rend(); ++it)
            if (it->command == command)
                return it->requestId;
        return {};
    }
    std::size_t listenerCount() const { return m_listeners.size(); }
    void answer(const std::string &requestId, const std::string &text, ZTGResponseType type = CommandResponse)
    {
        const Ref<Response> response = makeRef<Response>(requestId.c_str(), type, text.c_str());
        // The walk is over a snapshot, so a listener that subscribes or unsubscribes during its
        // callback does not change the list being walked, and the Refs keep each listener alive
        // until the walk ends.
        for (const Ref<IZTGResponseListener> &listener : snapshot())
            listener->onRequestCompleted(requestId.c_str(), response.get());
    }
    void reject(const std::string &requestId)
    {
        for (const Ref<IZTGResponseListener> &listener : snapshot())
            listener->onRequestFailed(requestId.c_str(), "Rejected.");
    }

    // Atomic because a test may move the clock while other threads are calculating.
    std::atomic<double> serverTime{0};
    const Ref<CommissionTradeDesk> tradeDesk = makeRef<CommissionTradeDesk>();

private:
    ListenerList<IZTGResponseListener>::Snapshot snapshot() const
    {
        ListenerList<IZTGResponseListener>::Snapshot listeners;
        m_listeners.getSnapshot(listeners);
        return listeners;
    }

    mutable std::mutex m_mutex;
    std::vector<Sent> m_sent;
    ListenerList<IZTGResponseListener> m_listeners;
};

/// Records every (old, new) status the controller reports.
class StatusRecorder final : public IInternalCommissionUpdateListener
{
public:
    void onCommissionStatusChanged(int oldStatus, int newStatus) override
    {
        const std::lock_guard guard(m_mutex);
        m_heard.emplace_back(oldStatus, newStatus);
    }
    void onCommissionsReleased() override { ++released; }

    std::vector<std::pair<int, int>> heard() const
    {
        const std::lock_guard guard(m_mutex);
        return m_heard;
    }
    std::atomic<int> released{0};

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_heard;
};

/// Counts the Ready the provider passes on, as the table manager hears it.
class ReadyCounter final : public TThreadSafeAddRefImpl<IZTGCommissionProviderListener>
{
public:
    // The comparison adds 1 for Ready and 0 for other statuses.
    void onStatusChanged(ZTGCommissionStatus status) override { ready += status == CommissionStatusReady; }
    void onReserved() override {}

    std::atomic<int> ready{0};
};

inline constexpr uint32_t kCommissionsCommand = 159;
inline constexpr uint32_t kCalendarsCommand = 160;
/// The status row every answer starts with.
inline constexpr const char *kStatusRow = "0;\n";
/// An answer's text: the status row, then the rows.
inline std::string withStatusRow(const std::string &rows)
{
    std::string text = kStatusRow;
    text += rows;
    return text;
}

/// One commission rule row: profile;text;offer;stage;unit;value;minimum;type;-;integer;discount.
inline std::string commissionRow(const char *profile, const char *offer, const char *stage, const char *unit,
                                 double value, double minimum, int type, double discount = 0, int integer = 0)
{
    // The integer column comes before the discount column, the reverse of the parameters.
    // std::to_string writes six decimals, so ("P1", "1", "D", "L", 0.00003, 0, 1, 15) gives
    // "P1;x;1;D;L;0.000030;0.000000;1;-;0;15.000000", and a value below 0.0000005 would be sent as
    // zero.
    return std::string(profile) + ";x;" + offer + ";" + stage + ";" + unit + ";" + std::to_string(value) + ";" +
           std::to_string(minimum) + ";" + std::to_string(type) + ";-;" + std::to_string(integer) + ";" +
           std::to_string(discount) + "\n";
}

// Tests fill this by position, as in {"1", 8, 19.5, 20, 1, 2, 1.1}, so a field added anywhere but
// at the end shifts the values of existing cases.
struct OfferSpec
{
    const char *offerId = "1";
    int instrumentType = 1;
    double bid = 0;
    double ask = 0;
    double multiplier = 1;
    int pipCostMode = 0;
    double conversionFactor = 0;
};

inline Ref<OfferRow> makeOffer(const OfferSpec &spec)
{
    auto record = std::make_unique<OfferData>();
    record->OfferID = spec.offerId;
    record->InstrumentType = spec.instrumentType;
    record->Bid = spec.bid;
    record->Ask = spec.ask;
    record->ContractMultiplier = spec.multiplier;
    record->PipCostMode = spec.pipCostMode;
    record->ConversionFactor = spec.conversionFactor;
    return makeRef<OfferRow>(std::move(record), false);
}

// The account id is fixed because the rules are chosen by ATPID, which has to equal the first
// column of a rule row.
inline Ref<AccountRow> makeProfileAccount(const char *atpid)
{
    auto record = std::make_unique<AccountData>();
    record->AccountID = "A1";
    record->ATPID = atpid;
    return makeRef<AccountRow>(std::move(record), false);
}

class CommissionsFixture : public ::testing::Test
{
protected:
    // The user session supplies the request ids, so it is set before a test can ask for a load.
    void SetUp() override
    {
        controller->setUserSession(&trading);
        controller->addListener(&recorder);
        provider->subscribe(tables.get());
    }
    void TearDown() override
    {
        // The provider lets go of its listener and of the controller first, then the recorder, a
        // plain member held by address, is taken off. The controller leaves the session last,
        // while both still exist.
        provider->unsubscribe(tables.get());
        provider->detach();
        controller->removeListener(&recorder);
        controller->detachSession();
    }

    /// A load answered with these rules and, when the calendar is on, these calendars.
    void load(const std::string &rules, const std::string &calendars = "")
    {
        // This sends nothing if a load is already running; the ids found below are then those of
        // the running load.
        controller->requestCommissions();
        session.answer(session.idOf(kCommissionsCommand), withStatusRow(rules));
        // The id is empty only if this session never sent a calendars command. After an earlier
        // load with calendars it is that load's old id, and the answer is merely a late one.
        const std::string calendarsId = session.idOf(kCalendarsCommand);
        if (!calendarsId.empty())
            session.answer(calendarsId, withStatusRow(calendars));
    }
    void disableCalendar(const char *value)
    {
        session.tradeDesk->properties->replaceProperties({{"DISCOUNTCOMMISSION_CALENDAR_DISABLED", value}});
    }

    // Members are destroyed in reverse order, so the session and the recorder stay declared before
    // the controller that uses them, and the controller before the provider.
    fake::FakeUserSession trading;
    CommissionSession session;
    StatusRecorder recorder;
    const std::shared_ptr<InternalCommissionController> controller =
        std::make_shared<InternalCommissionController>(session);
    const Ref<ZTGCommissionsProvider> provider = makeRef<ZTGCommissionsProvider>(controller);
    const Ref<ReadyCounter> tables = makeRef<ReadyCounter>();
};

} // namespace ztg::testing
