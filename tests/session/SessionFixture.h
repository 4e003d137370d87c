#pragma once
// Fixtures of a host holding one CZTGSession with a recording status listener. At the
// end the host logs out and releases the session, and checks that the session gave its
// listener back (so the session was destroyed: nothing leaked).
//  - SessionHost: the host part, over any connections.
//  - SessionFixture: over the scripted server.
#include "CZTGTransport.h"
#include "session/CZTGSession.h"
#include "session/LoginFixture.h"

namespace ztg::test {

/// References on object besides the caller's probe.
inline int referencesOn(IAddRef *object)
{
    const int count = object->addRef();
    object->release();
    return count - 1;
}

class SessionHost : public ::testing::Test
{
protected:
    void openSession(UserSessionFactory &connections)
    {
        session = makeRef<CZTGSession>(connections);
        session->subscribeSessionStatus(host.get());
    }

    void closeSession()
    {
        if (session) {
            session->logout();
            EXPECT_TRUE(reaches(Disconnected));
            session.reset();
        }
        EXPECT_TRUE(eventually([&] { return referencesOn(host.get()) == 1; })) << "the session leaked a reference";
    }

    /// The session is at status and its host has heard that as its latest event (the
    /// session changes its status before it calls the host).
    bool reaches(ZTGSessionStatus status)
    {
        return eventually([&] {
            if (session->getSessionStatus() != status)
                return false;
            const std::vector<std::string> events = host->events();
            if (events.empty()) // a session never logged in tells its host nothing
                return status == Disconnected;
            return events.back() == std::to_string(status);
        });
    }

    Ref<CZTGSession> session;
    Ref<RecordingStatusListener> host = makeRef<RecordingStatusListener>();
};

class SessionFixture : public SessionHost
{
protected:
    void SetUp() override
    {
        factory.script.addSession("1", false);
        openSession(factory);
    }
    void TearDown() override { closeSession(); }

    bool login() { return session->login("alice", "secret", "tcp://localhost:1", "Demo"); }

    FakeUserSessionFactory factory;
};

} // namespace ztg::test
