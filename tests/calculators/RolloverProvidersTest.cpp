// The rollover markups (command 164 and its answer, the failures that set status 3) and
// the rollover figures over a login's instruments, "BASE_UNIT_SIZE" and markups.
#include "calculators/rollover/GetAccountRolloverProfileCommandProcessor.h"
#include "calculators/rollover/ZTGMarkupRolloverProvider.h"
#include "calculators/rollover/ZTGRolloverProvider.h"
#include "calculators/settings/TradingSettingsProvider.h"
#include "records/properties/SystemProperties.h"
#include "records/resultsets/CResultSetTokenizer.h"
#include "calculators/LoginRequestFactory.h"
#include "tables/TablesManagerFixture.h"

#include <gmock/gmock.h>

namespace ztg::testing {
namespace {

using ::testing::ElementsAre;

/// A trade desk with system properties and a table manager of its own.
class RolloverDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return UserTrader; }
    // share takes a reference for the caller and detach hands it over unreleased, so whoever calls
    // this has to adopt the pointer or the manager leaks.
    ICommonTableManager *getTablesManager() override { return Ref<ICommonTableManager>::share(manager.get()).detach(); }
    SystemPropertiesStore *getSystemProperties() override { return properties.share(); }

    // Both members are public so that a test can swap the properties or add accounts after the
    // providers have been built.
    Ref<SystemProperties> properties = makeRef<SystemProperties>();
    Ref<TablesManager> manager = makeRef<TablesManager>(nullptr);
};

class RecordingStatusListener final : public ICalculatorStatusListener
{
public:
    // Statuses are kept in the order heard, repeats included, so a test can check the whole
    // sequence and not just the last value.
    void onCalculatorStatusChanged(int status) override { heard.push_back(status); }
    std::vector<int> heard;
};

class HostRolloverListener final : public IZTGRolloverProviderListener
{
public:
    void onStatusChanged(int status) override { heard.push_back(status); }
    std::vector<int> heard;
};

// The row carries the interest per side. The unit comes from the instruments table, so an offer
// whose instrument was not added there yields a rollover of 0.
Ref<OfferRow> offer(const char *offerId, const char *instrument, int type, double buyInterest, double sellInterest)
{
    auto record = std::make_unique<OfferData>();
    record->OfferID = offerId;
    record->Instrument = instrument;
    record->InstrumentType = type;
    record->BuyInterest = buyInterest;
    record->SellInterest = sellInterest;
    return makeRef<OfferRow>(std::move(record), false);
}

// The defaults give an account on profile P1 with no base unit size of its own. In that case
// BASE_UNIT_SIZE stands in for the account's size.
Ref<AccountRow> account(const char *kind, const char *profile = "P1", int baseUnitSize = 0)
{
    auto record = std::make_unique<AccountData>();
    record->AccountID = "A1";
    record->AccountKind = kind;
    record->ARPID = profile;
    record->BaseUnitSize = baseUnitSize;
    return makeRef<AccountRow>(std::move(record), false);
}

void addInstrument(TablesManager &manager, const char *offerId, const char *name, int type, int baseUnitSize)
{
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = offerId;
    record->Instr = name;
    record->InstrumentType = type;
    record->BaseUnitSize = baseUnitSize;
    // getInstrumentsTable returns a reference the caller owns; adopt takes it over without
    // counting it again and releases it at the end of the statement.
    Ref<InstrumentsTable>::adopt(manager.getInstrumentsTable())->update(std::move(record));
}

class RolloverProvidersTest : public ::testing::Test
{
protected:
    // Both listeners are attached before a request is made, so they also hear status 1. The
    // properties are filled after the providers exist, which works because the figures read them
    // when asked and not at construction.
    void SetUp() override
    {
        session.tradeDesk = desk;
        session.loginTradingSettings = makeRef<TradingSettingsProvider>(desk->properties, desk->manager, UserTrader);
        markups->addStatusListener(&statuses);
        rollover->subscribe(&host);
        desk->properties->replaceProperties({{"BASE_UNIT_SIZE", "1000"}});
        addInstrument(*desk->manager, "1", "EUR/USD", 1, 10000);
        addInstrument(*desk->manager, "2", "XAU", 2, 0);
        addInstrument(*desk->manager, "3", "SPX", 3, 5);
    }
    // Undoes the set-up from the outside in: the rollover provider was built on the markups, so it
    // lets go of them before they are detached. A test may already have detached it, so a second
    // detach has to be harmless.
    void TearDown() override
    {
        rollover->unsubscribe(&host);
        rollover->detach();
        markups->removeStatusListener(&statuses);
        markups->detach();
    }
    /// The markups requested and answered with text.
    void loadMarkups(const std::string &text)
    {
        markups->requestRolloverProfile();
        // back() on an empty list is undefined, hence the fatal check first. ASSERT returns from
        // this helper only, and the calling test carries on.
        ASSERT_FALSE(session.sent().empty());
        session.answer(session.sent().back()->getRequestID(), CommandResponse, text);
    }

    // Members are built in this order and destroyed in reverse: the session comes first because
    // both providers take it, and the markups come before the rollover provider that is given
    // them.
    RecordingTableSession session;
    Ref<RolloverDesk> desk = makeRef<RolloverDesk>();
    Ref<IZTGInternalDealerRequestFactory> factory = makeRef<LoginRequestFactory>();
    // The lambda reads the factory member each time it is called, so a test that sets factory to
    // null changes what the next request finds.
    Ref<ZTGMarkupRolloverProvider> markups =
        makeRef<ZTGMarkupRolloverProvider>(session, [this] { return factory; });
    Ref<ZTGRolloverProvider> rollover = makeRef<ZTGRolloverProvider>(markups, session);
    RecordingStatusListener statuses;
    HostRolloverListener host;
};

TEST_F(RolloverProvidersTest, TheMarkupsAreAskedForByLoginAndReadByProfileAndOffer)
{
    // The first line is the result code, 0 for success. The rows hold profile, offer, sell markup
    // and buy markup. The first row has a column too many and the last one too few, and neither
    // spoils the answer.
    loadMarkups("0\nP1;1;0.1;0.2;x\nP1;2;0.3;0.4\nP2;1;0.5\n");
    ASSERT_EQ(session.sent().size(), 1u);
    auto *request = dynamic_cast<CommandRequest *>(session.sent()[0].get());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->getCommandCode(), 164u);
    std::vector<std::pair<std::string, std::string>> params;
    for (const auto &param : request->getParams())
        params.emplace_back(param.name, param.value);
    // The order matters here as well as the contents, since ElementsAre compares position by
    // position.
    EXPECT_THAT(params, ElementsAre(std::make_pair("LoginID", "trader"), std::make_pair("ChangeNo", "0")));

    // Status 1 is announced when the request goes out and 2 when its answer has been read.
    EXPECT_THAT(statuses.heard, ElementsAre(1, 2));
    EXPECT_EQ(markups->getStatus(), 2);
    EXPECT_EQ(session.listenerCount(), 0u) << "the provider left the session's listeners";
    // -1 is no markup in the answer, so it shows whether a call wrote its output.
    double fraction = -1;
    const Ref<AccountRow> p1 = account("32");
    const Ref<OfferRow> eur = offer("1", "EUR/USD", 1, 2.5, 1);
    // The buy markup is the fourth column and the sell markup the third: row P1;1;0.1;0.2 gives
    // 0.2 for buying and 0.1 for selling.
    ASSERT_TRUE(markups->getBuyMarkup(p1.get(), eur.get(), &fraction));
    EXPECT_DOUBLE_EQ(fraction, 0.2);
    ASSERT_TRUE(markups->getSellMarkup(p1.get(), eur.get(), &fraction));
    EXPECT_DOUBLE_EQ(fraction, 0.1);
    const Ref<AccountRow> p2 = account("32", "P2");
    ASSERT_TRUE(markups->getBuyMarkup(p2.get(), eur.get(), &fraction));
    EXPECT_EQ(fraction, 0.0) << "a short row leaves its missing columns 0, not the row before's";
    fraction = -1;
    const Ref<AccountRow> other = account("32", "P9");
    EXPECT_FALSE(markups->getBuyMarkup(other.get(), eur.get(), &fraction));
    EXPECT_EQ(fraction, -1) << "untouched";
}

struct FailureCase
{
    const char *name;
    // Receives the request id as an argument because it is known only once the test has sent the
    // request.
    std::function<void(RecordingTableSession &, const std::string &)> answer;
};

// Deriving from the fixture gives each failure case a new session and new providers, so no status
// carries over from one case to the next.
class MarkupFailures : public RolloverProvidersTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(MarkupFailures, SetStatusThreeAndTellTheListeners)
{
    markups->requestRolloverProfile();
    ASSERT_EQ(session.sent().size(), 1u);
    GetParam().answer(session, session.sent()[0]->getRequestID());
    EXPECT_THAT(statuses.heard, ElementsAre(1, 3));
    // The host is subscribed to the rollover provider, not to the markups, so this checks that the
    // markups' status changes are passed on.
    EXPECT_THAT(host.heard, ElementsAre(1, 3));
    EXPECT_EQ(session.listenerCount(), 0u);
    double fraction = 0;
    const Ref<AccountRow> p1 = account("32");
    const Ref<OfferRow> eur = offer("1", "EUR/USD", 1, 2.5, 1);
    // Two of the answers do contain a row for P1 and offer 1. It must not be usable once the
    // result code has marked the answer as failed.
    EXPECT_FALSE(markups->getBuyMarkup(p1.get(), eur.get(), &fraction)) << "a failed answer's rows are dropped";
}

// The last argument names each case after its name field. GoogleTest needs these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, MarkupFailures,
    ::testing::Values(
        FailureCase{"Rejected", [](RecordingTableSession &s, const std::string &id) { s.reject(id); }},
        FailureCase{"NonZeroResult",
                    [](RecordingTableSession &s, const std::string &id) {
                        s.answer(id, CommandResponse, "5;No profile\nP1;1;0.1;0.2\n");
                    }},
        FailureCase{"NonZeroResultWithoutText",
                    [](RecordingTableSession &s, const std::string &id) {
                        s.answer(id, CommandResponse, "5\nP1;1;0.1;0.2\n");
                    }},
        FailureCase{"EmptyStatusRow",
                    [](RecordingTableSession &s, const std::string &id) { s.answer(id, CommandResponse, "\n"); }}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

TEST_F(RolloverProvidersTest, OtherAnswersAreIgnoredAndNoFactoryFailsAtOnce)
{
    markups->requestRolloverProfile();
    const std::string id = session.sent()[0]->getRequestID();
    // An answer counts only if both its request id and its message type fit. The first one here
    // has a foreign id, the second the right id but the wrong type, and the status stays at 1.
    session.answer("other", CommandResponse, "0\nP1;1;0.1;0.2\n");
    session.answer(id, GetOffers, "0\nP1;1;0.1;0.2\n");
    EXPECT_EQ(markups->getStatus(), 1);

    factory = nullptr;
    markups->requestRolloverProfile();
    // The second request announces 1 again although the status was already 1, then fails with 3
    // because there is no factory to build the command.
    EXPECT_THAT(statuses.heard, ElementsAre(1, 1, 3));
    session.answer(id, CommandResponse, "0\n");
    EXPECT_EQ(markups->getStatus(), 3) << "the answer of a request let go changes nothing";
}

TEST_F(RolloverProvidersTest, RolloverFiguresFollowInterestUnitsAndMarkups)
{
    // Interest of opposite signs shows the markup working in both directions: it shrinks what is
    // earned and enlarges what is paid.
    const Ref<OfferRow> buyPositive = offer("1", "EUR/USD", 1, 2.5, -2.5);
    const Ref<AccountRow> kind32 = account("32");
    EXPECT_EQ(rollover->getBuyRollover(buyPositive.get(), kind32.get()), 0.0) << "status 0";
    markups->requestRolloverProfile();
    EXPECT_EQ(rollover->getBuyRollover(buyPositive.get(), kind32.get()), 0.0) << "status 1";
    session.answer(session.sent()[0]->getRequestID(), CommandResponse, "0\nP1;1;0.2;0.2\n");

    // The unit is the larger of the instrument's 10000 and the 1000 standing in for the account's.
    // 10000 x 2.5 / 1000 = 25, and a markup of 0.2 leaves 25 x 0.8 = 20.
    EXPECT_DOUBLE_EQ(rollover->getBuyRollover(buyPositive.get(), kind32.get()), 20.0);
    // Here the amount is negative, so the markup is added: -25 x 1.2 = -30.
    EXPECT_DOUBLE_EQ(rollover->getSellRollover(buyPositive.get(), kind32.get()), -30.0);
    // Accounts of kinds 36 and 38 get the full 25 even though their profile P1 has a markup row
    // for this offer.
    for (const char *kind : {"36", "38"}) {
        const Ref<AccountRow> noMarkup = account(kind);
        EXPECT_DOUBLE_EQ(rollover->getBuyRollover(buyPositive.get(), noMarkup.get()), 25.0) << kind;
    }
    EXPECT_EQ(rollover->getBuyRollover(buyPositive.get(), nullptr), 0.0) << "Forex needs the account's unit";
    const Ref<OfferRow> gold = offer("2", "XAU", 2, 3.5, 0);
    EXPECT_DOUBLE_EQ(rollover->getBuyRollover(gold.get(), nullptr), 3.5) << "a CFD of base unit size 0: one unit";
    const Ref<OfferRow> index = offer("3", "SPX", 3, 2, 0);
    // For this type the interest is multiplied by the instrument's own unit and not divided by
    // BASE_UNIT_SIZE: 2 x 5 = 10.
    EXPECT_DOUBLE_EQ(rollover->getBuyRollover(index.get(), nullptr), 10.0);
    const Ref<OfferRow> unknown = offer("9", "NONE", 1, 2, 0);
    EXPECT_EQ(rollover->getBuyRollover(unknown.get(), kind32.get()), 0.0) << "an unknown instrument: no unit";
    EXPECT_EQ(rollover->getBuyRollover(nullptr, kind32.get()), 0.0);
    const Ref<AccountRow> larger = account("32", "P9", 20000);
    // The account's 20000 exceeds the instrument's 10000, and the larger of the two is the trading
    // unit.
    EXPECT_EQ(rollover->getTradingBaseUnitSize(buyPositive.get(), larger.get()), 20000);

    desk->properties->replaceProperties({{"BASE_UNIT_SIZE", "1000"}, {"ARP_DISABLED", "Y"}});
    // Refreshing the rollover provider makes the markups send a new request, so the answer below
    // must use the id of the last one sent.
    rollover->refresh();
    session.answer(session.sent().back()->getRequestID(), CommandResponse, "0\nP1;1;0.2;0.2\n");
    EXPECT_DOUBLE_EQ(rollover->getBuyRollover(buyPositive.get(), kind32.get()), 25.0) << "markups disabled";
}

TEST_F(RolloverProvidersTest, TheTradingUnitIsTheLoginsTradingSettingsAnswer)
{
    // A result code with no rows is still a success: the status becomes 2 and figures are worked
    // out without a markup. Without this load they would stay 0.
    loadMarkups("0\n");
    const Ref<OfferRow> eur = offer("1", "EUR/USD", 1, 2.5, -2.5);
    const Ref<OfferRow> index = offer("3", "SPX", 3, 2, 0);
    const Ref<AccountRow> larger = account("36", "P1", 20000);
    const Ref<IZTGTradingSettingsProvider> settings = session.loginTradingSettings;
    // The casts give both list elements one type, which the braced list needs. The loops compare
    // the two providers for a Forex and an index offer, each with and without an account.
    for (IZTGAccountRow *holder : {static_cast<IZTGAccountRow *>(larger.get()), static_cast<IZTGAccountRow *>(nullptr)})
        for (const Ref<OfferRow> &row : {eur, index})
            EXPECT_EQ(rollover->getTradingBaseUnitSize(row.get(), holder),
                      settings->getBaseUnitSize(row->getInstrument(), holder))
                << row->getInstrument();
    EXPECT_DOUBLE_EQ(rollover->getBuyRollover(eur.get(), larger.get()), 50.0) << "20000 x 2.5 / 1000";

    // The provider looks up the session's trading settings on each call, so clearing them takes
    // effect at once: the unit becomes 0 and the rollover with it.
    session.loginTradingSettings = nullptr;
    EXPECT_EQ(rollover->getTradingBaseUnitSize(eur.get(), larger.get()), 0) << "no login rules yet";
    EXPECT_EQ(rollover->getBuyRollover(eur.get(), larger.get()), 0.0);
}

TEST_F(RolloverProvidersTest, AZeroOrUnreadableBaseUnitSizeGivesNoRollover)
{
    loadMarkups("0\n");
    const Ref<OfferRow> eur = offer("1", "EUR/USD", 1, 2.5, -2.5);
    const Ref<AccountRow> kind36 = account("36");
    // The property is the divisor for Forex. Neither a zero nor a text that is no number may reach
    // the division, where a zero would give infinity instead of 0.
    for (const char *value : {"0", "abc"}) {
        desk->properties->replaceProperties({{"BASE_UNIT_SIZE", value}});
        EXPECT_EQ(rollover->getBuyRollover(eur.get(), kind36.get()), 0.0) << value;
    }
}

TEST_F(RolloverProvidersTest, TheLeastAccountBaseUnitSizeCountsZero)
{
    EXPECT_EQ(rollover->calcLeastBaseUnitSize(), 0) << "no accounts";
    AccountsTable &accounts = desk->manager->accounts();
    // The sizes double as account ids, which keeps the rows distinct. The 0 lies between two
    // larger sizes and still has to win, so an account without its own size is not skipped.
    for (const int size : {1000, 0, 10000})
        accounts.addRow(makeAccount(std::to_string(size).c_str(), "32", size).get());
    EXPECT_EQ(rollover->calcLeastBaseUnitSize(), 0);
    EXPECT_EQ(rollover->getLeastBaseUnitSizeForAccounts(), 0);
}

TEST_F(RolloverProvidersTest, ADetachedProviderAnswersZero)
{
    loadMarkups("0\nP1;1;0.2;0.2\n");
    const Ref<OfferRow> eur = offer("1", "EUR/USD", 1, 2.5, -2.5);
    rollover->detach();
    // Before the detach the status was 2. Afterwards the provider no longer asks the markups and
    // reports 0.
    EXPECT_EQ(rollover->getStatus(), 0);
    EXPECT_EQ(rollover->getBuyRollover(eur.get(), nullptr), 0.0);
    rollover->refresh(); // nothing to refresh any more
    // The one request is that of loadMarkups; the refresh after the detach sent none.
    EXPECT_EQ(session.sent().size(), 1u);
}

} // namespace
} // namespace ztg::testing
