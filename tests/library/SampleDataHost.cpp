// A host of include/ alone against a ztg-sim process that serves the sample data with
// its offer ticker on. Usage: ztg-sample-data-host URL
// Prints one line per finding, which the test reads:
//   answer TYPE            command 900 (scripted to answer) completed
//   reject TEXT            command 901 (scripted to reject) failed with TEXT
//   order TEXT             an "OM" order map refused with TEXT (or "order sent")
//   pushes N               the table updates heard in the second after the first one
#include "HostObjects.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using examples::HostObject;
using examples::StatusWaiter;

// Keeps the outcome of each request by id and counts the pushes of the first second.
class Responses final : public HostObject<IZTGResponseListener>
{
public:
    void onRequestCompleted(const char *requestId, IZTGResponse *response) override
    {
        settle(requestId, "answer " + std::to_string(static_cast<int>(response->getType())));
    }
    void onRequestFailed(const char *requestId, const char *error) override
    {
        // A null error is reported as an empty text, because appending a null pointer to a string
        // is undefined.
        settle(requestId, std::string("reject ") + (error ? error : ""));
    }
    // The first push starts the window and counts itself, as its elapsed time is 0. Pushes up to
    // one second later are counted too. The window is closed by the first push after it, not by a
    // timer, so it takes continuing pushes to set m_secondOver.
    void onTablesUpdates(IZTGResponse *) override
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        if (m_pushes == 0)
            m_firstPush = now;
        if (now - m_firstPush <= std::chrono::seconds(1))
            ++m_pushes;
        else
            m_secondOver = true;
        m_changed.notify_all();
    }
    // Outcomes are stored, so one that arrives before this call is found at once. After 10 seconds
    // without one the result is "nothing".
    std::string outcomeOf(const std::string &requestId)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_outcomes.count(requestId) > 0; });
        return m_outcomes.count(requestId) ? m_outcomes[requestId] : "nothing";
    }
    // If no push closes the window within 10 seconds, this returns the count so far, which may be
    // 0.
    int pushesInTheFirstSecond()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_secondOver; });
        return m_pushes;
    }

private:
    // Called by both request callbacks. A second outcome for the same id would replace the first,
    // and a null id is filed under the empty string.
    void settle(const char *requestId, std::string outcome)
    {
        std::lock_guard lock(m_mutex);
        m_outcomes[requestId ? requestId : ""] = std::move(outcome);
        // Both waiting methods share this condition variable with different predicates, so all
        // waiters are woken and each checks its own.
        m_changed.notify_all();
    }
    // Guards all the fields below, which the listener callbacks write and the waiting methods
    // read.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::string> m_outcomes;
    Clock::time_point m_firstPush{};
    int m_pushes = 0;
    bool m_secondOver = false;
};

std::string sendCommand(IZTGSession *session, IZTGInternalDealerRequestFactory *factory, Responses *responses,
                        int code)
{
    IZTGRequest *request = factory->createCommandRequestByAccount(code, "1001");
    if (!request)
        return std::string("refused ") + factory->getLastError();
    // The id is copied into a string so that it outlives the request, which is released before the
    // wait.
    const std::string id = request->getRequestID();
    session->sendRequest(request);
    request->release();
    return responses->outcomeOf(id);
}

// Builds an order request and releases it without passing it to sendRequest; "order sent"
// therefore reports that the factory accepted the map.
std::string marketOrder(IZTGRequestFactory *factory)
{
    IZTGValueMap *order = factory->createValueMap();
    if (!order)
        return std::string("no value map: ") + factory->getLastError();
    order->setString(ztg::param::Command, ztg::command::CreateOrder);
    order->setString(ztg::param::OrderType, ztg::order_type::OpenMarket);
    order->setString(ztg::param::AccountID, "1001");
    order->setString(ztg::param::OfferID, "1");
    order->setString(ztg::param::BuySell, "B");
    order->setInt(ztg::param::Amount, 10000);
    IZTGRequest *request = factory->createOrderRequest(order);
    // Released before the result is checked, so the refusal path frees the map as well.
    order->release();
    if (!request)
        return factory->getLastError();
    request->release();
    return "order sent";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    IZTGSession *session = CZTGTransport::createSession();
    auto *status = new StatusWaiter;
    auto *responses = new Responses;
    // Both listeners are subscribed before login, so no status change or early push is missed.
    session->subscribeSessionStatus(status);
    session->subscribeResponse(responses);
    // The exit status stays 1 unless the login connects and the factory also offers the command
    // interface.
    int result = 1;
    if (session->login("demo", "demo-ac311eb9f703", argv[1], "Demo") && status->waitFor(Connected)) {
        IZTGRequestFactory *factory = session->getRequestFactory();
        // The cast gives another view of the same factory, not a new reference, so the single
        // release below covers both.
        if (auto *commands = dynamic_cast<IZTGInternalDealerRequestFactory *>(factory)) {
            std::printf("%s\n", sendCommand(session, commands, responses, 900).c_str());
            std::printf("%s\n", sendCommand(session, commands, responses, 901).c_str());
            result = 0;
        }
        if (factory) {
            std::printf("order %s\n", marketOrder(factory).c_str());
            factory->release();
        }
        // Counting began with the first push after login, so the window may already be over and
        // the call return at once.
        std::printf("pushes %d\n", responses->pushesInTheFirstSecond());
        session->logout();
        // The status listener must stay subscribed until the logout has been reported; only then
        // are the listeners removed and released, then the session, and finialize() comes last.
        status->waitFor(Disconnected);
    }
    session->unsubscribeResponse(responses);
    session->unsubscribeSessionStatus(status);
    responses->release();
    status->release();
    session->release();
    CZTGTransport::finialize();
    return result;
}
