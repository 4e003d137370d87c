/*
 * Pins the exact texts the message formatters return, including how they treat wide numbers,
 * percent signs, null and overlong arguments.
 */
#include "common/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

TEST(MessageCatalogue, FillsPlaceholdersInOrder)
{
    EXPECT_EQ(formatRequiredParameter("OfferID"), "The required parameter 'OfferID' must be specified");
    EXPECT_EQ(formatRequestTimeout(30000, 30015, "77"),
              "Timeout (30000 ms) was elapsed (30015 ms) for request ID = '77'.");
    EXPECT_EQ(formatEitherOrBoth("RateStop", "PegTypeStop", "PegOffsetStop"),
              "Either 'RateStop' or both 'PegTypeStop' and 'PegOffsetStop' must be specified.");
    // The inner temporary string lives until the full expression ends, so its c_str() stays valid
    // during the outer call.
    EXPECT_EQ(formatCommandNotAllowedForUser(formatUserCustomer().c_str()),
              "This command is not allowed for 'UserCustomer' kind of user.");
}

TEST(MessageCatalogue, TimeoutPrintsLow32BitsOfItsNumbers)
{
    // 4294967296 is 2 to the power 32, whose low 32 bits are zero; -1 keeps its sign.
    EXPECT_EQ(formatRequestTimeout(4294967296LL, -1, "x"),
              "Timeout (0 ms) was elapsed (-1 ms) for request ID = 'x'.");
}

TEST(MessageCatalogue, ArgumentsAreNeverFormats)
{
    EXPECT_EQ(formatCommandNotExist("%s%n%d"), "Command '%s%n%d' does not exist.");
    EXPECT_EQ(formatDescription(nullptr), "Description=");
}

TEST(MessageCatalogue, LongResultIsCutAt4095Characters)
{
    const std::string longName(10000, 'x');
    const std::string text = formatDescription(longName.c_str());
    // The limit covers the whole text: 12 characters of prefix leave room for 4083 of the name.
    EXPECT_EQ(text.size(), 4095u);
    EXPECT_EQ(text.substr(0, 12), "Description=");
}

} // namespace
} // namespace ztg
