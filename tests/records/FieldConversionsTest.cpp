#include "records/parsers/FieldConversions.h"

#include "platform/CLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ztg {
namespace {

// Whatever the text, a number field reads as the C library reads it in the "C" locale:
// the quick reading of plain decimals must not change a single value.
TEST(FieldConversions, NumbersReadAsTheCLibraryReadsThem)
{
    const char *const texts[] = {
        "1.09020", "0", "-0", "-0.0", "007.50", ".5", "5.", "-.25", "1e5", "1E-3", "2.5e+2", "0.1", "0.7", "1.1",
        "123456789012345", "1234567890123456", "0.000000000000001", "0.00000000000000000000001", "99999.99999",
        "0.123456789012345", "9007199254740993", "1.000000000000000", "-131.9876", "12345678901234.5",
        "1234567890123.456", "-0.000000000000001", "18446744073709551617", "0.18446744073709551617",
        "123456789012345678901234567890", "0.1", "0.30000000000000004", "4.9e-324", "1e-400", "1e400", "-1e400",
        // Malformed or not plain: the leading part counts, as it does for strtod.
        "", " 1.5", "\t2", "+2", "0x1A", "1.5abc", "1,5", "abc", "-", ".", "-.", "e5", "1e", "1e+", "--1",
        "inf", "-infinity", "nan", "1.5 ", "1.2.3"};
    for (const char *text : texts) {
        const double expected = platform::textToDouble(text);
        const double read = fieldToNumber(text);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(read)) << '"' << text << '"';
            continue;
        }
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << '"' << text << "\" " << read << " " << expected;
    }
    EXPECT_EQ(fieldToNumber(nullptr), 0.0);
}

} // namespace
} // namespace ztg
