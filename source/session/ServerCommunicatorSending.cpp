// The communicator's sending: the one road by which a request leaves the library.
#include "session/ServerCommunicator.h"

#include "common/Logging.h"
#include "common/logging/LogLayouts.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/messages/RequestEncoding.h"
#include "session/UnansweredRequestTexts.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

namespace ztg {
namespace {

/// SetSubscriptionStatus, the command that the price connection takes with local
/// subscription.
constexpr uint32_t kSetSubscriptionStatus = 24;
/// The message classes of the chart connection's requests: the market-data request and
/// its reject, the snapshot classes and the level-2 snapshot.
constexpr int kChartMessageClasses[] = {0, 1, 2, 13, 16};

bool isSetSubscriptionStatus(IZTGRequest *request)
{
    const CommandRequest *command = asCommand(request);
    return command && command->getCommandCode() == kSetSubscriptionStatus;
}

std::string exceptionText()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

bool ServerCommunicator::isChartSessionRequest(IZTGRequest *request)
{
    FixRequest *fix = asCarried(request);
    if (!fix)
        return false;
    const Ref<AFixObject> message = Ref<AFixObject>::adopt(fix->getMessage());
    if (!message)
        return false;
    for (int chartClass : kChartMessageClasses)
        if (message->getType() == chartClass)
            return true;
    return false;
}

void ServerCommunicator::sendRequest(IZTGRequest *request)
{
    // The reference keeps the trading connection alive while its request leaves.
    const Ref<transport::IUserSession> trading = getTradeSession();
    if (!trading || !request)
        return;
    const Ref<IZTGRequest> held = Ref<IZTGRequest>::share(request);
    if (!isNestedBatch(request)) {
        sendOne(request, *trading);
        return;
    }
    for (int index = 0; index < request->getChildrenCount(); ++index)
        if (const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(index)))
            sendRequest(child.get());
}

ServerCommunicator::Route ServerCommunicator::chooseConnection(IZTGRequest *request,
                                                               const Ref<transport::IUserSession> &trading) const
{
    // The request is looked at first: most go to the trading connection, and the other
    // connections are not fetched (under the state lock) for them.
    if (isChartSessionRequest(request))
        if (Ref<transport::IUserSession> chart = getChartSession())
            return {std::move(chart), RequestRoute::Chart};
    if (m_localSubscription.load() && isSetSubscriptionStatus(request))
        if (Ref<transport::IUserSession> price = getPriceSession())
            return {std::move(price), RequestRoute::Price};
    return {trading, RequestRoute::Trading};
}

void ServerCommunicator::sendOne(IZTGRequest *request, transport::IUserSession &trading)
{
    const char *requestId = request->getRequestID();
    std::string failure;
    // Built for the trading connection whatever connection sends it.
    const OwnedFieldGroup message =
        sendRequestMessage(ownRequest(request), &trading, failure);
    if (!message) {
        logDebug("\nServerCommunicator(%d)::sendRequest(%s) : not encoded: %s", id(), requestId, failure.c_str());
        m_messageListener->notifyRequestFailed(request, failure.empty() ? kNotEncoded : kNotSentPrefix + failure);
        return;
    }
    const Route route = chooseConnection(request, Ref<transport::IUserSession>::share(&trading));
    const bool registered = *requestId != '\0';
    // While the initial requests run, their listener matches every answer.
    const Ref<InitMessageListener> initial = getInitMessageListener();
    auto unregister = [&] {
        if (!registered)
            return;
        if (initial)
            initial->registry().remove(request);
        else
            m_messageListener->unregisterRequest(request, route.route);
    };
    if (registered && m_messageListener->registry().size() >= m_maxPendingRequests) {
        logDebug("\nServerCommunicator(%d)::sendRequest(%s) : too many pending", id(), requestId);
        m_messageListener->notifyRequestFailed(request, kNotSentTooManyPending);
        return;
    }
    // Registered before it leaves, so that no answer can arrive unregistered.
    if (registered && initial)
        initial->registry().add(request);
    else if (registered)
        m_messageListener->registerRequest(request, route.route);
    logRequest(request);
    bool sent = false;
    try {
        sent = route.connection->sendMessage(message.get());
    } catch (...) {
        unregister();
        m_messageListener->notifyRequestFailed(request, kNotSentPrefix + exceptionText());
        throw;
    }
    if (!sent) {
        unregister();
        logDebug("\nServerCommunicator(%d)::sendRequest(%s) : dropped by the connection", id(), requestId);
        m_messageListener->notifyRequestFailed(
            request, route.connection->isSendQueueFull() ? kNotSentQueueFull : kNotSentNotLoggedIn);
    }
}

} // namespace ztg
