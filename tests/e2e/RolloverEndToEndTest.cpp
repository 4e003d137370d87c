// The rollover markups of a login over loopback: command 164 after login, the rollover
// figures of the session's provider over the login's instruments and markups, and the
// trading tables loaded once whether the markups came or were refused; the accounts
// properties asked for once per account.
#include "IZTGRolloverProvider.h"
#include "IZTGTableManager.h"
#include "SimMessages.h"
#include "e2e/SampleDataEndToEnd.h"
#include "tables/TablesManagerFixture.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

class RolloverEndToEndTest : public SampleDataEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        // The base replaces the whole data with the loaded sample, so it has to run before the
        // changes below or they would be lost.
        SampleDataEndToEnd::adjustData(data);
        data.rules.clear(); // the per-account loads are answered, empty
        for (const auto &[command, code] : {std::pair{"46", "ORDER"}, {"44", "TRADE"}, {"67", "CLSDTRADE"}}) {
            sim::SimRule rule;
            rule.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
            rule.commandCode = command;
            // Gives for example "0;ORDER;" and a line end: a header line with no rows after it,
            // which loads as an empty table.
            const std::string text = std::string("0;").append(code).append(";\n");
            // The text is captured by value because the rule outlives this pass of the loop; the
            // request id is taken from each request so that the answer can be matched to it.
            rule.answer = [text](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, text); };
            data.rules.push_back(std::move(rule));
        }
        for (sim::SimRecord &instrument : data.instruments)
            if (instrument.name == "EUR/USD")
                for (const auto &field : sim::TextPairs{{"buy_interest", "2.5"},
                                                        {"sell_interest", "-2.5"},
                                                        {"type", "1"},
                                                        {"base_unit_size", "10000"}})
                    instrument.fields.push_back(field);
        sim::SimRule markups;
        markups.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        markups.commandCode = "164";
        // The flag is read while the data is prepared, so it has to be set before the server's
        // data is adjusted.
        if (rejectMarkups) {
            markups.action = sim::SimRule::Action::Reject;
            markups.rejectText = "No rollover profiles.";
        } else {
            // The sample accounts have no rollover profile id: their markups are under "".
            markups.answer = [](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, "0\n;1;0.2;0.2;\n"); };
        }
        data.rules.insert(data.rules.begin(), std::move(markups));
    }
    // Left empty on purpose: the real setup waits for start(), because a test first has to choose
    // whether the markups are refused. A test must call start() before it touches the session or
    // the server.
    void SetUp() override {}
    void start(bool reject)
    {
        rejectMarkups = reject;
        SampleDataEndToEnd::SetUp();
        // The table manager and its listener are put in place before the login, which the tests do
        // after start().
        session->useTableManager(Yes, recorder.get());
    }

    Ref<IZTGTableManager> tables() { return Ref<IZTGTableManager>::adopt(session->getTableManager()); }
    Ref<IZTGTable> table(ZTGTableType type) { return Ref<IZTGTable>::adopt(tables()->getTable(type)); }
    Ref<IZTGRolloverProvider> rollover() { return Ref<IZTGRolloverProvider>::adopt(session->getRolloverProvider()); }
    // Commands embedded in a batch are counted too, so a load cannot escape the counts by being
    // sent inside one.
    std::vector<sim::DecodedQelRequest> commands(int code) const { return qelCommands(code); }

    bool rejectMarkups = false;
    Ref<testing::RecordingManagerListener> recorder = makeRef<testing::RecordingManagerListener>();
};

TEST_F(RolloverEndToEndTest, TheLoginsMarkupsGiveTheRolloverFigures)
{
    start(false);
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    // Being connected does not mean the markups have come, so the provider's status is waited for:
    // 2 here, where they are answered, and 3 in the test where they are refused.
    ASSERT_TRUE(server->waitUntil([&] { return rollover()->getStatus() == 2; }));
    const auto markupRequests = commands(164);
    ASSERT_EQ(markupRequests.size(), 1u);
    EXPECT_THAT(markupRequests[0].parameters,
                ::testing::IsSupersetOf({sim::DecodedParameter{"LoginID", "demo"}, sim::DecodedParameter{"ChangeNo", "0"}}));

    // detach and adopt move the one reference through the cast without changing the count.
    // static_cast checks nothing, so the type given to table() has to match the interface.
    const Ref<IZTGOffersTable> offers = Ref<IZTGOffersTable>::adopt(static_cast<IZTGOffersTable *>(table(Offers).detach()));
    const Ref<IZTGOfferTableRow> eur = Ref<IZTGOfferTableRow>::adopt(offers->getRow(0));
    // The markup row is for offer 1, so the figures below hold only if the first row is that
    // offer.
    ASSERT_STREQ(eur->getOfferID(), "1");
    const Ref<IZTGAccountsTable> accounts =
        Ref<IZTGAccountsTable>::adopt(static_cast<IZTGAccountsTable *>(table(Accounts).detach()));
    const Ref<IZTGAccountTableRow> account = Ref<IZTGAccountTableRow>::adopt(accounts->getRow(0));
    // The figures fit interest less a fifth of its size, times ten: 2.5 - 0.5 = 2.0 gives 20, and
    // -2.5 - 0.5 = -3.0 gives -30. A markup thus lowers what is earned and raises what is paid.
    EXPECT_DOUBLE_EQ(rollover()->getBuyRollover(eur.get(), account.get()), 20.0);
    EXPECT_DOUBLE_EQ(rollover()->getSellRollover(eur.get(), account.get()), -30.0);

    // Requests are counted only after the tables have loaded; an earlier count could miss one
    // still to come.
    ASSERT_TRUE(server->waitUntil([&] { return tables()->getStatus() == TablesLoaded; }));
    EXPECT_EQ(commands(143).size(), 1u) << "one accounts-properties request for the login's one account";
}

TEST_F(RolloverEndToEndTest, RefusedMarkupsFailAndTheTradingTablesStillLoadOnce)
{
    start(true);
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(server->waitUntil([&] { return rollover()->getStatus() == 3; }));
    ASSERT_TRUE(server->waitUntil([&] { return tables()->getStatus() == TablesLoaded; }));
    // Orders may be requested by command 8 or by 46, so the sum is checked: it catches a repeat of
    // one command as well as one load by each. Trades are counted the same way with 10 and 44.
    EXPECT_EQ(commands(8).size() + commands(46).size(), 1u) << "orders once";
    EXPECT_EQ(commands(10).size() + commands(44).size(), 1u) << "trades once";
    EXPECT_EQ(commands(67).size(), 1u) << "closed trades once";
    const Ref<IZTGOffersTable> offers = Ref<IZTGOffersTable>::adopt(static_cast<IZTGOffersTable *>(table(Offers).detach()));
    const Ref<IZTGOfferTableRow> eur = Ref<IZTGOfferTableRow>::adopt(offers->getRow(0));
    // With the markups refused and no account given, the figure is 0.0, although EUR/USD has a buy
    // interest of 2.5.
    EXPECT_EQ(rollover()->getBuyRollover(eur.get(), nullptr), 0.0);
}

} // namespace
} // namespace ztg::test
