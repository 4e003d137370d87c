// The answer, failure and reject records of the response logger.
#include "common/Logging.h"
#include "common/logging/RecordText.h"
#include "common/logging/LogLayouts.h"
#include "common/logging/LogReaders.h"
#include "common/logging/LoggedResponse.h"

#include "IZTGResponse.h"
#include "IZTGResponseReaderFactory.h"
#include "IZTGRow.h"
#include "common/Ref.h"

#include <iterator>

namespace ztg {
namespace {

// The type line's name by IZTGResponse::getType, from 0.
constexpr const char *kResponseTypeNames[] = {
    "TablesUpdates",      "MarketDataSnapshot",  "GetAccounts",     "GetOffers",
    "GetOrders",          "GetTrades",           "GetClosedTrades", "GetMessages",
    "CreateOrderResponse", "GetSystemProperties", "CommandResponse", "MarginRequirementsResponse",
    "GetLastOrderUpdate", "MarketData"};
constexpr const char *kUnknownResponseType = "ResponseUnknown";

// The type is used directly as the index, so the names must stay in the order of the enum's
// values: 13 gives MarketData, while 14 or -1 gives the unknown name.
const char *responseTypeName(int type)
{
    return type >= 0 && type < static_cast<int>(std::size(kResponseTypeNames)) ? kResponseTypeNames[type]
                                                                                : kUnknownResponseType;
}

// Callers pass the level they will write at, so a response logger limited to errors still shows
// failures and rejects while ordinary answers are dropped.
bool responseGateOpen(int level) { return logGateOpen(0) && logRecordEnabled(LogChannel::Response, level); }

// The server's text goes in verbatim, without indent. The Error line takes its place when the
// response has no such text or does not implement LoggedResponse.
void writeSnapshotText(RecordText &text, IZTGResponse *response)
{
    const auto *logged = dynamic_cast<const LoggedResponse *>(response);
    if (const std::string *data = logged ? logged->logSnapshotText() : nullptr)
        text << *data << '\n';
    else
        text << kLogIndent << "Error" << '\n';
}

void writeTableRows(RecordText &text, IZTGResponse *response, ZTGResponseType type,
                    IZTGResponseReaderFactory *factory)
{
    // Casting a null factory gives null too, so an answer logged without a factory keeps its other
    // lines and just has no rows.
    auto *source = dynamic_cast<LogReaderSource *>(factory);
    const std::unique_ptr<LoggedTableRows> rows = source ? source->createTableRowsForLog(response, type) : nullptr;
    if (!rows)
        return;
    const int count = rows->size();
    for (int index = 0; index < count; ++index) {
        // Rows are numbered from 1: index 0 is headed "<row 1>", with a blank line before it.
        text << '\n' << kLogIndent << "<row " << index + 1 << '>' << '\n';
        // The temporary Ref lives to the end of this statement, so the row stays alive while its
        // cells are read. A null row leaves only its heading.
        appendRowColumns(text, Ref<IZTGRow>::adopt(rows->getRow(index)).get());
    }
}

// Shared by failures and rejects, which differ only in their first line. It does not test the gate
// itself; callers must have done so for ERROR.
void writeFailure(const char *firstLine, const char *requestId, const char *errorText)
{
    RecordText text;
    text << firstLine << '\n' << '{' << '\n';
    text << kLogIndent << "errorMessage = " << errorText << '\n';
    text << kLogIndent << "requestID = " << requestId << '\n';
    text << '}' << '\n';
    writeLogRecord(LogChannel::Response, kErrorLogLevel, text.str());
}

} // namespace

// A null response selects the failure record, and only then are requestId and errorText used; a
// valid answer supplies its own id.
void logResponse(IZTGResponse *response, IZTGResponseReaderFactory *factory, const char *requestId,
                 const char *errorText)
{
    if (!response) {
        if (responseGateOpen(kErrorLogLevel))
            writeFailure("Receive error response:", requestId, errorText);
        return;
    }
    if (!responseGateOpen(kInfoLogLevel))
        return;
    RecordText text;
    text << "Receive valid response:" << '\n' << '{' << '\n';
    uint32_t commandCode = 0;
    // The line appears only when the response reports a code, so an answer to no command has no
    // commandID line instead of one showing 0.
    if (const auto *logged = dynamic_cast<const LoggedResponse *>(response); logged && logged->logCommandCode(commandCode))
        text << kLogIndent << "commandID = " << commandCode << '\n';
    text << kLogIndent << "requestID = " << response->getRequestID() << '\n';
    const ZTGResponseType type = response->getType();
    text << kLogIndent << "responseType = " << responseTypeName(type) << '\n';
    // Only snapshots and table answers have a body; other types end after the type line. The range
    // test needs the table answers to stay consecutive in the enum.
    if (type == MarketDataSnapshot)
        writeSnapshotText(text, response);
    else if (type >= GetAccounts && type <= GetMessages)
        writeTableRows(text, response, type, factory);
    text << '}' << '\n';
    writeLogRecord(LogChannel::Response, kInfoLogLevel, text.str());
}

void logRejectResponse(const char *requestId, const char *errorText)
{
    if (responseGateOpen(kErrorLogLevel))
        writeFailure("Receive reject response:", requestId, errorText);
}

} // namespace ztg
