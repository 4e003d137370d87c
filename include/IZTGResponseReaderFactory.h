#pragma once
// The response-reader factory of a login (IZTGSession::getResponseReaderFactory): turns
// a response that a response listener received into a typed reader of its rows or
// fields. Each login's protocol has its own factory, so a host asks for it again after
// every login.
//
// Ownership: every create call returns a new reader with one reference, owned by the
// caller; a reader stays valid after the factory and the response are released.
// Refused calls (a null response, or one of a kind that the reader does not read)
// return null, or false.
// Threads: any thread; each call works on new objects of its own.
#include "IAddRef.h"

class IZTGResponse;
class IZTGTablesUpdatesReader;
class IZTGMarketDataSnapshotResponseReader;
class IZTGMarketDataResponseReader;
class IZTGLevel2MarketDataUpdatesReader;
class IZTGOffersTableResponseReader;
class IZTGAccountsTableResponseReader;
class IZTGOrdersTableResponseReader;
class IZTGTradesTableResponseReader;
class IZTGClosedTradesTableResponseReader;
class IZTGMessagesTableResponseReader;
class IZTGOrderResponseReader;
class IZTGLastOrderUpdateResponseReader;
class IZTGSystemPropertiesReader;
class IZTGGetInterestResponseReader;
class IZTGGetMarketResponseReader;
class IZTGGetOfferPropertiesResponseReader;
class IZTGGetAccountPropertiesResponseReader;
class IZTGGetUserPropertiesResponseReader;
class IZTGGetTradingPropertiesResponseReader;

class ZTG_API IZTGResponseReaderFactory : public IAddRef
{
public:
    IZTGResponseReaderFactory(const IZTGResponseReaderFactory &);
    IZTGResponseReaderFactory(IZTGResponseReaderFactory &&);
    IZTGResponseReaderFactory &operator=(const IZTGResponseReaderFactory &);
    IZTGResponseReaderFactory &operator=(IZTGResponseReaderFactory &&);
    ~IZTGResponseReaderFactory() override;

    /// The rows of a pushed update (IZTGResponseListener::onTablesUpdates).
    virtual IZTGTablesUpdatesReader *createTablesUpdatesReader(IZTGResponse *response) = 0;
    /// The bars of a price history, oldest first.
    virtual IZTGMarketDataSnapshotResponseReader *createMarketDataSnapshotReader(IZTGResponse *response) = 0;
    virtual IZTGMarketDataResponseReader *createMarketDataReader(IZTGResponse *response) = 0;
    virtual IZTGLevel2MarketDataUpdatesReader *createLevel2MarketDataReader(IZTGResponse *response) = 0;
    virtual IZTGOffersTableResponseReader *createOffersTableReader(IZTGResponse *response) = 0;
    virtual IZTGAccountsTableResponseReader *createAccountsTableReader(IZTGResponse *response) = 0;
    virtual IZTGOrdersTableResponseReader *createOrdersTableReader(IZTGResponse *response) = 0;
    virtual IZTGTradesTableResponseReader *createTradesTableReader(IZTGResponse *response) = 0;
    virtual IZTGClosedTradesTableResponseReader *createClosedTradesTableReader(IZTGResponse *response) = 0;
    virtual IZTGMessagesTableResponseReader *createMessagesTableReader(IZTGResponse *response) = 0;
    /// The order id of the answer to an order request.
    virtual IZTGOrderResponseReader *createOrderResponseReader(IZTGResponse *response) = 0;
    virtual IZTGLastOrderUpdateResponseReader *createLastOrderUpdateReader(IZTGResponse *response) = 0;
    virtual IZTGSystemPropertiesReader *createSystemPropertiesReader(IZTGResponse *response) = 0;
    /// Applies a margin-requirements answer to the session's accounts properties; false
    /// when the response is not one.
    virtual bool processAccountsPropertiesResponse(IZTGResponse *response) = 0;
    virtual IZTGGetInterestResponseReader *createGetInterestReader(IZTGResponse *response) = 0;
    virtual IZTGGetMarketResponseReader *createGetMarketReader(IZTGResponse *response) = 0;
    virtual IZTGGetOfferPropertiesResponseReader *createGetOfferPropertiesReader(IZTGResponse *response) = 0;
    virtual IZTGGetAccountPropertiesResponseReader *createGetAccountPropertiesReader(IZTGResponse *response) = 0;
    virtual IZTGGetUserPropertiesResponseReader *createGetUserPropertiesReader(IZTGResponse *response) = 0;
    virtual IZTGGetTradingPropertiesResponseReader *createGetTradingPropertiesReader(IZTGResponse *response) = 0;

protected:
    IZTGResponseReaderFactory();
};
