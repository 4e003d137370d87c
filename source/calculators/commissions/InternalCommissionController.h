#pragma once
// The session's commission rules: sends the commission command (159) and, unless the
// login's "DISCOUNTCOMMISSION_CALENDAR_DISABLED" is exactly "Y", the calendar command
// (160); parses the command answers (type 10) into the raw rules and the discount
// calendars; keeps the load status (ZTGCommissionStatus) and tells its listeners of
// every change; reloads when an offer's SubscriptionStatus changes or an account's
// trading profile does. The tables recalculate their commissions when the provider,
// the first listener, passes Ready on to them.
//
// Status: Loading from a request; Ready when every pending answer came; Failed when no
// request could be made or an answer was not a command answer; NotLoaded after a reject,
// a time-out or stop(). Only the answers to the ids still pending count.
//
// Threads: the login and logout jobs, the receive thread, the tables' writer thread and
// host threads (through the provider) call in at the same time. Locks, in their order:
//   m_mutex: m_userSession, m_commissionsId, m_calendarsId, m_status, m_rawCommissions,
//            m_subscriptionStatus, m_offersTable, m_responseSubscribed
//   -> m_sessionMutex: m_session (held only around a call into the session)
//   m_listenersMutex: m_listeners (alone)
// Listeners and the session's sending run outside m_mutex.
#include "calculators/commissions/CommissionCalculator.h"
#include "calculators/commissions/DiscountCommissionCalculator.h"
#include "calculators/commissions/IInternalCommissionUpdateListener.h"
#include "calculators/commissions/RawCommissionRecords.h"
#include "common/Ref.h"
#include "platform/Mutex.h"
#include "protocols/desk/TableSession.h"
#include "transport/IUserSession.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IZTGTable;

namespace ztg {

class InternalCommissionController
{
public:
    using RawCommissions = std::vector<RawCommission>;

    /// session: the owner, which calls detachSession before it goes.
    explicit InternalCommissionController(TableSession &session);
    ~InternalCommissionController();
    InternalCommissionController(const InternalCommissionController &) = delete;
    InternalCommissionController &operator=(const InternalCommissionController &) = delete;

    /// The trading connection the request ids come from (null: none).
    void setUserSession(transport::IUserSession *trading);
    /// Appends unless present; removeListener takes it out.
    void addListener(IInternalCommissionUpdateListener *listener);
    void removeListener(IInternalCommissionUpdateListener *listener);

    /// Starts a load unless one is under way.
    void requestCommissions();
    /// Remembers every offer's SubscriptionStatus and follows the offers table's updates.
    void updateOffersMap();
    /// Forgets the pending requests and the offers table; NotLoaded.
    void stop();
    /// An account's trading profile changed ('A', 'a'): reload.
    void onProfileRefresh2() { requestCommissions(); }
    /// An account's profile was replaced ('P'): reload, then the listeners hear it.
    void onProfileRefresh5();

    ZTGCommissionStatus getStatus() const;
    /// The rules of the last commission answer (empty before one).
    std::shared_ptr<const RawCommissions> rawCommissions() const;
    /// Precision, discount calendars and server time for a calculation now; precision 0
    /// once the session has gone.
    CommissionTerms currentTerms() const;
    /// The session is going: nothing calls it any more.
    void detachSession();

    // What the session's response listeners and the offers table deliver.
    void onRequestCompleted(const char *requestId, IZTGResponse *response);
    void onRequestFailed(const char *requestId);
    void onOfferChanged(IZTGRow *row);

private:
    class ResponseRelay;
    class OffersRelay;
    struct Transition
    {
        int oldStatus;
        int newStatus;
    };

    Transition setStatusLocked(ZTGCommissionStatus status);
    void notify(const std::vector<Transition> &transitions);
    void notifyReleased();
    std::vector<IInternalCommissionUpdateListener *> listeners();
    /// A new request id of the trading connection copied, or "" (no connection, it threw).
    std::string newRequestIdLocked();
    void sendCommand(const std::string &requestId, uint32_t commandCode);
    void clearPendingLocked();
    void checkSubscriptionStatus(std::string_view offerId, const char *status);
    bool calendarEnabled();
    Ref<TradeDesk> tradeDesk() const;
    void unsubscribeOffers(Ref<IZTGTable> offers);

    mutable platform::Mutex m_mutex;
    Ref<transport::IUserSession> m_userSession;
    std::string m_commissionsId;
    std::string m_calendarsId;
    ZTGCommissionStatus m_status = CommissionStatusNotLoaded;
    std::shared_ptr<const RawCommissions> m_rawCommissions = std::make_shared<RawCommissions>();
    std::map<std::string, std::string, std::less<>> m_subscriptionStatus;
    Ref<IZTGTable> m_offersTable;

    mutable platform::Mutex m_sessionMutex;
    TableSession *m_session;

    platform::Mutex m_listenersMutex;
    std::vector<IInternalCommissionUpdateListener *> m_listeners;

    DiscountCommissionCalculator m_discounts;
    const Ref<ResponseRelay> m_responseRelay;
    const Ref<OffersRelay> m_offersRelay;
    bool m_responseSubscribed = false; // guarded by m_mutex
};

} // namespace ztg
