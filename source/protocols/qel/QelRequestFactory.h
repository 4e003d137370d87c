#pragma once
// The request factory of the QEL protocol: price-history requests for the price server,
// table refreshes by the QEL codes for traders, dealers, accounts and logins, commands
// by account or login, the parameterless login-time commands, and order requests, which
// it hands to the order request factories. It owns the QEL wire names of the request
// parameters.
//
// Every create call clears the last error first, and every null result leaves a text
// (the catalogue's, the transport's, or one of RequestFactoryTexts.h).
// Ownership and threads: as RequestFactoryBase. The session seen through
// RequestFactorySession is not owned; detachSession lets it go (atomic, like the base's
// session). fillMarketDataSnapshotRequestTime changes a request the host holds: call it
// before the request is sent, from the thread that owns it.
#include "protocols/factories/RequestFactoryBase.h"
#include "protocols/desk/RequestFactorySession.h"

#include <atomic>

namespace ztg {

class CommandRequest;

class QelRequestFactory final : public RequestFactoryBase
{
public:
    /// The wire names are filled here. connection, clock and factorySession may be null.
    QelRequestFactory(transport::IUserSession *connection, ServerClock *clock,
                      RequestFactorySession *factorySession);

    IZTGRequest *createMarketDataSnapshotRequest(const char *instrument, IZTGTimeframe *timeframe,
                                                 int maxItems) override;
    void fillMarketDataSnapshotRequestTime(IZTGRequest *request, DATE dateFrom, DATE dateTo, bool includeWeekends,
                                           int candleOpenPriceMode) override;
    IZTGRequest *createSendMailRequest(IZTGMessageTableRow *messageRow) override;
    IZTGRequest *createRefreshTableRequest(ZTGTableType table) override;
    IZTGRequest *createRefreshTableRequestByAccount(ZTGTableType table, const char *accountID) override;
    IZTGRequest *createOrderRequest(IZTGValueMap *parameters) override;
    IZTGValueMap *createValueMap() override;
    IZTGRequest *createRefreshTableRequestByLogin(ZTGTableType table, const char *login) override;
    IZTGRequest *createDealerOrderRequest(IZTGValueMap *parameters) override;
    IZTGRequest *createCommandRequestByAccounts(int commandCode, IAccountIdsIterator *accounts) override;
    IZTGRequest *createCommandRequestByAccount(int commandCode, const char *accountID) override;
    IZTGRequest *createCommandRequestByLogin(int commandCode, const char *login) override;
    /// Kinds 3, 139, 159, 160 and 164.
    IZTGRequest *createCommandRequest(int kind) override;

    void detachSession() override;
    /// The chart connection (not owned, not read).
    void setRequestContext(transport::IUserSession *chartConnection) { m_requestContext.store(chartConnection); }

private:
    ~QelRequestFactory() override = default;

    RequestFactorySession *factorySession() const { return m_factorySession.load(std::memory_order_acquire); }
    Ref<TradeDesk> takeTradeDesk();
    bool chartSessionUsable() const;
    bool instrumentKnown(const char *instrument);
    bool ordersRefreshAllowed(TradeDesk &tradeDesk);
    /// A request of the code with a new id; null with the reason.
    Ref<CommandRequest> newCommand(int code);
    Ref<CommandRequest> traderRefresh(ZTGTableType table, TradeDesk &tradeDesk);
    Ref<CommandRequest> dealerRefresh(ZTGTableType table);
    void setTraderId(CommandRequest &request);
    Ref<CommandRequest> commandFor(int code, const char *value, int key, const char *argumentName);
    template <class Factory>
    IZTGRequest *createFromValueMap(IZTGValueMap *parameters);
    /// Fails a call: sets the text and answers null.
    IZTGRequest *refuse(std::string text);

    std::atomic<RequestFactorySession *> m_factorySession;
    std::atomic<transport::IUserSession *> m_requestContext{nullptr};
};

} // namespace ztg
