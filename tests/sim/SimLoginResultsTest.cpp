// The simulated server's login results made from its data: the system properties with
// an account's overrides, and rows at their layouts' full width.
#include "SimData.h"
#include "SimLoginResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ztg::sim {
namespace {

// Counts the fields of the line after the header by their semicolons, since each field of a row
// ends with one: "BASE_TIME_ZONE;Europe/Berlin;" has 2. A text without a line break makes npos + 1
// wrap to 0, so its header would be counted instead.
int fieldsOfFirstRow(const std::string &text)
{
    const std::size_t start = text.find('\n') + 1;
    const std::string row = text.substr(start, text.find('\n', start) - start);
    return static_cast<int>(std::count(row.begin(), row.end(), ';'));
}

TEST(SimLoginResults, SystemPropertiesOfTheFileWithTheAccountsOverrides)
{
    const SimData data = SimData::parse("[server]\n"
                                        "system_property.BASE_TIME_ZONE = Europe/Berlin\n"
                                        "system_property.QUERYDEPTH_h4 = 500\n"
                                        "[account demo]\n"
                                        "property.QUERYDEPTH_h4 = 1000\n"
                                        "property.FORCE_PASSWORD_CHANGE = Y\n"
                                        "[instrument EUR/USD]\nid = 1\n"
                                        "[offer 1]\ninstrument = EUR/USD\nbid = 1.1\nask = 1.2\n");
    EXPECT_EQ(loginResultText(data, nullptr, "3"),
              "0;PROPERTIES;\nBASE_TIME_ZONE;Europe/Berlin;\nQUERYDEPTH_h4;500;\n");
    // An override takes the place of the server's value, here 1000 for 500, without moving the
    // row. A property that just the account has follows after the server's own.
    EXPECT_EQ(loginResultText(data, &data.accounts.at("demo"), "3"),
              "0;PROPERTIES;\nBASE_TIME_ZONE;Europe/Berlin;\nQUERYDEPTH_h4;1000;\nFORCE_PASSWORD_CHANGE;Y;\n");
    EXPECT_EQ(fieldsOfFirstRow(*loginResultText(data, nullptr, "139")), 48);
    EXPECT_EQ(fieldsOfFirstRow(*loginResultText(data, nullptr, "9")), 18);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix check.
    EXPECT_EQ(loginResultText(data, nullptr, "9")->rfind("0;OFFER;\n1;", 0), 0u) << "OfferID of the instrument";
    EXPECT_EQ(fieldsOfFirstRow(*loginResultText(data, &data.accounts.at("demo"), "5")), 56);
    EXPECT_FALSE(loginResultText(data, nullptr, "7"));
}

TEST(SimLoginResults, DataWithTextsOfItsOwnSendsOnlyThose)
{
    SimData data;
    data.extraLoginData = {{"3", "own"}};
    EXPECT_EQ(loginResultText(data, nullptr, "3"), "own");
    // The test above gets a row for 139, but once extraLoginData has an entry, codes missing from
    // it get no result.
    EXPECT_FALSE(loginResultText(data, nullptr, "139"));
}

} // namespace
} // namespace ztg::sim
