/*
 * Supplies what the managed tables need to load themselves: which answer belongs to which table,
 * how its rows are parsed into a sink, and how a load is split by account. Orders and trades
 * choose between one request and a batch by user kind and account count. For a batch, the account
 * ids are gathered first, then the request is built, then the ids its answers will carry are
 * collected for the listener. The summary has no request of its own and refreshes the trades
 * instead.
 */
#include "tables/manager/ManagedTables.h"

#include "ZTGOrderCommands.h"
#include "IZTGValueMap.h"
#include "ZTGRequestParameters.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "records/parsers/QelTableLayouts.h"
#include "records/parsers/TableResponseParsing.h"
#include "tables/manager/XmlRecordRows.h"

#include <cstdlib>

namespace ztg {
namespace {

/// Accounts of this kind have no orders or trades of their own to ask for.
constexpr int kAccountKindWithoutPositions = 38;

/// Indexed by ZTGTableType.
constexpr int kRefreshResponseTypes[] = {GetOffers, GetAccounts, GetOrders, GetTrades, GetClosedTrades, GetMessages, -1};
// Has no element for Summary, so only the types from Offers to Messages may index it.
constexpr const char *kTableCodes[] = {qeltables::kOffersCode,       qeltables::kAccountsCode,
                                       qeltables::kOrdersCode,       qeltables::kTradesCode,
                                       qeltables::kClosedTradesCode, qeltables::kMessagesCode};

bool hasType(IZTGResponse *response, ZTGTableType table)
{
    return response && response->getType() == refreshResponseType(table);
}

/// The type follows the request, so a server that answers with another table's result
/// set shows it only in the text's result line.
bool isResultSetOf(IZTGResponse *response, ZTGTableType table)
{
    // The text is looked at only once the type matches, which also rules out a null response.
    return hasType(response, table) && !namesAnotherTable(response, kTableCodes[table]);
}

/// Parses the answer with parse when it is the refresh answer of table.
template <auto parse, class Row>
bool parseAnswer(IZTGResponse *response, ZTGTableType table, RowSink<Row> &sink)
{
    // False means the answer is not this table's. Once parsing has run the result is true, even if
    // it gave no rows.
    if (!isResultSetOf(response, table))
        return false;
    parse(response, &sink);
    return true;
}

// A trader with no accounts uses one request and a trader with three asks by account. The count is
// also 0 when no loaded accounts table is available.
bool ordersInOneRequest(unsigned userKind, int accounts)
{
    return userKind == UserCustomer || (userKind == UserTrader && accounts == 0);
}

// Unlike orders, a dealer's trades also come with one request.
bool tradesInOneRequest(unsigned userKind, int accounts)
{
    return userKind == UserCustomer || userKind == UserDealer || (userKind == UserTrader && accounts == 0);
}

Ref<IZTGValueMap> commandMap(IZTGRequestFactory &factory, const char *command)
{
    Ref<IZTGValueMap> map = Ref<IZTGValueMap>::adopt(factory.createValueMap());
    if (map)
        map->setString(param::Command, command);
    return map;
}

} // namespace

int refreshResponseType(ZTGTableType type)
{
    // The range check comes before the index, so a value outside the enumeration gives -1 too.
    return type >= Offers && type <= Summary ? kRefreshResponseTypes[type] : -1;
}

bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<OfferRow> &sink)
{
    if (!hasType(response, Offers))
        return false;
    using DocumentRead = ResponseReaderFactory::DocumentRead;
    // Passes the offers of a protocol document on to the same sink that the text parser fills.
    OfferRecordRows documentOffers(inputs.instruments, sink);
    const DocumentRead read =
        inputs.readers ? inputs.readers->readOfferDocument(response, documentOffers) : DocumentRead::NotADocument;
    // Only an answer that is not a document goes on to the text parser. One that was read ends
    // here with true, an unreadable one with false.
    if (read != DocumentRead::NotADocument)
        return read != DocumentRead::Unreadable; // a broken document fails the load
    if (!isResultSetOf(response, Offers))
        return false;
    parseOffersTableResponse(response, inputs.instruments, inputs.markup, &sink);
    return true;
}

bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &, RowSink<AccountRow> &sink)
{
    return parseAnswer<parseAccountsTableResponse>(response, Accounts, sink);
}

bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &, RowSink<OrderRow> &sink)
{
    return parseAnswer<parseOrdersTableResponse>(response, Orders, sink);
}

bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &, RowSink<TradeRow> &sink)
{
    return parseAnswer<parseTradesTableResponse>(response, Trades, sink);
}

bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &, RowSink<ClosedTradeRow> &sink)
{
    return parseAnswer<parseClosedTradesTableResponse>(response, ClosedTrades, sink);
}

bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &, RowSink<MessageRow> &sink)
{
    return parseAnswer<parseMessagesTableResponse>(response, Messages, sink);
}

bool parseRefreshAnswerInto(IZTGResponse *, const TableLoadInputs &, RowSink<SummariesRow> &) { return false; }

std::vector<std::string> accountsToAskFor(IZTGAccountsTable &accounts)
{
    std::vector<std::string> ids;
    const int count = accounts.size();
    for (int position = 0; position < count; ++position) {
        const Ref<IZTGAccountRow> row = Ref<IZTGAccountRow>::adopt(accounts.getRow(position));
        // A position without a row is skipped. The kind is compared as a number, so "38" is left
        // out, while text that is no number counts as 0 and is asked for.
        if (row && std::atoi(row->getAccountKind()) != kAccountKindWithoutPositions)
            ids.emplace_back(row->getAccountID());
    }
    return ids;
}

Ref<IZTGRequest> accountByAccountRequest(IZTGRequestFactory &factory, const char *command,
                                         const std::vector<std::string> &accountIds)
{
    const Ref<IZTGValueMap> parent = commandMap(factory, command);
    if (!parent)
        return nullptr;
    for (const std::string &id : accountIds) {
        const Ref<IZTGValueMap> child = commandMap(factory, command);
        // One missing child gives up the whole request, so the load fails rather than leaving out
        // an account unnoticed.
        if (!child)
            return nullptr;
        child->setString(param::AccountID, id.c_str());
        parent->appendChild(child.get());
    }
    return Ref<IZTGRequest>::adopt(factory.createOrderRequest(parent.get()));
}

// These are the ids the load's listener waits for. A nested request whose two children hold 50 and
// 10 requests gives 60 ids; the ids of the two children themselves are not among them.
std::vector<std::string> answeringIds(IZTGRequest &request)
{
    const bool nested = isNestedBatch(&request);
    std::vector<std::string> ids;
    for (int i = 0; i < request.getChildrenCount(); ++i) {
        const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request.getChildRequest(i));
        if (!child)
            continue;
        if (!nested) {
            ids.emplace_back(child->getRequestID());
            continue;
        }
        for (int j = 0; j < child->getChildrenCount(); ++j)
            if (const Ref<IZTGRequest> grandchild = Ref<IZTGRequest>::adopt(child->getChildRequest(j)))
                ids.emplace_back(grandchild->getRequestID());
    }
    return ids;
}

void OrdersTable::refresh() { refreshAccountByAccount(command::RefreshOrdersByAccount, ordersInOneRequest); }

void TradesTable::refresh() { refreshAccountByAccount(command::RefreshTradesByAccount, tradesInOneRequest); }

void TradesTable::setStatus(ZTGTableStatus status)
{
    // Stored first, so the context can already read the new status from the table when it is told.
    ManagedTable::setStatus(status);
    if (TableLoadContext *owner = context())
        owner->onTradesStatus(status);
}

void SummaryTable::refresh()
{
    // After detachContext there is no owner, and the refresh does nothing.
    if (TableLoadContext *owner = context())
        owner->refreshTableOfType(Trades);
}

} // namespace ztg
