#pragma once
// Fixtures of a host with one session, and a bounded wait.
#include "session/SessionTestDoubles.h"

#include <gtest/gtest.h>

#include <thread>

namespace ztg::test {

/// Waits (bounded) until done() holds.
template <class Predicate>
bool eventually(Predicate done)
{
    for (int i = 0; i < 20000; ++i) {
        if (static_cast<bool>(done()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

/// A host holding one session made over Factory's connections: it subscribes a
/// recording status listener and, at the end, logs out and checks that the session was
/// destroyed (no reference leaked).
template <class Factory>
class SessionHostFixture : public ::testing::Test
{
protected:
    void openSession()
    {
        session = makeRef<TestSession>(factory, &destroyed);
        communicator().subscribeSessionStatus(host.get());
    }

    void closeSession()
    {
        if (session) {
            session->logout();
            EXPECT_TRUE(eventually([&] { return communicator().getSessionStatus() == Disconnected; }));
            session.reset();
        }
        EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; })) << "the session leaked a reference";
    }

    TestCommunicator &communicator() { return session->communicator(); }

    Factory factory;
    std::atomic<int> destroyed{0};
    Ref<TestSession> session;
    Ref<RecordingStatusListener> host = makeRef<RecordingStatusListener>();
};

/// Over the scripted server.
class LoginFixture : public SessionHostFixture<FakeUserSessionFactory>
{
protected:
    void SetUp() override { openSession(); }
    void TearDown() override { closeSession(); }

    /// One trading session "1" without PIN.
    void offerOneSession() { factory.script.addSession("1", false); }
};

} // namespace ztg::test
