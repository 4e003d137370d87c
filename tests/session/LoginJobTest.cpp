// The login job's server-version check and PIN option.
#include "session/LoginJob.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

TEST(LoginJobTest, ServerVersionIsComparedNumberByNumber)
{
    struct Case
    {
        const char *version;
        bool accepted;
    };
    // The newest version accepted is 1.6.5. 1.6.10 must be refused because 10 is above 5 as a
    // number, though it sorts lower as text. A fourth number does not make 1.6.5 newer, and a
    // number too large for 32 bits must still count as newer.
    const Case cases[] = {
        {"1.6.5", true},   {"1.5.9", true},   {"1.6.4", true},   {"0.99.99", true}, {"1.6", true},
        {"1", true},       {"", true},        {"beta", true},    {"1.6.10", false}, {"1.10.0", false},
        {"1.7", false},    {"2.0.0", false},  {"1.6.6", false},  {"1.6.5.1", true}, {"99999999999.0.0", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkServerVersion(c.version), c.accepted) << c.version;
}

TEST(LoginJobTest, PinIsAppendedAsItsOwnOption)
{
    std::string options = "EXTRA=3,139,9,5;TokenKeyRequired=true";
    appendPinToSessionID("1234", options);
    EXPECT_EQ(options, "EXTRA=3,139,9,5;TokenKeyRequired=true;PIN=1234");

    // With no option before it, the PIN gets no leading semicolon.
    std::string none;
    appendPinToSessionID("7", none);
    EXPECT_EQ(none, "PIN=7");
}

} // namespace
} // namespace ztg
