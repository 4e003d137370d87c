#pragma once
// The request, response and update records: each request sent and each answer, reject
// and push received, written as one multi-line record of the request or response logger.
//
// Gates (see common/Logging.h), tested before anything is formatted:
//   logRequest                     global level >= 0, "requestLogger" INFO
//   logResponse, logRejectResponse global level >= 0, "responseLogger" INFO (error: ERROR)
//   logUpdate                      global level >= 1, "responseLogger" INFO; offer updates
//                                  from level 2, begin and end markers at level 2 only
// Each record is built whole and handed to log4cplus once, so records of different
// threads never interleave. Lines end "\n"; numbers use the "C" locale whatever locale
// the host set. A request parameter that holds a secret is written as "name = ********".
// Rows and market data are read through the factory's LogReaderSource (LogReaders.h);
// a factory without it gives records without rows.
// Threads: any; the writers keep no state.
#include <ostream>
#include <sstream>

class IZTGRequest;
class IZTGResponse;
class IZTGResponseReaderFactory;
class IZTGRow;

namespace ztg {

class RecordText;

/// Writes a request sent: the whole record when the gate is open.
void logRequest(IZTGRequest *request);
/// Appends the request's lines to text at nesting level (0 for the request itself, more
/// for its children); at level 0 also writes text as the record, gate permitting.
void logRequest(std::ostringstream &text, IZTGRequest *request, int level);
/// Writes an answer ("Receive valid response:"), or with a null response the failure
/// ("Receive error response:") with errorText.
void logResponse(IZTGResponse *response, IZTGResponseReaderFactory *factory, const char *requestId,
                 const char *errorText);
void logRejectResponse(const char *requestId, const char *errorText);
/// Writes a push: its market data and each of its table updates; null writes nothing.
void logUpdate(IZTGResponse *response, IZTGResponseReaderFactory *factory);
/// Appends the row's cells ("     [columns]" and one line per column) to text.
void logRowColumns(std::ostream &text, IZTGRow *row);
void appendRowColumns(RecordText &text, IZTGRow *row);

} // namespace ztg
