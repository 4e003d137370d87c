/*
 * Creates the host's readers from QEL responses. Most create methods follow one path: check that
 * the response is the library's own, make a reader, run a parser over the response's text into it
 * and hand the reference to the caller. Offers, updates and price history also need the table
 * manager for instruments or the trade desk, and give null without it. A chained factory is asked
 * first for server times and for offers in pushed updates. The log methods come back to these
 * create methods through the adapters.
 */
#include "records/readers/factory/QelResponseReaderFactory.h"

#include "protocols/qel/QelServerTime.h"
#include "protocols/desk/TableSession.h"
#include "common/ExactTypeCast.h"
#include "protocols/qel/QelTableUpdatesResponse.h"
#include "protocols/responses/QelReaderFactoryMaker.h"
#include "records/parsers/AccountPropertiessParser.h"
#include "records/parsers/TableParsers.h"
#include "records/parsers/TableResponseParsing.h"
#include "records/properties/SystemProperties.h"
#include "records/properties/SystemPropertiesParser.h"
#include "protocols/responses/MarketDataSnapshotResponse.h"
#include "protocols/responses/OwnResponse.h"
#include "records/readers/factory/QelLogReaders.h"
#include "records/readers/market/Level2MarketDataUpdatesReader.h"
#include "records/readers/market/MarketDataResponseReader.h"
#include "records/readers/market/MarketDataSnapshotResponseReader.h"
#include "records/readers/orders/LastOrderUpdateResponseReader.h"
#include "records/readers/orders/OrderResponseReader.h"
#include "records/readers/properties/GetPropertiesReaders.h"
#include "records/readers/tables/OfferQelMessageProcessor.h"
#include "records/readers/tables/TGenericTableResponseReader.h"
#include "records/readers/updates/QelMessageProcessor.h"

#include <string>

namespace ztg {
namespace {

/// The host hands responses back: one may be of a class of the host's own.
Response *ownResponse(IZTGResponse *response) { return asOwnResponse(response); }

// Accepts a missing manager, so callers can pass getTablesManager() straight in. The reference
// from getInstrumentsTable is adopted, not counted again.
Ref<InstrumentsTable> instrumentsOf(const Ref<ICommonTableManager> &manager)
{
    return manager ? Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable()) : nullptr;
}

// Each step may be missing: no manager or no session gives an empty Ref, which readUpdates treats
// as no reader.
Ref<TradeDesk> tradeDeskOf(const Ref<ICommonTableManager> &manager)
{
    TableSession *session = manager ? manager->getSession() : nullptr;
    return session ? Ref<TradeDesk>::adopt(session->getTradeDesk()) : nullptr;
}

/// A new reader filled by running Parser (over the reader) on the response's text.
template <class Reader, class Parser>
Reader *readWith(IZTGResponse *response)
{
    // Checked before the reader is made: tokenizeResponse would refuse a foreign response too, but
    // the host would then get an empty reader instead of null.
    if (!ownResponse(response))
        return nullptr;
    auto reader = makeRef<Reader>();
    Parser parser(reader.get());
    tokenizeResponse(response, parser);
    // Gives up the local reference without releasing it, so the caller owns the reader and has to
    // release it.
    return reader.detach();
}

} // namespace

IZTGTablesUpdatesReader *QelResponseReaderFactory::createTablesUpdatesReader(IZTGResponse *response)
{
    return readUpdates(response, true);
}

IZTGTablesUpdatesReader *QelResponseReaderFactory::createTablesUpdatesReaderEx(IZTGResponse *response)
{
    return readUpdates(response, false);
}

// Shared path of both update readers; they differ only in the readerRows flag handed to the
// processor. Unlike the plain table readers it needs a trade desk, because the processor works on
// the trade desk as well as on the reader.
IZTGTablesUpdatesReader *QelResponseReaderFactory::readUpdates(IZTGResponse *response, bool readerRows)
{
    if (!ownResponse(response))
        return nullptr;
    const Ref<ICommonTableManager> manager = getTablesManager();
    const Ref<TradeDesk> tradeDesk = tradeDeskOf(manager);
    if (!tradeDesk)
        return nullptr;
    const OfferRowFactory offers(instrumentsOf(manager));
    // The reader is taken from m_updatesReaders instead of being made here, and is given back to
    // it below once it is filled.
    const Ref<TablesUpdatesReader> reader = m_updatesReaders.take();
    // Passed as a function, so the value is fetched when the processor asks for it. It captures
    // this, which is fine because the processor does not outlive the call.
    const QelMessageProcessor::NonChangedValueSource nonChangedValue = [this] { return getNonChangedValue(); };
    QelMessageProcessor processor(tradeDesk.get(), reader.get(), &offers, nonChangedValue, readerRows);
    // This response type already carries a server time, so it is handed over before the first row
    // is processed.
    if (const auto *update = exactCast<QelTableUpdatesResponse>(response))
        processor.useServerTime(update->serverTime());
    tokenizeResponse(response, processor);
    m_updatesReaders.keep(*reader);
    // The local Ref drops its reference on return, so the caller needs one of its own; it must be
    // added before that happens.
    reader->addRef();
    return reader.get();
}

IZTGMarketDataSnapshotResponseReader *QelResponseReaderFactory::createMarketDataSnapshotReader(IZTGResponse *response)
{
    // A response of another class gives null here, and the chain below carries it on: no history
    // means no instruments, no instrument and a null result. An unknown symbol ends the same way.
    auto *history = dynamic_cast<MarketDataSnapshotResponse *>(response);
    const Ref<InstrumentsTable> instruments = history ? instrumentsOf(getTablesManager()) : nullptr;
    const auto instrument = instruments ? instruments->findByInstrument(history->getSymbol().c_str()) : nullptr;
    if (!instrument)
        return nullptr;
    // The instrument's bid and ask adjustments are fixed when the reader is made, before any rate
    // is parsed, so one set applies to the whole history.
    auto reader = makeRef<MarketDataSnapshotResponseReader>(static_cast<int32_t>(history->getTimingInterval()),
                                                            MarketDataSnapshotResponseReader::Adjustments{
                                                                instrument->BidAdj, instrument->AskAdj});
    MarketRateParser parser(reader.get());
    tokenizeResponse(response, parser);
    // Both calls follow the parse: the last minute belongs to the complete history, and the
    // reordering runs last, when nothing more is set on the reader.
    reader->setLastMinute(history->getLastMinute(), history->getLastMinuteVolume());
    reader->putOldestFirst();
    return reader.detach();
}

IZTGMarketDataResponseReader *QelResponseReaderFactory::createMarketDataReader(IZTGResponse *response)
{
    // Nothing is parsed here: the reader is built over the response object itself, so only that
    // exact class will do.
    auto *quote = exactCast<MarketDataResponse>(response);
    return quote ? makeRef<MarketDataResponseReader>(quote).detach() : nullptr;
}

IZTGLevel2MarketDataUpdatesReader *QelResponseReaderFactory::createLevel2MarketDataReader(IZTGResponse *response)
{
    // As with the price reader, the fields come from the snapshot object and not from a parse of
    // its text.
    auto *snapshot = exactCast<Level2MarketDataSnapshotResponse>(response);
    return snapshot ? makeRef<Level2MarketDataUpdatesReader>(snapshot).detach() : nullptr;
}

// Offers can arrive as a table answer or inside a pushed update, and each form has its own parser.
// Other types give null, unlike the other table readers, which check only that the response is the
// library's own.
IZTGOffersTableResponseReader *QelResponseReaderFactory::createOffersTableReader(IZTGResponse *response)
{
    Response *own = ownResponse(response);
    if (!own || (own->getType() != GetOffers && own->getType() != TablesUpdates))
        return nullptr;
    // A chained factory decides alone about pushed updates: its answer is returned even when it is
    // null. Table answers never go to it.
    if (own->getType() == TablesUpdates)
        if (const Ref<ResponseReaderFactory> chained = getChained())
            return chained->createOffersTableReader(response);
    const Ref<ICommonTableManager> manager = getTablesManager();
    if (!manager)
        return nullptr;
    // Declared before the parser or processor that points to it, so it is still there for the
    // whole run.
    const OfferRowFactory offers(instrumentsOf(manager));
    auto reader = makeRef<OffersTableResponseReader>();
    if (own->getType() == GetOffers) {
        OffersParser parser(reader.get(), &offers);
        tokenizeResponse(response, parser);
    } else {
        // Only a pushed update without a chained factory gets here. It also needs the non-changed
        // value, which a full table answer does not.
        OfferQelMessageProcessor processor(reader.get(), &offers, getNonChangedValue());
        tokenizeResponse(response, processor);
    }
    return reader.detach();
}

IZTGAccountsTableResponseReader *QelResponseReaderFactory::createAccountsTableReader(IZTGResponse *response)
{
    return readWith<AccountsTableResponseReader, AccountsParser>(response);
}

IZTGOrdersTableResponseReader *QelResponseReaderFactory::createOrdersTableReader(IZTGResponse *response)
{
    return readWith<OrdersTableResponseReader, OrdersParser>(response);
}

IZTGTradesTableResponseReader *QelResponseReaderFactory::createTradesTableReader(IZTGResponse *response)
{
    return readWith<TradesTableResponseReader, TradesParser>(response);
}

IZTGClosedTradesTableResponseReader *QelResponseReaderFactory::createClosedTradesTableReader(IZTGResponse *response)
{
    return readWith<ClosedTradesTableResponseReader, ClosedTradesParser>(response);
}

IZTGMessagesTableResponseReader *QelResponseReaderFactory::createMessagesTableReader(IZTGResponse *response)
{
    // Uses the decoding parser, as parseMessagesTableResponse does, so hosts and tables get the
    // same message texts.
    return readWith<MessagesTableResponseReader, MessagesParserWithDecoding>(response);
}

IZTGOrderResponseReader *QelResponseReaderFactory::createOrderResponseReader(IZTGResponse *response)
{
    return readWith<OrderResponseReader, OrderResponseProcessor>(response);
}

IZTGLastOrderUpdateResponseReader *QelResponseReaderFactory::createLastOrderUpdateReader(IZTGResponse *response)
{
    return readWith<LastOrderUpdateResponseReader, LastOrderUpdatesParser>(response);
}

IZTGSystemPropertiesReader *QelResponseReaderFactory::createSystemPropertiesReader(IZTGResponse *response)
{
    Response *own = ownResponse(response);
    if (!own)
        return nullptr;
    // The new reader has its own list, separate from the one the trade desk keeps, so later
    // changes there do not show in it.
    return makeRef<SystemProperties>(parseSystemPropertiesResultSet(";\n", own->getData().c_str())).detach();
}

// Fills the manager's target instead of making a reader. The type is checked first, so another
// kind of response never reaches the parser; without a manager the parser is given a null target.
bool QelResponseReaderFactory::processAccountsPropertiesResponse(IZTGResponse *response)
{
    Response *own = ownResponse(response);
    if (!own || own->getType() != MarginRequirementsResponse)
        return false;
    const Ref<ICommonTableManager> manager = getTablesManager();
    return parseAccountsPropertiesResponse(response, manager ? manager->getAccountsPropertiesTarget() : nullptr);
}

IZTGGetInterestResponseReader *QelResponseReaderFactory::createGetInterestReader(IZTGResponse *response)
{
    return readWith<GetInterestResponseReader, GetInterestParser>(response);
}

IZTGGetMarketResponseReader *QelResponseReaderFactory::createGetMarketReader(IZTGResponse *response)
{
    return readWith<GetMarketResponseReader, GetMarketParser>(response);
}

IZTGGetOfferPropertiesResponseReader *QelResponseReaderFactory::createGetOfferPropertiesReader(IZTGResponse *response)
{
    return readWith<GetOfferPropertiesResponseReader, GetOfferPropertiesParser>(response);
}

IZTGGetAccountPropertiesResponseReader *QelResponseReaderFactory::createGetAccountPropertiesReader(IZTGResponse *response)
{
    return readWith<GetAccountPropertiesResponseReader, GetAccountPropertiesParser>(response);
}

IZTGGetUserPropertiesResponseReader *QelResponseReaderFactory::createGetUserPropertiesReader(IZTGResponse *response)
{
    return readWith<GetUserPropertiesResponseReader, GetUserPropertiesParser>(response);
}

IZTGGetTradingPropertiesResponseReader *QelResponseReaderFactory::createGetTradingPropertiesReader(IZTGResponse *response)
{
    return readWith<GetTradingPropertiesResponseReader, GetTradingPropertiesParser>(response);
}

bool QelResponseReaderFactory::getServerTime(IZTGResponse *response, double *serverTime)
{
    // The chained factory answers only for responses it recognises as its own; everything else is
    // read below.
    if (const Ref<ResponseReaderFactory> chained = getChained(); chained && chained->isServerTimeResponse(response))
        return chained->getServerTime(response, serverTime);
    Response *own = ownResponse(response);
    if (!own)
        return false;
    // An update response holds its time already; for other responses it is read from the text.
    const auto *update = exactCast<QelTableUpdatesResponse>(response);
    const double read = update ? update->serverTime() : readQelServerTime(own->getData());
    // A field that is no timestamp must not set the server clock to 0, which would time
    // out every request waiting for its answer.
    if (read == 0.0)
        return false;
    // serverTime may be null; the result then only tells whether the response carries a usable
    // time.
    if (serverTime)
        *serverTime = read;
    return true;
}

// An update counts only when it belongs to this factory's session. A factory that has this one
// chained uses the answer to decide who reads the time.
bool QelResponseReaderFactory::isServerTimeResponse(IZTGResponse *response)
{
    const auto *update = exactCast<QelTableUpdatesResponse>(response);
    return update && update->getSessionId() == m_sessionId;
}

std::unique_ptr<LoggedTableRows> QelResponseReaderFactory::createTableRowsForLog(IZTGResponse *response,
                                                                                ZTGResponseType type)
{
    // Passes this factory itself, so the log's rows come from the same create methods the host
    // calls, including their null results.
    return tableRowsForLog(*this, response, type);
}

std::unique_ptr<LoggedMarketData> QelResponseReaderFactory::createMarketDataForLog(IZTGResponse *response)
{
    return marketDataForLog(*this, response);
}

std::unique_ptr<LoggedTablesUpdates> QelResponseReaderFactory::createTablesUpdatesForLog(IZTGResponse *response)
{
    return tablesUpdatesForLog(*this, response);
}

// Registers a maker that builds a new factory for each session id it is called with. Until this
// has run, the maker is not in place, so it belongs before the first session that needs these
// readers.
void installQelResponseReaders()
{
    installQelReaderFactoryMaker([](const char *sessionId) -> Ref<ResponseReaderFactory> {
        return makeRef<QelResponseReaderFactory>(sessionId);
    });
}

} // namespace ztg
