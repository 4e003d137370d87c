#pragma once
// Small helpers of the transport tests: listeners that record what they get and let a
// test wait for it, and a fixture with a simulated server holding two accounts.
#include "SimServer.h"

#include "common/ThreadSafeAddRef.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/ConnectionThreads.h"
#include "transport/IFixDefs.h"
#include "transport/ISessionStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace ztg::transport::testing {

using namespace std::chrono_literals;

/// Polls condition until it holds or limit passes.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

/// Writes the transport's log to a file of its own while it lives, so that a test can
/// read the reason a connection gave.
class TransportLogCapture
{
public:
    TransportLogCapture()
    {
        char pattern[] = "/tmp/ztg-transport-log-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            ::close(fd);
        m_path = pattern;
        ConnectionManagerEx::setDebugLogFile(m_path.c_str());
        ConnectionManagerEx::setDebug(true);
    }
    ~TransportLogCapture()
    {
        ConnectionManagerEx::setDebug(false);
        ConnectionManagerEx::setDebugLogFile("");
        std::remove(m_path.c_str());
    }
    TransportLogCapture(const TransportLogCapture &) = delete;
    TransportLogCapture &operator=(const TransportLogCapture &) = delete;

    std::string text() const
    {
        std::stringstream text;
        text << std::ifstream(m_path).rdbuf();
        return text.str();
    }

private:
    std::string m_path;
};

/// Waits on a condition of recorded state, at most a few seconds.
template <class Pred>
bool waitFor(std::mutex &mutex, std::condition_variable &changed, Pred pred, std::chrono::milliseconds limit = 5s)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, pred);
}

class StatusRecorder final : public TThreadSafeAddRefImpl<IUserSessionStatusListener>
{
public:
    using Report = std::pair<int, int>; // status code, message code

    void onSessionStatus(IUserSession *, ISessionStatus *status) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_reports.emplace_back(status->getStatusCode(), status->getMessageCode());
        }
        m_changed.notify_all();
    }

    std::vector<Report> reports()
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

    /// Waits until a report with this status code arrived; true when it did.
    bool waitForStatus(int statusCode, std::chrono::milliseconds limit = 5s)
    {
        return waitFor(m_mutex, m_changed, [&] {
            for (const Report &r : m_reports)
                if (r.first == statusCode)
                    return true;
            return false;
        }, limit);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

class MessageRecorder final : public TThreadSafeAddRefImpl<IUserMessageListener>
{
public:
    std::function<void(IUserSession *, IFieldGroup *)> onEach;

    void onMessage(IUserSession *session, IFieldGroup *message) override
    {
        if (onEach)
            onEach(session, message);
        {
            std::lock_guard lock(m_mutex);
            m_messages.emplace_back(message->clone());
        }
        m_changed.notify_all();
    }

    bool waitForCount(size_t count, std::chrono::milliseconds limit = 5s)
    {
        return waitFor(m_mutex, m_changed, [&] { return m_messages.size() >= count; }, limit);
    }

    size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_messages.size();
    }

    /// A copy of message i (the recorder keeps its own).
    std::unique_ptr<IFieldGroup> message(size_t i)
    {
        std::lock_guard lock(m_mutex);
        return std::unique_ptr<IFieldGroup>(m_messages.at(i)->clone());
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<IFieldGroup>> m_messages;
};

/// A running simulated server with "alice" (one trading session, no PIN) and "bob" (two,
/// the second with PIN 4321), and short transport time-outs.
class SimulatedServerTest : public ::testing::Test
{
public:
    static constexpr const char *kAlicePassword = "alice-secret-1";
    static constexpr const char *kBobPassword = "bob-secret-2";
    static constexpr const char *kBobPin = "4321";

    void SetUp() override
    {
        sim::SimData data;
        data.addTradingSession("demo", "ZELQ", "Demo", false);
        data.addTradingSession("real", "ZELQ", "Real", true);
        data.addAccount("alice", kAlicePassword, 1001, {"demo"});
        data.addAccount("bob", kBobPassword, 1002, {"demo", "real"}, {{"real", kBobPin}});
        data.sessionProperties = {{"TransportProvider", "QEL"}};
        data.connectionProperties = {{"local-subscription", "true"}};
        data.extraLoginData = {{"3", "system properties"}, {"139", "instruments"}, {"9", "offers"}};
        data.accounts["bob"].withheldExtra = {"9"};
        adjustData(data);
        server = std::make_unique<sim::SimServer>(std::move(data), serverOptions());
        server->start();
        ConnectionManagerEx::init(true);
        ConnectionManagerEx::setTcpTimeout(2000);
        ConnectionManagerEx::setReconnectDelay(5);
        ConnectionManagerEx::setNoReconnectAttempts(3);
        ConnectionManagerEx::setNoReloginAttempts(2);
        ConnectionManagerEx::setDoNotHashPassword(false);
        ConnectionManagerEx::setMaxFrameBytes(16u * 1024u * 1024u);
    }

protected:

    void TearDown() override
    {
        for (IUserSession *session : sessions) {
            session->close();
            ConnectionManagerEx::freeUserSession(session);
            session->release();
        }
        sessions.clear();
        // As the library's unload does: every connection thread has ended afterwards.
        ConnectionManagerEx::fullFinalize();
        EXPECT_TRUE(ConnectionThreads::waitForNone(0ms));
        server.reset();
    }

    virtual void adjustData(sim::SimData &) {}
    virtual sim::SimServer::Options serverOptions() { return {}; }

    /// A trading connection made through the manager (kept for TearDown).
    IUserSession *connect(const char *user, const char *password)
    {
        IUserSession *session =
            ConnectionManagerEx::createUserSession(server->url().c_str(), "Demo", user, password, "ztg-tests");
        sessions.push_back(session);
        return session;
    }

    /// Connects, loads the descriptor and opens the first trading session.
    IUserSession *logIn(const char *user = "alice", const char *password = kAlicePassword)
    {
        IUserSession *session = connect(user, password);
        EXPECT_TRUE(session->loadStationDescriptor());
        EXPECT_TRUE(session->open("EXTRA=3,139,9,5;TokenKeyRequired=true"));
        return session;
    }

    std::unique_ptr<sim::SimServer> server;
    std::vector<IUserSession *> sessions;
};

} // namespace ztg::transport::testing
