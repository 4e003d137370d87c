#pragma once
// Request factories: how a host builds requests for IZTGSession::sendRequest.
//  - IZTGRequestFactory: price histories, mail, table refreshes, orders and commands
//    from value maps, and the value maps themselves.
//  - IZTGDealerRequestFactory: the dealer's refreshes by login and dealer commands.
//  - IZTGInternalDealerRequestFactory: commands addressed to accounts or logins, used by
//    the library's own tables and calculators.
// The session hands out one factory (IZTGSession::getRequestFactory) that stays valid
// across logouts and logins and builds the requests of the protocol of the current login.
//
// Ownership: every create call returns a new object with one reference, owned by the
// caller; getTimeFrameCollection returns a reference the caller releases.
// Refused calls return null (nothing for fillMarketDataSnapshotRequestTime) and leave a
// text for getLastError. Without a login every call returns null.
// Threads: any thread may call any operation. getLastError describes the last failure of
// the factory; a host that uses one factory from several threads at once cannot tell
// whose failure it describes. The text stays valid until the calling thread asks the
// session's factory for its last error again.
#include "IAccountIdsIterator.h"
#include "IAddRef.h"
#include "IZTGRequest.h"
#include "IZTGTimeframe.h"
#include "ZTGTypes.h"

class IZTGValueMap;
class IZTGMessageTableRow;

class ZTG_API IZTGRequestFactory : public IAddRef
{
public:
    IZTGRequestFactory(const IZTGRequestFactory &);
    IZTGRequestFactory(IZTGRequestFactory &&);
    IZTGRequestFactory &operator=(const IZTGRequestFactory &);
    IZTGRequestFactory &operator=(IZTGRequestFactory &&);
    ~IZTGRequestFactory() override;

    /// The timeframes of price histories, or null.
    virtual IZTGTimeframeCollection *getTimeFrameCollection() = 0;
    /// A price-history request for an instrument ("EUR/USD") in bars of timeframe, at most
    /// maxItems of them.
    virtual IZTGRequest *createMarketDataSnapshotRequest(const char *instrument, IZTGTimeframe *timeframe,
                                                         int maxItems) = 0;
    /// Sets the period (OLE dates; 0 leaves an end open) of a price-history request made
    /// by this factory; any other request is left as it is.
    virtual void fillMarketDataSnapshotRequestTime(IZTGRequest *request, DATE dateFrom, DATE dateTo,
                                                   bool includeWeekends, int candleOpenPriceMode) = 0;
    /// A request that sends the message row as mail.
    virtual IZTGRequest *createSendMailRequest(IZTGMessageTableRow *messageRow) = 0;
    virtual IZTGRequest *createRefreshTableRequest(ZTGTableType table) = 0;
    virtual IZTGRequest *createRefreshTableRequestByAccount(ZTGTableType table, const char *accountID) = 0;
    /// An order or command request from a value map (its "Command" and parameters).
    virtual IZTGRequest *createOrderRequest(IZTGValueMap *parameters) = 0;
    /// An empty value map for createOrderRequest.
    virtual IZTGValueMap *createValueMap() = 0;
    /// The text of the last failure (see the threads note above); null without a login.
    virtual const char *getLastError() = 0;

protected:
    IZTGRequestFactory();
};

class ZTG_API IZTGDealerRequestFactory : public IZTGRequestFactory
{
public:
    IZTGDealerRequestFactory();
    IZTGDealerRequestFactory(const IZTGDealerRequestFactory &);
    IZTGDealerRequestFactory(IZTGDealerRequestFactory &&);
    IZTGDealerRequestFactory &operator=(const IZTGDealerRequestFactory &);
    IZTGDealerRequestFactory &operator=(IZTGDealerRequestFactory &&);
    ~IZTGDealerRequestFactory() override;

    virtual IZTGRequest *createRefreshTableRequestByLogin(ZTGTableType table, const char *login) = 0;
    virtual IZTGRequest *createDealerOrderRequest(IZTGValueMap *parameters) = 0;
};

class ZTG_API IZTGInternalDealerRequestFactory : public IZTGDealerRequestFactory
{
public:
    IZTGInternalDealerRequestFactory();
    IZTGInternalDealerRequestFactory(const IZTGInternalDealerRequestFactory &);
    IZTGInternalDealerRequestFactory(IZTGInternalDealerRequestFactory &&);
    IZTGInternalDealerRequestFactory &operator=(const IZTGInternalDealerRequestFactory &);
    IZTGInternalDealerRequestFactory &operator=(IZTGInternalDealerRequestFactory &&);
    ~IZTGInternalDealerRequestFactory() override;

    /// One command per account that the iterator walks, as one batch.
    virtual IZTGRequest *createCommandRequestByAccounts(int commandCode, ztg::IAccountIdsIterator *accounts) = 0;
    virtual IZTGRequest *createCommandRequestByAccount(int commandCode, const char *accountID) = 0;
    virtual IZTGRequest *createCommandRequestByLogin(int commandCode, const char *login) = 0;
};
