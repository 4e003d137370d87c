#pragma once
// End-to-end fixture of the price-feed and chart connections: the session over the
// simulated server, with helpers that look at the server's connections and at the token
// requests it received. Re-login pauses are short, so that re-logins finish quickly.
#include "e2e/SessionEndToEnd.h"
#include "SimMessages.h"
#include "transport/IFixDefs.h"

#include <algorithm>
#include <functional>
#include <string>

namespace ztg::test {

class ChartStatusRecorder final : public TThreadSafeAddRefImpl<IZTGChartSessionStatus>
{
public:
    /// Runs inside each callback, after the event is recorded (set before the login).
    std::function<void(const std::string &event)> reaction;

    void onChartSessionStatusChanged(ZTGChartSessionStatus status) override
    {
        record(std::to_string(static_cast<int>(status)));
    }
    void onChartSessionLoginFailed(const char *error) override { record(std::string("failed:") + error); }
    std::vector<std::string> events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    void record(const std::string &event)
    {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        }
        if (reaction)
            reaction(event);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_events; // guarded by m_mutex
};

class SeparateSessionsEndToEnd : public SessionEndToEnd
{
protected:
    void SetUp() override
    {
        transport::ConnectionManagerEx::setNoReloginAttempts(3);
        transport::ConnectionManagerEx::setReloginTimeout(1000); // also bounds each login step
        factory.passThrough = true; // companions are made over the transport's own connection
        SessionEndToEnd::SetUp();
        session->getCommunicator()->setTokenTiming({std::chrono::milliseconds(400), std::chrono::milliseconds(50)});
    }

    /// The server's logged-in connections of one server name ("" trading).
    std::vector<sim::SimConnectionInfo> loggedIn(const std::string &serverName) const
    {
        std::vector<sim::SimConnectionInfo> found;
        for (const sim::SimConnectionInfo &connection : server->connections())
            if (connection.serverName == serverName && connection.loggedIn && connection.open)
                found.push_back(connection);
        return found;
    }

    /// The token requests the server received, each on a trading connection, for "KTWB".
    int tokenRequests() const
    {
        int count = 0;
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            if (message.type == transport::IFixDefs::MSGTYPE_USERREQUEST) {
                EXPECT_EQ(message.serverName, "");
                EXPECT_NE(std::find(message.fields.begin(), message.fields.end(),
                                    "9011=[{9012=aRemoteAppCode,9013=KTWB}]"),
                          message.fields.end());
                ++count;
            }
        return count;
    }

    /// The server answers every token request with text (Ignore: not at all).
    void answerTokensWith(const std::string &text, sim::SimRule::Action action = sim::SimRule::Action::Answer)
    {
        sim::SimRule rule;
        rule.messageType = transport::IFixDefs::MSGTYPE_USERREQUEST;
        rule.action = action;
        rule.answer = [text](const sim::SimRequest &request) { return sim::userResponse(request.requestId, text); };
        server->addRule(std::move(rule));
    }

    static void setProperty(sim::SimData &data, const std::string &name, const std::string &value)
    {
        data.systemProperties.emplace_back(name, value);
    }
};

} // namespace ztg::test
