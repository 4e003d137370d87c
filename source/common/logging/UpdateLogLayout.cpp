// The records of a push: its market data ("Receive MarketData response:") and one record
// per table update ("Receive Order update response:", ...), with begin and end markers
// at level 2.
#include "common/Logging.h"
#include "common/Ref.h"
#include "common/logging/RecordText.h"
#include "common/logging/LogLayouts.h"
#include "common/logging/LogReaders.h"

#include "IZTGResponse.h"
#include "IZTGResponseReaderFactory.h"
#include "IZTGRow.h"

#include <iterator>

namespace ztg {
namespace {

constexpr int kUpdateLevel = 1;
constexpr int kDetailLevel = 2; // offer updates from here, the markers only here

// The first line of an update's record by table, from Offers to Messages.
constexpr const char *kUpdateFirstLines[] = {
    "Receive Offer update response:",       "Receive Account update response:", "Receive Order update response:",
    "Receive Trade update response:",       "Receive ClosedTrade update response:",
    "Receive Message update response:"};
// The update kind's name, from 0.
constexpr const char *kUpdateKindNames[] = {"Insert", "Update", "Delete"};
// The interval's name by code, from 0; -1 is a custom period.
constexpr const char *kIntervalNames[] = {"tick",   "1 minute", "5 minutes", "15 minutes", "30 minutes",
                                          "1 hour", "1 day",    "1 week",    "1 month",    "1 year"};
constexpr const char *kCustomIntervalName = "custom period";
// One marker for three codes: an update's table, its kind, and an interval, where it means a
// custom period.
constexpr int kUnknown = -1;

// N comes from the array itself, so adding a name widens the accepted range without another edit.
// A code outside it never indexes the array.
template <std::size_t N>
const char *nameAt(const char *const (&names)[N], int code)
{
    return code >= 0 && code < static_cast<int>(N) ? names[code] : "";
}

// The custom period is tested first because -1 lies outside the table: 1 gives "1 minute", -1
// gives "custom period".
const char *intervalName(int code) { return code == kUnknown ? kCustomIntervalName : nameAt(kIntervalNames, code); }

void writeRecord(const std::string &text) { writeLogRecord(LogChannel::Response, kInfoLogLevel, text); }

// Puts the whole price push into one record. It tests no gate and no level; logUpdate has done
// that before any reader is created.
void writeMarketData(LoggedMarketData &data)
{
    RecordText text;
    text << "Receive MarketData response:" << '\n' << '{' << '\n';
    text << " QuoteID=" << data.getQuoteID() << '\n';
    text << " Instrument={" << data.getInstrument() << ',' << data.getSymbolID() << '}' << '\n';
    text << " DateTime=";
    appendMonthFirstDateTime(text, data.getDateTime());
    text << '\n';
    // Prices take the general form with six significant digits, unlike Double cells in rows:
    // 1.10450 reads 1.1045 and 1.234567 reads 1.23457.
    text << " AskLow=" << data.getAskLow() << '\n' << " AskHigh=" << data.getAskHigh() << '\n';
    text << " AskOpen=" << data.getAskOpen() << '\n' << " AskClose=" << data.getAskClose() << '\n';
    text << " BidLow=" << data.getBidLow() << '\n' << " BidHigh=" << data.getBidHigh() << '\n';
    text << " BidOpen=" << data.getBidOpen() << '\n' << " BidClose=" << data.getBidClose() << '\n';
    text << " Low=" << data.getLow() << '\n' << " High=" << data.getHigh() << '\n';
    text << " Interval=" << intervalName(data.getInterval()) << '\n';
    text << " Complete=" << (data.getComplete() ? 1 : 0) << '\n';
    text << " MDReqID=" << data.getMDReqID() << '\n';
    text << " TradingSessionID=" << data.getTradingSessionID() << '\n';
    text << " TradingSessionSubID=" << data.getTradingSessionSubID() << '\n';
    text << " ContinuousFlag=" << data.getContinuousFlag() << '\n';
    text << " BidId=" << data.getBidID() << '\n';
    text << " BidQuoteCondition=" << data.getBidQuoteCondition() << '\n';
    text << " BidQuoteType=" << data.getBidQuoteType() << '\n';
    // The expiry dates go through the double overload and appear as OLE numbers, whereas DateTime
    // above is spelled out in calendar fields.
    text << " BidExpireDateTime=" << data.getBidExpireDateTime() << '\n';
    text << " AskId=" << data.getAskID() << '\n';
    text << " AskQuoteCondition=" << data.getAskQuoteCondition() << '\n';
    text << " AskQuoteType=" << data.getAskQuoteType() << '\n';
    text << " AskExpireDateTime=" << data.getAskExpireDateTime() << '\n';
    text << '}' << '\n';
    writeRecord(text.str());
}

// A push without market data gives a null reader and leaves no trace here, not even the markers,
// because the test comes before them.
void logMarketData(LogReaderSource &source, IZTGResponse *response, int level)
{
    const std::unique_ptr<LoggedMarketData> data = source.createMarketDataForLog(response);
    if (!data)
        return;
    if (level == kDetailLevel)
        writeRecord("Begin logging Update\n");
    writeMarketData(*data);
    if (level == kDetailLevel)
        writeRecord("End logging Update\n");
}

// The update's record; empty for an update that is not written at this level.
std::string updateText(LoggedTablesUpdates &updates, int index, int level)
{
    // The order of the tests matters: an unknown table or kind is reported at every level that
    // gets here, so an offer update of unknown kind is written even at level 1, where other offer
    // updates are dropped.
    const int table = updates.getUpdateTable(index);
    const int kind = updates.getUpdateType(index);
    if (table == kUnknown)
        return "TableUnknown, while receive update response\n";
    if (kind == kUnknown)
        return "TableUpdateTypeUnknown, while receive update response\n";
    // This also guards the lookup below, where table is the index: kUpdateFirstLines must keep one
    // line for each table from Offers to Messages, in the enum's order.
    if (table < Offers || table > Messages || (table == Offers && level < kDetailLevel))
        return {};
    RecordText text;
    text << kUpdateFirstLines[table] << '\n' << '{' << '\n';
    text << kLogIndent << nameAt(kUpdateKindNames, kind) << '\n';
    // The Ref keeps the row alive for the duration of this call. A null row, or one without
    // columns, leaves the record with just its heading and kind.
    appendRowColumns(text, Ref<IZTGRow>::adopt(updates.getUpdateRow(index)).get());
    text << '}' << '\n';
    return text.str();
}

// Each update becomes a record of its own between the markers, so records of other threads can
// fall among them. A push without updates that still yields a reader gets both markers at level 2.
void logTablesUpdates(LogReaderSource &source, IZTGResponse *response, int level)
{
    const std::unique_ptr<LoggedTablesUpdates> updates = source.createTablesUpdatesForLog(response);
    if (!updates)
        return;
    // Tested for equality, so level 3 still writes offer updates but no markers. The server time
    // appears only in this marker.
    if (level == kDetailLevel) {
        RecordText text;
        text << "Begin logging Updates, ServerTime = ";
        appendTimeFirstDateTime(text, updates->getServerTime());
        text << '\n';
        writeRecord(text.str());
    }
    const int count = updates->size();
    // An empty text means the update is not written at this level; skipping it avoids an empty
    // record.
    for (int index = 0; index < count; ++index)
        if (const std::string text = updateText(*updates, index, level); !text.empty())
            writeRecord(text);
    if (level == kDetailLevel)
        writeRecord("End logging Updates\n");
}

} // namespace

// Runs both halves on the same response, market data first and table updates second. Each half
// asks the source for its own reader and does nothing when it gets null, so a push may produce
// either, both or neither.
void logUpdate(IZTGResponse *response, IZTGResponseReaderFactory *factory)
{
    if (!response || !logGateOpen(kUpdateLevel) || !logRecordEnabled(LogChannel::Response, kInfoLogLevel))
        return;
    // A null factory also casts to null, and without a source there is nothing to read, so no
    // record is written at all.
    auto *source = dynamic_cast<LogReaderSource *>(factory);
    if (!source)
        return;
    // Read once and passed down, so a level changed meanwhile by another thread cannot leave a
    // begin marker without its end marker.
    const int level = globalLoggingLevel();
    logMarketData(*source, response, level);
    logTablesUpdates(*source, response, level);
}

} // namespace ztg
