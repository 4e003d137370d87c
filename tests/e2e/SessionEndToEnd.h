#pragma once
// End-to-end fixture of the session object: the simulated server in-process on a free
// loopback port, the connection manager's real connections (through the recording
// proxies of the login fixture), and the host of SessionHost.
#include "e2e/LoginEndToEnd.h"
#include "protocols/requests/CommandRequest.h"
#include "session/SessionFixture.h"

namespace ztg::test {

class SessionEndToEnd : public SessionHost
{
public:
    static constexpr const char *kPassword = "pass-word-1";

protected:
    void SetUp() override
    {
        sim::SimData data;
        data.addTradingSession("demo", "ZELQ-D", "Demo", false);
        data.addTradingSession("real", "ZELQ-R", "Real", false);
        data.addAccount("alice", kPassword, 1001, {"demo"});
        data.addAccount("bob", kPassword, 1002, {"demo", "real"});
        adjustData(data);
        server = startServerForEndToEnd(std::move(data));
        openSession(factory);
    }

    void TearDown() override
    {
        closeSession();
        // As the unload hook does: the connections' threads end before the process does.
        transport::ConnectionManagerEx::fullFinalize();
        server.reset();
    }

    virtual void adjustData(sim::SimData &) {}

    bool login(const char *user) { return session->login(user, kPassword, server->url().c_str(), "Demo"); }

    bool loginAndWait(const char *user) { return login(user) && reaches(Connected); }
    bool logoutAndWait()
    {
        session->logout();
        return reaches(Disconnected);
    }

    /// A QEL command the server logs under its id.
    static Ref<CommandRequest> command(const char *id) { return makeRef<CommandRequest>(id, 3); }

    /// Whether the server has received a message of that request id.
    bool serverReceived(const std::string &requestId) const
    {
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            if (message.requestId == requestId)
                return true;
        return false;
    }

    RecordingFactory factory;
    std::unique_ptr<sim::SimServer> server;
};

} // namespace ztg::test
