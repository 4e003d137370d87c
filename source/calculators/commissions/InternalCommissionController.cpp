/*
 * Loads the commission rules and discount calendars over the session and keeps the load status.
 * requestCommissions sets Loading, draws the request ids, subscribes the response relay and sends
 * the commands; onRequestCompleted matches an answer by its id, stores its data and sets Ready
 * once no id is pending. Offer updates come in through a second relay, and a changed subscription
 * status starts a new load. Status transitions are collected under m_mutex and handed to the
 * listeners after it is released.
 */
#include "calculators/commissions/InternalCommissionController.h"

#include "IZTGOfferRow.h"
#include "IZTGTable.h"
#include "calculators/commissions/RawCommissionParsers.h"
#include "common/ExactTypeCast.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/Response.h"
#include "records/rows/OfferRow.h"
#include "transport/GenericException.h"

#include <algorithm>

namespace ztg {
namespace {

constexpr uint32_t kCommissionsCommand = 159;
constexpr uint32_t kCalendarsCommand = 160;
constexpr const char *kCalendarDisabledProperty = "DISCOUNTCOMMISSION_CALENDAR_DISABLED";

/// The result set of a command answer; null for an answer of another kind or type.
const char *commandAnswerText(IZTGResponse *response)
{
    // A null response fails the cast as well, so it is treated like an answer of the wrong kind.
    const auto *answer = dynamic_cast<const Response *>(response);
    if (!answer || const_cast<Response *>(answer)->getType() != CommandResponse)
        return nullptr;
    return answer->getData().c_str();
}

} // namespace

// The controller's faces towards the session's response listeners and the offers
// table's events: they outlive the controller in those lists, so detach cuts them off
// (waiting for a call under way).
template <class Interface>
class CommissionControllerRelay : public TThreadSafeAddRefImpl<Interface>
{
public:
    // The pointer is borrowed: it is valid until detach sets it to null, which the controller's
    // destructor does for both relays.
    explicit CommissionControllerRelay(InternalCommissionController &controller) : m_controller(&controller) {}

    void detach()
    {
        platform::MutexGuard guard(m_mutex);
        m_controller = nullptr;
    }

protected:
    template <class Call>
    void forward(Call call)
    {
        // Held during the whole call, so calls through one relay run one after another and the
        // controller cannot finish its destructor in the middle of one.
        platform::MutexGuard guard(m_mutex);
        if (m_controller)
            call(*m_controller);
    }

private:
    platform::Mutex m_mutex;
    InternalCommissionController *m_controller; // guarded by m_mutex
};

class InternalCommissionController::ResponseRelay final : public CommissionControllerRelay<IZTGResponseListener>
{
public:
    using CommissionControllerRelay::CommissionControllerRelay;

    void onRequestCompleted(const char *requestId, IZTGResponse *response) override
    {
        forward([&](InternalCommissionController &controller) { controller.onRequestCompleted(requestId, response); });
    }
    void onRequestFailed(const char *requestId, const char *) override
    {
        forward([&](InternalCommissionController &controller) { controller.onRequestFailed(requestId); });
    }
    void onTablesUpdates(IZTGResponse *) override {}
};

// Changed rows are the only events passed on, matching updateOffersMap, which subscribes for
// Update alone.
class InternalCommissionController::OffersRelay final : public CommissionControllerRelay<IZTGTableListener>
{
public:
    using CommissionControllerRelay::CommissionControllerRelay;

    void onAdded(const char *, IZTGRow *) override {}
    void onChanged(const char *, IZTGRow *row) override
    {
        forward([&](InternalCommissionController &controller) { controller.onOfferChanged(row); });
    }
    void onDeleted(const char *, IZTGRow *) override {}
    void onStatusChanged(ZTGTableStatus) override {}
};

// The relays just store the reference here; events reach them only after requestCommissions or
// updateOffersMap has subscribed them.
InternalCommissionController::InternalCommissionController(TableSession &session)
    : m_session(&session), m_responseRelay(makeRef<ResponseRelay>(*this)), m_offersRelay(makeRef<OffersRelay>(*this))
{
}

InternalCommissionController::~InternalCommissionController()
{
    // The order matters: first the session is let go, so nothing more is sent on it, then the
    // relays are cut off, so late events find no controller, and last the offers table is given
    // up.
    detachSession();
    m_offersRelay->detach();
    m_responseRelay->detach();
    Ref<IZTGTable> offers;
    {
        platform::MutexGuard guard(m_mutex);
        offers = std::move(m_offersTable);
    }
    unsubscribeOffers(std::move(offers));
}

void InternalCommissionController::detachSession()
{
    bool subscribed = false;
    {
        platform::MutexGuard guard(m_mutex);
        // The flag is taken and its guard closed before m_sessionMutex is locked, so the two are
        // not held together. The exchange also makes a second call skip the unsubscribing.
        subscribed = std::exchange(m_responseSubscribed, false);
    }
    platform::MutexGuard guard(m_sessionMutex);
    if (m_session && subscribed)
        m_session->unsubscribeResponse(m_responseRelay.get());
    // From here on sendCommand, tradeDesk and currentTerms find null and do without the session.
    m_session = nullptr;
}

void InternalCommissionController::setUserSession(transport::IUserSession *trading)
{
    // Must be declared before the guard: locals are destroyed in reverse order, so the connection
    // swapped into it is released once the mutex is free.
    Ref<transport::IUserSession> replaced = Ref<transport::IUserSession>::share(trading);
    platform::MutexGuard guard(m_mutex);
    std::swap(m_userSession, replaced); // the old one goes after the guard
}

void InternalCommissionController::addListener(IInternalCommissionUpdateListener *listener)
{
    platform::MutexGuard guard(m_listenersMutex);
    // Null is dropped here because notify calls its entries unchecked.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void InternalCommissionController::removeListener(IInternalCommissionUpdateListener *listener)
{
    platform::MutexGuard guard(m_listenersMutex);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

ZTGCommissionStatus InternalCommissionController::getStatus() const
{
    platform::MutexGuard guard(m_mutex);
    return m_status;
}

std::shared_ptr<const InternalCommissionController::RawCommissions> InternalCommissionController::rawCommissions() const
{
    // The caller gets a shared snapshot. A reload puts a new vector in its place and leaves the
    // old one unchanged, so the caller can go on reading it without a lock.
    platform::MutexGuard guard(m_mutex);
    return m_rawCommissions;
}

// ---- Loading ------------------------------------------------------------------------

void InternalCommissionController::requestCommissions()
{
    // Asked before m_mutex is taken, since it calls into the session and the desk.
    const bool withCalendars = calendarEnabled();
    std::vector<Transition> transitions;
    std::string commissionsId;
    std::string calendarsId;
    bool subscribe = false;
    {
        platform::MutexGuard guard(m_mutex);
        // Outside Loading both pending ids are empty, so a load that gets past this check cannot
        // overwrite an id still waiting for its answer.
        if (m_status == CommissionStatusLoading)
            return;
        transitions.push_back(setStatusLocked(CommissionStatusLoading));
        commissionsId = newRequestIdLocked();
        if (withCalendars)
            calendarsId = newRequestIdLocked();
        // Both ids or none: if one that is needed cannot be made, neither is stored, nothing is
        // sent, and the listeners hear two transitions, to Loading and then to Failed.
        if (commissionsId.empty() || (withCalendars && calendarsId.empty())) {
            transitions.push_back(setStatusLocked(CommissionStatusFailed));
        } else {
            m_commissionsId = commissionsId;
            // Empty when the calendars are off, so that load waits for the commission answer
            // alone.
            m_calendarsId = calendarsId;
            // The exchange returns the old flag, so a relay that is already subscribed is not
            // subscribed again by later loads.
            subscribe = !std::exchange(m_responseSubscribed, true);
        }
    }
    notify(transitions);
    if (transitions.back().newStatus != CommissionStatusLoading)
        return;
    // Subscribed before the commands go out, and with the ids already stored, so that even an
    // immediate answer is heard and recognised.
    if (subscribe) {
        platform::MutexGuard guard(m_sessionMutex);
        if (m_session)
            m_session->subscribeResponse(m_responseRelay.get());
    }
    sendCommand(commissionsId, kCommissionsCommand);
    if (withCalendars)
        sendCommand(calendarsId, kCalendarsCommand);
}

std::string InternalCommissionController::newRequestIdLocked()
{
    // A missing connection and a GenericException both come out as an empty id, which
    // requestCommissions turns into Failed.
    if (!m_userSession)
        return {};
    try {
        char *id = m_userSession->createRequestID();
        // Copied first, because the next call gives the original text back to the connection.
        std::string copy = id ? id : "";
        m_userSession->releaseRequestID(id);
        return copy;
    } catch (const transport::GenericException &) {
        return {};
    }
}

void InternalCommissionController::sendCommand(const std::string &requestId, uint32_t commandCode)
{
    const Ref<CommandRequest> request = makeRef<CommandRequest>(requestId.c_str(), commandCode);
    platform::MutexGuard guard(m_sessionMutex);
    if (m_session)
        m_session->sendInternalRequest(request.get());
}

void InternalCommissionController::onRequestCompleted(const char *requestId, IZTGResponse *response)
{
    if (!requestId)
        return;
    std::vector<Transition> transitions;
    {
        platform::MutexGuard guard(m_mutex);
        // The checks for empty are needed: a cleared id would otherwise equal an empty request id
        // and an unrelated answer would be taken for a pending one.
        const bool commissions = !m_commissionsId.empty() && m_commissionsId == requestId;
        const bool calendars = !m_calendarsId.empty() && m_calendarsId == requestId;
        if (!commissions && !calendars)
            return;
        const char *text = commandAnswerText(response);
        if (!text) {
            // An answer of the wrong kind will not be followed by the right one.
            clearPendingLocked();
            transitions.push_back(setStatusLocked(CommissionStatusFailed));
        } else if (commissions) {
            m_rawCommissions = std::make_shared<const RawCommissions>(parseRawCommissions(text));
            m_commissionsId.clear();
        } else {
            // The calculator locks its own mutex inside m_mutex here. It calls nothing of the
            // controller, so the opposite order does not arise.
            m_discounts.setCalendars(parseRawDiscountCalendars(text));
            m_calendarsId.clear();
        }
        // With calendars on, the first of the two answers leaves the other id set, so transitions
        // stays empty and the listeners hear nothing; the second answer brings Ready. With
        // calendars off, the commission answer is enough.
        if (transitions.empty() && m_commissionsId.empty() && m_calendarsId.empty())
            transitions.push_back(setStatusLocked(CommissionStatusReady));
    }
    notify(transitions);
}

void InternalCommissionController::onRequestFailed(const char *requestId)
{
    if (!requestId)
        return;
    std::vector<Transition> transitions;
    {
        platform::MutexGuard guard(m_mutex);
        if ((m_commissionsId.empty() || m_commissionsId != requestId) &&
            (m_calendarsId.empty() || m_calendarsId != requestId))
            return;
        // Both ids go, so one failed request ends the whole load, and the other command's answer
        // is ignored if it still comes.
        clearPendingLocked();
        transitions.push_back(setStatusLocked(CommissionStatusNotLoaded));
    }
    notify(transitions);
}

void InternalCommissionController::stop()
{
    std::vector<Transition> transitions;
    Ref<IZTGTable> offers;
    {
        platform::MutexGuard guard(m_mutex);
        // Answers still under way match no id after this and cannot change the status set below.
        clearPendingLocked();
        transitions.push_back(setStatusLocked(CommissionStatusNotLoaded));
        offers = std::move(m_offersTable);
        // With the map empty, checkSubscriptionStatus finds no offer, so a late offer update
        // starts no new load.
        m_subscriptionStatus.clear();
    }
    unsubscribeOffers(std::move(offers));
    notify(transitions);
}

void InternalCommissionController::clearPendingLocked()
{
    m_commissionsId.clear();
    m_calendarsId.clear();
}

void InternalCommissionController::onProfileRefresh5()
{
    // The load is started before the release is announced. If one is already under way, this call
    // does nothing and the listeners hear just the release.
    requestCommissions();
    notifyReleased();
}

// ---- Status and listeners -----------------------------------------------------------

InternalCommissionController::Transition InternalCommissionController::setStatusLocked(ZTGCommissionStatus status)
{
    // Captures the old status before it is overwritten. The caller holds m_mutex and passes the
    // result to notify after unlocking.
    const Transition transition{m_status, status};
    m_status = status;
    return transition;
}

std::vector<IInternalCommissionUpdateListener *> InternalCommissionController::listeners()
{
    platform::MutexGuard guard(m_listenersMutex);
    return m_listeners;
}

void InternalCommissionController::notify(const std::vector<Transition> &transitions)
{
    // The list is copied anew for each transition, so a listener that removes itself on the first
    // one is not called for the second, and changes to the list do not disturb the loop.
    for (const Transition &transition : transitions)
        for (IInternalCommissionUpdateListener *listener : listeners())
            listener->onCommissionStatusChanged(transition.oldStatus, transition.newStatus);
}

void InternalCommissionController::notifyReleased()
{
    for (IInternalCommissionUpdateListener *listener : listeners())
        listener->onCommissionsReleased();
}

// ---- The session's login objects -------------------------------------------------------

Ref<TradeDesk> InternalCommissionController::tradeDesk() const
{
    platform::MutexGuard guard(m_sessionMutex);
    // Returned as a Ref so that callers can use the desk after m_sessionMutex is released.
    return Ref<TradeDesk>::adopt(m_session ? m_session->getTradeDesk() : nullptr);
}

bool InternalCommissionController::calendarEnabled()
{
    const Ref<TradeDesk> desk = tradeDesk();
    const Ref<SystemPropertiesStore> properties =
        Ref<SystemPropertiesStore>::adopt(desk ? desk->getSystemProperties() : nullptr);
    // Without a session, desk or property store the value passed is null, which leaves the
    // calendars on.
    return isDiscountCalendarEnabled(properties ? properties->findProperty(kCalendarDisabledProperty) : nullptr);
}

CommissionTerms InternalCommissionController::currentTerms() const
{
    CommissionTerms terms;
    // Points into this controller, so the terms must not be used after it is gone.
    terms.discounts = &m_discounts;
    if (const Ref<TradeDesk> desk = tradeDesk())
        if (const Ref<ICommonTableManager> manager = Ref<ICommonTableManager>::adopt(desk->getTablesManager()))
            terms.precision = manager->getBaseCurrencyPrecision();
    // Taken only now, because tradeDesk above locks the same mutex itself.
    platform::MutexGuard guard(m_sessionMutex);
    terms.serverTime = m_session ? m_session->getServerTime() : 0.0;
    return terms;
}

// ---- Offers' subscription status --------------------------------------------------------

void InternalCommissionController::updateOffersMap()
{
    const Ref<TradeDesk> desk = tradeDesk();
    const Ref<ICommonTableManager> manager = Ref<ICommonTableManager>::adopt(desk ? desk->getTablesManager() : nullptr);
    Ref<IZTGTable> offers = Ref<IZTGTable>::adopt(manager ? manager->getOffersTable() : nullptr);
    if (!offers)
        return;
    // Filled without m_mutex, so the calls into the table and its rows run outside the lock.
    std::map<std::string, std::string> statuses;
    IZTGTableIterator iterator;
    IZTGRow *found = nullptr;
    while (offers->getNextGenericRow(iterator, found)) {
        const Ref<IZTGRow> row = Ref<IZTGRow>::adopt(found);
        if (auto *offer = dynamic_cast<IZTGOfferRow *>(row.get()))
            statuses[offer->getOfferID()] = offer->getSubscriptionStatus();
    }
    offers->subscribeUpdate(Update, m_offersRelay.get());
    Ref<IZTGTable> replaced = offers;
    {
        platform::MutexGuard guard(m_mutex);
        // Merged, not replaced: an offer known from before and absent from this table keeps its
        // entry until stop().
        for (auto &[offerId, status] : statuses)
            m_subscriptionStatus[offerId] = std::move(status);
        std::swap(m_offersTable, replaced);
    }
    // After the swap this is the previous table, if there was one. When it is the same table it
    // must be left alone, or the subscription made above would be cancelled.
    if (replaced.get() != offers.get())
        unsubscribeOffers(std::move(replaced));
}

void InternalCommissionController::unsubscribeOffers(Ref<IZTGTable> offers)
{
    // May be empty: stop() and the destructor pass on whatever table is held, even none.
    if (offers)
        offers->unsubscribeUpdate(Update, m_offersRelay.get());
}

void InternalCommissionController::onOfferChanged(IZTGRow *row)
{
    if (auto *offer = castExpecting<IZTGOfferRow, OfferRow>(row))
        checkSubscriptionStatus(offer->getOfferID(), offer->getSubscriptionStatus());
}

void InternalCommissionController::checkSubscriptionStatus(std::string_view offerId, const char *status)
{
    // Looked up by views: a price change, which leaves the status as it was, copies nothing.
    const std::string_view now = status ? status : "";
    {
        platform::MutexGuard guard(m_mutex);
        const auto found = m_subscriptionStatus.find(offerId);
        // An offer not in the map is ignored and not added; new entries come from updateOffersMap
        // alone.
        if (found == m_subscriptionStatus.end() || found->second == now)
            return;
        // Stored before the reload, so the same status arriving again starts no further load.
        found->second = now;
    }
    // Called outside the block above because requestCommissions locks m_mutex itself.
    requestCommissions();
}

} // namespace ztg
