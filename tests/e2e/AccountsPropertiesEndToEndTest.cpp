// The accounts properties of a login with three accounts over loopback: one command 143
// per account, all sent together; the table stays Refreshing until the last answer, its
// change listeners hear the batch once, and a refused request fails it and the table
// manager; an account pushed with a new LeverageProfileID asks for them again.
#include "IZTGTableManager.h"
#include "ResultSetRows.h"
#include "SimMessages.h"
#include "common/DigitTimestamp.h"
#include "e2e/SampleDataEndToEnd.h"
#include "tables/TablesManagerFixture.h"
#include "tables/manager/TablesManager.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace ztg::test {
namespace {

constexpr int kAccountsPropertiesCommand = 143;
const char *const kExtraAccounts[] = {"2001", "2002"};
constexpr const char *kProperties = "0;\nLP1;1;0.01;0.02;0;\n";

class ChangeCounter final : public TThreadSafeAddRefImpl<IAccountsPropertiesTableListener>
{
public:
    void onAccountsPropertiesChanged(IAccountsPropertiesTable *) override { ++calls; }
    std::atomic<int> calls{0};
};

/// The accounts-properties requests the server holds unanswered until the test answers.
struct HeldRequests
{
    struct Held
    {
        int connection;
        std::string requestId;
    };
    std::vector<Held> all() const
    {
        const std::lock_guard guard(mutex);
        return held;
    }
    mutable std::mutex mutex;
    std::vector<Held> held;
};

class AccountsPropertiesEndToEndTest : public SampleDataEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        SampleDataEndToEnd::adjustData(data);
        data.rules.clear(); // the per-account loads are answered, empty
        for (const auto &[command, code] : {std::pair{"46", "ORDER"}, {"44", "TRADE"}, {"67", "CLSDTRADE"}})
            answer(data, command, std::string("0;").append(code).append(";\n"));
        // The login holds the demo's account and two more of its own.
        data.accounts["demo"].moreAccountIds = {kExtraAccounts[0], kExtraAccounts[1]};
        sim::SimRule properties;
        properties.commandCode = std::to_string(kAccountsPropertiesCommand);
        properties.action = sim::SimRule::Action::Handle;
        properties.handler = [held = m_held](sim::SimServer &, const sim::SimRequest &r) {
            const std::lock_guard guard(held->mutex);
            held->held.push_back({r.connection, r.requestId});
        };
        data.rules.insert(data.rules.begin(), std::move(properties));
    }
    void SetUp() override
    {
        SampleDataEndToEnd::SetUp();
        session->useTableManager(Yes, recorder.get());
        ASSERT_TRUE(loginDemo());
        ASSERT_TRUE(reaches(Connected));
        ASSERT_TRUE(server->waitUntil([&] { return m_held->all().size() == 3; }));
        manager = Ref<TablesManager>::share(dynamic_cast<TablesManager *>(tables().get()));
        ASSERT_TRUE(manager);
        manager->accountsProperties().addListener(changes.get());
    }
    void TearDown() override
    {
        if (manager)
            manager->accountsProperties().removeListener(changes.get());
        manager = nullptr;
        SampleDataEndToEnd::TearDown();
    }

    Ref<IZTGTableManager> tables() { return Ref<IZTGTableManager>::adopt(session->getTableManager()); }
    ZTGTableStatus propertiesStatus() { return manager->accountsProperties().getStatus(); }
    /// Answers (or refuses) the held request of that place, in the order they came.
    void reply(std::size_t index, bool refuse = false)
    {
        const HeldRequests::Held request = m_held->all().at(index);
        server->sendTo(request.connection, refuse ? sim::requestReject(request.requestId, "No margin data.")
                                                  : sim::qelResponse(request.requestId, kProperties));
    }
    /// Returns once the session has handled everything the server sent before: a pushed
    /// server time comes after it on the same connection.
    bool settled(const char *timestamp)
    {
        server->push(sim::qelUpdateAt(timestamp));
        return eventually([&] { return session->getServerTime() == parseDigitTimestamp(timestamp); });
    }
    std::size_t held() const { return m_held->all().size(); }

    Ref<testing::RecordingManagerListener> recorder = makeRef<testing::RecordingManagerListener>();
    Ref<TablesManager> manager;
    const Ref<ChangeCounter> changes = makeRef<ChangeCounter>();

private:
    const std::shared_ptr<HeldRequests> m_held = std::make_shared<HeldRequests>();
};

TEST_F(AccountsPropertiesEndToEndTest, ThreeAccountsAreRefreshingUntilTheLastAnswerThenChangedOnceAndRefreshed)
{
    EXPECT_EQ(qelCommands(kAccountsPropertiesCommand).size(), 3u);
    EXPECT_EQ(propertiesStatus(), Refreshing);
    reply(0);
    reply(1);
    ASSERT_TRUE(settled("01152024103000"));
    EXPECT_EQ(propertiesStatus(), Refreshing) << "one account is still unanswered";
    EXPECT_EQ(changes->calls, 0);
    EXPECT_NE(tables()->getStatus(), TablesLoaded);

    reply(2);
    ASSERT_TRUE(eventually([&] { return propertiesStatus() == Refreshed; }));
    EXPECT_EQ(changes->calls, 1);
    EXPECT_TRUE(manager->accountsProperties().findRecord("LP1", "1"));
    ASSERT_TRUE(eventually([&] { return tables()->getStatus() == TablesLoaded; }));
    EXPECT_THAT(recorder->heard(), ::testing::Not(::testing::Contains(TablesLoadFailed)));
}

TEST_F(AccountsPropertiesEndToEndTest, OneRefusedAccountFailsTheBatchAndTheTableManager)
{
    reply(0);
    reply(1, true);
    reply(2);
    ASSERT_TRUE(eventually([&] { return propertiesStatus() == Failed; }));
    ASSERT_TRUE(eventually([&] { return tables()->getStatus() == TablesLoadFailed; }));
    EXPECT_THAT(recorder->heard(), ::testing::Contains(TablesLoadFailed));
    EXPECT_TRUE(manager->accountsProperties().findRecord("LP1", "1")) << "what came is kept";
}

TEST_F(AccountsPropertiesEndToEndTest, AnAccountPushedWithANewLeverageProfileAsksForThePropertiesAgain)
{
    for (std::size_t i = 0; i < 3; ++i)
        reply(i);
    ASSERT_TRUE(eventually([&] { return propertiesStatus() == Refreshed; }));
    const std::string update =
        std::string("ACCT;I;").append(sim::buildResultRow("ACCT", {{0, "2001"}, {45, "LP9"}})).append("\n");
    server->push(sim::qelUpdateAt("01152024103000", update));
    ASSERT_TRUE(server->waitUntil([&] { return held() == 6; })) << "one request per account again";
    EXPECT_EQ(propertiesStatus(), Refreshing);
    for (std::size_t i = 3; i < 6; ++i)
        reply(i);
    ASSERT_TRUE(eventually([&] { return propertiesStatus() == Refreshed; }));
    EXPECT_EQ(changes->calls, 2) << "once per batch";
}

} // namespace
} // namespace ztg::test
