/*
 * Checks margin totals against hand-worked sums, and the parsing and layout of the ladders behind
 * them. A fake provider hands the calculator margin data by offer; amounts are then added per
 * side, and two totals, one for each margin rate, are read back. The calculator tests build their
 * ladders with the real LadderLevelParser, so a change in parsing can show up there as well as in
 * the parser's own test.
 */
#include "calculators/margin/AccountMarginCalculator.h"
#include "calculators/margin/LadderLevelParser.h"
#include "calculators/margin/ProgressiveMarginLevels.h"
#include "common/Ref.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ztg {
namespace {

// Margin data by OfferID; offers not given have none.
class FakeMarginProvider : public IUsedMarginProvider
{
public:
    // A null or empty ladder parses to no levels, which makes the offer flat. Giving an offer id
    // again replaces its data.
    void give(const std::string &offerId, double rate1, double rate2, const char *ladder)
    {
        auto descriptor = std::make_shared<MarginDescriptor>();
        descriptor->ladder = LadderLevelParser().parse(ladder);
        descriptor->marginRate = rate1;
        descriptor->secondMarginRate = rate2;
        m_descriptors[offerId] = std::move(descriptor);
    }

    std::shared_ptr<const MarginDescriptor> getUsedMargin(const char *profileKey, const char *offerId) override
    {
        // Kept so a test can see which profile key the calculator asked with.
        lastProfile = profileKey;
        const auto found = m_descriptors.find(offerId);
        return found == m_descriptors.end() ? nullptr : found->second;
    }

    std::string lastProfile;

private:
    std::map<std::string, std::shared_ptr<const MarginDescriptor>> m_descriptors;
};

// One offer on a fresh calculator; hedgePercent is the share charged, on both sides, for the
// amount that buy and sell have in common.
struct OfferMarginCase
{
    const char *name;
    const char *ladder;
    double hedgePercent;
    int64_t buy;
    int64_t sell;
    double expected; // first total at rate 0.5
};

// Coefficients apply slice by slice: a net of 150 on 0:1|100:2 costs (100 * 1 + 50 * 2) * 0.5 =
// 100. With 150 against 50 at 100 percent, the hedged 50 on each side costs 2 * 50 * 0.5 = 50; the
// net 100 then runs from 50 to 150 and costs (50 * 1 + 50 * 2) * 0.5 = 75, together 125. Once
// sorted, 0:1|50:3|100:2 charges 120 units (50 + 150 + 40) * 0.5 = 120.
constexpr OfferMarginCase kOfferMarginCases[] = {
    {"flat hedged half", "", 50, 100000, 100000, 2 * 100000 * 0.5 * 0.5},
    {"flat hedge 0 charges the net only", "", 0, 150, 50, 100 * 0.5},
    {"ladder net climbs from 0", "0:1|100:2", 0, 150, 0, 100},
    {"ladder hedged from 0, net from its end", "0:1|100:2", 100, 150, 50, 125},
    {"ladder levels out of order are sorted", "0:1|100:2|50:3", 0, 120, 0, 120},
    {"first level applies from 0", "1000:2", 0, 10, 0, 10},
    {"sell side alone", "0:1|100:2", 0, 0, 150, 100},
    {"amounts past 32 bits", "", 0, 3000000000LL, 0, 1500000000.0},
};

TEST(AccountMarginCalculator, OfferMarginsFollowTheFlatAndLadderRules)
{
    for (const OfferMarginCase &c : kOfferMarginCases) {
        SCOPED_TRACE(c.name);
        FakeMarginProvider provider;
        provider.give("1", 0.5, 1.0, c.ladder);
        AccountMarginCalculator calculator("P", provider, c.hedgePercent);
        calculator.reset();
        // A side of zero is left out rather than added as 0.
        if (c.buy) {
            EXPECT_TRUE(calculator.addAmount(c.buy, "1", true));
        }
        if (c.sell) {
            EXPECT_TRUE(calculator.addAmount(c.sell, "1", false));
        }
        // Neither total can be -1, so a value that getTotals failed to write would show.
        double first = -1, second = -1;
        calculator.getTotals(first, second);
        EXPECT_DOUBLE_EQ(first, c.expected);
        EXPECT_DOUBLE_EQ(second, 2 * c.expected); // the second rate is twice the first
        EXPECT_EQ(provider.lastProfile, "P");
    }
}

TEST(AccountMarginCalculator, TotalsSumTheOffersAndResetClearsThem)
{
    FakeMarginProvider provider;
    provider.give("1", 0.01, 0.02, nullptr);
    provider.give("2", 0.5, 0.5, "0:1|100:2");
    AccountMarginCalculator calculator("P", provider, 0);
    calculator.addAmount(100000, "1", true);
    calculator.addAmount(150, "2", false);
    double first = 0, second = 0;
    calculator.getTotals(first, second);
    // Offer 1 is flat, 100000 at 0.01 and 0.02. Offer 2 adds (100 * 1 + 50 * 2) * 0.5 = 100 to
    // both totals.
    EXPECT_DOUBLE_EQ(first, 1000 + 100);
    EXPECT_DOUBLE_EQ(second, 2000 + 100);
    calculator.reset();
    calculator.getTotals(first, second);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(second, 0.0);
    // Had the sell of 150 survived, it would lie above 100 and give 2.
    EXPECT_DOUBLE_EQ(calculator.getLadderCoefficient("2"), 1.0); // the entries went too
}

TEST(AccountMarginCalculator, DeltaStoresNothingAndMatchesTheFollowingAdd)
{
    FakeMarginProvider provider;
    provider.give("1", 0.5, 0.25, "0:1|100:2");
    AccountMarginCalculator calculator("P", provider, 50);
    calculator.addAmount(80, "1", true);
    double before1 = 0, before2 = 0;
    calculator.getTotals(before1, before2);

    double delta1 = 0, delta2 = 0;
    calculator.calcMarginDelta(70, "1", true, delta1, delta2);
    // Had the first call stored its 70, this one would start at 150 and give 70 * 2 * 0.5 = 70
    // instead of 60.
    calculator.calcMarginDelta(70, "1", true, delta1, delta2); // the same: nothing was stored
    ASSERT_TRUE(calculator.addAmount(70, "1", true));
    double after1 = 0, after2 = 0;
    calculator.getTotals(after1, after2);
    // Starting from 80, the first 20 units reach the threshold at coefficient 1 and the other 50
    // pay coefficient 2.
    EXPECT_DOUBLE_EQ(delta1, 20 * 0.5 + 50 * 2 * 0.5);
    EXPECT_DOUBLE_EQ(after1 - before1, delta1);
    EXPECT_DOUBLE_EQ(after2 - before2, delta2);
}

TEST(AccountMarginCalculator, OfferWithoutMarginDataAddsNothing)
{
    FakeMarginProvider provider;
    AccountMarginCalculator calculator("P", provider, 50);
    EXPECT_FALSE(calculator.addAmount(100, "9", true));
    // Marker values that must come back untouched, since calcMarginDelta writes no result for an
    // offer without data.
    double delta1 = 7, delta2 = 8;
    calculator.calcMarginDelta(100, "9", true, delta1, delta2);
    EXPECT_EQ(delta1, 7.0);
    EXPECT_EQ(delta2, 8.0);
    double first = -1, second = -1;
    calculator.getTotals(first, second);
    EXPECT_EQ(first, 0.0);
    // 0 tells an offer without data from a flat one, which gives 1.
    EXPECT_EQ(calculator.getLadderCoefficient("9"), 0.0);
}

TEST(AccountMarginCalculator, LadderCoefficientIsTheLevelOfTheLargerSide)
{
    FakeMarginProvider provider;
    provider.give("1", 0.5, 0.5, "0:1|100:1.5");
    provider.give("2", 0.5, 0.5, "");
    AccountMarginCalculator calculator("P", provider, 0);
    calculator.addAmount(120, "1", true);
    calculator.addAmount(30, "1", false);
    // The buy side's 120 is past the threshold of 100, while the net of 90 would still give 1.
    EXPECT_DOUBLE_EQ(calculator.getLadderCoefficient("1"), 1.5);
    EXPECT_DOUBLE_EQ(calculator.getLadderCoefficient("2"), 1.0);
}

struct LadderTextCase
{
    const char *text;
    std::vector<LadderLevel> levels;
};

TEST(LadderLevelParser, ReadsPairsAndStopsWhereNoColonFollows)
{
    // Levels come back sorted by threshold, with equal thresholds in text order. Text that is no
    // number reads as 0, and a threshold too large for an int is held at 2147483647. In 10|20:3
    // the threshold is read from 10 and the coefficient from after the next colon, so the 20 is
    // lost.
    const LadderTextCase cases[] = {
        {nullptr, {}},
        {"", {}},
        {"100", {}},
        {"0:1|100:1.5|500:2", {{0, 1}, {100, 1.5}, {500, 2}}},
        {"100:1.5|x", {{100, 1.5}}},
        {" -5:2.5e0", {{-5, 2.5}}},
        {"x:y", {{0, 0}}},
        {"500:2|100:1|100:3", {{100, 1}, {100, 3}, {500, 2}}},
        {"99999999999:1", {{2147483647, 1}}},
        {"10|20:3", {{10, 3}}}, // a segment without ':' lends itself the next one
    };
    for (const LadderTextCase &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        const auto parsed = LadderLevelParser().parse(c.text);
        // Ends the test on a mismatch, because the loop below uses the parsed size to index the
        // expected levels.
        ASSERT_EQ(parsed->size(), static_cast<int>(c.levels.size()));
        EXPECT_EQ(parsed->isEmpty(), c.levels.empty());
        for (int i = 0; i < parsed->size(); ++i) {
            EXPECT_EQ(parsed->get(i).threshold, c.levels[i].threshold);
            EXPECT_DOUBLE_EQ(parsed->get(i).coefficient, c.levels[i].coefficient);
        }
    }
}

TEST(ProgressiveMarginLevels, LevelsCloseAtTheNextThresholdAndTheLastStaysOpen)
{
    const std::vector<LadderLevel> plain = {{0, 1}, {100, 1.5}, {500, 2}};
    // With inThousands, thresholds are divided by 1000 and the remainder is dropped: 500999
    // becomes 500, so both inputs must give the same ranges.
    const std::vector<LadderLevel> thousands = {{0, 1}, {100000, 1.5}, {500999, 2}};
    for (const bool inThousands : {false, true}) {
        SCOPED_TRACE(inThousands);
        const auto levels = makeRef<ProgressiveMarginLevels>();
        for (const LadderLevel &level : inThousands ? thousands : plain)
            levels->appendLevel(level, 0.02, inThousands);
        ASSERT_EQ(levels->size(), 3);
        // A level starts one past its own threshold and ends at the next level's; -1 marks the
        // open end.
        const int expected[3][2] = {{1, 100}, {101, 500}, {501, -1}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(levels->getLevelFrom(i), expected[i][0]);
            EXPECT_EQ(levels->getLevelTo(i), expected[i][1]);
        }
        EXPECT_DOUBLE_EQ(levels->getLevelMargin(1), 1.5 * 0.02);
        // The nearest index outside either end gives zeros instead of failing.
        for (const int outside : {-1, 3}) {
            EXPECT_EQ(levels->getLevelFrom(outside), 0);
            EXPECT_EQ(levels->getLevelTo(outside), 0);
            EXPECT_EQ(levels->getLevelMargin(outside), 0.0);
        }
    }
}

} // namespace
} // namespace ztg
