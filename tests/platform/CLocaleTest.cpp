#include "platform/CLocale.h"

#include <gtest/gtest.h>

#include <clocale>

namespace ztg::platform {
namespace {

TEST(CLocale, DecimalTextAlwaysUsesThePoint)
{
    createCLocale();
    // A host locale with a decimal comma does not change how the library reads numbers.
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char *end = nullptr;
    EXPECT_DOUBLE_EQ(textToDouble("1.25x", &end), 1.25);
    EXPECT_STREQ(end, "x");
    std::setlocale(LC_NUMERIC, "C");
    freeCLocale();
    EXPECT_FALSE(cLocaleCreated());
    if (!commaLocale)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed: checked in the C locale only";
}

} // namespace
} // namespace ztg::platform
