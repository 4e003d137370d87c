/*
 * Builds the requests of the XML protocols, either as a named command or as a price-history
 * document carried by a FixRequest. Commands are looked up by kind in a fixed map, and a table
 * refresh is translated to a kind first. A price history is made in two steps:
 * createMarketDataSnapshotRequest writes the fixed attributes, then
 * fillMarketDataSnapshotRequestTime adds the time range to the same message.
 */
#include "protocols/rtmp/RTMPRequestFactory.h"

#include "common/MessageCatalogue.h"
#include "protocols/desk/InstrumentsTable.h"
#include "protocols/requests/FixDateTime.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/responses/CommandCodeMappings.h"
#include "protocols/rtmp/CRTMPTradeSessionRequest.h"
#include "protocols/rtmp/RTMPCommandRequest.h"
#include "protocols/timeframes/TimeFrame.h"


namespace ztg {
namespace {

constexpr const char *kPriceHistoryCommand = "GetPriceHistory";

std::map<int, std::string> xmlCommandNames()
{
    return {{3, "GetSystemRules"}, {139, "SubscrList"}, {9, "SubscrList"}};
}

} // namespace

// 5 March 2024, 09:07:03 gives "2024 3 5- 9: 7: 3".
std::string formatPriceHistoryDate(DATE date) { return formatCalendarDate(date, "%4d%2d%2d-%2d:%2d:%2d"); }

RTMPRequestFactory::RTMPRequestFactory(transport::IUserSession *connection, RequestFactorySession *session)
    : NullRequestFactory(connection, session), m_commandNames(xmlCommandNames()), m_session(session)
{
}

// The factory holds a session pointer of its own besides the one given to the base, so both have
// to be let go. From then on instrumentKnown finds no session and answers false, and no new price
// history is made.
void RTMPRequestFactory::detachSession()
{
    m_session.store(nullptr, std::memory_order_release);
    NullRequestFactory::detachSession();
}

// Walks from the session to the trade desk, its table manager and the instruments table. A null at
// one step makes the following ones null, so a missing link reads as an unknown instrument.
bool RTMPRequestFactory::instrumentKnown(const char *instrument)
{
    RequestFactorySession *session = m_session.load(std::memory_order_acquire);
    const Ref<TradeDesk> tradeDesk = Ref<TradeDesk>::adopt(session ? session->getTradeDesk() : nullptr);
    const Ref<ICommonTableManager> manager =
        Ref<ICommonTableManager>::adopt(tradeDesk ? tradeDesk->getTablesManager() : nullptr);
    const Ref<InstrumentsTable> instruments =
        Ref<InstrumentsTable>::adopt(manager ? manager->getInstrumentsTable() : nullptr);
    return instruments && instruments->findByInstrument(instrument);
}

IZTGRequest *RTMPRequestFactory::createMarketDataSnapshotRequest(const char *instrument, IZTGTimeframe *timeframe,
                                                                 int /*maxItems*/)
{
    clearLastError();
    if (!instrument) {
        setLastError(formatRequiredParameter("'const char *instrument'"));
        return nullptr;
    }
    if (!timeframe) {
        setLastError(formatRequiredParameter("'IZTGTimeframe *timeframe'"));
        return nullptr;
    }
    // Unlike the two argument errors above, these refusals set no error text. They come before
    // newRequestId, so a refused call asks for no id.
    if (!getConnection() || !instrumentKnown(instrument))
        return nullptr;
    const std::optional<std::string> id = newRequestId();
    if (!id)
        return nullptr;
    const Ref<CRTMPChartSessionRequest> message = makeRef<CRTMPChartSessionRequest>();
    message->setCommand(kPriceHistoryCommand);
    message->setCommandIDText(kPriceHistoryCommand);
    // The document and the FixRequest around it must carry the same id.
    message->setRequestID(id->c_str());
    message->setField("SessionId", getConnection()->getSessionID());
    message->setField("Instrument", instrument);
    message->setField("Period", std::to_string(TimeFrame::toPeriodCode(timeframe)).c_str());
    message->setField("RespFmt", "amf3");
    return makeRef<FixRequest>(id->c_str(), message.get()).detach();
}

void RTMPRequestFactory::fillMarketDataSnapshotRequestTime(IZTGRequest *request, DATE dateFrom, DATE dateTo,
                                                           bool includeWeekends, int /*candleOpenPriceMode*/)
{
    // A request that carries no message of this protocol's type drops out here or at the cast
    // below, unchanged.
    FixRequest *carried = asCarried(request);
    if (!carried)
        return;
    const Ref<AFixObject> message = Ref<AFixObject>::adopt(carried->getMessage());
    auto *xmlMessage = dynamic_cast<CRTMPTradeSessionRequest *>(message.get());
    if (!xmlMessage)
        return;
    // A date of 0 leaves the attribute out altogether. Each setField also drops a document already
    // written, so the range is included even if the XML was asked for earlier.
    if (dateFrom != 0)
        xmlMessage->setField("DateFrom", formatPriceHistoryDate(dateFrom).c_str());
    if (dateTo != 0)
        xmlMessage->setField("DateTo", formatPriceHistoryDate(dateTo).c_str());
    if (includeWeekends)
        xmlMessage->setField("IncludeWeekends", "true");
}

IZTGRequest *RTMPRequestFactory::createRefreshTableRequest(ZTGTableType table)
{
    clearLastError();
    if (!getConnection())
        return nullptr;
    // A negative code means the table has no refresh command. Other codes still have to be in
    // m_commandNames, or createCommandRequest answers null.
    const int code = getRefreshKindByTableType(table);
    return code < 0 ? nullptr : createCommandRequest(code);
}

IZTGRequest *RTMPRequestFactory::createCommandRequest(int kind)
{
    // The lookup comes first, so an unknown kind uses up no request id. It also limits kind to 3,
    // 9 and 139, which makes the cast to unsigned below lossless.
    const auto name = m_commandNames.find(kind);
    if (name == m_commandNames.end() || !getConnection())
        return nullptr;
    const std::optional<std::string> id = newRequestId();
    if (!id)
        return nullptr;
    return makeRef<RTMPCommandRequest>(id->c_str(), static_cast<uint32_t>(kind), name->second.c_str()).detach();
}

} // namespace ztg
