/*
 * Refiles one offer under two currency pairs in turn on a second thread while the main thread
 * looks up the candidates of both pairs. Once the threads are joined, a last filing and a removal
 * check on one thread that no entry is left under the old pair.
 */
#include "tables/processors/ConversionDependants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

constexpr int kPipCostQuotePair = 2;
constexpr int kPipCostBasePair = 3;

std::unique_ptr<OfferData> offer(const char *id, const char *instrument, int mode)
{
    auto data = std::make_unique<OfferData>();
    data->OfferID = id;
    data->Instrument = instrument;
    data->PipCostMode = mode;
    return data;
}

bool holds(const std::vector<std::string> &ids, const char *id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The writer looks up while another thread recalculates an offer (as the trades table's
// calculation may): no race, and the offer ends filed under its last path alone.
TEST(ConversionDependantsConcurrency, FilingWhileLookingUpEndsUnderTheLastPath)
{
    ConversionDependants dependants;
    const auto viaQuote = offer("12", "GBP/JPY", kPipCostQuotePair); // JPY/USD
    const auto viaBase = offer("12", "GBP/JPY", kPipCostBasePair);   // GBP/USD
    dependants.track(*viaQuote, "USD");
    std::atomic<bool> stop{false};
    std::thread recalculating([&] {
        // Each pass moves offer 12 between the JPY and GBP pairs, as the odd and even modes
        // differ.
        for (int i = 0; i < 20000; ++i)
            dependants.track(i % 2 ? *viaQuote : *viaBase, "USD");
        stop = true;
    });
    int lookups = 0;
    while (!stop) {
        const auto jpy = dependants.candidatesFor({"USD", "JPY"}, "USD", "1");
        const auto gbp = dependants.candidatesFor({"GBP", "USD"}, "USD", "1");
        // Which list holds the offer depends on timing, so only the presence of a list is checked.
        // A lookup gives none when an offer is filed under another base currency, and here USD is
        // used throughout.
        ASSERT_TRUE(jpy && gbp);
        ++lookups;
    }
    recalculating.join();
    EXPECT_GT(lookups, 0);
    // Files the offer once more, so the checks below do not depend on which path the loop ended
    // with.
    dependants.track(*viaQuote, "USD");
    EXPECT_TRUE(holds(*dependants.candidatesFor({"USD", "JPY"}, "USD", "1"), "12"));
    EXPECT_FALSE(holds(*dependants.candidatesFor({"GBP", "USD"}, "USD", "1"), "12"));
    dependants.forget("12");
    EXPECT_TRUE(dependants.candidatesFor({"USD", "JPY"}, "USD", "1")->empty());
}

} // namespace
} // namespace ztg
