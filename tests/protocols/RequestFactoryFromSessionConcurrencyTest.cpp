#include "protocols/FactorySource.h"
#include "protocols/FakeTransport.h"
#include "protocols/factories/NullRequestFactory.h"
#include "protocols/factories/RequestFactoryFromSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace ztg {
namespace {

using fake::FactorySource;

class FailingFactory final : public NullRequestFactory
{
public:
    using NullRequestFactory::NullRequestFactory;
    IZTGValueMap *createValueMap() override
    {
        setLastError("no value maps in this login, and a text too long for any inline buffer");
        return nullptr;
    }
};

// Logins come and go while a host thread keeps using the forwarder and reading the texts
// it hands out; at the end the session detaches it while calls are still under way.
TEST(RequestFactoryFromSessionConcurrency, CallsOverlappingLoginsLogoutsAndDetachingUseNothingFreed)
{
    fake::FakeUserSession connection;
    FactorySource source;
    Ref<RequestFactoryFromSession> forwarder = makeRef<RequestFactoryFromSession>(&source);
    std::atomic<bool> stop{false};

    std::thread host([&] {
        while (!stop.load()) {
            EXPECT_EQ(forwarder->createValueMap(), nullptr);
            if (const char *text = forwarder->getLastError()) {
                EXPECT_TRUE(*text == '\0' || std::strncmp(text, "no value maps", 13) == 0);
            }
            if (IZTGTimeframeCollection *timeframes = forwarder->getTimeFrameCollection()) {
                EXPECT_EQ(timeframes->size(), 14);
                timeframes->release();
            }
        }
    });
    for (int login = 0; login < 2000; ++login) {
        source.set(makeRef<FailingFactory>(&connection, nullptr));
        source.set(nullptr);
    }
    source.set(makeRef<FailingFactory>(&connection, nullptr));
    forwarder->detachSession();
    source.set(nullptr);
    EXPECT_EQ(forwarder->getLastError(), nullptr);
    stop = true;
    host.join();
}

} // namespace
} // namespace ztg
