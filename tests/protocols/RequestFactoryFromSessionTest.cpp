/*
 * Checks that a RequestFactoryFromSession passes its calls to whatever factory the session
 * currently has, and answers null when there is none or after it was detached. The tests play the
 * session by swapping the factory in a FactorySource, and FailingFactory gives each login a
 * recognisable error text to show which factory was reached.
 */
#include "IZTGMessageRow.h"
#include "protocols/FactorySource.h"
#include "protocols/FakeTransport.h"
#include "protocols/factories/NullRequestFactory.h"
#include "protocols/factories/RequestFactoryFromSession.h"

#include <gtest/gtest.h>


namespace ztg {
namespace {

using fake::FactorySource;

/// The session side: a current factory that a test swaps, as logins come and go.
class FailingFactory final : public NullRequestFactory
{
public:
    FailingFactory(transport::IUserSession *connection, std::string failure)
        : NullRequestFactory(connection, nullptr), m_failure(std::move(failure))
    {
    }
    // Leaves the text for getLastError and fails, so a later read tells which login's factory was
    // called.
    IZTGValueMap *createValueMap() override
    {
        setLastError(m_failure);
        return nullptr;
    }

private:
    std::string m_failure;
};

class RequestFactoryFromSessionTest : public fake::FakeTransportTest
{
protected:
    // Declared before the forwarder, which keeps a pointer to it, so that it is created first and
    // destroyed last.
    FactorySource source;
    Ref<RequestFactoryFromSession> forwarder = makeRef<RequestFactoryFromSession>(&source);
};

TEST_F(RequestFactoryFromSessionTest, WithoutALoginEveryOperationAnswersNull)
{
    EXPECT_EQ(forwarder->getTimeFrameCollection(), nullptr);
    EXPECT_EQ(forwarder->createValueMap(), nullptr);
    EXPECT_EQ(forwarder->getLastError(), nullptr);
    EXPECT_EQ(forwarder->createRefreshTableRequest(Offers), nullptr);
    EXPECT_EQ(forwarder->createCommandRequestByLogin(3, "L1"), nullptr);
    forwarder->fillMarketDataSnapshotRequestTime(nullptr, 1, 2, true, 1); // does nothing
}

TEST_F(RequestFactoryFromSessionTest, EachLoginsCallsReachThatLoginsFactoryAndItsLastError)
{
    source.set(makeRef<FailingFactory>(&connection, "refused by the first login"));
    EXPECT_EQ(forwarder->createValueMap(), nullptr);
    EXPECT_STREQ(forwarder->getLastError(), "refused by the first login");
    // Held across the logout below, when the source lets go of the factory that supplied it.
    Ref<IZTGTimeframeCollection> timeframes = Ref<IZTGTimeframeCollection>::adopt(forwarder->getTimeFrameCollection());
    ASSERT_TRUE(timeframes);

    source.set(nullptr); // logout
    EXPECT_EQ(forwarder->getLastError(), nullptr);

    source.set(makeRef<FailingFactory>(&connection, "second"));
    EXPECT_STREQ(forwarder->getLastError(), "") << "a new login's factory has no failure yet";
    EXPECT_EQ(forwarder->createValueMap(), nullptr);
    EXPECT_STREQ(forwarder->getLastError(), "second");
    source.set(nullptr);
}

TEST_F(RequestFactoryFromSessionTest, ADetachedForwarderAnswersNullEvenWithAFactoryLeft)
{
    source.set(makeRef<FailingFactory>(&connection, "x"));
    // The source still has a factory here, so the null answers come from detaching and not from a
    // missing login.
    forwarder->detachSession();
    EXPECT_EQ(forwarder->getLastError(), nullptr);
    EXPECT_EQ(forwarder->getTimeFrameCollection(), nullptr);
    source.set(nullptr);
}

} // namespace
} // namespace ztg
