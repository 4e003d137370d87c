#include "ZTGLoadHooks.h"
#include "CZTGTransport.h"

#include "common/EventLock.h"
#include "common/Logging.h"
#include "common/PureCall.h"
#include "platform/CLocale.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "session/TransportSettings.h"
#include "transport/ConnectionManagerEx.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace ztg {
namespace {

using transport::ConnectionManagerEx;

std::string applicationId()
{
    char buffer[256];
    std::size_t size = sizeof buffer;
    copyApplicationId(buffer, &size);
    return buffer;
}

void expectUnloaded()
{
    EXPECT_FALSE(connectionManagerInitialised());
    EXPECT_FALSE(ConnectionManagerEx::settings().initialised);
    EXPECT_EQ(threadEventLock(), nullptr);
    EXPECT_FALSE(sharedEventLock());
    EXPECT_FALSE(platform::cLocaleCreated());
    EXPECT_FALSE(logGateOpen(-1000));
}

TEST(LoadHooks, TheStaticLibraryRunsNoHookByItself)
{
    // Test programs link the static library: only libztg.so runs the hooks on its own.
    expectUnloaded();
}

TEST(LoadHooks, LoadSetsTheConnectionDefaultsAndTheProcessWideState)
{
    ZTAtLoad();
    const transport::ConnectionSettings settings = ConnectionManagerEx::settings();
    EXPECT_TRUE(settings.initialised);
    EXPECT_EQ(settings.reconnectAttempts, 10);
    EXPECT_EQ(settings.reloginAttempts, 15);
    EXPECT_TRUE(settings.async);
    EXPECT_EQ(settings.tcpTimeoutMs, 180000);
    EXPECT_EQ(settings.agent, "Korvane");
    EXPECT_EQ(settings.appInfo, program_invocation_short_name);
    EXPECT_EQ(applicationId(), program_invocation_short_name);
    EXPECT_EQ(settings.clientAddress, "");

    ASSERT_NE(threadEventLock(), nullptr);
    EXPECT_EQ(sharedEventLock().get(), threadEventLock()) << "the loading thread's lock is the shared one";
    EXPECT_TRUE(platform::cLocaleCreated());
    EXPECT_FALSE(logGateOpen(0)) << "without a configuration the hierarchy is disabled";
    const std::vector<int> *required = RequestRulesRegistry::getInstance()->getRequired("OM");
    ASSERT_NE(required, nullptr) << "the load fills the request rules";
    EXPECT_EQ(*required, (std::vector<int>{3, 2, 5, 6}));
    EXPECT_STREQ(RequestRulesRegistry::getInstance()->getParameterName(2), "AccountID");
    ZTAtUnLoad();
    expectUnloaded();
}

TEST(LoadHooks, FinializeBeforeUnloadLeavesTheOtherStepsToTheUnload)
{
    ZTAtLoad();
    CZTGTransport::finialize();
    EXPECT_FALSE(connectionManagerInitialised());
    EXPECT_NE(threadEventLock(), nullptr);
    ZTAtUnLoad();
    expectUnloaded();
}

TEST(LoadHooks, LoadingAgainAfterUnloadStartsAfresh)
{
    ZTAtLoad();
    setAgentName("Changed");
    ZTAtUnLoad();
    ZTAtLoad();
    EXPECT_EQ(ConnectionManagerEx::settings().agent, "Korvane");
    EXPECT_EQ(sharedEventLock().get(), threadEventLock());
    ZTAtUnLoad();
    expectUnloaded();
}

TEST(LoadHooks, ALockStillHeldAtUnloadOutlivesIt)
{
    ZTAtLoad();
    Ref<EventLock> held = sharedEventLock(); // as an event made on the loading thread holds it
    ZTAtUnLoad();
    EXPECT_EQ(held->addRef(), 2) << "unload must drop only its own references";
    held->release();
    held->lock();
    held->unlock();
}

} // namespace

// Outside the anonymous namespace: were every derived class known, the optimiser would
// take the pure slot as never called and bind the call to Concrete::pure directly.
namespace pure_call_probe {

struct CallsPureInConstructor
{
    CallsPureInConstructor() { callThrough(this); }
    virtual ~CallsPureInConstructor() = default;
    virtual void pure() = 0;
    // noipa: the compiler must not see the type under construction and resolve the call
    // statically (it treats a statically resolved pure call as one that cannot throw).
    [[gnu::noipa]] static void callThrough(CallsPureInConstructor *self) { self->pure(); }
};

struct Concrete : CallsPureInConstructor
{
    void pure() override {}
};

} // namespace pure_call_probe

namespace {

using pure_call_probe::Concrete;

TEST(LoadHooks, APureCallAfterLoadThrows)
{
    ZTAtLoad();
    EXPECT_THROW(Concrete object, PureCallException);
    ZTAtUnLoad();
}

} // namespace
} // namespace ztg
