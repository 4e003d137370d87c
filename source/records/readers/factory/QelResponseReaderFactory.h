#pragma once
// The response-reader factory of a QEL login (or of a price-feed connection that speaks
// QEL behind another protocol): every typed reader of a QEL answer or push, the server
// time that a pushed update carries, and whether a push came over this factory's
// connection.
// Readers of offers, updates and price history need the login's table manager (its
// instruments table and, for updates, its session's trade desk): without one they give
// null. A response that is not the library's own gives null, or false.
// Ownership and threads: see ResponseReaderFactory; each operation builds new objects on
// the caller's thread.
#include "common/logging/LogReaders.h"
#include "protocols/responses/ResponseReaderFactory.h"
#include "records/readers/updates/UpdatesReaderSpare.h"

#include <string>

namespace ztg {

class QelResponseReaderFactory final : public ResponseReaderFactory, public LogReaderSource
{
public:
    /// sessionId: the identifier of this factory's connection (null gives "").
    explicit QelResponseReaderFactory(const char *sessionId) : m_sessionId(sessionId ? sessionId : "") {}

    IZTGTablesUpdatesReader *createTablesUpdatesReader(IZTGResponse *response) override;
    IZTGTablesUpdatesReader *createTablesUpdatesReaderEx(IZTGResponse *response) override;
    IZTGMarketDataSnapshotResponseReader *createMarketDataSnapshotReader(IZTGResponse *response) override;
    IZTGMarketDataResponseReader *createMarketDataReader(IZTGResponse *response) override;
    IZTGLevel2MarketDataUpdatesReader *createLevel2MarketDataReader(IZTGResponse *response) override;
    /// A GetOffers answer, or the offers of a pushed update (the chained factory's, when
    /// there is one).
    IZTGOffersTableResponseReader *createOffersTableReader(IZTGResponse *response) override;
    IZTGAccountsTableResponseReader *createAccountsTableReader(IZTGResponse *response) override;
    IZTGOrdersTableResponseReader *createOrdersTableReader(IZTGResponse *response) override;
    IZTGTradesTableResponseReader *createTradesTableReader(IZTGResponse *response) override;
    IZTGClosedTradesTableResponseReader *createClosedTradesTableReader(IZTGResponse *response) override;
    IZTGMessagesTableResponseReader *createMessagesTableReader(IZTGResponse *response) override;
    IZTGOrderResponseReader *createOrderResponseReader(IZTGResponse *response) override;
    IZTGLastOrderUpdateResponseReader *createLastOrderUpdateReader(IZTGResponse *response) override;
    IZTGSystemPropertiesReader *createSystemPropertiesReader(IZTGResponse *response) override;
    bool processAccountsPropertiesResponse(IZTGResponse *response) override;
    IZTGGetInterestResponseReader *createGetInterestReader(IZTGResponse *response) override;
    IZTGGetMarketResponseReader *createGetMarketReader(IZTGResponse *response) override;
    IZTGGetOfferPropertiesResponseReader *createGetOfferPropertiesReader(IZTGResponse *response) override;
    IZTGGetAccountPropertiesResponseReader *createGetAccountPropertiesReader(IZTGResponse *response) override;
    IZTGGetUserPropertiesResponseReader *createGetUserPropertiesReader(IZTGResponse *response) override;
    IZTGGetTradingPropertiesResponseReader *createGetTradingPropertiesReader(IZTGResponse *response) override;

    /// A push of the chained factory's connection is read by that factory. Otherwise the
    /// second field of the first row (the header's server time, at most 32 characters)
    /// of any of the library's responses: false for another response, an empty text,
    /// one without ';', or a field that is no all-digit timestamp.
    bool getServerTime(IZTGResponse *response, double *serverTime) override;
    /// True for a pushed QEL update that came over this factory's connection.
    bool isServerTimeResponse(IZTGResponse *response) override;

    const std::string &getSessionId() const { return m_sessionId; }

    // LogReaderSource: the response log reads through this factory's own readers.
    std::unique_ptr<LoggedTableRows> createTableRowsForLog(IZTGResponse *response, ZTGResponseType type) override;
    std::unique_ptr<LoggedMarketData> createMarketDataForLog(IZTGResponse *response) override;
    std::unique_ptr<LoggedTablesUpdates> createTablesUpdatesForLog(IZTGResponse *response) override;

private:
    IZTGTablesUpdatesReader *readUpdates(IZTGResponse *response, bool readerRows);

    const std::string m_sessionId;
    UpdatesReaderSpare m_updatesReaders; // a push's reader is refilled by the next push
};

/// Installs the maker of this factory, which the QEL protocol provider uses.
void installQelResponseReaders();

} // namespace ztg
