// The commission controller, provider and calculators over a recording session: what is
// sent, how answers, rejects and faults move the status, and the commission figures.
#include "calculators/commissions/RawCommissionParsers.h"
#include "calculators/commissions/RoundHalfUp.h"
#include "calculators/CommissionsFixture.h"
#include "common/DigitTimestamp.h"
#include "tables/generic/GenericTables.h"

#include <gtest/gtest.h>

namespace ztg::testing {
namespace {

using Heard = std::vector<std::pair<int, int>>;

// The digits are month, day, year and time. The calendar ends as 31 December begins, so that day
// is already outside it.
constexpr const char *kYear2026 = "a;b;01012026000000;12312026000000\n";
const double kCalendarStart = parseDigitTimestamp("01012026000000");
// A DATE counts days, so a second is 1/86400 of one.
const double kOneSecond = 1.0 / 86400.0;

// Codes stay in the order they were sent, so comparing the list also checks that the rules are
// asked for before the calendars.
std::vector<uint32_t> commandsOf(const CommissionSession &session)
{
    std::vector<uint32_t> codes;
    for (const CommissionSession::Sent &sent : session.sent())
        codes.push_back(sent.command);
    return codes;
}

class CommissionsTest : public CommissionsFixture
{
};

TEST_F(CommissionsTest, OnlyAnExactYDisablesTheCalendarRequest)
{
    struct Case
    {
        const char *value;
        std::vector<uint32_t> sent;
    };
    const Case cases[] = {{"Y", {159}}, {"y", {159, 160}}, {"YES", {159, 160}}, {"", {159, 160}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Each case has its own session and controller: the property is in place before the
        // controller exists, and commands of an earlier case cannot be counted again.
        CommissionSession local;
        local.tradeDesk->properties->replaceProperties({{"DISCOUNTCOMMISSION_CALENDAR_DISABLED", c.value}});
        InternalCommissionController own(local);
        StatusRecorder heard;
        own.addListener(&heard);
        own.setUserSession(&trading);
        own.requestCommissions();
        EXPECT_EQ(commandsOf(local), c.sent);
        local.answer(local.idOf(kCommissionsCommand), kStatusRow);
        // With only the rules asked for, their answer alone completes the load: 0 to 1 is the
        // start of loading, 1 to 2 is ready.
        if (c.sent.size() == 1) {
            EXPECT_EQ(heard.heard(), (Heard{{0, 1}, {1, 2}}));
        } else {
            EXPECT_EQ(own.getStatus(), CommissionStatusLoading) << "the calendars are still awaited";
        }
        // The controller leaves the local session while that session is still alive.
        own.detachSession();
    }
}

TEST_F(CommissionsTest, ReadyOnlyOnceBothAnswersCameInEitherOrder)
{
    for (const bool calendarsFirst : {false, true}) {
        SCOPED_TRACE(calendarsFirst);
        controller->requestCommissions();
        // Both ids are read again in each round, since a new load has new ones and the ids of the
        // first round are already used up.
        const std::string rules = session.idOf(kCommissionsCommand);
        const std::string calendars = session.idOf(kCalendarsCommand);
        ASSERT_NE(rules, calendars);
        session.answer(calendarsFirst ? calendars : rules, kStatusRow);
        EXPECT_EQ(controller->getStatus(), CommissionStatusLoading);
        session.answer(calendarsFirst ? rules : calendars, kStatusRow);
        EXPECT_EQ(controller->getStatus(), CommissionStatusReady);
    }
    EXPECT_EQ(tables->ready, 2) << "the tables hear each load through the provider";
    // The second load starts from Ready, so its first step is 2 to 1 and not 0 to 1. Neither load
    // reports anything between its two answers.
    EXPECT_EQ(recorder.heard(), (Heard{{0, 1}, {1, 2}, {2, 1}, {1, 2}}));
}

TEST_F(CommissionsTest, ARequestWhileLoadingSendsNothing)
{
    controller->requestCommissions();
    controller->requestCommissions();
    // Two commands are the rules and the calendars of the first call. The second call also reports
    // no status change.
    EXPECT_EQ(session.sent().size(), 2u);
    EXPECT_EQ(recorder.heard(), (Heard{{0, 1}}));
}

TEST_F(CommissionsTest, FaultsEndTheLoadAndLateAnswersChangeNothing)
{
    enum class Fault { WrongType, NotACommandAnswer, RejectRules, RejectCalendars, StopAfterOneAnswer };
    struct Case
    {
        const char *name;
        Fault fault;
        int status;
    };
    const Case cases[] = {
        {"an answer of the wrong type fails", Fault::WrongType, CommissionStatusFailed},
        {"an answer with no result set fails", Fault::NotACommandAnswer, CommissionStatusFailed},
        {"a rejected rules request", Fault::RejectRules, CommissionStatusNotLoaded},
        {"a rejected calendars request", Fault::RejectCalendars, CommissionStatusNotLoaded},
        {"stop with one request still pending", Fault::StopAfterOneAnswer, CommissionStatusNotLoaded},
    };
    // The cases share one controller, so each one after the first also shows that a new load can
    // start from the Failed or NotLoaded status the case before it left behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller->requestCommissions();
        const std::string rules = session.idOf(kCommissionsCommand);
        const std::string calendars = session.idOf(kCalendarsCommand);
        switch (c.fault) {
        case Fault::WrongType: session.answer(rules, kStatusRow, GetOffers); break;
        case Fault::NotACommandAnswer: {
            // The session always builds a response object, so the null response is handed to the
            // controller directly.
            const Ref<IZTGResponse> none;
            controller->onRequestCompleted(rules.c_str(), none.get());
            break;
        }
        case Fault::RejectRules: session.reject(rules); break;
        case Fault::RejectCalendars: session.reject(calendars); break;
        case Fault::StopAfterOneAnswer:
            // One answer is already in when the stop comes, so half a load has to be dropped as
            // well as the request still pending.
            session.answer(rules, kStatusRow);
            controller->stop();
            break;
        }
        EXPECT_EQ(controller->getStatus(), c.status);
        // Both ids are answered again, whichever of them the fault used up. After a rejected rules
        // request, for example, the calendars request was never answered, and its answer must not
        // bring the ended load back to life.
        session.answer(calendars, kStatusRow);
        session.answer(rules, kStatusRow);
        EXPECT_EQ(controller->getStatus(), c.status) << "no pending id is left";
    }
    EXPECT_EQ(tables->ready, 0);
}

TEST_F(CommissionsTest, NoRequestIdFailsTheLoad)
{
    trading.requestIdFailure = fake::FakeUserSession::RequestIdFailure::Throw;
    controller->requestCommissions();
    // The status goes to Loading before an id is asked for, so the failure is heard as 0 to 1 and
    // then 1 to 3, with nothing sent in between.
    EXPECT_EQ(recorder.heard(), (Heard{{0, 1}, {1, 3}}));
    EXPECT_TRUE(session.sent().empty());

    trading.requestIdFailure = fake::FakeUserSession::RequestIdFailure::None;
    // Without a user session there is nothing to take an id from, and the load ends as Failed just
    // as it does when taking one throws.
    controller->setUserSession(nullptr);
    controller->requestCommissions();
    EXPECT_EQ(controller->getStatus(), CommissionStatusFailed);
    EXPECT_EQ(trading.outstandingRequestIds, 0) << "every id is given back";
}

TEST_F(CommissionsTest, AReplacedProfileReloadsThenTellsTheListeners)
{
    controller->onProfileRefresh5();
    EXPECT_EQ(controller->getStatus(), CommissionStatusLoading);
    // This counts onCommissionsReleased, which is separate from the status changes: it comes once
    // per refresh, whether or not the refresh started a load.
    EXPECT_EQ(recorder.released, 1);
    controller->onProfileRefresh5();
    EXPECT_EQ(session.sent().size(), 2u) << "already loading: only the notice follows";
    EXPECT_EQ(recorder.released, 2);
}

/// The manager of the fixture's trade desk, with an offers table.
class OffersManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    IZTGOffersTable *getOffersTable() override { return offers.share(); }
    Ref<OfferRow> put(const char *offerId, const char *subscription, double bid)
    {
        // Bid and ask get the same price, so a new bid moves both. Putting an id that is already
        // in the table is how the steps below change an offer.
        Ref<OfferRow> row = makeOffer({offerId, 1, bid, bid});
        row->data().SubscriptionStatus = subscription;
        offers->addRow(row.get());
        return row;
    }
    const Ref<GenericOffersTable> offers = makeRef<GenericOffersTable>(this);
};

TEST(CommissionSubscriptionTest, OnlyAChangedSubscriptionStatusOfAKnownOfferReloads)
{
    fake::FakeUserSession trading;
    CommissionSession session;
    const Ref<OffersManager> manager = makeRef<OffersManager>();
    // The manager is in place before the controller is made, so whenever the controller asks the
    // trade desk for its tables it gets the one with offers.
    session.tradeDesk->offersManager = manager;
    InternalCommissionController controller(session);
    controller.setUserSession(&trading);
    // Offer 1 has to be in the table before updateOffersMap, which is what makes it a known offer.
    manager->put("1", "T", 1.1);
    controller.updateOffersMap();
    manager->put("2", "T", 1.2); // added after the map was made

    struct Step
    {
        const char *offer;
        const char *subscription;
        double bid;
        // The number of commands sent since the start, not by this step alone.
        std::size_t sent;
    };
    const Step steps[] = {
        {"1", "T", 1.15, 0}, // a price change only
        {"2", "D", 1.25, 0}, // not in the map
        {"1", "D", 1.15, 2}, // reloads (rules and calendars)
        {"1", "D", 1.16, 2},
        {"1", "V", 1.16, 2}, // still loading: nothing more is sent
    };
    // No request is answered, so the load begun by the third step, where T becomes D, is still
    // running at the fifth. The change from D to V there would otherwise send two more commands.
    for (const Step &step : steps) {
        manager->put(step.offer, step.subscription, step.bid);
        EXPECT_EQ(session.sent().size(), step.sent) << step.offer << " " << step.subscription;
    }
    controller.stop();
    // After the stop no load is running, so this change from V to T would raise the count to 4 if
    // the controller were still listening to the table.
    manager->put("1", "T", 1.1);
    EXPECT_EQ(session.sent().size(), 2u) << "stop leaves the offers table";
    controller.detachSession();
}

// ---- Result sets ----------------------------------------------------------------------

TEST(RawCommissionParsersTest, RowsAfterTheStatusRowBecomeRecordsWhateverTheirShape)
{
    // Fields go by position: profile 0, offer 2, stage 3, unit 4, value 5, minimum 6, instrument
    // type 7, integer 9 and discount 10. Fields 1 and 8 are passed over, and so is what follows
    // field 10.
    const std::vector<RawCommission> rules = parseRawCommissions("0;status;row\n"
                                                                 "P1;t;7;O;L;0.5;1.25;8;ignored;42;15;extra;more\n"
                                                                 "P2;t\n"
                                                                 "P3;t;9;D;C;abc;-;x\n"
                                                                 "\n");
    // Three filled lines and the blank one make four; the line break that ends the text adds no
    // fifth record.
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0].profileId, "P1");
    EXPECT_EQ(rules[0].offerId, "7");
    EXPECT_EQ(rules[0].stage, "O");
    EXPECT_EQ(rules[0].unit, "L");
    EXPECT_EQ(rules[0].value, 0.5);
    EXPECT_EQ(rules[0].minimum, 1.25);
    EXPECT_EQ(rules[0].instrumentType, 8);
    EXPECT_EQ(rules[0].integerParameter, 42);
    EXPECT_EQ(rules[0].discountPercent, 15);
    EXPECT_EQ(rules[1].offerId, "") << "a short row keeps empty fields";
    EXPECT_EQ(rules[1].value, 0);
    EXPECT_EQ(rules[2].value, 0) << "no number gives 0";
    EXPECT_EQ(rules[2].instrumentType, 0);
    EXPECT_EQ(rules[3].profileId, "") << "an empty line is an empty rule";
    // No text at all, or a text with nothing after its first line, gives an empty list and not an
    // error.
    EXPECT_TRUE(parseRawCommissions(nullptr).empty());
    EXPECT_TRUE(parseRawCommissions("only the status row").empty());

    const std::vector<RawDiscountCommissionCalendar> calendars =
        parseRawDiscountCalendars("0\na;b;01012026000000;12312026235959\nc;d;2026-01-01;0101202600\n");
    // A row with unreadable dates is kept, with 0 in their place. "2026-01-01" has dashes, and
    // "0101202600" has 10 digits where the full form has 14.
    ASSERT_EQ(calendars.size(), 2u);
    EXPECT_EQ(calendars[0].validFrom, kCalendarStart);
    EXPECT_GT(calendars[0].validTo, calendars[0].validFrom);
    EXPECT_EQ(calendars[1].validFrom, 0) << "not all digits";
    EXPECT_EQ(calendars[1].validTo, 0) << "too short";
}

TEST(RoundHalfUpTest, HalvesGoTowardsPositiveInfinity)
{
    struct Case
    {
        double x;
        int digits;
        double expected;
    };
    // 0.125 and 2.5 are exact in binary, so these are true halves. -0.125 goes up to -0.12, where
    // rounding away from zero would give -0.13. A negative digit count acts as 0: 2.5 at -1 gives
    // 3, not a figure rounded to tens.
    const Case cases[] = {{0.125, 2, 0.13}, {-0.125, 2, -0.12}, {-2.5, 0, -2}, {2.5, 0, 3}, {2.5, -1, 3}, {0.3, 2, 0.3}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(roundHalfUp(c.x, c.digits), c.expected) << c.x << " at " << c.digits;
}

// ---- Provider -------------------------------------------------------------------------

TEST_F(CommissionsTest, CommissionFigures)
{
    struct Case
    {
        const char *name;
        std::string rule;
        // An empty spec is offer 1 of type 1 without prices. Where the mode is 2 and the factor
        // 1.1, the rule's minimum is multiplied by that factor.
        OfferSpec offer;
        int amount;
        const char *buySell;
        // 0 means the offer's own price is used, the ask for "B" and the bid otherwise. Another
        // value replaces that price.
        double rate;
        bool discountActive;
        double open;
        double close;
        // The sum of the open and close figures, each already rounded: 0.13 and 0.13 give 0.26.
        double total;
    };
    // Stage D splits the charge: 0.00003 * 10000 = 0.30, so 0.15 per side, and with 15 % off
    // 0.1275, rounded to 0.13. On shares, stage O charges the opening only: 0.0002 * 1000 * 20 =
    // 4.00, raised to the minimum 5.00, while a sale at 19.5 gives 3.90. At rate 30 the 6.00
    // splits into 3.00 twice. A converted minimum of 7 * 1.1 = 7.70 beats the value 5. A rule with
    // value 0, or one that does not fit the instrument, gives 0 without its minimum being applied.
    const Case cases[] = {
        {"forex per amount, both stages", commissionRow("P1", "1", "D", "L", 0.00003, 0, 1), {}, 10000, "B", 0, false,
         0.15, 0.15, 0.30},
        {"forex under a 15 % calendar", commissionRow("P1", "1", "D", "L", 0.00003, 0, 1, 15), {}, 10000, "B", 0, true,
         0.13, 0.13, 0.26},
        {"forex per trade with a converted minimum ignores the stage",
         commissionRow("P1", "1", "O", "C", 5.0, 7.0, 1), {"1", 1, 0, 0, 1, 2, 1.1}, 1000, "B", 0, false, 7.70, 7.70,
         15.40},
        {"shares per value buys at the ask", commissionRow("P1", "1", "O", "B", 0.0002, 5, 8),
         {"1", 8, 19.5, 20}, 1000, "B", 0, false, 5.00, 0, 5.00},
        {"shares per value sells at the bid", commissionRow("P1", "1", "O", "B", 0.0002, 0, 8),
         {"1", 8, 19.5, 20}, 1000, "S", 0, false, 3.90, 0, 3.90},
        {"a lower-case b sells", commissionRow("P1", "1", "O", "B", 0.0002, 0, 8), {"1", 8, 19.5, 20}, 1000, "b", 0,
         false, 3.90, 0, 3.90},
        {"shares per value with a converted minimum", commissionRow("P1", "1", "O", "B", 0.0002, 5, 8),
         {"1", 8, 19.5, 20, 1, 2, 1.1}, 1000, "B", 0, false, 5.50, 0, 5.50},
        {"shares per value at the given rate", commissionRow("P1", "1", "D", "B", 0.0002, 0, 8),
         {"1", 8, 19.5, 20}, 1000, "B", 30, false, 3.00, 3.00, 6.00},
        {"shares with value 0", commissionRow("P1", "1", "O", "X", 0, 5, 8), {"1", 8, 19.5, 20}, 1000, "B", 0, false,
         0, 0, 0},
        {"a per-value rule on forex counts 0", commissionRow("P1", "1", "O", "B", 0.0002, 5, 1), {}, 1000, "B", 0,
         false, 0, 0, 0},
        {"an instrument type outside 1..9", commissionRow("P1", "1", "D", "L", 0.00003, 0, 1), {"1", 10}, 10000, "B", 0,
         false, 0, 0, 0},
        {"another profile's rule", commissionRow("P2", "1", "D", "L", 0.00003, 0, 1), {}, 10000, "B", 0, false, 0, 0,
         0},
    };
    const Ref<AccountRow> account = makeProfileAccount("P1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same calendar is loaded for each case, so the clock alone decides on the discount: a
        // day after the start is inside, 0 is long before it.
        session.serverTime = c.discountActive ? kCalendarStart + 1 : 0;
        load(c.rule, kYear2026);
        ASSERT_EQ(provider->getStatus(), CommissionStatusReady);
        const Ref<OfferRow> offer = makeOffer(c.offer);
        EXPECT_DOUBLE_EQ(provider->calcOpenCommission(offer.get(), account.get(), c.amount, c.buySell, c.rate),
                         c.open);
        EXPECT_DOUBLE_EQ(provider->calcCloseCommission(offer.get(), account.get(), c.amount, c.buySell, c.rate),
                         c.close);
        EXPECT_DOUBLE_EQ(
            provider->calcTotalCommission(offer.get(), account.get(), c.amount, c.buySell, c.rate, c.rate), c.total);
        // The estimate takes a profile id in place of an account and is expected to equal the
        // closing figure, so it is 0 for a shares rule of stage O.
        EXPECT_DOUBLE_EQ(provider->calcEstimatedCommission(offer.get(), "P1", c.amount, c.buySell, c.rate), c.close);
    }
    const Ref<OfferRow> offer = makeOffer({});
    // A missing offer, account or profile gives 0 even though rules are loaded at this point.
    EXPECT_EQ(provider->calcOpenCommission(nullptr, account.get(), 1, "B", 0), 0);
    EXPECT_EQ(provider->calcOpenCommission(offer.get(), nullptr, 1, "B", 0), 0);
    EXPECT_EQ(provider->calcEstimatedCommission(offer.get(), nullptr, 1, "B", 0), 0);
}

TEST_F(CommissionsTest, ADiscountAppliesStrictlyInsideItsCalendar)
{
    const Ref<AccountRow> account = makeProfileAccount("P1");
    const Ref<OfferRow> offer = makeOffer({});
    // One load serves all the cases, so the server time has to be read at each calculation and not
    // when the rules arrive.
    load(commissionRow("P1", "1", "O", "T", 10.0, 0, 1, 15), kYear2026);
    struct Case
    {
        double serverTime;
        double expected;
    };
    // The start itself is still outside: 10.00 at that instant, and 10 * 0.85 = 8.50 a second
    // later.
    const Case cases[] = {{kCalendarStart, 10.00}, {kCalendarStart + kOneSecond, 8.50}, {0, 10.00}};
    for (const Case &c : cases) {
        session.serverTime = c.serverTime;
        EXPECT_DOUBLE_EQ(provider->calcOpenCommission(offer.get(), account.get(), 1, "B", 0), c.expected)
            << c.serverTime;
    }
}

TEST_F(CommissionsTest, DescriptionsExistOnlyWhileReady)
{
    const auto descriptions = [this](const char *offer, const char *profile) {
        // The provider hands out a reference that the caller has to release, so it is adopted
        // here.
        return Ref<IZTGCommissionDescriptionsCollection>::adopt(provider->getCommissionDescriptions(offer, profile));
    };
    // Before a load the result is an empty collection and not null, so a host may ask for its size
    // without a check.
    EXPECT_EQ(descriptions("1", "P1")->size(), 0);
    // The last two arguments of the first row are discount 15 and integer 42. Two of the three
    // rows are for offer 1; the third has a stage and a unit that are not known.
    load(commissionRow("P1", "1", "O", "L", 0.5, 1.5, 1, 15, 42) + commissionRow("P1", "1", "C", "T", 2, 0, 9) +
         commissionRow("P1", "2", "x", "?", 1, 0, 1));
    const Ref<IZTGCommissionDescriptionsCollection> rules = descriptions("1", "P1");
    ASSERT_EQ(rules->size(), 2);
    const Ref<IZTGCommissionDescription> first = Ref<IZTGCommissionDescription>::adopt(rules->get(0));
    // Letters become numbers: stage O is 0 and C is 1, unit L is 0, and a letter that is not known
    // gives -1 instead of dropping the rule.
    EXPECT_EQ(first->getStage(), 0);
    EXPECT_EQ(first->getUnitType(), 0);
    EXPECT_EQ(first->getValue(), 0.5);
    EXPECT_EQ(first->getMinimum(), 1.5);
    EXPECT_EQ(first->getIntegerParameter(), 42);
    EXPECT_EQ(first->getDiscountPercent(), 15);
    const Ref<IZTGCommissionDescription> second = Ref<IZTGCommissionDescription>::adopt(rules->get(1));
    EXPECT_EQ(second->getStage(), 1);
    EXPECT_EQ(second->getUnitType(), 3) << "'T' on instrument type 9";
    // The collection is a temporary that goes away with this statement; the adopted description
    // keeps its own reference and can still be read.
    const Ref<IZTGCommissionDescription> unknown =
        Ref<IZTGCommissionDescription>::adopt(descriptions("2", "P1")->get(0));
    EXPECT_EQ(unknown->getStage(), -1);
    EXPECT_EQ(unknown->getUnitType(), -1);
    // An index on either side of the range gives null.
    EXPECT_EQ(rules->get(-1), nullptr);
    EXPECT_EQ(rules->get(2), nullptr);
    EXPECT_EQ(descriptions(nullptr, "P1")->size(), 0);
    EXPECT_EQ(descriptions("1", nullptr)->size(), 0);

    controller->stop();
    EXPECT_EQ(descriptions("1", "P1")->size(), 0);
    EXPECT_EQ(rules->size(), 2) << "a collection held by the host stays whole";
}

class ProviderListener final : public TThreadSafeAddRefImpl<IZTGCommissionProviderListener>
{
public:
    // The list is not locked, so this listener suits only tests that deliver on one thread.
    void onStatusChanged(ZTGCommissionStatus status) override { heard.push_back(status); }
    void onReserved() override { ++reserved; }

    std::vector<int> heard;
    int reserved = 0;
};

TEST_F(CommissionsTest, ProviderListenersFollowEveryTransition)
{
    const Ref<ProviderListener> listener = makeRef<ProviderListener>();
    provider->subscribe(listener.get());
    provider->subscribe(listener.get());
    load("");
    // 1 is loading and 2 is ready, each heard once per subscription.
    EXPECT_EQ(listener->heard, (std::vector<int>{1, 1, 2, 2})) << "subscribed twice, told twice";
    provider->unsubscribe(listener.get());
    // One unsubscribe removed one of the two subscriptions, so the reload adds a single 1. The
    // controller's notice after a profile refresh arrives here as onReserved.
    controller->onProfileRefresh5();
    EXPECT_EQ(listener->heard, (std::vector<int>{1, 1, 2, 2, 1}));
    EXPECT_EQ(listener->reserved, 1);
    provider->unsubscribe(listener.get());
    provider->unsubscribe(listener.get()); // never subscribed any more: nothing
    // The stop ends a running load and so changes the status, but with no subscription left the
    // count stays at the five heard before.
    controller->stop();
    EXPECT_EQ(listener->heard.size(), 5u);
}

TEST_F(CommissionsTest, ADetachedProviderAnswersZeroAndNotLoaded)
{
    load(commissionRow("P1", "1", "D", "L", 0.00003, 0, 1));
    const Ref<AccountRow> account = makeProfileAccount("P1");
    const Ref<OfferRow> offer = makeOffer({});
    // The same call gives 0.15 first, so the 0 below can only come from the detach and not from
    // the rule or the inputs.
    ASSERT_DOUBLE_EQ(provider->calcOpenCommission(offer.get(), account.get(), 10000, "B", 0), 0.15);
    provider->detach();
    EXPECT_EQ(provider->getStatus(), CommissionStatusNotLoaded);
    EXPECT_EQ(provider->calcOpenCommission(offer.get(), account.get(), 10000, "B", 0), 0);
    EXPECT_EQ(Ref<IZTGCommissionDescriptionsCollection>::adopt(provider->getCommissionDescriptions("1", "P1"))->size(),
              0);
    // The controller still loads and becomes ready on its own. TearDown later detaches the
    // provider once more, so a second detach has to do no harm.
    load(commissionRow("P1", "1", "D", "L", 0.00003, 0, 1));
    EXPECT_EQ(provider->getStatus(), CommissionStatusNotLoaded) << "it no longer follows the controller";
}

} // namespace
} // namespace ztg::testing
