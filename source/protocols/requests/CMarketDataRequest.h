#pragma once
// The QEL protocol's price-history request: the request factory fills one and wraps it in
// a FixRequest; the sender builds it into a MSGTYPE_MARKETDATAREQUEST message for the
// chart or trading connection.
// Ownership and threads: see AFixObject (filled by one thread, then only read).
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"
#include "ZTGTypes.h"

#include <string>
#include <vector>

namespace ztg {

class CMarketDataRequest final : public AFixObject
{
public:
    /// Subscription request types, by index.
    enum SubscriptionType : int
    {
        Snapshot = 0,
        Subscribe = 1,
        Unsubscribe = 2
    };
    /// Bits of the entry-type mask.
    enum EntryTypeBit : int
    {
        BidSide = 1,
        AskSide = 2,
        HighEntry = 4,
        LowEntry = 8
    };

    CMarketDataRequest() = default;

    int getType() const override { return MarketDataRequestClass; }
    /// The message, fields in the server's order; null for a subscription type outside
    /// 0 to 2. Transport failures throw GenericException (see AFixObject).
    OwnedFieldGroup build(transport::IUserSession *connection) override;
    /// Reads a received request's fields; refused for null or a message without a
    /// trading-session group.
    bool parse(transport::IFieldGroup *message) override;

    /// Back to the defaults (settlement type and response format are kept).
    void reset();

    void setMDReqID(const char *id) { m_mdReqId = id ? id : ""; }
    const std::string &getMDReqID() const { return m_mdReqId; }
    void setSubscriptionRequestType(int index) { m_subscriptionType = index; }
    int getSubscriptionRequestType() const { return m_subscriptionType; }
    void setMDEntryTypes(int mask) { m_entryTypes = mask; }
    int getMDEntryTypes() const { return m_entryTypes; }
    /// Sets the bit of an MDENTRYTYPE_ text; other texts change nothing.
    void addMDEntryType(const char *entryType);
    void addSymbol(const char *symbol) { m_symbols.emplace_back(symbol ? symbol : ""); }
    const std::vector<std::string> &getSymbols() const { return m_symbols; }
    void setTradingSessionID(const char *id) { m_tradingSessionId = id ? id : ""; }
    const std::string &getTradingSessionID() const { return m_tradingSessionId; }
    void setTradingSessionSubID(const char *id) { m_tradingSessionSubId = id ? id : ""; }
    const std::string &getTradingSessionSubID() const { return m_tradingSessionSubId; }
    void setTimingInterval(int interval) { m_timingInterval = interval; }
    int getTimingInterval() const { return m_timingInterval; }
    void setStartDate(DATE date) { m_startDate = date; }
    DATE getStartDate() const { return m_startDate; }
    void setEndDate(DATE date) { m_endDate = date; }
    DATE getEndDate() const { return m_endDate; }
    /// A negative number is stored as 0.
    void setMaxNoSnapshot(int count) { m_maxNoSnapshot = count < 0 ? 0 : count; }
    int getMaxNoSnapshot() const { return m_maxNoSnapshot; }
    void setMarketDepth(int depth) { m_marketDepth = depth; }
    int getMarketDepth() const { return m_marketDepth; }
    void setIncludeWeekends(bool include) { m_includeWeekends = include; }
    bool getIncludeWeekends() const { return m_includeWeekends; }
    void setCandleOpenPriceType(int type) { m_candleOpenPriceType = type; }
    int getCandleOpenPriceType() const { return m_candleOpenPriceType; }
    /// A null text changes nothing.
    void setSettlType(const char *type)
    {
        if (type)
            m_settlType = type;
    }
    const std::string &getSettlType() const { return m_settlType; }
    void setResponseFormat(const char *format) { m_responseFormat = format ? format : ""; }
    const std::string &getResponseFormat() const { return m_responseFormat; }

private:
    ~CMarketDataRequest() override = default;

    void readSymbolsAndEntryTypes(transport::IFieldGroup &message);
    OwnedFieldGroupList buildEntryTypes(transport::IUserSession &connection) const;
    void writeDateTime(transport::IFieldGroup &message, DATE date, const char *dateTag, const char *timeTag) const;

    std::string m_mdReqId;
    int m_subscriptionType = Snapshot;
    int m_entryTypes = 0;
    std::vector<std::string> m_symbols;
    std::string m_tradingSessionId = "ZELQ";
    std::string m_tradingSessionSubId;
    int m_timingInterval = 0;
    DATE m_startDate = 0;
    DATE m_endDate = 0;
    int m_maxNoSnapshot = 300;
    int m_marketDepth = 0;
    bool m_includeWeekends = false;
    int m_candleOpenPriceType = 0;
    std::string m_settlType;       // kept by reset
    std::string m_responseFormat;  // kept by reset
};

} // namespace ztg
