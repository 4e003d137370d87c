/*
 * Adapts the host readers of a response-reader factory to the interfaces the log reads. Each entry
 * point asks the factory for a reader, takes over its reference and wraps it in an adapter, or
 * returns null when there is no reader. The adapters forward their calls and keep no copies, so
 * what the log sees is what the reader answers at that moment. Row access for updates goes through
 * updateRowOf, which picks the getter by table.
 */
#include "records/readers/factory/QelLogReaders.h"

#include "IZTGMarketDataReaders.h"
#include "IZTGTableResponseReaders.h"
#include "common/Ref.h"

namespace ztg {
namespace {

// Gives the log one row interface for all tables by using the reader's generic getter, so the log
// needs no typed row class. Indexes are passed on unchecked.
class ReaderTableRows final : public LoggedTableRows
{
public:
    explicit ReaderTableRows(Ref<IZTGGenericTableResponseReader> reader) : m_reader(std::move(reader)) {}

    int size() override { return m_reader->size(); }
    IZTGRow *getRow(int index) override { return m_reader->getGenericRow(index); }

private:
    // Holds the reader for the adapter's whole life; without this reference the reader could go
    // while the log still walks its rows.
    const Ref<IZTGGenericTableResponseReader> m_reader;
};

// Forwards field by field to the price reader. Returned texts come straight from that reader, so
// they should not be used after this adapter, which holds the reference, is gone.
class ReaderMarketData final : public LoggedMarketData
{
public:
    explicit ReaderMarketData(Ref<IZTGMarketDataResponseReader> reader) : m_reader(std::move(reader)) {}

    const char *getQuoteID() override { return m_reader->getQuoteID(); }
    const char *getInstrument() override { return m_reader->getInstrument(); }
    int getSymbolID() override { return m_reader->getSymbolID(); }
    DATE getDateTime() override { return m_reader->getDateTime(); }
    double getAskLow() override { return m_reader->getAskLow(); }
    double getAskHigh() override { return m_reader->getAskHigh(); }
    double getAskOpen() override { return m_reader->getAskOpen(); }
    double getAskClose() override { return m_reader->getAskClose(); }
    double getBidLow() override { return m_reader->getBidLow(); }
    double getBidHigh() override { return m_reader->getBidHigh(); }
    double getBidOpen() override { return m_reader->getBidOpen(); }
    double getBidClose() override { return m_reader->getBidClose(); }
    double getLow() override { return m_reader->getLow(); }
    double getHigh() override { return m_reader->getHigh(); }
    int getInterval() override { return m_reader->getInterval(); }
    // The host interface answers with a number while the log wants a bool; any non-zero value
    // counts as complete.
    bool getComplete() override { return m_reader->getComplete() != 0; }
    const char *getMDReqID() override { return m_reader->getMDReqID(); }
    const char *getTradingSessionID() override { return m_reader->getTradingSessionID(); }
    const char *getTradingSessionSubID() override { return m_reader->getTradingSessionSubID(); }
    int getContinuousFlag() override { return m_reader->getContinuousFlag(); }
    const char *getBidID() override { return m_reader->getBidID(); }
    const char *getBidQuoteCondition() override { return m_reader->getBidQuoteCondition(); }
    int getBidQuoteType() override { return m_reader->getBidQuoteType(); }
    DATE getBidExpireDateTime() override { return m_reader->getBidExpireDateTime(); }
    const char *getAskID() override { return m_reader->getAskID(); }
    const char *getAskQuoteCondition() override { return m_reader->getAskQuoteCondition(); }
    int getAskQuoteType() override { return m_reader->getAskQuoteType(); }
    DATE getAskExpireDateTime() override { return m_reader->getAskExpireDateTime(); }

private:
    const Ref<IZTGMarketDataResponseReader> m_reader;
};

// Table, type and row of an update are read by the same index, so the three answers belong
// together. The row is the one value not taken from a single getter.
class ReaderTablesUpdates final : public LoggedTablesUpdates
{
public:
    explicit ReaderTablesUpdates(Ref<IZTGTablesUpdatesReader> reader) : m_reader(std::move(reader)) {}

    DATE getServerTime() override { return m_reader->getServerTime(); }
    int size() override { return m_reader->size(); }
    int getUpdateTable(int index) override { return m_reader->getUpdateTable(index); }
    int getUpdateType(int index) override { return m_reader->getUpdateType(index); }
    // The reader has one typed getter per table, so the table of the update has to be looked up
    // first.
    IZTGRow *getUpdateRow(int index) override { return updateRowOf(*m_reader, index); }

private:
    const Ref<IZTGTablesUpdatesReader> m_reader;
};

// Maps a table request type to the factory call that reads its answer. The result carries a
// reference that the caller must take over. A type that is no table request gives null, and
// tableRowsForLog passes that on as null.
IZTGGenericTableResponseReader *tableReaderOf(IZTGResponseReaderFactory &readers, IZTGResponse *response,
                                              ZTGResponseType type)
{
    switch (type) {
    case GetOffers:
        return readers.createOffersTableReader(response);
    case GetAccounts:
        return readers.createAccountsTableReader(response);
    case GetOrders:
        return readers.createOrdersTableReader(response);
    case GetTrades:
        return readers.createTradesTableReader(response);
    case GetClosedTrades:
        return readers.createClosedTradesTableReader(response);
    case GetMessages:
        return readers.createMessagesTableReader(response);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<LoggedTableRows> tableRowsForLog(IZTGResponseReaderFactory &readers, IZTGResponse *response,
                                                 ZTGResponseType type)
{
    // adopt takes over the reference the create call returned instead of adding one, so the reader
    // goes with the adapter. Null, from an unknown type or a refused response, leaves the Ref
    // empty.
    auto reader = Ref<IZTGGenericTableResponseReader>::adopt(tableReaderOf(readers, response, type));
    return reader ? std::make_unique<ReaderTableRows>(std::move(reader)) : nullptr;
}

std::unique_ptr<LoggedMarketData> marketDataForLog(IZTGResponseReaderFactory &readers, IZTGResponse *response)
{
    // Null here means the factory made no price reader for this response, which is an ordinary
    // outcome when the response is of another kind.
    auto reader = Ref<IZTGMarketDataResponseReader>::adopt(readers.createMarketDataReader(response));
    return reader ? std::make_unique<ReaderMarketData>(std::move(reader)) : nullptr;
}

std::unique_ptr<LoggedTablesUpdates> tablesUpdatesForLog(IZTGResponseReaderFactory &readers, IZTGResponse *response)
{
    // This uses createTablesUpdatesReader, not the Ex variant, so the log gets the same rows as a
    // host that calls the plain method.
    auto reader = Ref<IZTGTablesUpdatesReader>::adopt(readers.createTablesUpdatesReader(response));
    return reader ? std::make_unique<ReaderTablesUpdates>(std::move(reader)) : nullptr;
}

IZTGRow *updateRowOf(IZTGTablesUpdatesReader &reader, int index)
{
    // Each typed getter answers null for a row of another table.
    switch (reader.getUpdateTable(index)) {
    case Offers:
        return reader.getOfferRow(index);
    case Accounts:
        return reader.getAccountRow(index);
    case Orders:
        return reader.getOrderRow(index);
    case Trades:
        return reader.getTradeRow(index);
    case ClosedTrades:
        return reader.getClosedTradeRow(index);
    case Messages:
        return reader.getMessageRow(index);
    default:
        return nullptr;
    }
}

} // namespace ztg
