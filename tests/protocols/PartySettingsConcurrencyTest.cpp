/*
 * One thread switches the process-wide firm identifier between a short and a long text while four
 * others keep building party blocks, and every block that is not one of three whole texts is
 * counted as torn. The count must end at zero.
 */
#include "protocols/orders/PartyLiaison.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

TEST(PartySettingsConcurrency, BlocksBuiltWhileTheFirmIdentifierChangesNameOneWholeIdentifier)
{
    constexpr int kBuilders = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    threads.emplace_back([] {
        for (int i = 0; i < kRounds; ++i)
            PartyLiaison::setFirmPartyId(i % 2 ? "first.example" : "second.example.with.a.longer.name");
    });
    for (int t = 0; t < kBuilders; ++t) {
        threads.emplace_back([&torn] {
            const PartyLiaison liaison("Korvane");
            for (int i = 0; i < kRounds; ++i) {
                // The third text, with firm.test, is accepted because a builder can run before the
                // writer's first change.
                const std::string block = liaison.buildParties("v");
                if (block != "[first.example,C,13,Korvane,4,v]" && block != "[firm.test,C,13,Korvane,4,v]" &&
                    block != "[second.example.with.a.longer.name,C,13,Korvane,4,v]")
                    ++torn;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(torn, 0);
    // The identifier is static, so the default goes back in for later tests.
    PartyLiaison::setFirmPartyId(PartyLiaison::kDefaultFirmPartyId);
}

} // namespace
} // namespace ztg
