// Host threads ask one checker for codes at once while its answers are being kept.
#include "ZTGTypes.h"
#include "calculators/permissions/PermissionChecker.h"
#include "records/properties/SystemProperties.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

TEST(PermissionCheckerConcurrency, ThreadsAskingAtOnceGetThePropertiesAnswers)
{
    constexpr int kCodes = 200;
    std::string resultSet = "h\n";
    for (int code = 0; code < kCodes; code += 2)
        resultSet.append("TP_").append(std::to_string(code)).append(";Y;\n");
    const auto properties = makeRef<SystemProperties>();
    properties->loadResultSet(resultSet.c_str());
    const auto checker = makeRef<PermissionChecker>(properties, UserTrader);

    // Even codes have a "Y" property; of the odd ones only 171 is allowed while absent.
    const auto expected = [](int code) { return code % 2 == 0 || code == 171; };
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < kCodes; ++i) {
                    const int code = (i * 7 + t * 13) % kCodes;
                    if (checker->getPropertyPermission(code) != expected(code))
                        ++wrong;
                }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace ztg
