#include "tables/processors/ConversionDependants.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ztg {
namespace {

constexpr int kPipCostNoPath = -1;
constexpr int kPipCostOwnPrice = 1;
constexpr int kPipCostBasePair = 3;

std::unique_ptr<OfferData> offer(const char *id, const char *instrument, const char *contractCurrency, int mode)
{
    auto data = std::make_unique<OfferData>();
    data->OfferID = id;
    data->Instrument = instrument;
    data->ContractCurrency = contractCurrency;
    data->PipCostMode = mode;
    return data;
}

using Ids = std::vector<std::string>;

// A pair's key is looked up in either order, also when it is longer than a short text;
// the changed offer itself is never its own candidate.
TEST(ConversionDependants, CandidatesOfAPairInEitherOrderWhateverItsLength)
{
    ConversionDependants dependants;
    const std::string longName = "AN_INDEX_OF_TWENTY_SIX_CHARS";
    dependants.track(*offer("7", longName.c_str(), "EUR", kPipCostBasePair), "USD"); // LONG/USD
    dependants.track(*offer("8", "GBP/CHF", "CHF", kPipCostBasePair), "USD");         // GBP/USD
    dependants.track(*offer("9", "EUR/USD", "USD", kPipCostOwnPrice), "USD");         // files no pair

    EXPECT_EQ(dependants.candidatesFor({longName, "USD"}, "USD", "1"), Ids{"7"});
    EXPECT_EQ(dependants.candidatesFor({"USD", longName}, "USD", "1"), Ids{"7"});
    EXPECT_EQ(dependants.candidatesFor({"USD", "GBP"}, "USD", "1"), Ids{"8"});
    EXPECT_EQ(dependants.candidatesFor({"GBP", "USD"}, "USD", "8"), Ids{});
    EXPECT_EQ(dependants.candidatesFor({"EUR", "USD"}, "USD", "1"), Ids{});
}

// Offers without a path are candidates of every pair, also while no offer is filed under
// a pair; an offer filed under another base currency makes every offer one (none).
TEST(ConversionDependants, PathlessOffersAndAnotherBaseCurrency)
{
    ConversionDependants dependants;
    dependants.track(*offer("3", "SEK/NOK", "NOK", kPipCostNoPath), "USD");
    EXPECT_EQ(dependants.candidatesFor({"EUR", "USD"}, "USD", "1"), Ids{"3"});
    EXPECT_EQ(dependants.candidatesFor({"EUR", "USD"}, "EUR", "1"), std::nullopt);

    dependants.track(*offer("4", "GBP/CHF", "CHF", kPipCostBasePair), "EUR");
    EXPECT_EQ(dependants.candidatesFor({"EUR", "USD"}, "USD", "1"), std::nullopt);
    dependants.forget("4");
    EXPECT_EQ(dependants.candidatesFor({"EUR", "USD"}, "USD", "1"), Ids{"3"});
}

} // namespace
} // namespace ztg
