#pragma once
// A communicator whose trading connection has opened, without a login job: the fake
// connection of the message-object tests (it encodes for real and records what it
// sends), a host response listener and a host status listener.
#include "protocols/requests/AFixObject.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/FakeTransport.h"
#include "session/ResponseRecorder.h"
#include "session/ServerCommunicator.h"
#include "session/SessionTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ztg::test {

class OpenedCommunicator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        communicator = std::make_unique<ServerCommunicator>(callbacks, connections);
        communicator->subscribeSessionStatus(statuses.get());
        communicator->getMessageListener().responseListeners().add(host.get());
        for (auto [connection, name] : {std::pair{&trading, "trading"}, {&price, "price"}, {&chart, "chart"}})
            connection->onSend = [this, name = std::string(name)](transport::IFieldGroup *message) {
                std::lock_guard lock(m_sentMutex);
                m_sent.push_back(name + " " + AFixObject::getRequestId(message));
                return true;
            };
        communicator->statuses().changeInternalTradeSessionStatusIfEqual(InternalDisconnected, InternalConnecting);
        ASSERT_TRUE(communicator->onSessionOpened(&trading));
    }

    void TearDown() override { communicator.reset(); }

    /// "<connection> <request id>" for every message sent, in order.
    std::vector<std::string> sent()
    {
        std::lock_guard lock(m_sentMutex);
        return m_sent;
    }

    fake::FakeUserSession trading, price, chart;
    FakeUserSessionFactory connections;
    /// What the communicator is made with in SetUp (a test's constructor may fill it).
    ServerCommunicatorCallbacks callbacks;
    std::unique_ptr<ServerCommunicator> communicator;
    Ref<ResponseRecorder> host = makeRef<ResponseRecorder>();
    Ref<RecordingStatusListener> statuses = makeRef<RecordingStatusListener>();

private:
    std::mutex m_sentMutex;
    std::vector<std::string> m_sent; // guarded by m_sentMutex
};

} // namespace ztg::test
