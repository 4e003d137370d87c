// The trading settings per instrument and account: distances, quantities, the base unit
// size, market status, the login-time settings and the margin figures.
#include "ZTGTypes.h"
#include "calculators/CalculatorTables.h"
#include "calculators/settings/AccountTradingSettingsProvider.h"
#include "calculators/settings/TradingSettingsProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ztg {
namespace {

using testing::addInstrument;
using testing::makeAccountRow;
using testing::propertiesOf;

// Builds a provider and runs init, which reads the login-time settings from the properties. Those
// settings keep the values found then, so the properties have to be filled before this call.
Ref<TradingSettingsProvider> providerOf(const Ref<SystemProperties> &properties, Ref<ICommonTableManager> manager,
                                        unsigned kind = UserTrader)
{
    auto provider = makeRef<TradingSettingsProvider>(properties, std::move(manager), kind);
    provider->init();
    return provider;
}

// The quantity is rounded to the nearest multiple of the base unit size, with halves going up and
// one unit as the floor. With a unit of 1000, 2500 becomes 3000, 2400 becomes 2000, and 0 becomes
// 1000.
TEST(TradingSettings, TheLeastQuantityIsAWholeNumberOfBaseUnits)
{
    const auto manager = makeRef<TablesManager>(nullptr);
    const struct
    {
        int minQuantity;
        int expected;
    } cases[] = {{0, 1000}, {2500, 3000}, {2400, 2000}, {500, 1000}, {1000, 1000}, {7000, 7000}};
    int offer = 1;
    for (const auto &c : cases) {
        // The strings are named locals because addInstrument gets plain pointers into them, which
        // must stay valid during the call.
        const std::string id = std::to_string(offer++);
        const std::string name = "I" + id;
        addInstrument(*manager, {id.c_str(), name.c_str(), "", "T", 0, 1000, c.minQuantity});
    }
    const Ref<TradingSettingsProvider> provider = providerOf(propertiesOf(""), manager);
    // Restarting the count pairs each case with the instrument that was added for it above.
    offer = 1;
    for (const auto &c : cases) {
        const std::string name = "I" + std::to_string(offer++);
        EXPECT_EQ(provider->getMinQuantity(name.c_str(), nullptr), c.expected) << "MinQuantity " << c.minQuantity;
    }
    // An instrument missing from the table gives -1, which cannot be mistaken for a quantity.
    EXPECT_EQ(provider->getMinQuantity("XAU/USD", nullptr), -1);
}

TEST(TradingSettings, BaseUnitSizeAndMaximumFollowTheInstrumentTypeAndAccount)
{
    const auto manager = makeRef<TablesManager>(nullptr);
    // CFD is of type 1, where the account takes part in the unit and the limit. FX is of type 0,
    // where the instrument alone decides. Their maximum quantities are 900 and 800.
    addInstrument(*manager, {"1", "CFD", "", "T", 1, 1, 0, 900});
    addInstrument(*manager, {"2", "FX", "", "T", 0, 0, 0, 800});
    const Ref<AccountRow> noUnit = makeAccountRow({"A1"});
    // The account's own base unit size and its amount limit are both 50, so either one is told
    // apart from the instrument's values.
    const Ref<AccountRow> withUnit = makeAccountRow({"A2", "P1", 50, 50});

    const Ref<TradingSettingsProvider> withProperty = providerOf(propertiesOf("BASE_UNIT_SIZE;10000;\n"), manager);
    // The account has no size of its own, so the property's 10000 stands in and outweighs the
    // instrument's 1.
    EXPECT_EQ(withProperty->getBaseUnitSize("CFD", noUnit.get()), 10000);
    // An account's own size replaces the property even when it is smaller: 50 is the answer, not
    // 10000.
    EXPECT_EQ(withProperty->getBaseUnitSize("CFD", withUnit.get()), 50);
    // For type 1 the answer depends on the account, so without one there is none and the result is
    // -1.
    EXPECT_EQ(withProperty->getBaseUnitSize("CFD", nullptr), -1);
    EXPECT_EQ(withProperty->getBaseUnitSize("FX", nullptr), 1) << "BaseUnitSize 0 counts as 1";
    const Ref<TradingSettingsProvider> without = providerOf(propertiesOf(""), manager);
    // With neither an account size nor a property, the instrument's unit of 1 is left.
    EXPECT_EQ(without->getBaseUnitSize("CFD", noUnit.get()), 1);
    const Ref<TradingSettingsProvider> outOfRange = providerOf(propertiesOf("BASE_UNIT_SIZE;99999999999;\n"), manager);
    EXPECT_EQ(outOfRange->getBaseUnitSize("CFD", noUnit.get()), 1) << "an out-of-range size is ignored";
    // Missing properties give -1 even for a type 0 instrument, although that type answers without
    // an account.
    EXPECT_EQ(providerOf(nullptr, manager)->getBaseUnitSize("FX", nullptr), -1);

    // An amount limit of 0 means the account sets none, so the instrument's 900 holds.
    EXPECT_EQ(without->getMaxQuantity("CFD", noUnit.get()), 900) << "AmountLimit 0";
    EXPECT_EQ(without->getMaxQuantity("CFD", withUnit.get()), 50);
    EXPECT_EQ(without->getMaxQuantity("CFD", nullptr), -1);
    // The account's limit of 50 is not applied to a type 0 instrument.
    EXPECT_EQ(without->getMaxQuantity("FX", withUnit.get()), 800);
}

TEST(TradingSettings, DistancesAreTruncatedAndTheMarketStatusReadsTheTradingStatus)
{
    const auto manager = makeRef<TablesManager>(nullptr);
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = "1";
    record->Instr = "EUR/USD";
    // 12.9 and -3.7 show that the fraction is cut off towards zero: 12 and -3, where rounding
    // would give 13 and -4.
    record->CondDistStop = 12.9;
    record->CondDistLimit = -3.7;
    // Converting a double that does not fit into an int is undefined in C++, so the range has to
    // be tested before the cast.
    record->CondDistStopEntry = 1e12;
    // Comparisons such as < and > with NaN are false, so a test that only looks for values too
    // small or too large would let it through to the cast.
    record->CondDistLimitEntry = std::numeric_limits<double>::quiet_NaN();
    Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable())->update(std::move(record));
    addInstrument(*manager, {"2", "OPEN", "", "C"});
    addInstrument(*manager, {"3", "OTHER", "", "T"});
    const Ref<TradingSettingsProvider> provider = providerOf(propertiesOf(""), manager);
    EXPECT_EQ(provider->getCondDistStopForTrade("EUR/USD"), 12);
    EXPECT_EQ(provider->getCondDistLimitForTrade("EUR/USD"), -3);
    EXPECT_EQ(provider->getCondDistEntryStop("EUR/USD"), -1) << "outside the 32-bit range";
    EXPECT_EQ(provider->getCondDistEntryLimit("EUR/USD"), -1) << "not a number";
    EXPECT_EQ(provider->getCondDistStopForTrade("XAU/USD"), -1);
    // The statuses are 1 for an empty or "C" trading status, 0 for "T", and 2 when the instrument
    // cannot be found.
    EXPECT_EQ(provider->getMarketStatus("EUR/USD"), 1) << "empty status";
    EXPECT_EQ(provider->getMarketStatus("OPEN"), 1);
    EXPECT_EQ(provider->getMarketStatus("OTHER"), 0);
    EXPECT_EQ(provider->getMarketStatus("XAU/USD"), 2);
    // Without a table manager there is nothing to look in, which counts the same as an unknown
    // instrument.
    EXPECT_EQ(providerOf(propertiesOf(""), nullptr)->getMarketStatus("EUR/USD"), 2);
}

TEST(TradingSettings, LoginSettingsAreReadOnceFromTheProperties)
{
    // The defaults are 30 and 500. A value with trailing characters or beyond 32 bits leaves the
    // default in place, but an empty one is read as 0. Mode names and the "Y" flag must match
    // exactly: "mmr" and "Yes" have no effect.
    const struct
    {
        const char *properties;
        int minStep;
        int maxStep;
        int showMode;
        bool threeLevel;
    } cases[] = {
        {"", 30, 500, 0, false},
        {"TRAILING_FLUCTUATE_PTS_MIN;15;\nTRAILING_FLUCTUATE_PTS_MAX;900;\n", 15, 900, 0, false},
        {"TRAILING_FLUCTUATE_PTS_MIN;15x;\nTRAILING_FLUCTUATE_PTS_MAX;;\n", 30, 0, 0, false},
        {"TRAILING_FLUCTUATE_PTS_MIN;99999999999;\n", 30, 500, 0, false},
        {"SHOW_MR;EMR;\n", 30, 500, 1, false}, {"SHOW_MR;MMR;\n", 30, 500, 2, false},
        {"SHOW_MR;LMR;\n", 30, 500, 3, false}, {"SHOW_MR;ALL;\n", 30, 500, 4, false},
        {"SHOW_MR;mmr;\n", 30, 500, 0, false}, {"THREE_LEVEL_MARGIN;Y;\n", 30, 500, 0, true},
        {"THREE_LEVEL_MARGIN;Yes;\n", 30, 500, 0, false},
    };
    const auto manager = makeRef<TablesManager>(nullptr);
    addInstrument(*manager, {"1", "EUR/USD", "", "T", 0, 1000});
    // The levels are 0.02, 0.03 and 0.025. The first and second differ so that the margin shows
    // which of them the three-level flag selects.
    manager->accountsProperties().putRecord({"P1", "1", 0.02, 0.03, 0.025, "", 0});
    const Ref<AccountRow> account = makeAccountRow({"A1"});
    for (const auto &c : cases) {
        const Ref<SystemProperties> properties = propertiesOf(c.properties);
        const Ref<TradingSettingsProvider> provider = providerOf(properties, manager);
        // Changes the properties after init. If a getter went back to them, it would report a step
        // of 1 or a mode of 4 instead of the expected values.
        properties->loadResultSet("h\nTRAILING_FLUCTUATE_PTS_MIN;1;\nSHOW_MR;ALL;\n");
        EXPECT_EQ(provider->getMinTrailingStep(), c.minStep) << c.properties;
        EXPECT_EQ(provider->getMaxTrailingStep(), c.maxStep) << c.properties;
        EXPECT_EQ(provider->getShowMRMode(), c.showMode) << c.properties;
        // The instrument is of type 0 with a unit of 1000, so the margin is 0.03 x 1000 = 30 with
        // the three-level flag and 0.02 x 1000 = 20 without it.
        EXPECT_DOUBLE_EQ(provider->getMMR("EUR/USD", account.get()), c.threeLevel ? 30 : 20) << c.properties;
    }
}

// Margin records are found by profile and offer. P1 has one record with differing levels and one
// with equal levels, P2 adds a ladder to the differing ones, P3 has equal levels only, and NOREC
// has no record under any profile.
class MarginFigures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addInstrument(*manager, {"1", "CFD", "", "T", 1, 1000});
        addInstrument(*manager, {"2", "FLAT", "", "T", 0, 1000});
        addInstrument(*manager, {"3", "NOREC", "", "T", 0, 1000});
        manager->accountsProperties().putRecord({"P1", "1", 0.02, 0.03, 0.025, "", 0});
        manager->accountsProperties().putRecord({"P1", "2", 0.01, 0.01, 0.01, "", 0});
        // Each ladder step is a threshold and a multiplier: 1 from 0, and 1.5 from 100000.
        manager->accountsProperties().putRecord({"P2", "1", 0.02, 0.03, 0.025, "0:1|100000:1.5", 0});
        manager->accountsProperties().putRecord({"P3", "2", 0.01, 0.01, 0.01, "", 0});
    }

    static void expectMargins(TradingSettingsProvider &provider, const char *instrument, IZTGAccountRow *account,
                              double m1, double m2, double m3, bool differ)
    {
        // The outputs start at 7, a value no test expects, so an output the provider forgot to
        // write would be noticed. Failures must write -1.
        double out[3] = {7, 7, 7};
        EXPECT_EQ(provider.getMargins(instrument, account, &out[0], &out[1], &out[2]), differ) << instrument;
        EXPECT_DOUBLE_EQ(out[0], m1) << instrument;
        EXPECT_DOUBLE_EQ(out[1], m2) << instrument;
        EXPECT_DOUBLE_EQ(out[2], m3) << instrument;
    }

    const Ref<TablesManager> manager = makeRef<TablesManager>(nullptr);
    // The account's unit of 10000 is larger than the instruments' 1000, which makes it visible
    // whether a figure was based on the one or the other.
    const Ref<AccountRow> account = makeAccountRow({"A1", "P1", 10000});
    const Ref<AccountRow> laddered = makeAccountRow({"A2", "P2", 10000});
    const Ref<AccountRow> flatOnly = makeAccountRow({"A3", "P3", 10000});
};

TEST_F(MarginFigures, ThreeFiguresOnTheLargerBaseUnitOfATypeOneInstrument)
{
    const Ref<TradingSettingsProvider> provider = providerOf(propertiesOf(""), manager);
    // Type 1 uses the larger unit: 0.03, 0.025 and 0.02 times 10000 give 300, 250 and 200, in that
    // output order. The result is true because the figures differ.
    expectMargins(*provider, "CFD", account.get(), 300, 250, 200, true);
    EXPECT_DOUBLE_EQ(provider->getMMR("CFD", account.get()), 200);
    // Type 0 stays with the instrument's unit, so 0.01 x 1000 = 10 although the account's unit is
    // 10000.
    expectMargins(*provider, "FLAT", account.get(), 10, 10, 10, false);
    expectMargins(*provider, "NOREC", account.get(), -1, -1, -1, false);
    expectMargins(*provider, "XAU/USD", account.get(), -1, -1, -1, false);
    expectMargins(*provider, "CFD", nullptr, -1, -1, -1, false);
    EXPECT_DOUBLE_EQ(provider->getMMR("NOREC", account.get()), -1);
    EXPECT_DOUBLE_EQ(provider->getMMR("CFD", nullptr), -1);
    EXPECT_TRUE(provider->getMargins("CFD", account.get(), nullptr, nullptr, nullptr)) << "null outputs are skipped";
    // One record with differing levels is enough for the whole profile. P3 has a record too, but
    // its levels are equal.
    EXPECT_TRUE(provider->isThreeLevelMarginUsed(account.get()));
    EXPECT_FALSE(provider->isThreeLevelMarginUsed(flatOnly.get()));
    EXPECT_FALSE(provider->isThreeLevelMarginUsed(nullptr));

    const Ref<TradingSettingsProvider> threeLevel = providerOf(propertiesOf("THREE_LEVEL_MARGIN;Y;\n"), manager);
    // With the flag set, getMMR returns the first of the three figures instead of the last.
    EXPECT_DOUBLE_EQ(threeLevel->getMMR("CFD", account.get()), 300);

    const Ref<TradingSettingsProvider> dealer = providerOf(propertiesOf(""), manager, UserDealer);
    expectMargins(*dealer, "CFD", account.get(), -1, -1, -1, false);
    EXPECT_FALSE(dealer->isThreeLevelMarginUsed(account.get()));
    EXPECT_DOUBLE_EQ(dealer->getMMR("CFD", account.get()), 200) << "getMMR answers for dealers too";
}

TEST_F(MarginFigures, ALaddersMultiplierScalesTheFiguresButNotTheLevels)
{
    const Ref<TradingSettingsProvider> provider = providerOf(propertiesOf(""), manager);
    // Until a multiplier is set the ladder has no influence, and the figures equal those of P1.
    expectMargins(*provider, "CFD", laddered.get(), 300, 250, 200, true);
    // The record's current multiplier is applied to all three figures: 300, 250 and 200 times 1.5
    // are 450, 375 and 300.
    manager->accountsProperties().setRecordMultiplier("P2", "1", 1.5);
    expectMargins(*provider, "CFD", laddered.get(), 450, 375, 300, true);
    EXPECT_DOUBLE_EQ(provider->getMMR("CFD", laddered.get()), 300);
    EXPECT_TRUE(provider->hasProgressiveMargin("CFD", laddered.get()));
    EXPECT_FALSE(provider->hasProgressiveMargin("CFD", account.get()));
    EXPECT_FALSE(provider->hasProgressiveMargin("CFD", nullptr));

    // The levels object is returned with a reference the caller owns, hence adopt.
    const Ref<IZTGProgressiveMarginLevels> levels =
        Ref<IZTGProgressiveMarginLevels>::adopt(provider->getProgressiveMarginLevels("CFD", laddered.get()));
    ASSERT_EQ(levels->size(), 2);
    // A level starts one above the end of the one before: the threshold of 100000 ends the first
    // level at 100, so the second begins at 101.
    EXPECT_EQ(levels->getLevelFrom(0), 1);
    EXPECT_EQ(levels->getLevelTo(0), 100) << "thresholds in thousands for type 1";
    // Each level applies its own step to the unscaled 0.02 x 10000 = 200, giving 200 and 300.
    // Applying the record's 1.5 as well would count it twice.
    EXPECT_DOUBLE_EQ(levels->getLevelMargin(0), 200);
    EXPECT_EQ(levels->getLevelFrom(1), 101);
    // The last level has no upper end, shown as -1. An index outside the levels gives 0 instead.
    EXPECT_EQ(levels->getLevelTo(1), -1);
    EXPECT_DOUBLE_EQ(levels->getLevelMargin(1), 300);
    EXPECT_EQ(levels->getLevelTo(2), 0) << "an index outside the levels";
    EXPECT_DOUBLE_EQ(levels->getLevelMargin(-1), 0);

    // Without an account the caller gets an empty object and not a null pointer, so size can be
    // called without a check.
    const Ref<IZTGProgressiveMarginLevels> none =
        Ref<IZTGProgressiveMarginLevels>::adopt(provider->getProgressiveMarginLevels("CFD", nullptr));
    EXPECT_EQ(none->size(), 0);
}

TEST_F(MarginFigures, AnAccountsProviderAnswersForItsOwnAccount)
{
    // No init call is needed here: the constructor leaves the provider ready, unlike the plain
    // provider built by providerOf.
    const auto settings = makeRef<AccountTradingSettingsProvider>(propertiesOf("TRAILING_FLUCTUATE_PTS_MIN;20;\n"),
                                                                  manager, Ref<IZTGAccountRow>(account));
    double out[3] = {};
    EXPECT_TRUE(settings->getMargins("CFD", laddered.get(), &out[0], &out[1], &out[2]));
    EXPECT_DOUBLE_EQ(out[0], 300);
    // The account argument is ignored in favour of the one given at construction, so null works
    // here where the plain provider would return -1.
    EXPECT_DOUBLE_EQ(settings->getMMR("CFD", nullptr), 200);
    EXPECT_EQ(settings->getBaseUnitSize("CFD", nullptr), 10000);
    EXPECT_TRUE(settings->isThreeLevelMarginUsed(nullptr));
    EXPECT_EQ(settings->getMinTrailingStep(), 20) << "its set-up read the properties";
}

} // namespace
} // namespace ztg
