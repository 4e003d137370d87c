#pragma once
// The update parsers of the six tables ("OFFER" to "MAIL"): each is its table's result-set
// parser (same record, same field layout) whose rows go to the updates reader. An offer
// whose OfferID has no instrument is dropped. The "PARAM" parser changes the trade
// desk's property and appends nothing.
// A table parser fills a new record for each row, and an empty field converts to its
// field's constructor value: the message processor need not hand it empty fields.
// Each lives for one message, on the thread that reads it.
#include "records/instruments/OfferRowFactory.h"
#include "records/parsers/TableParsers.h"
#include "records/properties/UpdateSystemPropertyParser.h"
#include "records/readers/updates/UpdateParser.h"
#include "records/readers/updates/UpdateRowSink.h"

#include <utility>

namespace ztg {

/// Parser: a TableParser over a RowSink of its row class.
template <class Parser>
class TableUpdateParser final : public UpdateParser
{
public:
    using Row = typename Parser::Row;

    /// extra: what the table's parser takes after its sink (the offer row factory).
    template <class... Extra>
    TableUpdateParser(TablesUpdatesReader *reader, bool readerRows, Extra &&...extra)
        : UpdateParser(true), m_sink(reader, readerRows), m_parser(&m_sink, std::forward<Extra>(extra)...)
    {
    }

    // The message processor never passes the header row here: rows count from 1.
    void onRowBegin(int row) override { m_parser.onRowBegin(row); }
    bool onField(int row, int position, const char *text) override { return m_parser.onField(row, position, text); }
    bool onRowEnd(int row) override
    {
        m_sink.takeAppended();
        m_parser.onRowEnd(row);
        return m_sink.takeAppended();
    }

private:
    UpdateRowSink<Row> m_sink;
    Parser m_parser;
};

using UpdateOffersParser = TableUpdateParser<OffersParser>;
using UpdateAccountsParser = TableUpdateParser<AccountsParser>;
using UpdateOrdersParser = TableUpdateParser<OrdersParser>;
using UpdateTradesParser = TableUpdateParser<TradesParser>;
using UpdateClosedTradesParser = TableUpdateParser<ClosedTradesParser>;
using UpdateMessagesParserWithDecoding = TableUpdateParser<MessagesParserWithDecoding>;

/// "PARAM" rows: the trade desk (not owned, outlives the parser) hears the change.
class SystemPropertyUpdateParser final : public UpdateParser
{
public:
    explicit SystemPropertyUpdateParser(TradeDesk *tradeDesk) : m_parser(tradeDesk) {}

    void onRowBegin(int row) override { m_parser.onRowBegin(row); }
    bool onField(int row, int position, const char *text) override { return m_parser.onField(row, position, text); }
    bool onRowEnd(int row) override
    {
        m_parser.onRowEnd(row);
        return false;
    }

private:
    UpdateSystemPropertyParser m_parser;
};

} // namespace ztg
