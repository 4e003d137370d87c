#include "records/parsers/TableResponseParsing.h"

#include "protocols/responses/Response.h"
#include "records/parsers/TableParsers.h"
#include "records/resultsets/CResultSetTokenizer.h"

namespace ztg {
namespace {

template <class Parser, class Row>
void parseInto(IZTGResponse *response, RowSink<Row> *table)
{
    if (!table)
        return;
    Parser parser(table);
    tokenizeResponse(response, parser);
}

} // namespace

bool tokenizeResponse(IZTGResponse *response, ITokenizerCallback &callback)
{
    const auto *qelResponse = dynamic_cast<const Response *>(response);
    if (!qelResponse)
        return false;
    CResultSetTokenizer tokenizer(qelResponse->getData().c_str());
    tokenizer.tokenize(&callback);
    return true;
}

void parseAccountsTableResponse(IZTGResponse *response, RowSink<AccountRow> *table)
{
    parseInto<AccountsParser>(response, table);
}

void parseOffersTableResponse(IZTGResponse *response, Ref<InstrumentsTable> instruments, MarkupFlags markup,
                              RowSink<OfferRow> *table)
{
    if (!table)
        return;
    const OfferRowFactory factory(std::move(instruments), markup);
    OffersParser parser(table, &factory);
    tokenizeResponse(response, parser);
}

void parseOrdersTableResponse(IZTGResponse *response, RowSink<OrderRow> *table)
{
    parseInto<OrdersParser>(response, table);
}

void parseTradesTableResponse(IZTGResponse *response, RowSink<TradeRow> *table)
{
    parseInto<TradesParser>(response, table);
}

void parseClosedTradesTableResponse(IZTGResponse *response, RowSink<ClosedTradeRow> *table)
{
    parseInto<ClosedTradesParser>(response, table);
}

void parseMessagesTableResponse(IZTGResponse *response, RowSink<MessageRow> *table)
{
    parseInto<MessagesParserWithDecoding>(response, table);
}

} // namespace ztg
