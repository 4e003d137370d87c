#include "common/Ref.h"
#include "common/TimeConverter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace ztg {
namespace {

// A new login replaces the server zone while host threads convert with it: every result
// is the conversion of one of the two names, never of a torn one.
TEST(TimeConverterConcurrency, ServerZoneCanBeReplacedWhileOtherThreadsConvert)
{
    Ref<TimeConverter> converter = makeRef<TimeConverter>();
    converter->setServerTimeZone("Asia/Tokyo");
    constexpr double kDate = 44931.5;
    const double tokyo = kDate - 9.0 / 24, kolkata = kDate - 5.5 / 24;
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const double utc = converter->convert(kDate, Server, UTC);
                EXPECT_TRUE(std::fabs(utc - tokyo) < 1e-6 || std::fabs(utc - kolkata) < 1e-6) << utc;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        converter->setServerTimeZone(i % 2 ? "Asia/Tokyo" : "Asia/Kolkata");
    done = true;
    for (std::thread &reader : readers)
        reader.join();
}

} // namespace
} // namespace ztg
