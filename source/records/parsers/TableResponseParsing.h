#pragma once
// The parse entry points of the table loading: each runs its table's parser once over
// the result set of a QEL response (the library's Response) into a table. A null target
// or a response of another kind does nothing. Runs on the caller's thread; the response
// may be read by other threads at the same time (its text is only read).
#include "IZTGResponse.h"
#include "records/instruments/OfferRowFactory.h"
#include "records/parsers/RowSink.h"

namespace ztg {

class AccountRow;
class ClosedTradeRow;
class MessageRow;
class OrderRow;
class TradeRow;
class ITokenizerCallback;

/// Runs callback over the result text of a QEL response; false (nothing run) for any
/// other response.
bool tokenizeResponse(IZTGResponse *response, ITokenizerCallback &callback);

/// Whether the result line of a QEL response ("0;CODE;") names a table other than
/// tableCode; a line without a code names none.
bool namesAnotherTable(IZTGResponse *response, const char *tableCode);

void parseAccountsTableResponse(IZTGResponse *response, RowSink<AccountRow> *table);
void parseOffersTableResponse(IZTGResponse *response, Ref<InstrumentsTable> instruments, MarkupFlags markup,
                              RowSink<OfferRow> *table);
void parseOrdersTableResponse(IZTGResponse *response, RowSink<OrderRow> *table);
void parseTradesTableResponse(IZTGResponse *response, RowSink<TradeRow> *table);
void parseClosedTradesTableResponse(IZTGResponse *response, RowSink<ClosedTradeRow> *table);
/// Message texts are decoded.
void parseMessagesTableResponse(IZTGResponse *response, RowSink<MessageRow> *table);

} // namespace ztg
