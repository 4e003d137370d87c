/*
 * Turns the rows of a price history into bars and hands them out by position. For each row the
 * parser starts a blank bar, fills it field by field and passes it to addBar, which applies the
 * adjustments and stores it. putOldestFirst belongs after the last row, because it judges the
 * order by the first and last bars held.
 */
#include "records/readers/market/MarketDataSnapshotResponseReader.h"

#include "records/parsers/FieldConversions.h"
#include "transport/CUTCTimestamp.h"

#include <algorithm>
#include <array>

namespace ztg {
namespace {

using PriceField = double PriceBar::*;

/// The prices of columns 1 to 8, in column order; column 0 is the date, 9 the volume.
constexpr std::array<PriceField, 8> kPriceColumns = {&PriceBar::BidOpen, &PriceBar::BidClose, &PriceBar::BidHigh,
                                                     &PriceBar::BidLow,  &PriceBar::AskOpen,  &PriceBar::AskClose,
                                                     &PriceBar::AskHigh, &PriceBar::AskLow};
constexpr int kDateColumn = 0;
constexpr int kVolumeColumn = 9;

// bar() returns a reference, so its answer for a bad position must be an object that outlives the
// call.
const PriceBar kNoBar{};

} // namespace

void MarketDataSnapshotResponseReader::addBar(PriceBar bar)
{
    for (const PriceField bid : {&PriceBar::BidOpen, &PriceBar::BidClose, &PriceBar::BidHigh, &PriceBar::BidLow})
        bar.*bid += m_adjustments.bid;
    for (const PriceField ask : {&PriceBar::AskOpen, &PriceBar::AskClose, &PriceBar::AskHigh, &PriceBar::AskLow})
        bar.*ask += m_adjustments.ask;
    m_bars.push_back(bar);
}

void MarketDataSnapshotResponseReader::setLastMinute(double lastMinute, int32_t volume)
{
    m_lastMinute = lastMinute;
    m_lastMinuteVolume = volume;
}

// Only the two end bars are compared: dates 3, 2, 1 become 1, 2, 3, while 1, 3, 2 stay as they
// are. A second call changes nothing.
void MarketDataSnapshotResponseReader::putOldestFirst()
{
    if (!m_bars.empty() && m_bars.front().date > m_bars.back().date)
        std::reverse(m_bars.begin(), m_bars.end());
}

const PriceBar &MarketDataSnapshotResponseReader::bar(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_bars.size() ? m_bars[index] : kNoBar;
}

bool MarketRateParser::onRowBegin(int)
{
    // Without this reset a short row would keep the prices of the row before it.
    m_bar = PriceBar{};
    m_rowHasFields = false;
    return true;
}

// Price columns are shifted by one to index the table: column 4 takes entry 3, BidLow. Columns
// past the volume are ignored.
bool MarketRateParser::onField(int, int column, const char *text)
{
    m_rowHasFields = true;
    if (column == kDateColumn)
        m_bar.date = transport::CUTCTimestamp(text).toVariantTime();
    else if (column == kVolumeColumn)
        m_bar.Volume = fieldToInteger(text);
    else if (column > kDateColumn && column < kVolumeColumn)
        m_bar.*kPriceColumns[column - 1] = fieldToNumber(text);
    return true;
}

bool MarketRateParser::onRowEnd(int)
{
    // A line without fields is no bar: a bar dated 0 would turn the order check around.
    if (m_rowHasFields)
        m_reader->addBar(m_bar);
    return true;
}

} // namespace ztg
