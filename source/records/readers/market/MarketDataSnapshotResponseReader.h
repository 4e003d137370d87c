#pragma once
// MarketDataSnapshotResponseReader: the bars of a price history, each with the
// instrument's bid and ask adjustments added, oldest first. Filled once by
// MarketRateParser on the factory caller's thread, then read-only: any thread. A bar
// position outside the list gives 0.
#include "IZTGMarketDataReaders.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <cstdint>
#include <vector>

namespace ztg {

struct PriceBar
{
    double date = 0.0; // OLE date, UTC
    double BidOpen = 0.0;
    double BidClose = 0.0;
    double BidHigh = 0.0;
    double BidLow = 0.0;
    double AskOpen = 0.0;
    double AskClose = 0.0;
    double AskHigh = 0.0;
    double AskLow = 0.0;
    int32_t Volume = 0;
};

class MarketDataSnapshotResponseReader final : public TThreadSafeAddRefImpl<IZTGMarketDataSnapshotResponseReader>
{
public:
    struct Adjustments
    {
        double bid = 0.0;
        double ask = 0.0;
    };

    /// timingInterval: the period code asked for; 0 is the tick history.
    MarketDataSnapshotResponseReader(int32_t timingInterval, Adjustments adjustments)
        : m_isBar(timingInterval != 0), m_adjustments(adjustments)
    {
    }

    bool isBar() override { return m_isBar; }
    int size() override { return static_cast<int>(m_bars.size()); }
    DATE getDate(int index) override { return bar(index).date; }
    double getBid(int index) override { return bar(index).BidClose; }
    double getAsk(int index) override { return bar(index).AskClose; }
    double getBidOpen(int index) override { return bar(index).BidOpen; }
    double getBidHigh(int index) override { return bar(index).BidHigh; }
    double getBidLow(int index) override { return bar(index).BidLow; }
    double getBidClose(int index) override { return bar(index).BidClose; }
    double getAskOpen(int index) override { return bar(index).AskOpen; }
    double getAskHigh(int index) override { return bar(index).AskHigh; }
    double getAskLow(int index) override { return bar(index).AskLow; }
    double getAskClose(int index) override { return bar(index).AskClose; }
    int getVolume(int index) override { return bar(index).Volume; }
    int getLastMinuteVolume() override { return m_lastMinuteVolume; }
    DATE getLastMinute() override { return m_lastMinute; }

    /// Adds the adjustments to the bar's prices and appends it.
    void addBar(PriceBar bar);
    void setLastMinute(double lastMinute, int32_t volume);
    /// Reverses the bars when the first is later than the last.
    void putOldestFirst();

private:
    ~MarketDataSnapshotResponseReader() override = default;

    const PriceBar &bar(int index) const;

    const bool m_isBar;
    int32_t m_lastMinuteVolume = 0;
    double m_lastMinute = 0.0;
    const Adjustments m_adjustments;
    std::vector<PriceBar> m_bars;
};

/// Every row of the history, row 0 included, is one bar: the date (a UTC timestamp
/// text), the bid's open, close, high and low, the ask's, and the volume; missing
/// columns stay 0. An empty line gives no bar. Holds one reference on the reader.
class MarketRateParser final : public ITokenizerCallback
{
public:
    explicit MarketRateParser(MarketDataSnapshotResponseReader *reader)
        : m_reader(Ref<MarketDataSnapshotResponseReader>::share(reader))
    {
    }

    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override;
    bool onField(int row, int column, const char *text) override;
    bool onRowEnd(int row) override;

private:
    const Ref<MarketDataSnapshotResponseReader> m_reader;
    PriceBar m_bar;
    bool m_rowHasFields = false;
};

} // namespace ztg
