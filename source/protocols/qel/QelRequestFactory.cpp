/*
 * Turns host calls into QEL command requests and price-history messages. Each create call checks
 * its input, takes a request id from the connection and hands the caller the single reference it
 * detaches from a Ref. Command requests meet in newCommand, while a price-history message is
 * wrapped in a FixRequest and can get its time range in a second call. The helpers set the
 * last-error text where they fail, so callers pass an empty result on without adding a text. Trade
 * desk, chart state and user kind are read afresh through the factory session, which may have
 * become null.
 */
#include "protocols/qel/QelRequestFactory.h"

#include "common/MessageCatalogue.h"
#include "common/ValueMap.h"
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/orders/OrderRequestFactory.h"
#include "protocols/factories/ClosedHistorySize.h"
#include "protocols/factories/ProtocolFactories.h"
#include "protocols/qel/QelCommandCodes.h"
#include "protocols/qel/QelParameterNames.h"
#include "protocols/factories/RequestFactoryTexts.h"
#include "protocols/requests/RequestIds.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/timeframes/TimeFrame.h"
#include "protocols/responses/CommandCodeMappings.h"
#include "IAccountIdsIterator.h"
#include "protocols/desk/InstrumentsTable.h"
#include "transport/IFixDefs.h"

#include <algorithm>
#include <string>

namespace ztg {
namespace {

// An index for getParameterName; commandFor uses the other lookup, getParameterKeyName, with the
// param keys.
constexpr int kTraderIdWireId = 2;
constexpr const char *kClosedTradesSizeParameter = "Size";
// The one mode in which chartSessionUsable also looks at the status of the chart session.
constexpr int kChartSessionOwnStatusMode = 2;
constexpr const char *kPriceHistoryTradingSession = "ZELQ";
constexpr const char *kPriceHistoryTradingSessionSubId = "PriceServer";

/// Tables whose refresh names the trader: Offers to ClosedTrades.
bool refreshNamesTrader(ZTGTableType table) { return table >= Offers && table <= ClosedTrades; }

/// The same for dealers: not Orders, not Messages.
bool dealerRefreshNamesTrader(ZTGTableType table)
{
    return table == Offers || table == Accounts || table == Trades || table == ClosedTrades;
}

} // namespace

QelRequestFactory::QelRequestFactory(transport::IUserSession *connection, ServerClock *clock,
                                     RequestFactorySession *factorySession)
    : RequestFactoryBase(connection, clock), m_factorySession(factorySession)
{
    // The tables belong to the base and are filled before the object can be used, because
    // setTraderId and commandFor take the wire names from them.
    fillQelParameterNames(parameterNames(), parameterKeys());
}

// The release store pairs with the acquire load in factorySession. Later calls then see null, so
// the helpers that need a trade desk answer with the no-trade-desk text.
void QelRequestFactory::detachSession()
{
    m_factorySession.store(nullptr, std::memory_order_release);
    RequestFactoryBase::detachSession();
}

// Typed as a request pointer so that a create call can set the text and return in one statement;
// helpers returning bool or Ref set the text themselves.
IZTGRequest *QelRequestFactory::refuse(std::string text)
{
    setLastError(std::move(text));
    return nullptr;
}

// Takes over the reference that getTradeDesk hands out and releases it when the Ref goes out of
// scope. A missing session gives an empty Ref, and the caller sets the text.
Ref<TradeDesk> QelRequestFactory::takeTradeDesk()
{
    RequestFactorySession *session = factorySession();
    return Ref<TradeDesk>::adopt(session ? session->getTradeDesk() : nullptr);
}

// The id comes first: without one no request is made, and the text from takeRequestId becomes the
// last error. The code is cast to unsigned, so -1 would turn into 4294967295; callers filter it
// out beforehand.
Ref<CommandRequest> QelRequestFactory::newCommand(int code)
{
    std::string error;
    const std::optional<std::string> id = takeRequestId(getConnection(), error);
    if (!id) {
        setLastError(std::move(error));
        return {};
    }
    return makeRef<CommandRequest>(id->c_str(), static_cast<uint32_t>(code));
}

// A missing session counts as mode 0, which is unusable. Mode 1, for example, passes whatever the
// status, while mode 2 passes only when the status is Connected.
bool QelRequestFactory::chartSessionUsable() const
{
    RequestFactorySession *session = factorySession();
    const int mode = session ? session->getChartSessionMode() : 0;
    if (mode == 0)
        return false;
    return mode != kChartSessionOwnStatusMode || session->getChartSessionStatus() == ZTGChartSessionStatus::Connected;
}

// Walks from the trade desk to the table manager to the instruments table, holding a reference to
// each until the lookup is done. Every missing link has its own text, so the host can tell an
// unloaded table from an unknown instrument.
bool QelRequestFactory::instrumentKnown(const char *instrument)
{
    const Ref<TradeDesk> tradeDesk = takeTradeDesk();
    if (!tradeDesk) {
        setLastError(texts::kNoTradeDesk);
        return false;
    }
    const Ref<ICommonTableManager> manager = Ref<ICommonTableManager>::adopt(tradeDesk->getTablesManager());
    if (!manager) {
        setLastError(texts::kNoTableManager);
        return false;
    }
    const Ref<InstrumentsTable> instruments = Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable());
    if (!instruments) {
        setLastError(texts::kNoInstrumentsTable);
        return false;
    }
    if (!instruments->findByInstrument(instrument)) {
        setLastError(texts::instrumentNotKnown(instrument));
        return false;
    }
    return true;
}

// The chart session is tested before the arguments, so an unusable one hides a null argument. The
// id is taken before the instrument lookup, so a call refused for an unknown instrument has
// already taken one.
IZTGRequest *QelRequestFactory::createMarketDataSnapshotRequest(const char *instrument, IZTGTimeframe *timeframe,
                                                                int maxItems)
{
    clearLastError();
    if (!chartSessionUsable())
        return refuse(formatCannotCreateSnapshotRequest());
    if (!instrument)
        return refuse(formatRequiredParameter("'const char *instrument'"));
    if (!timeframe)
        return refuse(formatRequiredParameter("'IZTGTimeframe *timeframe'"));
    std::string error;
    const std::optional<std::string> id = takeRequestId(getConnection(), error);
    if (!id)
        return refuse(std::move(error));
    // instrumentKnown has set the precise text; calling refuse here would overwrite it.
    if (!instrumentKnown(instrument))
        return nullptr;

    Ref<CMarketDataRequest> message = makeRef<CMarketDataRequest>();
    message->setSubscriptionRequestType(CMarketDataRequest::Snapshot);
    message->setMDEntryTypes(CMarketDataRequest::AskSide);
    message->addSymbol(instrument);
    // For example, 1 hour and 5 minutes send the period code only, while 4 hours also sends the
    // timeframe's ID, as the code is then not enough to tell the size.
    message->setTimingInterval(TimeFrame::toPeriodCode(timeframe));
    // Bars of one unit and minute bars are named by the period code alone.
    if (timeframe->getSize() != 1 && timeframe->getUnit() != Minute)
        message->setSettlType(timeframe->getID());
    message->setTradingSessionID(kPriceHistoryTradingSession);
    message->setTradingSessionSubID(kPriceHistoryTradingSessionSubId);
    message->setResponseFormat(transport::IFixDefs::MSGTYPE_ZELQRESPONSE);
    // The same id goes into the message object, its MDReqID field and the FixRequest below; keep
    // the three equal.
    message->assignRequestId(id->c_str());
    message->setMDReqID(id->c_str());
    // Both limits take maxItems as given, with no range check.
    message->setMaxNoSnapshot(maxItems);
    message->setMarketDepth(maxItems);
    return makeRef<FixRequest>(id->c_str(), message.get()).detach();
}

// Second step after createMarketDataSnapshotRequest. A request that carries no price-history
// message is left unchanged without an error text, and the last error is not cleared either.
void QelRequestFactory::fillMarketDataSnapshotRequestTime(IZTGRequest *request, DATE dateFrom, DATE dateTo,
                                                          bool includeWeekends, int candleOpenPriceMode)
{
    FixRequest *fixRequest = asCarried(request);
    if (!fixRequest)
        return;
    const Ref<AFixObject> message = Ref<AFixObject>::adopt(fixRequest->getMessage());
    // Only a price-history message has the time range to fill.
    auto *marketData = dynamic_cast<CMarketDataRequest *>(message.get());
    if (!marketData)
        return;
    marketData->setStartDate(dateFrom);
    marketData->setEndDate(dateTo);
    marketData->setIncludeWeekends(includeWeekends);
    // Only mode 1 is passed on as 1; any other value, such as 2 or -1, becomes 0.
    marketData->setCandleOpenPriceType(candleOpenPriceMode == 1 ? 1 : 0);
}

// A null row goes on to the shared operation even without a connection, so the answer for it is
// decided there.
IZTGRequest *QelRequestFactory::createSendMailRequest(IZTGMessageTableRow *messageRow)
{
    clearLastError();
    // The shared operation answers a missing connection without a text.
    if (messageRow && !getConnection())
        return refuse(texts::kNoTradingConnection);
    return RequestFactoryBase::createSendMailRequest(messageRow);
}

// Needs a connection, which is used here without a test: traderRefresh and dealerRefresh check for
// it before they build the request.
void QelRequestFactory::setTraderId(CommandRequest &request)
{
    request.setParam(getParameterName(kTraderIdWireId), std::to_string(getConnection()->getUserID()).c_str());
}

// Reads the size of the accounts table as a state: negative means there is no table, 0 allows the
// refresh of all orders, and 3, say, refuses it with the text that points to the refresh by
// account.
bool QelRequestFactory::ordersRefreshAllowed(TradeDesk &tradeDesk)
{
    const Ref<ICommonTableManager> manager = Ref<ICommonTableManager>::adopt(tradeDesk.getTablesManager());
    if (!manager) {
        setLastError(texts::kNoTableManager);
        return false;
    }
    const int accounts = manager->getTableSize(Accounts);
    if (accounts < 0) {
        setLastError(texts::kNoAccountsTable);
        return false;
    }
    // With accounts known, orders are asked for account by account.
    if (accounts > 0) {
        setLastError(formatUseRefreshByAccount());
        return false;
    }
    return true;
}

Ref<CommandRequest> QelRequestFactory::traderRefresh(ZTGTableType table, TradeDesk &tradeDesk)
{
    if (!getConnection()) {
        setLastError(texts::kNoTradingConnection);
        return {};
    }
    // Customers skip this check, and dealers do not come here because createRefreshTableRequest
    // sends them to dealerRefresh.
    if (table == Orders && tradeDesk.getUserKind() != UserCustomer && !ordersRefreshAllowed(tradeDesk))
        return {};
    const int code = getRefreshKindByTableType(table);
    if (code < 0) {
        setLastError(texts::tableNotRefreshable(table));
        return {};
    }
    Ref<CommandRequest> request = newCommand(code);
    if (!request)
        return {};
    // A history size of -1 leaves the parameter out; any other value is sent as decimal text, so 0
    // goes out as "0".
    const int historySize = closedHistorySize();
    if (table == ClosedTrades && historySize != -1)
        request->setParam(kClosedTradesSizeParameter, std::to_string(historySize).c_str());
    // The test is a range over the enum values, so reordering ZTGTableType would change which
    // refreshes carry the user id.
    if (refreshNamesTrader(table))
        setTraderId(*request);
    return request;
}

// Uses a code table of its own and, unlike traderRefresh, neither checks the accounts before an
// Orders refresh nor sends a history size.
Ref<CommandRequest> QelRequestFactory::dealerRefresh(ZTGTableType table)
{
    if (!getConnection()) {
        setLastError(texts::kNoTradingConnection);
        return {};
    }
    const int code = qel::codeOfTable(qel::kDealerRefreshCodes, table);
    if (code < 0) {
        setLastError(texts::tableNotRefreshable(table));
        return {};
    }
    Ref<CommandRequest> request = newCommand(code);
    if (request && dealerRefreshNamesTrader(table))
        setTraderId(*request);
    return request;
}

// The user kind selects the code table. The local Ref keeps the desk alive while traderRefresh
// works on it, and detaching an empty result gives null with the helper's text in place.
IZTGRequest *QelRequestFactory::createRefreshTableRequest(ZTGTableType table)
{
    clearLastError();
    const Ref<TradeDesk> tradeDesk = takeTradeDesk();
    if (!tradeDesk)
        return refuse(texts::kNoTradeDesk);
    if (tradeDesk->getUserKind() == UserDealer)
        return dealerRefresh(table).detach();
    return traderRefresh(table, *tradeDesk).detach();
}

// Only the table is checked here, so a table without a code is reported before a missing
// connection or a null account, which commandFor finds later.
IZTGRequest *QelRequestFactory::createRefreshTableRequestByAccount(ZTGTableType table, const char *accountID)
{
    clearLastError();
    const int code = qel::codeOfTable(qel::kRefreshByAccountCodes, table);
    if (code < 0)
        return refuse(texts::tableNotRefreshableByAccount(table));
    return createCommandRequestByAccount(code, accountID);
}

IZTGRequest *QelRequestFactory::createRefreshTableRequestByLogin(ZTGTableType table, const char *login)
{
    clearLastError();
    const int code = qel::codeOfTable(qel::kRefreshByLoginCodes, table);
    if (code < 0)
        return refuse(texts::tableNotRefreshableByLogin(table));
    return createCommandRequestByLogin(code, login);
}

// Common path of the commands by account and by login. The key selects the wire name under which
// value is sent; argumentName serves only the error text for a null value.
Ref<CommandRequest> QelRequestFactory::commandFor(int code, const char *value, int key, const char *argumentName)
{
    if (!getConnection()) {
        setLastError(texts::kNoTradingConnection);
        return {};
    }
    if (!value) {
        setLastError(formatRequiredParameter(argumentName));
        return {};
    }
    // Only -1 is refused; other codes reach newCommand as they stand.
    if (code == -1) {
        setLastError(texts::commandCodeInvalid(code));
        return {};
    }
    Ref<CommandRequest> request = newCommand(code);
    if (request)
        request->setParam(getParameterKeyName(key), value);
    return request;
}

IZTGRequest *QelRequestFactory::createCommandRequestByAccount(int commandCode, const char *accountID)
{
    clearLastError();
    return commandFor(commandCode, accountID, param::AccountID, "'const char *accountID'").detach();
}

IZTGRequest *QelRequestFactory::createCommandRequestByLogin(int commandCode, const char *login)
{
    clearLastError();
    return commandFor(commandCode, login, param::LoginID, "'const char *login'").detach();
}

// Builds one child command per account, each with an id of its own. A list that begins but holds
// no account gives a batch without children.
IZTGRequest *QelRequestFactory::createCommandRequestByAccounts(int commandCode, IAccountIdsIterator *accounts)
{
    clearLastError();
    if (!accounts)
        return refuse(formatRequiredParameter("'IAccountIdsIterator *accounts'"));
    Ref<CommandRequest> batch = makeRef<NestedBatchRequest>();
    if (!accounts->begin())
        return refuse(texts::kAccountsNotRefreshed);
    // next must succeed before getAccountID is read, for the first account as well.
    while (accounts->next()) {
        // One account left out would be reported as done: the batch fails as a whole.
        Ref<CommandRequest> child =
            commandFor(commandCode, accounts->getAccountID(), param::AccountID, "'const char *accountID'");
        // commandFor has set the text. Returning drops the batch, so if the third account fails,
        // the two children already added are not handed out.
        if (!child)
            return nullptr;
        // The child's reference passes to the batch.
        batch->addChild(child.detach());
    }
    return batch.detach();
}

// Accepts just the kinds listed in kParameterlessCommands, since a command that needs a parameter
// would go out without it.
IZTGRequest *QelRequestFactory::createCommandRequest(int kind)
{
    clearLastError();
    if (!getConnection())
        return refuse(texts::kNoTradingConnection);
    if (std::find(std::begin(qel::kParameterlessCommands), std::end(qel::kParameterlessCommands), kind) ==
        std::end(qel::kParameterlessCommands))
        return refuse(texts::commandKindUnknown(kind));
    return newCommand(kind).detach();
}

// Factory must offer this four-argument constructor, createRequest and getLastError. The
// connection is passed on untested, so a null one is left to the order factory.
template <class Factory>
IZTGRequest *QelRequestFactory::createFromValueMap(IZTGValueMap *parameters)
{
    clearLastError();
    if (!parameters)
        return refuse(formatRequiredParameter("'IZTGValueMap *parameters'"));
    Factory factory(parameters, getConnection(), factorySession(), this);
    Ref<CommandRequest> request = factory.createRequest();
    // The order factory lives only for this call, so its text is moved to this object, where the
    // host asks for it.
    if (!request)
        setLastError(factory.getLastError());
    return request.detach();
}

IZTGRequest *QelRequestFactory::createOrderRequest(IZTGValueMap *parameters)
{
    return createFromValueMap<OrderRequestFactory>(parameters);
}

IZTGRequest *QelRequestFactory::createDealerOrderRequest(IZTGValueMap *parameters)
{
    return createFromValueMap<DealerOrderRequestFactory>(parameters);
}

// The caller receives the map's one reference and has to release it.
IZTGValueMap *QelRequestFactory::createValueMap()
{
    clearLastError();
    return makeRef<ValueMap>().detach();
}

// The session is passed twice, as the server clock and as the factory session.
Ref<RequestFactoryBase> makeQelRequestFactory(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    return makeRef<QelRequestFactory>(tradeConnection, session, session);
}

} // namespace ztg
