/*
 * Gives the same empty answer to every reader operation, whatever the response: the create calls
 * return null and processAccountsPropertiesResponse returns false. The response is not looked at
 * and no state is used, so a caller must test the result before using it. Operations not
 * overridden here keep the base's behaviour: getServerTime and isServerTimeResponse return false,
 * readOfferDocument gives NotADocument, and the table manager, chained factory and unchanged-field
 * text work as usual. makeQelResponseReaderFactory hands out this class while no maker is
 * installed.
 */
#pragma once
// A response-reader factory whose twenty reader operations read nothing (null, or false):
// the factory of a protocol without readers of its own, and the base of test factories
// that need only the base's own operations. Ownership and threads: ResponseReaderFactory.
#include "protocols/responses/ResponseReaderFactory.h"

namespace ztg {

// Not final, so that a derived factory can override only the operations it needs. The base's
// constructor is protected; the implicit public one here lets makeRef create this class directly.
class NullResponseReaderFactory : public ResponseReaderFactory
{
public:
    // Null means that there is no reader, not a reader without rows, so there is nothing for the
    // caller to release.
    IZTGTablesUpdatesReader *createTablesUpdatesReader(IZTGResponse *) override { return nullptr; }
    IZTGMarketDataSnapshotResponseReader *createMarketDataSnapshotReader(IZTGResponse *) override { return nullptr; }
    IZTGMarketDataResponseReader *createMarketDataReader(IZTGResponse *) override { return nullptr; }
    IZTGLevel2MarketDataUpdatesReader *createLevel2MarketDataReader(IZTGResponse *) override { return nullptr; }
    IZTGOffersTableResponseReader *createOffersTableReader(IZTGResponse *) override { return nullptr; }
    IZTGAccountsTableResponseReader *createAccountsTableReader(IZTGResponse *) override { return nullptr; }
    IZTGOrdersTableResponseReader *createOrdersTableReader(IZTGResponse *) override { return nullptr; }
    IZTGTradesTableResponseReader *createTradesTableReader(IZTGResponse *) override { return nullptr; }
    IZTGClosedTradesTableResponseReader *createClosedTradesTableReader(IZTGResponse *) override { return nullptr; }
    IZTGMessagesTableResponseReader *createMessagesTableReader(IZTGResponse *) override { return nullptr; }
    IZTGOrderResponseReader *createOrderResponseReader(IZTGResponse *) override { return nullptr; }
    IZTGLastOrderUpdateResponseReader *createLastOrderUpdateReader(IZTGResponse *) override { return nullptr; }
    IZTGSystemPropertiesReader *createSystemPropertiesReader(IZTGResponse *) override { return nullptr; }
    // The one reader operation that returns a bool instead of a reader.
    bool processAccountsPropertiesResponse(IZTGResponse *) override { return false; }
    IZTGGetInterestResponseReader *createGetInterestReader(IZTGResponse *) override { return nullptr; }
    IZTGGetMarketResponseReader *createGetMarketReader(IZTGResponse *) override { return nullptr; }
    IZTGGetOfferPropertiesResponseReader *createGetOfferPropertiesReader(IZTGResponse *) override { return nullptr; }
    IZTGGetAccountPropertiesResponseReader *createGetAccountPropertiesReader(IZTGResponse *) override { return nullptr; }
    IZTGGetUserPropertiesResponseReader *createGetUserPropertiesReader(IZTGResponse *) override { return nullptr; }
    IZTGGetTradingPropertiesResponseReader *createGetTradingPropertiesReader(IZTGResponse *) override
    {
        return nullptr;
    }
};

} // namespace ztg
