/*
 * Checks when a request counts as timed out, the calendar arithmetic behind that, and the keeping
 * of the last server time. Times come in as day numbers with a fraction for the time of day, while
 * limits and elapsed times are whole milliseconds. A time-out is first stamped with its limit and
 * send time; each isExpired call then brings in a server time, and getElapsedMs reports what those
 * calls worked out, so it is read after them. The provider tests feed server times through a fake
 * reader instead of real responses.
 */
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/NullResponseReaderFactory.h"
#include "protocols/requests/RequestTimeout.h"
#include "session/ServerTimeProvider.h"
#include "protocols/requests/SystemTimeToMilliseconds.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

// One millisecond as a fraction of a day, the unit of the time values used here.
constexpr double kMillisecond = 1.0 / 86400000.0;
constexpr double kSentAt = 45350.75;      // 2024-02-28 18:00:00
constexpr uint64_t kDayMs = 86400000;

SYSTEMTIME at(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0, uint16_t minute = 0,
              uint16_t second = 0, uint16_t ms = 0, uint16_t dayOfWeek = 0)
{
    // The weekday sits between month and day in SYSTEMTIME, but is the last parameter here so that
    // tests can leave it out. It stays 0 whatever the date, as the conversion does not compare it
    // with the date.
    return SYSTEMTIME{year, month, dayOfWeek, day, hour, minute, second, ms};
}

uint64_t millisecondsOf(const SYSTEMTIME &time)
{
    uint64_t out = 0;
    EXPECT_TRUE(systemTimeToMilliseconds(time, out));
    return out;
}

TEST(RequestTimeout, ANewRequestHasNoTimeoutAndNeverExpires)
{
    Ref<CommandRequest> request = makeRef<CommandRequest>("1", 34);
    EXPECT_EQ(request->timeout().getTimeoutMs(), UINT64_MAX);
    EXPECT_EQ(request->timeout().getElapsedMs(), 0u);
    EXPECT_EQ(request->timeout().getSentAt(), 0.0);
    EXPECT_FALSE(request->timeout().isExpired(kSentAt + 1000));
}

TEST(RequestTimeout, NothingIsComputedWithoutTimeoutSendTimeOrServerTime)
{
    struct Case { const char *what; uint64_t timeoutMs; double sentAt; double serverTime; };
    // In each row the other values alone would make the request expire or count time, so the one
    // missing value has to stop the calculation. A time of 0.0 stands for an unknown time.
    const Case cases[] = {
        {"no time-out", RequestTimeout::kNoTimeout, kSentAt, kSentAt + 10},
        {"sent before any server time", 1000, 0.0, kSentAt + 10},
        {"no server time", 1000, kSentAt, 0.0},
    };
    for (const Case &c : cases) {
        RequestTimeout timeout;
        timeout.stamp(c.timeoutMs, c.sentAt);
        EXPECT_FALSE(timeout.isExpired(c.serverTime)) << c.what;
        EXPECT_EQ(timeout.getElapsedMs(), 0u) << c.what;
    }
}

TEST(RequestTimeout, ExpiresWhenTheElapsedServerTimeReachesTheTimeout)
{
    RequestTimeout timeout;
    timeout.stamp(1000, kSentAt);
    // The limit is inclusive: 999 of 1000 ms is still waiting, exactly 1000 ms has expired. The
    // sums are inexact as doubles, so a conversion that lost a millisecond to rounding would fail
    // here.
    EXPECT_FALSE(timeout.isExpired(kSentAt + 999 * kMillisecond));
    EXPECT_EQ(timeout.getElapsedMs(), 999u);
    EXPECT_TRUE(timeout.isExpired(kSentAt + 1000 * kMillisecond));
    EXPECT_EQ(timeout.getElapsedMs(), 1000u);
}

TEST(RequestTimeout, ADayAcrossTheLeapDayIsExactlyADay)
{
    // One day after the first time is 29 February 18:00, and one day after the second is 1 March
    // 12:00, so the span is tested both into and out of the leap day.
    for (double sentAt : {kSentAt, 45351.5 /* 2024-02-29 12:00 */}) {
        RequestTimeout timeout;
        timeout.stamp(kDayMs, sentAt);
        EXPECT_FALSE(timeout.isExpired(sentAt + 1 - kMillisecond)) << sentAt;
        EXPECT_TRUE(timeout.isExpired(sentAt + 1)) << sentAt;
        EXPECT_EQ(timeout.getElapsedMs(), kDayMs) << sentAt;
    }
}

TEST(RequestTimeout, AnExpiredRequestStaysExpired)
{
    RequestTimeout timeout;
    timeout.stamp(1000, kSentAt);
    ASSERT_TRUE(timeout.isExpired(kSentAt + 5000 * kMillisecond));
    // Expiry is final: neither an earlier server time nor an unknown one takes it back, and the
    // elapsed time stays at 5000 instead of dropping to 10.
    EXPECT_TRUE(timeout.isExpired(kSentAt + 10 * kMillisecond));
    EXPECT_TRUE(timeout.isExpired(0.0));
    EXPECT_EQ(timeout.getElapsedMs(), 5000u);
}

TEST(RequestTimeout, AServerTimeBeforeTheSendTimeIsNoElapsedTime)
{
    RequestTimeout timeout;
    timeout.stamp(1000, kSentAt);
    // The milliseconds are unsigned, so subtracting the later send time from this earlier time
    // would wrap to a huge value and expire the request at once. The result must be 0, and a later
    // valid time must still count.
    EXPECT_FALSE(timeout.isExpired(kSentAt - 1));
    EXPECT_EQ(timeout.getElapsedMs(), 0u);
    EXPECT_TRUE(timeout.isExpired(kSentAt + 1));
}

TEST(RequestTimeout, AServerTimeOutsideTheCountableYearsChangesNothing)
{
    RequestTimeout timeout;
    timeout.stamp(1000, kSentAt);
    EXPECT_FALSE(timeout.isExpired(-110000.0)); // in 1598, before the count begins
    EXPECT_FALSE(timeout.isExpired(1e300));     // no calendar date at all
    EXPECT_EQ(timeout.getElapsedMs(), 0u);
}

TEST(SystemTimeToMilliseconds, CountsFromTheFirstOf1601)
{
    EXPECT_EQ(millisecondsOf(at(1601, 1, 1)), 0u);
    // One day plus 1 h, 2 min, 3 s and 4 ms: 3600000 + 120000 + 3000 + 4 = 3723004.
    EXPECT_EQ(millisecondsOf(at(1601, 1, 2, 1, 2, 3, 4)), kDayMs + 3723004u);
    EXPECT_EQ(millisecondsOf(at(2024, 3, 1)) - millisecondsOf(at(2024, 2, 28)), 2 * kDayMs);
    // 2000 is divisible by 400 and has a 29 February, so two days lie between these dates; 1900 is
    // divisible only by 100 and has none, so there it is one day.
    EXPECT_EQ(millisecondsOf(at(2000, 3, 1)) - millisecondsOf(at(2000, 2, 28)), 2 * kDayMs);
    EXPECT_EQ(millisecondsOf(at(1900, 3, 1)) - millisecondsOf(at(1900, 2, 28)), kDayMs);
    EXPECT_EQ(millisecondsOf(at(2025, 1, 1)) - millisecondsOf(at(2024, 1, 1)), 366 * kDayMs);
    // The day is not compared with the month's length.
    EXPECT_EQ(millisecondsOf(at(2024, 3, 0)), millisecondsOf(at(2024, 2, 29)));
    // Surplus days run on into the next month: February 2023 has 28 days, so day 31 is 3 March. In
    // the same way day 0 of March is the last day of February.
    EXPECT_EQ(millisecondsOf(at(2023, 2, 31)), millisecondsOf(at(2023, 3, 3)));
    // The last millisecond that is accepted, with the highest weekday, 6. One more would complete
    // the day.
    EXPECT_EQ(millisecondsOf(at(30827, 12, 31, 23, 59, 59, 999, 6)) + 1 - millisecondsOf(at(30827, 12, 31)), kDayMs);
}

TEST(SystemTimeToMilliseconds, RefusesFieldsOutOfRange)
{
    // Values just past a limit of a single field, among them the years 1600 and 30828 on either
    // side of the range. Day 0 is accepted elsewhere, but in January 1601 it would lie before the
    // count begins.
    const SYSTEMTIME refused[] = {
        at(2024, 13, 1), at(2024, 0, 1), at(1600, 12, 31), at(30828, 1, 1), at(2024, 1, 32),
        at(2024, 1, 1, 24), at(2024, 1, 1, 0, 60), at(2024, 1, 1, 0, 0, 60), at(2024, 1, 1, 0, 0, 0, 1000),
        at(2024, 1, 1, 0, 0, 0, 0, 7), at(1601, 1, 0),
    };
    for (const SYSTEMTIME &time : refused) {
        // A value no call would leave by chance, to show that a refusal does not touch the output.
        uint64_t out = 7;
        EXPECT_FALSE(systemTimeToMilliseconds(time, out))
            << time.wYear << "-" << time.wMonth << "-" << time.wDay << " " << time.wHour << ":" << time.wMinute
            << ":" << time.wSecond << "." << time.wMilliseconds << " dow " << time.wDayOfWeek;
        EXPECT_EQ(out, 7u);
    }
}

class FakeReaderFactory final : public NullResponseReaderFactory
{
public:
    bool getServerTime(IZTGResponse *, double *serverTime) override
    {
        // Zero stands for a response that carries no server time; the caller's variable is then
        // left alone.
        if (next == 0.0)
            return false;
        *serverTime = next;
        return true;
    }
    double next = 0.0;
};

TEST(ServerTimeProvider, KeepsTheLastServerTimeTheFactoryReads)
{
    Ref<FakeReaderFactory> factory = makeRef<FakeReaderFactory>();
    {
        ServerTimeProvider provider(factory.get());
        EXPECT_EQ(provider.getResponseReaderFactory(), factory.get());
        EXPECT_EQ(provider.getServerTime(), 0.0);
        factory->next = kSentAt;
        // The fake never looks at the response, so null will do here.
        EXPECT_TRUE(provider.onResponse(nullptr, nullptr));
        factory->next = 0.0;
        // A response without a time reports false but must not wipe out the time read before.
        EXPECT_FALSE(provider.onResponse(nullptr, nullptr));
        EXPECT_EQ(provider.getServerTime(), kSentAt);
        EXPECT_EQ(factory->addRef(), 3); // ours, the provider's, this one
        factory->release();
    }
    EXPECT_EQ(factory->addRef(), 2); // the provider gave its reference back
    factory->release();

    // A provider may be made without a factory: it then reads nothing and its server time stays
    // 0.0.
    ServerTimeProvider withoutFactory(nullptr);
    EXPECT_FALSE(withoutFactory.onResponse(nullptr, nullptr));
    EXPECT_EQ(withoutFactory.getServerTime(), 0.0);
}

} // namespace
} // namespace ztg
