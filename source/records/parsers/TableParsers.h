#pragma once
// The six QEL table parsers, one per table code, and the messages parser that decodes
// the message text. Each is built over one sink and lives for one tokenizer run.
#include "records/instruments/OfferRowFactory.h"
#include "records/parsers/QelTableLayouts.h"
#include "records/parsers/TableParser.h"
#include "records/rows/AccountRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OfferRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/TradeRow.h"

namespace ztg {

namespace qeltables {
struct OffersTable { using Row = OfferRow; static constexpr const char *kCode = kOffersCode; static constexpr const auto &kLayout = kOfferLayout; };
struct AccountsTable { using Row = AccountRow; static constexpr const char *kCode = kAccountsCode; static constexpr const auto &kLayout = kAccountLayout; };
struct OrdersTable { using Row = OrderRow; static constexpr const char *kCode = kOrdersCode; static constexpr const auto &kLayout = kOrderLayout; };
struct TradesTable { using Row = TradeRow; static constexpr const char *kCode = kTradesCode; static constexpr const auto &kLayout = kTradeLayout; };
struct ClosedTradesTable { using Row = ClosedTradeRow; static constexpr const char *kCode = kClosedTradesCode; static constexpr const auto &kLayout = kClosedTradeLayout; };
struct MessagesTable { using Row = MessageRow; static constexpr const char *kCode = kMessagesCode; static constexpr const auto &kLayout = kMessageLayout; };
} // namespace qeltables

using AccountsParser = TableParser<qeltables::AccountsTable>;
using OrdersParser = TableParser<qeltables::OrdersTable>;
using TradesParser = TableParser<qeltables::TradesTable>;
using ClosedTradesParser = TableParser<qeltables::ClosedTradesTable>;
using MessagesParser = TableParser<qeltables::MessagesTable>;

/// Offers become rows through the offer row factory: an offer whose OfferID has no
/// instrument is dropped.
class OffersParser final : public TableParser<qeltables::OffersTable>
{
public:
    /// factory: owned by the caller, outlives the parser.
    OffersParser(RowSink<OfferRow> *target, const OfferRowFactory *factory) : TableParser(target), m_factory(factory) {}

protected:
    void handOn(Ref<OfferRow> row) override;

private:
    const OfferRowFactory *const m_factory;
};

/// The messages parser whose Text column is unwrapped (Base64, deflate, HTML) first.
class MessagesParserWithDecoding final : public MessagesParser
{
public:
    using MessagesParser::MessagesParser;

    bool parseColumn(int row, int column, const char *text) override;
};

} // namespace ztg
