// The report address: where the token or session id goes, the separators, the escaping
// of the host's texts, the dates and the defaults.
#include "session/ReportUrl.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

ReportUrlParts parts(std::string base)
{
    // Language, output format and both dates stay unset here, so the tests see their defaults. The
    // fixed nowMs of 42 makes the un parameter predictable.
    ReportUrlParts p;
    p.baseUrl = std::move(base);
    p.connectionName = "Demo";
    p.accountId = "A1";
    p.nowMs = 42;
    return p;
}

// What follows the token or session id when only the values from parts are set: html, so and now
// are the defaults, and no lc parameter appears without a language.
constexpr const char *kTail = "&cn=Demo&un=42&outFormat=html&account=A1&from=so&till=now"
                              "&report_name=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT";

TEST(ReportUrlTest, TokenAndSessionIdFollowTheBaseWithOneSeparator)
{
    struct Case
    {
        const char *base;
        std::optional<std::string> token;
        const char *expectedStart;
    };
    // A base without a question mark gets one, a base that ends in ? or & gets nothing more, and
    // any other query gets an &. Without a token the session id is written as S, after "?&".
    const Case cases[] = {
        {"http://r/st", std::string("T1"), "http://r/st?token=T1"},
        {"http://r/st?", std::string("T1"), "http://r/st?token=T1"},
        {"http://r/st?v=2", std::string("T1"), "http://r/st?v=2&token=T1"},
        {"http://r/st?v=2&", std::string("T1"), "http://r/st?v=2&token=T1"},
        {"http://r/st", std::nullopt, "http://r/st?&S=S9"},
    };
    for (const Case &c : cases) {
        ReportUrlParts p = parts(c.base);
        p.token = c.token;
        p.sessionId = "S9";
        EXPECT_EQ(buildReportUrl(p), std::string(c.expectedStart) + kTail) << c.base;
    }
}

TEST(ReportUrlTest, HostTextsAreEscapedAndDatesWrittenMonthFirst)
{
    ReportUrlParts p = parts("http://r/st?");
    p.token = "T";
    // Unescaped, the & and = in this account would start a parameter of their own; they must come
    // out as %26 and %3D, and the space as %20.
    p.accountId = "A 1&x=y";
    p.language = "en-US";
    p.outputFormat = "p/f";
    p.from = 45358.75; // 2024-03-07 18:00
    p.till = 45000.0;  // 2023-03-15
    EXPECT_EQ(buildReportUrl(p), "http://r/st?token=T&cn=Demo&lc=en-US&un=42&outFormat=p%2Ff&account=A%201%26x%3Dy"
                                 "&from=3/7/2024&till=3/15/2023&report_name=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT");
    // Day 0 is 30 December 1899, so day 2 is the first of January 1900. A number beyond the
    // calendar gives an empty text.
    EXPECT_EQ(reportDateText(2.0), "1/1/1900");
    EXPECT_EQ(reportDateText(1e9), "");
}

} // namespace
} // namespace ztg
