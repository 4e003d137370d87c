#pragma once
// The state and hours of a trading session and its instruments (MSGTYPE_TRADINGSESSIONSTATUS).
// The receiving side parses it; nothing routes it further. build writes the symbols
// under FLDTAG_ZELQNOPARAM, while parse reads them from FLDTAG_NORELATEDSYM: a built
// status parsed back has parameters where it had symbols. Built dates are blank-padded
// "%4i%2i%2i-%2i:%2i:00" texts (seconds always 00).
// Threads and ownership: see AFixObject.
#include "ZTGTypes.h"
#include "protocols/messages/MessageClassId.h"
#include "protocols/requests/AFixObject.h"

#include <string>
#include <vector>

namespace ztg {

class TradingSessionSymbol
{
public:
    /// Null texts give empty ones.
    TradingSessionSymbol(const char *symbol, const char *currency, int precision, int symbolId, double roundLot);

    const std::string &getSymbol() const { return m_symbol; }
    const std::string &getCurrency() const { return m_currency; }
    int getSymbolID() const { return m_symbolId; }
    int getPrecision() const { return m_precision; }
    double getRoundLot() const { return m_roundLot; }

private:
    std::string m_symbol;
    std::string m_currency;
    int m_symbolId;
    int m_precision;
    double m_roundLot;
};

class CTradingSessionStatus final : public AFixObject
{
public:
    CTradingSessionStatus() { reset(); }

    int getType() const override { return TradingSessionStatusClass; }
    /// Null without a connection; throws GenericException when the factory makes nothing.
    OwnedFieldGroup build(transport::IUserSession *connection) override;
    /// Reads any message (absent fields give the defaults); false only for null.
    bool parse(transport::IFieldGroup *message) override;

    /// The defaults: session "ZELQ", mode 3, status 2, no times, no symbols. The request
    /// id, the transact time and the parameters stay.
    void reset();
    void clearSymbols() { m_symbols.clear(); }

    void setTradSesReqID(const char *id) { m_tradSesReqId = id ? id : ""; }
    void setTradingSessionID(const char *id) { m_tradingSessionId = id ? id : ""; }
    void setTradingSessionSubID(const char *id) { m_tradingSessionSubId = id ? id : ""; }
    void setTradSesStatusRejReason(const char *reason) { m_rejectReason = reason ? reason : ""; }
    void setText(const char *text) { m_text = text ? text : ""; }
    void setTradSesMode(int mode) { m_mode = mode; }
    void setTradSesStatus(int status) { m_status = status; }
    void setServerTimeZone(int zone) { m_serverTimeZone = zone; }
    void setStartDate(DATE date) { m_startTime = date; }
    void setEndDate(DATE date) { m_openTime = date; }
    void setCloseTime(DATE date) { m_closeTime = date; }
    void setTransactTime(DATE date) { m_transactTime = date; }
    void addSymbol(TradingSessionSymbol symbol) { m_symbols.push_back(std::move(symbol)); }

    const std::string &getTradSesReqID() const { return m_tradSesReqId; }
    const std::string &getTradingSessionID() const { return m_tradingSessionId; }
    const std::string &getTradingSessionSubID() const { return m_tradingSessionSubId; }
    int getTradSesMode() const { return m_mode; }
    int getTradSesStatus() const { return m_status; }
    const std::string &getTradSesStatusRejReason() const { return m_rejectReason; }
    const std::string &getText() const { return m_text; }
    int getServerTimeZone() const { return m_serverTimeZone; }
    DATE getStartTime() const { return m_startTime; }
    DATE getOpenTime() const { return m_openTime; }
    DATE getCloseTime() const { return m_closeTime; }
    DATE getTransactTime() const { return m_transactTime; }
    const std::vector<TradingSessionSymbol> &getSymbols() const { return m_symbols; }
    const std::vector<std::string> &getParameterValues() const { return m_parameterValues; }
    const std::vector<std::string> &getParameterNames() const { return m_parameterNames; }

private:
    std::string m_tradSesReqId;
    std::string m_tradingSessionId;
    std::string m_tradingSessionSubId;
    int m_mode = 3;
    int m_status = 2;
    std::string m_rejectReason;
    DATE m_startTime = 0;
    DATE m_openTime = 0;
    DATE m_closeTime = 0;
    std::string m_text;
    int m_serverTimeZone = 0;
    DATE m_transactTime = 0;
    std::vector<TradingSessionSymbol> m_symbols;
    std::vector<std::string> m_parameterValues;
    std::vector<std::string> m_parameterNames;
};

/// A date as the trading-session messages write it: "%4i%2i%2i-%2i:%2i:00" (year, month,
/// day, hour, minute). "" for a date out of the calendar's range.
std::string formatTradingSessionDate(DATE date);

} // namespace ztg
