/*
 * Turns a price-history request into a FIX-style message and reads such a message back into the
 * same fields. Setters or parse fill the members, and build writes them out through the
 * connection. The wanted prices are held as a bit mask: addMDEntryType folds many entry-type texts
 * into a few bits, and buildEntryTypes expands those bits again, with the timing interval deciding
 * how far. Parsing starts from reset, so values of an earlier message do not leak into the next
 * one, apart from the two texts that reset keeps.
 */
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/messages/SubscriptionRequestTypes.h"

#include "platform/DateConversions.h"
#include "protocols/requests/FixDateTime.h"
#include "protocols/messages/TextLookup.h"
#include "transport/IFixDefs.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace ztg {
namespace {

using transport::IFixDefs;

constexpr const auto &kSubscriptionTypes = kSubscriptionRequestTypes;

// Pairs one entry-type text with the mask bit it sets. Several texts may share a bit, so the
// mapping cannot be reversed text by text.
struct EntryTypeText
{
    const char *text;
    int bit;
};

// The entry types that set each bit, in the order they are compared.
constexpr EntryTypeText kEntryTypeBits[] = {
    {IFixDefs::MDENTRYTYPE_BID, CMarketDataRequest::BidSide},
    {IFixDefs::MDENTRYTYPE_BIDOPEN, CMarketDataRequest::BidSide},
    {IFixDefs::MDENTRYTYPE_BIDCLOSE, CMarketDataRequest::BidSide},
    {IFixDefs::MDENTRYTYPE_BIDHIGH, CMarketDataRequest::BidSide},
    {IFixDefs::MDENTRYTYPE_BIDLOW, CMarketDataRequest::BidSide},
    {IFixDefs::MDENTRYTYPE_ASK, CMarketDataRequest::AskSide},
    {IFixDefs::MDENTRYTYPE_ASKOPEN, CMarketDataRequest::AskSide},
    {IFixDefs::MDENTRYTYPE_ASKCLOSE, CMarketDataRequest::AskSide},
    {IFixDefs::MDENTRYTYPE_ASKHIGH, CMarketDataRequest::AskSide},
    {IFixDefs::MDENTRYTYPE_ASKLOW, CMarketDataRequest::AskSide},
    {IFixDefs::MDENTRYTYPE_HIGH, CMarketDataRequest::HighEntry},
    {IFixDefs::MDENTRYTYPE_LOW, CMarketDataRequest::LowEntry},
};

// Ticks ask for the plain sides, bars for the four prices of each side.
constexpr const char *kTickBidEntries[] = {IFixDefs::MDENTRYTYPE_BID};
constexpr const char *kTickAskEntries[] = {IFixDefs::MDENTRYTYPE_ASK};
// Entries are sent in array order: open, close, high, low. The ask list below keeps the same
// order.
constexpr const char *kBarBidEntries[] = {IFixDefs::MDENTRYTYPE_BIDOPEN, IFixDefs::MDENTRYTYPE_BIDCLOSE,
                                          IFixDefs::MDENTRYTYPE_BIDHIGH, IFixDefs::MDENTRYTYPE_BIDLOW};
constexpr const char *kBarAskEntries[] = {IFixDefs::MDENTRYTYPE_ASKOPEN, IFixDefs::MDENTRYTYPE_ASKCLOSE,
                                          IFixDefs::MDENTRYTYPE_ASKHIGH, IFixDefs::MDENTRYTYPE_ASKLOW};
// Every list ends with this entry.
constexpr const char *kClosingEntryType = "H";

} // namespace

// Repeats the member initialisers of the class, so a default changed in one place has to be
// changed in the other as well.
void CMarketDataRequest::reset()
{
    m_mdReqId.clear();
    m_subscriptionType = Snapshot;
    m_entryTypes = 0;
    m_symbols.clear();
    m_tradingSessionId = "ZELQ";
    m_tradingSessionSubId.clear();
    m_timingInterval = 0;
    m_startDate = 0;
    m_endDate = 0;
    m_maxNoSnapshot = 300;
    m_marketDepth = 0;
    m_includeWeekends = false;
    m_candleOpenPriceType = 0;
}

// Stops at the first match. A bar text sets the whole side: receiving only MDENTRYTYPE_BIDOPEN
// gives mask 1, and building that mask with a non-zero interval asks for all four bid prices.
void CMarketDataRequest::addMDEntryType(const char *entryType)
{
    if (!entryType)
        return;
    for (const EntryTypeText &entry : kEntryTypeBits) {
        if (std::strcmp(entry.text, entryType) == 0) {
            m_entryTypes |= entry.bit;
            return;
        }
    }
}

// Fields are stored as they are read, so a false result for a missing session group still leaves
// the id, dates, symbols and mask filled in. Market depth, the weekend flag and the candle open
// price type are not read and stay at their reset defaults.
bool CMarketDataRequest::parse(transport::IFieldGroup *message)
{
    reset();
    if (!message)
        return false;
    setMDReqID(message->getString(IFixDefs::FLDTAG_MDREQID));
    // The base class keeps its own request id, so it is set here to match the id just read.
    assignRequestId(m_mdReqId.c_str());
    m_subscriptionType = findTextIndex(kSubscriptionTypes, message->getString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE));
    m_timingInterval = static_cast<int>(message->getInt64(IFixDefs::FLDTAG_ZELQTIMINGINTERVAL));
    // A date that cannot be read becomes 0, which writeDateTime treats as not set, so a later
    // build leaves it out.
    m_startDate = fixDateTimeToOleDate(message->getString(IFixDefs::FLDTAG_ZELQSTARTDATE),
                                       message->getString(IFixDefs::FLDTAG_ZELQSTARTTIME));
    m_endDate = fixDateTimeToOleDate(message->getString(IFixDefs::FLDTAG_ZELQENDDATE),
                                     message->getString(IFixDefs::FLDTAG_ZELQENDTIME));
    setSettlType(message->getString(IFixDefs::FLDTAG_SETTLTYPE));
    setMaxNoSnapshot(static_cast<int>(message->getInt64(IFixDefs::FLDTAG_ZELQNOSNAPSHOT)));
    readSymbolsAndEntryTypes(*message);
    const transport::IFieldGroupList *sessions = message->getGroupList(IFixDefs::FLDTAG_NOTRADINGSESSIONS);
    // Only the first session group is used; further ones are ignored.
    const transport::IFieldGroup *session = sessions ? sessions->get(0) : nullptr;
    if (!session)
        return false;
    setTradingSessionID(session->getString(IFixDefs::FLDTAG_TRADINGSESSIONID));
    setTradingSessionSubID(session->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID));
    return true;
}

void CMarketDataRequest::readSymbolsAndEntryTypes(transport::IFieldGroup &message)
{
    // The entry types are read only beside a symbol list.
    const transport::IFieldGroupList *symbols = message.getGroupList(IFixDefs::FLDTAG_NORELATEDSYM);
    // Without a symbol list the entry types are skipped too, which leaves the mask at 0 after a
    // parse.
    if (!symbols)
        return;
    for (int index = 0; index < symbols->size(); ++index)
        addSymbol(symbols->get(index)->getString(IFixDefs::FLDTAG_SYMBOL));
    if (const transport::IFieldGroupList *entries = message.getGroupList(IFixDefs::FLDTAG_NOMDENTRYTYPES))
        for (int index = 0; index < entries->size(); ++index)
            addMDEntryType(entries->get(index)->getString(IFixDefs::FLDTAG_MDENTRYTYPE));
}

// Expands the mask into one group per entry. Mask 3 (both sides) gives bid, ask and the closing
// entry, 3 groups, at interval 0; at another interval it gives 4 + 4 + 1 = 9. An empty mask still
// yields the closing entry.
OwnedFieldGroupList CMarketDataRequest::buildEntryTypes(transport::IUserSession &connection) const
{
    OwnedFieldGroupList list = newGroupList(connection);
    const auto add = [&connection, &list](const char *entryType) {
        const OwnedFieldGroup group = newGroup(connection);
        group->setString(IFixDefs::FLDTAG_MDENTRYTYPE, entryType);
        list->add(group.get());
    };
    // An interval of 0 stands for ticks; a different value asks for bars.
    const bool ticks = m_timingInterval == 0;
    if (m_entryTypes & BidSide) {
        // The two arrays differ in length, so they have no common array type; naming std::span on
        // one arm converts both.
        for (const char *entryType : ticks ? std::span<const char *const>(kTickBidEntries) : kBarBidEntries)
            add(entryType);
    }
    if (m_entryTypes & AskSide) {
        for (const char *entryType : ticks ? std::span<const char *const>(kTickAskEntries) : kBarAskEntries)
            add(entryType);
    }
    if (m_entryTypes & HighEntry)
        add(IFixDefs::MDENTRYTYPE_HIGH);
    if (m_entryTypes & LowEntry)
        add(IFixDefs::MDENTRYTYPE_LOW);
    add(kClosingEntryType);
    return list;
}

// Writes one moment as two fields in the layout fixDateTimeToOleDate reads: 5 March 2024, 09:07:00
// becomes "20240305" and "09:07:00". Fractions of a second are not sent.
void CMarketDataRequest::writeDateTime(transport::IFieldGroup &message, DATE date, const char *dateTag,
                                       const char *timeTag) const
{
    // 0 means no date was set, so neither tag is written.
    if (date == 0)
        return;
    SYSTEMTIME time{};
    platform::oleTimeToWindowsTime(date, time);
    char text[32];
    std::snprintf(text, sizeof text, "%04i%02i%02i", time.wYear, time.wMonth, time.wDay);
    message.setString(dateTag, text);
    std::snprintf(text, sizeof text, "%02i:%02i:%02i", time.wHour, time.wMinute, time.wSecond);
    message.setString(timeTag, text);
}

// Writes the fields common to all three subscription types first, then returns early for
// Unsubscribe; the rest describes which prices are wanted.
OwnedFieldGroup CMarketDataRequest::build(transport::IUserSession *connection)
{
    // The setter stores any int, so the range has to be checked before the value serves as an
    // index into kSubscriptionTypes.
    if (!connection || m_subscriptionType < Snapshot || m_subscriptionType > Unsubscribe)
        return nullptr;
    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_MARKETDATAREQUEST);
    message->setString(IFixDefs::FLDTAG_MDREQID, m_mdReqId.c_str());
    message->setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, kSubscriptionTypes[m_subscriptionType]);
    message->setInt64(IFixDefs::FLDTAG_MARKETDEPTH, m_marketDepth);
    message->setString(IFixDefs::FLDTAG_ZELQINCLUDEWEEKENDS, m_includeWeekends ? "true" : "false");
    message->setInt64(IFixDefs::FLDTAG_ZELQCANDLEOPENPRICETYPE, m_candleOpenPriceType);
    // The update type accompanies Subscribe and Unsubscribe, but not a one-off Snapshot.
    if (m_subscriptionType != Snapshot)
        message->setInt64(IFixDefs::FLDTAG_MDUPDATETYPE, 0);

    {
        const OwnedFieldGroupList sessions = newGroupList(*connection);
        const OwnedFieldGroup session = newGroup(*connection);
        session->setString(IFixDefs::FLDTAG_TRADINGSESSIONID, m_tradingSessionId.c_str());
        session->setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, m_tradingSessionSubId.c_str());
        sessions->add(session.get());
        message->setGroupList(IFixDefs::FLDTAG_NOTRADINGSESSIONS, sessions.get());
    }
    // Ending a subscription needs no symbols, entry types or dates: the message already carries
    // the request id, the type and the session.
    if (m_subscriptionType == Unsubscribe)
        return message;

    const OwnedFieldGroupList entryTypes = buildEntryTypes(*connection);
    message->setString(IFixDefs::FLDTAG_SETTLTYPE, m_settlType.c_str());
    message->setGroupList(IFixDefs::FLDTAG_NOMDENTRYTYPES, entryTypes.get());

    const OwnedFieldGroupList symbols = newGroupList(*connection);
    for (const std::string &symbol : m_symbols) {
        const OwnedFieldGroup group = newGroup(*connection);
        group->setString(IFixDefs::FLDTAG_SYMBOL, symbol.c_str());
        symbols->add(group.get());
    }
    message->setGroupList(IFixDefs::FLDTAG_NORELATEDSYM, symbols.get());
    message->setInt64(IFixDefs::FLDTAG_ZELQTIMINGINTERVAL, m_timingInterval);
    writeDateTime(*message, m_startDate, IFixDefs::FLDTAG_ZELQSTARTDATE, IFixDefs::FLDTAG_ZELQSTARTTIME);
    writeDateTime(*message, m_endDate, IFixDefs::FLDTAG_ZELQENDDATE, IFixDefs::FLDTAG_ZELQENDTIME);
    // A limit of 0, which is also what the setter stores for negative numbers, leaves the field
    // out altogether.
    if (m_maxNoSnapshot > 0)
        message->setInt64(IFixDefs::FLDTAG_ZELQNOSNAPSHOT, m_maxNoSnapshot);
    if (!m_responseFormat.empty())
        message->setString(IFixDefs::FLDTAG_RESPONSE_FORMAT, m_responseFormat.c_str());
    return message;
}

} // namespace ztg
