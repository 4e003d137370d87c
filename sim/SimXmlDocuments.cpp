/*
 * Builds XML texts from the server's data by string concatenation, without an XML library.
 * protocolOf picks the dialect, and xmlLoginResult and xmlCommandAnswer then choose a builder by
 * code or command. Each builder walks the records, writes one self-closing Element per record with
 * values looked up through fieldOf, and puts the result inside a root with wrapped. A missing
 * field travels as an empty string and ends as an omitted attribute, so builders need no checks of
 * their own. No state is kept between calls.
 */
#include "SimXmlDocuments.h"

#include <cctype>
#include <string_view>

namespace ztg::sim {
namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths let the loop index both texts with one counter.
    if (a.size() != b.size())
        return false;
    // The casts matter: std::toupper is undefined for a negative char, which bytes above 127 can
    // be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

/// An attribute value; "&" stays bare when keepAmpersands.
std::string escaped(std::string_view text, bool keepAmpersands)
{
    // One pass over the input, so the "&" of an entity just written is not escaped again: a<b&c
    // becomes a&lt;b&amp;c, or a&lt;b&c when ampersands are kept.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += keepAmpersands ? "&" : "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

/// One element: <name a="v" .../>, the attributes in the order given, empty ones left out.
class Element
{
public:
    // Writes the opening "<name" at once; attributes append to it and close() finishes it. The
    // name is written as given, so it must already be a valid XML name.
    explicit Element(std::string_view name, bool keepAmpersands = false) : m_keepAmpersands(keepAmpersands)
    {
        m_text += '<';
        m_text += name;
    }
    // Returns the element itself so that calls can be chained; call order is attribute order. Only
    // the value is escaped, not the name.
    Element &attribute(std::string_view name, const std::string &value)
    {
        if (value.empty())
            return *this;
        m_text += ' ';
        m_text += name;
        m_text += "=\"";
        m_text += escaped(value, m_keepAmpersands);
        m_text += '"';
        return *this;
    }
    // Returns a finished copy and leaves m_text open.
    std::string close() const { return m_text + "/>"; }

private:
    bool m_keepAmpersands;
    std::string m_text;
};

// The first field of that name wins. An absent field and an empty one both give "", which
// Element::attribute then drops.
std::string fieldOf(const SimRecord &record, std::string_view field)
{
    for (const auto &[name, value] : record.fields)
        if (name == field)
            return value;
    return "";
}

// Matches on the offer's "instrument" field, not on its record name. The pointer leads into
// data.offers, so it holds only while that list is unchanged; null means no offer quotes the
// instrument.
const SimRecord *offerOf(const SimData &data, const std::string &instrument)
{
    for (const SimRecord &offer : data.offers)
        if (fieldOf(offer, "instrument") == instrument)
            return &offer;
    return nullptr;
}

// The elements go in unescaped because they are markup already; plain text must not be passed
// here. No elements still gives a valid document, as in <OffersList></OffersList>.
std::string wrapped(std::string_view root, const std::string &elements)
{
    std::string text = "<";
    text += root;
    text += '>';
    text += elements;
    text += "</";
    text += root;
    text += '>';
    return text;
}

std::string rtmpProperties(const TextPairs &properties)
{
    std::string elements;
    // The true keeps a bare "&" in the values, which the RTMP form calls for; the other builders
    // use the escaping default.
    for (const auto &[name, value] : properties)
        elements += Element("Prop", true).attribute("name", name).attribute("value", value).close();
    return wrapped("SysConfigMsg", elements);
}

std::string rtmp2Properties(const TextPairs &properties)
{
    std::string elements;
    for (const auto &[name, value] : properties)
        elements += Element("SystemRules").attribute("name", name).attribute("value", value).close();
    return wrapped("SystemRulesList", elements);
}

// Driven by the instruments, so an offer without an instrument record does not appear, and an
// instrument without an offer still gets its Pair.
std::string rtmpSubscriptionList(const SimData &data)
{
    std::string elements;
    for (const SimRecord &instrument : data.instruments) {
        const SimRecord *offer = offerOf(data, instrument.name);
        // With no offer every price field becomes "", so the Pair keeps its instrument attributes
        // and simply lacks QuoteID, LowValue, HighValue, BidPx and AskPx.
        const auto offerField = [&](std::string_view field) { return offer ? fieldOf(*offer, field) : ""; };
        elements += Element("Pair")
                        .attribute("ZELQSymId", fieldOf(instrument, "id"))
                        .attribute("Symbol", instrument.name)
                        .attribute("ContractCurrency", fieldOf(instrument, "contract_currency"))
                        .attribute("Precision", fieldOf(instrument, "precision"))
                        .attribute("PointSize", fieldOf(instrument, "pip"))
                        .attribute("SellAdj", fieldOf(instrument, "bid_adj"))
                        .attribute("BuyAdj", fieldOf(instrument, "ask_adj"))
                        .attribute("InstrumentType", fieldOf(instrument, "type"))
                        .attribute("QuoteID", offerField("quote_id"))
                        .attribute("LowValue", offerField("low"))
                        .attribute("HighValue", offerField("high"))
                        .attribute("BidPx", offerField("bid"))
                        .attribute("AskPx", offerField("ask"))
                        .close();
    }
    return wrapped("SubscrList", elements);
}

// Static instrument details only; the prices go separately through rtmp2Offers. OfferID is the
// instrument's "id" field here, while rtmp2Offers takes it from the offer's record name.
std::string rtmp2Instruments(const SimData &data)
{
    std::string elements;
    for (const SimRecord &instrument : data.instruments)
        elements += Element("Instruments")
                        .attribute("OfferID", fieldOf(instrument, "id"))
                        .attribute("Instr", instrument.name)
                        .attribute("ContractCurrency", fieldOf(instrument, "contract_currency"))
                        .attribute("Digits", fieldOf(instrument, "precision"))
                        .attribute("BidAdj", fieldOf(instrument, "bid_adj"))
                        .attribute("AskAdj", fieldOf(instrument, "ask_adj"))
                        .attribute("InstrumentType", fieldOf(instrument, "type"))
                        .attribute("ContractMultiplier", fieldOf(instrument, "contract_multiplier"))
                        .attribute("IntrS", fieldOf(instrument, "sell_interest"))
                        .attribute("IntrB", fieldOf(instrument, "buy_interest"))
                        .attribute("PriceStreamName", fieldOf(instrument, "price_stream"))
                        .attribute("BaseUnitSize", fieldOf(instrument, "base_unit_size"))
                        .attribute("ValueDate", fieldOf(instrument, "value_date"))
                        .attribute("ValueDay", fieldOf(instrument, "value_day"))
                        .close();
    return wrapped("InstrumentsList", elements);
}

// Driven by the offers alone, so it lists them whether or not an instrument record exists.
std::string rtmp2Offers(const SimData &data)
{
    std::string elements;
    for (const SimRecord &offer : data.offers)
        elements += Element("Offers")
                        .attribute("OfferID", offer.name)
                        .attribute("QuoteID", fieldOf(offer, "quote_id"))
                        .attribute("Bid", fieldOf(offer, "bid"))
                        .attribute("Ask", fieldOf(offer, "ask"))
                        .attribute("Low", fieldOf(offer, "low"))
                        .attribute("High", fieldOf(offer, "high"))
                        .attribute("Volume", fieldOf(offer, "volume"))
                        .attribute("Time", fieldOf(offer, "time"))
                        .close();
    return wrapped("OffersList", elements);
}

// A null login lists every account; otherwise only those with the login's user.
std::string rtmp2Accounts(const SimData &data, const SimAccount *login)
{
    std::string elements;
    // Compares user names rather than addresses, since a copied account would never match by
    // pointer. Balance, flags and unit size below are fixed texts, not read from the data.
    for (const auto &[user, account] : data.accounts)
        if (!login || login->user == account.user) // the login's account may be a copy
            elements += Element("Accounts")
                            .attribute("AccountID", std::to_string(account.userId))
                            .attribute("AccountName", user)
                            .attribute("Kind", account.userKind == 22 ? "36" : "32")
                            .attribute("Balance", "50000")
                            .attribute("MarginCallFlag", "N")
                            .attribute("Hedging", "N")
                            .attribute("BaseUnitSize", "1000")
                            .close();
    return wrapped("AccountsList", elements);
}

} // namespace

// A value that names neither XML protocol does not end the search, so a later property of the same
// name can still decide. With none found the answer is Qel.
SimProtocol protocolOf(const SimData &data)
{
    for (const auto &[name, value] : data.sessionProperties)
        if (name == "TransportProvider") {
            if (equalsNoCase(value, "RTMP2"))
                return SimProtocol::Rtmp2;
            if (equalsNoCase(value, "RTMP"))
                return SimProtocol::Rtmp;
        }
    return SimProtocol::Qel;
}

// Anything but Rtmp is treated as RTMP2 here, Qel included, so callers must have ruled Qel out
// with protocolOf first.
std::optional<std::string> xmlLoginResult(const SimData &data, SimProtocol protocol, const TextPairs &properties,
                                          const SimAccount *account, const std::string &code)
{
    const bool rtmp = protocol == SimProtocol::Rtmp;
    if (code == "3")
        return rtmp ? rtmpProperties(properties) : rtmp2Properties(properties);
    if (code == "139")
        return rtmp ? rtmpSubscriptionList(data) : rtmp2Instruments(data);
    // For RTMP this is the same document as for 139, since its Pair elements carry instrument and
    // prices together; RTMP2 splits the two.
    if (code == "9")
        return rtmp ? rtmpSubscriptionList(data) : rtmp2Offers(data);
    // Both protocols share one accounts document.
    if (code == "5")
        return rtmp2Accounts(data, account);
    return std::nullopt;
}

std::optional<std::string> xmlCommandAnswer(const SimData &data, SimProtocol protocol, const TextPairs &properties,
                                            const SimAccount *account, const std::string &command)
{
    // Reuses login result 3, so a client that asks again gets the same document as at login.
    if (command == "GetSystemRules")
        return xmlLoginResult(data, protocol, properties, account, "3");
    // For RTMP2 the answer nests two complete lists, InstrumentsList and then OffersList, inside
    // one SubscrList root.
    if (command == "SubscrList")
        return protocol == SimProtocol::Rtmp ? rtmpSubscriptionList(data)
                                             : wrapped("SubscrList", rtmp2Instruments(data) + rtmp2Offers(data));
    // One fixed bar, whatever the data or the request holds.
    if (command == "GetPriceHistory")
        return wrapped("PriceHistory", Element("Bar").attribute("BidOpen", "1.085").attribute("AskOpen", "1.0852").close());
    return std::nullopt;
}

} // namespace ztg::sim
