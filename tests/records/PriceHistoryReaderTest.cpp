/*
 * Checks the reader of price history, which turns lines of semicolon-separated bars into indexed
 * bars. Whatever order the lines arrive in, index 0 is the oldest bar, and each price carries the
 * adjustment of the instrument named in the response. That instrument is looked up through the
 * factory's tables manager, so without the manager or the instrument no reader is made.
 */
#include "ReaderFactoryFixture.h"

#include "IZTGMarketDataReaders.h"
#include "protocols/responses/MarketDataSnapshotResponse.h"

#include <gtest/gtest.h>

#include <vector>

namespace ztg {
namespace {

// After the time come open, close, high and low of the bid, the same four of the ask, and the
// volume. The two bars swap open and close and differ in volume, so a mixed-up column or bar
// shows.
constexpr const char *kOlder = "20240115-10:30:00;1.1;1.2;1.3;1.0;2.1;2.2;2.3;2.0;17";
constexpr const char *kNewer = "20240115-10:31:00;1.2;1.1;1.3;1.0;2.2;2.1;2.3;2.0;5";
// Whole days with the time as a fraction: 10:30 is 10.5 / 24 = 0.4375, and the newer bar is 60 of
// 86400 seconds later.
constexpr double kOlderDate = 45306.4375;
constexpr double kNewerDate = 45306.4375 + 60.0 / 86400;

class PriceHistoryReaderTest : public ::testing::Test, public test::ReaderFactoryFixture
{
protected:
    Ref<IZTGMarketDataSnapshotResponseReader> read(const std::string &bars, const char *symbol = "EUR/USD",
                                                   uint32_t interval = 1)
    {
        // The response's Ref ends with this call, so the reader has to hold on to whatever it
        // still needs.
        const auto response =
            makeRef<MarketDataSnapshotResponse>("R1", bars.c_str(), MarketDataSnapshotResponse::LastMinute{45306.5, 42},
                                                symbol, interval);
        return Ref<IZTGMarketDataSnapshotResponseReader>::adopt(factory->createMarketDataSnapshotReader(response.get()));
    }

    static std::vector<double> datesOf(IZTGMarketDataSnapshotResponseReader &reader)
    {
        std::vector<double> dates;
        for (int i = 0; i < reader.size(); ++i)
            dates.push_back(reader.getDate(i));
        return dates;
    }
};

TEST_F(PriceHistoryReaderTest, BarsComeOldestFirstWhicheverWayTheServerSentThem)
{
    const std::string older = kOlder, newer = kNewer;
    const struct
    {
        const char *name;
        std::string bars;
        std::vector<double> dates;
    } cases[] = {
        {"newest first", newer + "\n" + older, {kOlderDate, kNewerDate}},
        {"oldest first", older + "\n" + newer, {kOlderDate, kNewerDate}},
        {"one bar", newer, {kNewerDate}},
        {"empty line after the bars", newer + "\n" + older + "\n\n", {kOlderDate, kNewerDate}},
        {"empty line before the bars", "\n" + older + "\n" + newer, {kOlderDate, kNewerDate}},
        {"no bars", "", {}},
    };
    for (const auto &c : cases) {
        const auto reader = read(c.bars);
        ASSERT_TRUE(reader) << c.name;
        const std::vector<double> dates = datesOf(*reader);
        ASSERT_EQ(dates.size(), c.dates.size()) << c.name;
        for (std::size_t i = 0; i < dates.size(); ++i)
            EXPECT_NEAR(dates[i], c.dates[i], 1e-9) << c.name << " bar " << i;
    }
}

TEST_F(PriceHistoryReaderTest, EachBarCarriesTheInstrumentsAdjustments)
{
    // The newer bar is sent first, so index 0 must be the older one, with a bid close of 1.2 and
    // volume 17. The bid side gets 0.0002 and the ask side 0.0001.
    const auto reader = read(std::string(kNewer) + "\n" + kOlder);
    ASSERT_EQ(reader->size(), 2);
    EXPECT_TRUE(reader->isBar());
    EXPECT_DOUBLE_EQ(reader->getBid(0), 1.2 + 0.0002);
    EXPECT_DOUBLE_EQ(reader->getBidClose(0), 1.2 + 0.0002);
    EXPECT_DOUBLE_EQ(reader->getBidOpen(0), 1.1 + 0.0002);
    EXPECT_DOUBLE_EQ(reader->getBidHigh(0), 1.3 + 0.0002);
    EXPECT_DOUBLE_EQ(reader->getBidLow(0), 1.0 + 0.0002);
    EXPECT_DOUBLE_EQ(reader->getAsk(0), 2.2 + 0.0001);
    EXPECT_DOUBLE_EQ(reader->getAskOpen(0), 2.1 + 0.0001);
    EXPECT_DOUBLE_EQ(reader->getAskHigh(0), 2.3 + 0.0001);
    EXPECT_DOUBLE_EQ(reader->getAskLow(0), 2.0 + 0.0001);
    EXPECT_EQ(reader->getVolume(0), 17);
    EXPECT_EQ(reader->getVolume(1), 5);
    EXPECT_EQ(reader->getLastMinuteVolume(), 42);
    EXPECT_DOUBLE_EQ(reader->getLastMinute(), 45306.5);
    // The indexes just before the first bar and just after the last.
    for (const int outside : {-1, 2}) {
        EXPECT_EQ(reader->getDate(outside), 0.0);
        EXPECT_EQ(reader->getVolume(outside), 0);
    }

    // Interval 0 means ticks, not bars. The line ends after its first price, so the ask close
    // counts as 0 before the adjustment.
    const auto ticks = read("20240115-10:30:00;1.1", "EUR/USD", 0);
    EXPECT_FALSE(ticks->isBar());
    EXPECT_DOUBLE_EQ(ticks->getAskClose(0), 0.0001) << "a missing column holds only the adjustment";
}

TEST_F(PriceHistoryReaderTest, NoReaderWithoutTheInstrumentOrForAnotherAnswer)
{
    EXPECT_EQ(read(kOlder, "GBP/USD"), nullptr);
    const Ref<Response> other = answer(MarketDataSnapshot, kOlder);
    EXPECT_EQ(factory->createMarketDataSnapshotReader(other.get()), nullptr);
    // The same bars as before, for a known instrument, give no reader once the manager is gone.
    // This step comes last because it changes the factory for the rest of the test.
    factory->setTablesManager(nullptr);
    EXPECT_EQ(read(kOlder), nullptr);
}

} // namespace
} // namespace ztg
