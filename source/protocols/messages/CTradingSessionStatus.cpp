/*
 * Converts a trading-session status between its object form and a FIX message. parse puts the
 * object back to its defaults and then copies the fields, symbols and parameters out of the
 * received group; build creates a message from the connection and writes the current members into
 * it. Times pass through two small helpers, which read timestamps into DATE values and leave out
 * times that are unset. The parameter lists are filled by parse alone and are not written by
 * build.
 */
#include "protocols/messages/CTradingSessionStatus.h"

#include "protocols/requests/FixDateTime.h"
#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"


namespace ztg {
namespace {

using transport::IFixDefs;

// Building a std::string from a null pointer is undefined behaviour, so texts that may be null
// pass through here first.
const char *textOrEmpty(const char *text) { return text ? text : ""; }

// Writes a time field only when there is a time to write. The value 0 means unset, as reset leaves
// it, and leaves the field out.
void writeDate(transport::IFieldGroup &message, const char *tag, DATE date)
{
    if (date == 0)
        return;
    const std::string text = formatTradingSessionDate(date);
    // A date outside the calendar's range formats to an empty text; the field is then omitted
    // rather than sent empty.
    if (!text.empty())
        message.setString(tag, text.c_str());
}

DATE readDate(const transport::IFieldGroup &message, const char *tag)
{
    return fixTimestampToOleDate(message.getString(tag));
}

} // namespace

// The widths pad with blanks, not zeros: 5 March 2024, 09:07 becomes "2024 3 5- 9: 7:00" with a
// blank before each single digit.
std::string formatTradingSessionDate(DATE date) { return formatCalendarDate(date, "%4i%2i%2i-%2i:%2i:00"); }

// precision comes before symbolId here, the reverse of the member order. Both are int, so swapped
// arguments compile unnoticed.
TradingSessionSymbol::TradingSessionSymbol(const char *symbol, const char *currency, int precision, int symbolId,
                                           double roundLot)
    : m_symbol(textOrEmpty(symbol)), m_currency(textOrEmpty(currency)), m_symbolId(symbolId), m_precision(precision),
      m_roundLot(roundLot)
{
}

void CTradingSessionStatus::reset()
{
    m_tradingSessionId = "ZELQ";
    m_tradingSessionSubId.clear();
    m_mode = 3;
    m_status = 2;
    m_rejectReason.clear();
    m_startTime = m_openTime = m_closeTime = 0;
    m_text.clear();
    m_serverTimeZone = 0;
    clearSymbols();
}

// The reset comes before the null check, so a refused message still clears the object: what
// remains are the defaults plus the previous request id, transact time and parameters.
bool CTradingSessionStatus::parse(transport::IFieldGroup *message)
{
    reset();
    if (!message)
        return false;
    setTradSesReqID(message->getString(IFixDefs::FLDTAG_TRADSESREQID));
    // Passes the stored copy to the base class, since its c_str() is never null even when the
    // field's text was.
    assignRequestId(m_tradSesReqId.c_str());
    setTradingSessionID(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONID));
    setTradingSessionSubID(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID));
    m_mode = static_cast<int>(message->getInt64(IFixDefs::FLDTAG_TRADSESMODE));
    // Read only when the field is present, so that an absent status keeps the 2 set by reset.
    if (message->getFieldKind(IFixDefs::FLDTAG_TRADSESSTATUS) != transport::FieldKind::None)
        m_status = static_cast<int>(message->getInt64(IFixDefs::FLDTAG_TRADSESSTATUS));
    setTradSesStatusRejReason(message->getString(IFixDefs::FLDTAG_TRADSESSTATUSREJREASON));
    m_startTime = readDate(*message, IFixDefs::FLDTAG_TRADSESSTARTTIME);
    m_openTime = readDate(*message, IFixDefs::FLDTAG_TRADSESOPENTIME);
    m_closeTime = readDate(*message, IFixDefs::FLDTAG_TRADSESCLOSETIME);
    setText(message->getString(IFixDefs::FLDTAG_TEXT));
    m_serverTimeZone = static_cast<int>(message->getInt64(IFixDefs::FLDTAG_ZELQSERVERTIMEZONE));
    // reset leaves the transact time alone, so it is this line that replaces the value of an
    // earlier message.
    m_transactTime = readDate(*message, IFixDefs::FLDTAG_TRANSACTTIME);

    if (const transport::IFieldGroupList *symbols = message->getGroupList(IFixDefs::FLDTAG_NORELATEDSYM))
        for (int i = 0; i < symbols->size(); ++i)
            if (const transport::IFieldGroup *group = symbols->get(i)) {
                const double roundLot = group->getDouble(IFixDefs::FLDTAG_ROUNDLOT);
                const int symbolId = static_cast<int>(group->getInt64(IFixDefs::FLDTAG_ZELQSYMID));
                const int precision = static_cast<int>(group->getInt64(IFixDefs::FLDTAG_ZELQSYMPRECISION));
                m_symbols.emplace_back(group->getString(IFixDefs::FLDTAG_SYMBOL),
                                       group->getString(IFixDefs::FLDTAG_CURRENCY), precision, symbolId, roundLot);
            }
    if (const transport::IFieldGroupList *params = message->getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM))
        for (int i = 0; i < params->size(); ++i)
            if (const transport::IFieldGroup *group = params->get(i)) {
                // Value and name are appended in the same step, and a null text is stored as ""
                // instead of being skipped. This keeps the two lists equally long, with index i in
                // one belonging to index i in the other.
                m_parameterValues.emplace_back(textOrEmpty(group->getString(IFixDefs::FLDTAG_ZELQPARAMVALUE)));
                m_parameterNames.emplace_back(textOrEmpty(group->getString(IFixDefs::FLDTAG_ZELQPARAMNAME)));
            }
    return true;
}

OwnedFieldGroup CTradingSessionStatus::build(transport::IUserSession *connection)
{
    if (!connection)
        return nullptr;
    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    message->setString(IFixDefs::FLDTAG_TRADSESREQID, m_tradSesReqId.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONID, m_tradingSessionId.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, m_tradingSessionSubId.c_str());
    message->setInt64(IFixDefs::FLDTAG_TRADSESMODE, m_mode);
    message->setInt64(IFixDefs::FLDTAG_TRADSESSTATUS, m_status);
    message->setString(IFixDefs::FLDTAG_TRADSESSTATUSREJREASON, m_rejectReason.c_str());
    writeDate(*message, IFixDefs::FLDTAG_TRADSESSTARTTIME, m_startTime);
    writeDate(*message, IFixDefs::FLDTAG_TRADSESOPENTIME, m_openTime);
    writeDate(*message, IFixDefs::FLDTAG_TRADSESCLOSETIME, m_closeTime);
    writeDate(*message, IFixDefs::FLDTAG_TRANSACTTIME, m_transactTime);
    message->setString(IFixDefs::FLDTAG_TEXT, m_text.c_str());
    message->setInt64(IFixDefs::FLDTAG_ZELQSERVERTIMEZONE, m_serverTimeZone);
    // Without symbols the message goes out with no group list at all, not with an empty one.
    if (m_symbols.empty())
        return message;
    const OwnedFieldGroupList symbols = newGroupList(*connection);
    for (const TradingSessionSymbol &symbol : m_symbols) {
        const OwnedFieldGroup group = newGroup(*connection);
        group->setString(IFixDefs::FLDTAG_SYMBOL, symbol.getSymbol().c_str());
        group->setInt64(IFixDefs::FLDTAG_ZELQSYMID, symbol.getSymbolID());
        group->setInt64(IFixDefs::FLDTAG_ZELQSYMPRECISION, symbol.getPrecision());
        group->setString(IFixDefs::FLDTAG_CURRENCY, symbol.getCurrency().c_str());
        group->setDouble(IFixDefs::FLDTAG_ROUNDLOT, symbol.getRoundLot());
        symbols->add(group.get());
    }
    message->setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, symbols.get());
    return message;
}

} // namespace ztg
