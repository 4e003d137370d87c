/*
 * Runs a table parser over the text of a QEL response and lets it add rows to the caller's table.
 * The per-table entry points choose the parser, and tokenizeResponse does the shared work of
 * checking the response and driving the tokenizer. Parsers live on the stack for one call, so no
 * state passes from one response to the next. namesAnotherTable stands apart: it looks only at the
 * first line and runs no parser.
 */
#include "records/parsers/TableResponseParsing.h"

#include "protocols/responses/OwnResponse.h"
#include "records/parsers/TableParsers.h"
#include "records/resultsets/CResultSetTokenizer.h"

#include <string_view>

namespace ztg {
namespace {

// Row is deduced from the table, so a caller names only the parser; a parser that does not accept
// that sink fails to compile.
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
    const Response *qelResponse = asOwnResponse(response);
    if (!qelResponse)
        return false;
    // True says only that the tokenizer ran, not that the text held any row.
    CResultSetTokenizer tokenizer(qelResponse->getData().c_str());
    tokenizer.tokenize(&callback);
    return true;
}

bool namesAnotherTable(IZTGResponse *response, const char *tableCode)
{
    const Response *qelResponse = asOwnResponse(response);
    if (!qelResponse)
        return false;
    const std::string &text = qelResponse->getData();
    const std::size_t lineEnd = text.find('\n');
    // The view covers the first line only, or the whole text when there is no line feed, so a
    // separator in a later line is never taken for the code's.
    const std::string_view line(text.data(), lineEnd == std::string::npos ? text.size() : lineEnd);
    const std::size_t codeStart = line.find(';');
    if (codeStart == std::string_view::npos)
        return false;
    std::string_view code = line.substr(codeStart + 1);
    // With "0;ABC;" the code is "ABC". With "0;ABC" there is no second separator, find gives npos
    // and substr keeps the rest.
    code = code.substr(0, code.find(';'));
    // A line ending in CR LF without a closing separator, such as "0;ABC\r\n", would otherwise
    // leave "ABC\r", which equals no table code.
    if (!code.empty() && code.back() == '\r')
        code.remove_suffix(1);
    // tableCode must not be null, because the comparison reads it as a C string. An empty code
    // counts as no name, so the answer is false.
    return !code.empty() && code != tableCode;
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
    // The parser keeps a pointer to the factory, so the factory is declared first and is destroyed
    // after it. This second constructor argument is why parseInto does not serve here.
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
