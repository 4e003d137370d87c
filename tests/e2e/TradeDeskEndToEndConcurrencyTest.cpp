// Logins and logouts, half of them building their trade desk from the answers of the
// initial requests, while a host thread reads what the login brought (its permission
// checker included) and subscribes system-properties listeners.
#include "IZTGLoginRules.h"
#include "IZTGTradingSettingsProvider.h"
#include "calculators/permissions/PermissionChecker.h"
#include "e2e/SampleDataEndToEnd.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ztg::test {
namespace {

// The reference count and the counter are both thread-safe, because the test, the host thread and
// the session may use the listener at the same time.
class CountingPropertiesListener final : public TThreadSafeAddRefImpl<IZTGSystemPropertiesListener>
{
public:
    void onPropertyChanged(const char *, const char *) override { ++changes; }
    std::atomic<int> changes{0};
};

class TradeDeskEndToEndConcurrencyTest : public SampleDataEndToEnd
{
protected:
    // Counts over the server's whole log, so the number keeps growing from one login to the next.
    int propertiesRequests() const
    {
        int count = 0;
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            count += message.type == transport::IFixDefs::MSGTYPE_ZELQREQUEST && message.commandCode == "3";
        return count;
    }
};

TEST_F(TradeDeskEndToEndConcurrencyTest, LoginsAndLogoutsWhileTheHostReadsAndSubscribes)
{
    const auto listener = makeRef<CountingPropertiesListener>();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // Runs across all rounds without being in step with them, so its reads fall before, during and
    // after logins.
    std::thread hostThread([&] {
        while (!done.load()) {
            session->subscribeSystemPropertiesListener(listener.get());
            // Null between logins, and the block is then skipped. Once fetched, the rules are held
            // by the Ref and stay usable even if a logout runs meanwhile.
            if (const auto rules = Ref<IZTGLoginRules>::adopt(session->getLoginRules())) {
                if (const auto settings = Ref<IZTGResponse>::adopt(rules->getSystemSettingsResponse())) {
                    EXPECT_EQ(settings->getType(), GetSystemProperties);
                }
                const auto checker = Ref<IZTGPermissionChecker>::adopt(rules->getPermissionChecker());
                ASSERT_TRUE(checker);
                EXPECT_TRUE(static_cast<PermissionChecker *>(checker.get())->getPropertyPermission(171));
                EXPECT_TRUE(Ref<IZTGTradingSettingsProvider>::adopt(rules->getTradingSettingsProvider()));
            }
            const int kind = session->getUserKind();
            EXPECT_TRUE(kind == UserUndefined || kind == UserTrader) << kind;
            // Used without a null check: unlike the login rules, the converter is expected between
            // logins as well.
            const auto converter = Ref<IZTGTimeConverter>::adopt(session->getTimeConverter());
            converter->convert(45478.5, Server, UTC);
            // Pairs with the subscription at the top of the pass, which is what lets the reference
            // count come back to 1 at the end.
            session->unsubscribeSystemPropertiesListener(listener.get());
            ++reads;
        }
    });
    for (int round = 0; round < 50; ++round) {
        // Even rounds build the desk from the login's results; odd rounds withhold 139 and build
        // it from answers. The set is cleared first because the account keeps its changes between
        // rounds.
        const bool askForInstruments = round % 2 == 1;
        changeDemo([&](sim::SimAccount &account) {
            account.withheldExtra.clear();
            if (askForInstruments)
                account.withheldExtra.insert("139");
        });
        ASSERT_TRUE(loginDemo());
        ASSERT_TRUE(reaches(Connected)) << "round " << round;
        EXPECT_EQ(session->getUserKind(), UserTrader);
        ASSERT_TRUE(logoutAndWait()) << "round " << round;
    }
    // Has to precede the join, as the thread leaves its loop on this flag alone.
    done.store(true);
    hostThread.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(referencesOn(listener.get()), 1) << "no trade desk kept the listener";
}

TEST_F(TradeDeskEndToEndConcurrencyTest, ALogoutWhileTheInitialRequestsAreUnansweredEndsTheLogin)
{
    // Withholding 3 makes the login ask for it, and the rule below leaves that request without an
    // answer, so the login cannot complete by itself.
    changeDemo([](sim::SimAccount &account) { account.withheldExtra = {"3"}; });
    sim::SimRule silent;
    silent.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
    silent.commandCode = "3";
    silent.action = sim::SimRule::Action::Ignore;
    server->addRule(std::move(silent));
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(loginDemo());
        // The count is cumulative: round 0 waits for the first request and round 9 for the tenth.
        // This puts the logout after the request has reached the server and while it is still
        // open.
        ASSERT_TRUE(eventually([&] { return propertiesRequests() > round; })) << "round " << round;
        ASSERT_TRUE(logoutAndWait()) << "round " << round;
        EXPECT_EQ(session->getUserKind(), UserUndefined);
    }
}

} // namespace
} // namespace ztg::test
