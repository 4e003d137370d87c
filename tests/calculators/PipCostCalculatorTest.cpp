/*
 * Checks how a pip cost, first worked out in the instrument's quote currency, is brought into the
 * base currency of the tables through whichever priced pairs are present. Prices go into the
 * tables, a desk is built over them and the calculator reads through the desk. The path table
 * checks both the route taken and the resulting number. The other tests cover missing input, unit
 * sizes, currency names, instrument information and the conditions for creating the session's
 * calculators.
 */
#include "calculators/ConversionRateCalculator.h"
#include "calculators/CurrencyPairs.h"
#include "calculators/SessionCalculators.h"
#include "calculators/ZTGInstrumentInfoProvider.h"
#include "calculators/ZTGPipCostCalculator.h"
#include "tables/PricedTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ztg::testing {
namespace {

struct Quote
{
    InstrumentSpec spec;
    // A bid and ask of 0 put the pair in the table without a price, and the conversion then passes
    // over it.
    double bid;
    double ask;
};

// The values are id, name, type, base unit size, point size, contract currency and multiplier;
// those left out take the defaults of InstrumentSpec.
const InstrumentSpec kEurUsd{"1", "EUR/USD"};
// For forex the cost before conversion is units times point size, here 10000 * 0.01 = 100 JPY,
// which is the 100 in the expected values below.
const InstrumentSpec kUsdJpy{"2", "USD/JPY", 1, 10000, 0.01};
const InstrumentSpec kGbpJpy{"3", "GBP/JPY", 1, 10000, 0.01};
const InstrumentSpec kEurJpy{"4", "EUR/JPY", 1, 10000, 0.01};
const InstrumentSpec kEurGbp{"5", "EUR/GBP"};
// Here the multiplier takes the place of the units: 100 * 0.01 = 1 AUD per pip before conversion.
const InstrumentSpec kXauAud{"6", "XAU/AUD", 4, 1, 0.01, "AUD", 100};
const InstrumentSpec kAudUsd{"7", "AUD/USD"};
const InstrumentSpec kUsdChf{"8", "USD/CHF"};
const InstrumentSpec kEurAud{"9", "EUR/AUD"};
const InstrumentSpec kEurChf{"10", "EUR/CHF"};
const InstrumentSpec kAudNzd{"11", "AUD/NZD"};
const InstrumentSpec kGbpUsd{"12", "GBP/USD"};
const InstrumentSpec kZeroPoint{"13", "ZERO/USD", 1, 10000, 0.0};

struct PathCase
{
    const char *name;
    const char *base;
    std::vector<Quote> quotes; // the first is the instrument asked about
    double price1;
    double price2;
    // The route taken: 0 needs no conversion, 1 uses the instrument's own price, 2 a pair of the
    // quote and base currencies, 3 a pair of the instrument's first currency and the base, 4 and 5
    // do the same as 2 and 3 through a third currency, and -1 finds no route.
    int mode;
    double pipCost; // NaN: not a number expected
};

const double kNaN = std::nan("");

// Rates are midpoints, so 150.00 and 150.02 give 100 JPY / 150.01. QuoteThroughUsd takes 1 AUD *
// 0.655 * 0.90 = 0.5895 CHF; BaseThroughUsd first divides 1 NZD by 1.1 to reach AUD. With no route
// the cost stays in the quote currency and is not NaN, so only mode -1 tells that it was not
// converted.
const std::vector<PathCase> kPaths = {
    {"NoConversion", "USD", {{kEurUsd, 1.1, 1.1002}}, 1.1, 1.1002, 0, 1.0},
    {"OwnPrice", "USD", {{kUsdJpy, 150.00, 150.02}}, 150.00, 150.02, 1, 100 / 150.01},
    {"QuotePairInverted", "EUR", {{kGbpJpy, 190, 190}, {kEurJpy, 160.00, 160.02}}, 190, 190, 2, 100 / 160.01},
    {"BasePair", "GBP", {{kEurJpy, 160, 160.02}, {kEurGbp, 0.85, 0.85}}, 160, 160.02, 3, 100 * 0.85 / 160.01},
    {"QuoteThroughUsd", "CHF", {{kXauAud, 2000, 2001}, {kAudUsd, 0.65, 0.66}, {kUsdChf, 0.90, 0.90}}, 2000, 2001, 4,
     0.655 * 0.90},
    {"QuoteThroughEur", "CHF", {{kXauAud, 2000, 2001}, {kEurAud, 1.6, 1.6}, {kEurChf, 0.95, 0.95}}, 2000, 2001, 4,
     0.95 / 1.6},
    {"BaseThroughUsd", "CHF", {{kAudNzd, 1.1, 1.1}, {kAudUsd, 0.65, 0.66}, {kUsdChf, 0.90, 0.90}}, 1.1, 1.1, 5,
     0.655 * 0.90 / 1.1},
    {"NoPathStaysInTheQuote", "CHF", {{kAudNzd, 1.1, 1.1}}, 1.1, 1.1, -1, 1.0},
    {"UnpricedPairCountsAsAbsent", "EUR", {{kGbpUsd, 1.25, 1.25}, {kEurUsd, 0, 0}}, 1.25, 1.25, -1, 1.0},
    {"ZeroPipCostIsNaN", "USD", {{kZeroPoint, 1, 1}}, 1, 1, 0, kNaN},
    {"OwnMidOfZeroIsNaN", "USD", {{kUsdJpy, 0, 0}}, 0, 0, 1, kNaN},
};

class PipCostPaths : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PipCostPaths, ConvertsAlongTheFirstPricedPath)
{
    const PathCase &c = GetParam();
    const Ref<PricedTables> tables = makeRef<PricedTables>(c.base);
    for (const Quote &q : c.quotes)
        tables->addInstrument(q.spec, q.bid, q.ask);
    const Ref<TablesTradeDesk> desk = makeRef<TablesTradeDesk>(tables.get());
    const Ref<ZTGPipCostCalculator> calculator = makeRef<ZTGPipCostCalculator>(desk.get());
    const Ref<AccountRow> account = makeAccount("A1");
    const InstrumentSpec &spec = c.quotes.front().spec;

    // calcPipCost is handed the instrument's values and reports the route, while getPipCost finds
    // the instrument by name and gives only the number.
    const auto fields = calculator->calcPipCost(*account, spec.name, spec.multiplier, spec.pointSize,
                                                spec.contractCurrency, c.price1, c.price2);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->conversionMode, c.mode);
    const double pipCost = calculator->getPipCost(account.get(), spec.name, c.price1, c.price2);
    // NaN compares unequal to everything, itself included, so EXPECT_NEAR could not check these
    // rows.
    if (std::isnan(c.pipCost)) {
        EXPECT_TRUE(std::isnan(pipCost)) << pipCost;
    } else {
        EXPECT_NEAR(pipCost, c.pipCost, 1e-12);
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, PipCostPaths, ::testing::ValuesIn(kPaths),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PipCostCalculator, MissingPiecesGiveNaN)
{
    const Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    tables->addInstrument(kEurUsd, 1.1, 1.1);
    const Ref<TablesTradeDesk> desk = makeRef<TablesTradeDesk>(tables.get());
    const Ref<ZTGPipCostCalculator> calculator = makeRef<ZTGPipCostCalculator>(desk.get());
    const Ref<ZTGPipCostCalculator> deskless = makeRef<ZTGPipCostCalculator>(nullptr);
    const Ref<AccountRow> account = makeAccount("A1");

    EXPECT_TRUE(std::isnan(calculator->getPipCost(nullptr, "EUR/USD", 1, 1)));
    EXPECT_TRUE(std::isnan(calculator->getPipCost(account.get(), nullptr, 1, 1)));
    EXPECT_TRUE(std::isnan(calculator->getPipCost(account.get(), "GBP/USD", 1, 1)));
    EXPECT_TRUE(std::isnan(deskless->getPipCost(account.get(), "EUR/USD", 1, 1)));
    // Only the instruments table gets this row, so the name can be found but there is no quote
    // behind it.
    auto unquoted = std::make_unique<InstrumentInfo>();
    unquoted->OfferID = "77";
    unquoted->Instr = "NZD/USD";
    tables->instruments->update(std::move(unquoted));
    EXPECT_TRUE(std::isnan(calculator->getPipCost(account.get(), "NZD/USD", 1, 1))); // no offer row
    EXPECT_DOUBLE_EQ(calculator->getPipCost(account.get(), "EUR/USD", 1, 1), 1.0);
}

TEST(PipCostCalculator, ForexUnitsAreTheLargerOfAccountAndInstrument)
{
    const Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    tables->addInstrument({"1", "EUR/USD", 1, 1000}, 1.1, 1.1);
    const Ref<TablesTradeDesk> desk = makeRef<TablesTradeDesk>(tables.get());
    const Ref<ZTGPipCostCalculator> calculator = makeRef<ZTGPipCostCalculator>(desk.get());
    EXPECT_DOUBLE_EQ(calculator->getPipCost(makeAccount("A1", 10000).get(), "EUR/USD", 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(calculator->getPipCost(makeAccount("A2", 100).get(), "EUR/USD", 1, 1), 0.1);
}

TEST(CurrencyPairs, SplitAndJoin)
{
    const InstrumentCurrencies pair = splitSymbol("EUR/USD", "JPY");
    EXPECT_EQ(pair.base, "EUR");
    EXPECT_EQ(pair.quote, "USD");
    // Without a slash the whole symbol becomes the base, and the second argument supplies the
    // quote.
    const InstrumentCurrencies cfd = splitSymbol("US30", "USD");
    EXPECT_EQ(cfd.base, "US30");
    EXPECT_EQ(cfd.quote, "USD");
    // A first part of 32 characters is too long and comes back empty, yet the quote after the
    // slash is still read.
    const InstrumentCurrencies longName = splitSymbol(std::string(32, 'X').append("/USD").c_str(), "USD");
    EXPECT_EQ(longName.base, "");
    EXPECT_EQ(longName.quote, "USD");
    EXPECT_EQ(splitSymbol(nullptr, nullptr).quote, "");

    EXPECT_EQ(makePairSymbol("EUR", "USD"), "EUR/USD");
    EXPECT_EQ(makePairSymbol("", "USD"), "USD");
    EXPECT_EQ(makePairSymbol("EUR", ""), "EUR");
    EXPECT_EQ(makePairSymbol("", ""), "");

    EXPECT_TRUE(sameCurrency("USD", "USDX"));
    EXPECT_FALSE(sameCurrency("USD", "US"));
}

TEST(PipCostCalculator, LongNameWithContractCurrencyOfTheBaseNeedsNoConversion)
{
    const std::string name = std::string(32, 'X');
    const Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    // The name has no slash, so USD comes from the contract currency. That is also the base
    // currency, which gives mode 0 and an unconverted 10 * 0.01 = 0.1.
    tables->addInstrument({"1", name.c_str(), 2, 1, 0.01, "USD", 10}, 5, 5);
    const Ref<TablesTradeDesk> desk = makeRef<TablesTradeDesk>(tables.get());
    const Ref<ZTGPipCostCalculator> calculator = makeRef<ZTGPipCostCalculator>(desk.get());
    const auto fields = calculator->calcPipCost(*makeAccount("A1"), name.c_str(), 10, 0.01, "USD", 5, 5);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->conversionMode, 0);
    EXPECT_DOUBLE_EQ(fields->pipCost, 0.1);
}

TEST(InstrumentInfoProvider, AnswersStoredValuesAndMinusOneOrZeroWhenMissing)
{
    const Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    tables->addInstrument({"1", "US30", 4, 0, 1.0, "USD", 100}, 1, 1);
    const Ref<TablesTradeDesk> desk = makeRef<TablesTradeDesk>(tables.get());
    const Ref<IZTGInstrumentInfoProvider> info = createInstrumentInfoProvider(desk.get());
    ASSERT_TRUE(info);
    // 0 is a stored value here, which is why a missing instrument answers -1 for its unit size;
    // for the type, missing is 0.
    EXPECT_EQ(info->getBaseUnitSize("US30"), 0);
    EXPECT_EQ(info->getInstrumentType("US30"), 4);
    EXPECT_EQ(info->getBaseUnitSize("EUR/USD"), -1);
    EXPECT_EQ(info->getInstrumentType("EUR/USD"), 0);
    EXPECT_EQ(info->getBaseUnitSize(nullptr), -1);
    EXPECT_EQ(info->getReservedValue(), 0);
    EXPECT_EQ(makeRef<ZTGInstrumentInfoProvider>(nullptr)->getBaseUnitSize("US30"), -1);
}

TEST(SessionCalculators, APipCostCalculatorOnlyWhenTheLoginKeepsItsTables)
{
    const Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    const Ref<TablesTradeDesk> desk = makeRef<TablesTradeDesk>(tables.get());
    EXPECT_TRUE(createPipCostCalculator(desk.get(), Yes));
    EXPECT_FALSE(createPipCostCalculator(desk.get(), No));
    // Without a desk the create function gives no calculator, whereas one constructed directly on
    // a null desk exists and answers NaN.
    EXPECT_FALSE(createPipCostCalculator(nullptr, Yes));
    EXPECT_FALSE(createInstrumentInfoProvider(nullptr));
}

} // namespace
} // namespace ztg::testing
