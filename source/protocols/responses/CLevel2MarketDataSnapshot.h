#pragma once
// A level-2 snapshot of the price feed (MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH): the
// current quotes of one or more instruments, each with its price entries (bid, ask,
// high, low). Its request id is the message's MDReqID. Never sent (build gives null).
// Threads and ownership: see AFixObject; the snapshot owns its quotes, a quote its
// entries.
#include "protocols/messages/MessageClassId.h"
#include "protocols/requests/AFixObject.h"

#include <memory>
#include <string>
#include <vector>

namespace ztg {

class CMDPriceEntry
{
public:
    enum Type
    {
        Bid = 1,
        Ask = 2,
        Low = 3,
        High = 4
    };

    CMDPriceEntry(int type, double price, double amount) : m_type(type), m_price(price), m_amount(amount) {}
    virtual ~CMDPriceEntry() = default;

    int getType() const { return m_type; }
    double getPrice() const { return m_price; }
    double getAmount() const { return m_amount; }
    const std::string &getQuoteCondition() const { return m_quoteCondition; }
    const std::string &getOriginator() const { return m_originator; }
    void setQuoteCondition(const char *text) { m_quoteCondition = text ? text : ""; }
    void setOriginator(const char *text) { m_originator = text ? text : ""; }

private:
    const int m_type;
    const double m_price;
    const double m_amount;
    std::string m_quoteCondition;
    std::string m_originator;
};

class CMDQuote
{
public:
    virtual ~CMDQuote() = default;

    int getSymbolID() const { return m_symbolId; }
    /// OLE date, UTC.
    double getDateTime() const { return m_dateTime; }
    int getVolume() const { return m_volume; }
    const std::vector<std::unique_ptr<CMDPriceEntry>> &getPriceEntries() const { return m_entries; }

    void setSymbolID(int id) { m_symbolId = id; }
    void setDateTime(double dateTime) { m_dateTime = dateTime; }
    void setVolume(int volume) { m_volume = volume; }
    void addPriceEntry(std::unique_ptr<CMDPriceEntry> entry) { m_entries.push_back(std::move(entry)); }

private:
    int m_symbolId = 0;
    double m_dateTime = 0.0;
    int m_volume = 0;
    std::vector<std::unique_ptr<CMDPriceEntry>> m_entries;
};

class CLevel2MarketDataSnapshot final : public AFixObject
{
public:
    int getType() const override { return Level2MarketDataSnapshotClass; }
    OwnedFieldGroup build(transport::IUserSession *) override { return {}; }
    /// False without a quote list; an empty list gives no quotes. An entry without a
    /// type, or of a type other than bid, ask, high and low, is skipped; a quote without
    /// an entry list has no entries. A quote time below one second (absent, 0) reads as
    /// now.
    bool parse(transport::IFieldGroup *message) override;

    const std::vector<std::unique_ptr<CMDQuote>> &getQuotes() const { return m_quotes; }

private:
    std::vector<std::unique_ptr<CMDQuote>> m_quotes;
};

} // namespace ztg
