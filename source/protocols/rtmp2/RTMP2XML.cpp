/*
 * Converts single start tags into records and hands each one to the target of its parser. Three
 * parsers work from a constant table that pairs attribute names with conversions into record
 * members, while the system-rules parser passes on a name and value pair. No parser keeps anything
 * between elements, so nesting and end tags play no part in the result.
 */
#include "protocols/rtmp2/RTMP2XML.h"

#include "protocols/messages/TextLookup.h"
#include "protocols/xml/XmlFieldTable.h"

#include <cstring>
#include <memory>

namespace ztg::RTMP2XML {
namespace {

using xml::asDigitTimestamp;
using xml::asInteger;
using xml::asNumber;
using xml::asText;
using I = InstrumentInfo;
using O = OfferFields;
using A = AccountFields;

// Each conversion is bound at compile time to one member, so a member of the wrong type does not
// compile. The order of the entries does not affect the record, since each writes a different
// member.
constexpr xml::XmlField<I> kInstrumentFields[] = {
    {"OfferID", &asText<I, &I::OfferID>},
    {"Instr", &asText<I, &I::Instr>},
    {"ContractCurrency", &asText<I, &I::ContractCurrency>},
    {"Digits", &asInteger<I, &I::Digits>},
    {"BidAdj", &asNumber<I, &I::BidAdj>},
    {"AskAdj", &asNumber<I, &I::AskAdj>},
    {"InstrumentType", &asInteger<I, &I::InstrumentType>},
    {"ContractMultiplier", &asNumber<I, &I::ContractMultiplier>},
    {"IntrS", &asNumber<I, &I::IntrS>},
    {"IntrB", &asNumber<I, &I::IntrB>},
    {"PriceStreamName", &asText<I, &I::PriceStreamName>},
    {"Permissions", &asText<I, &I::Permissions>},
    {"CondDistStop", &asNumber<I, &I::CondDistStop>},
    {"CondDistLimit", &asNumber<I, &I::CondDistLimit>},
    {"CondDistStopEntry", &asNumber<I, &I::CondDistStopEntry>},
    {"CondDistLimitEntry", &asNumber<I, &I::CondDistLimitEntry>},
    {"MaxQuantity", &asInteger<I, &I::MaxQuantity>},
    {"MinQuantity", &asInteger<I, &I::MinQuantity>},
    {"BaseUnitSize", &asInteger<I, &I::BaseUnitSize>},
    {"ValueDate", &asText<I, &I::ValueDate>},
    {"ValueDay", &asText<I, &I::ValueDay>},
};

// The search runs once per entry over the tag's attributes: with bid="1.25" BID="1.5" the "Bid"
// entry finds 1.25 first and the second value is never used.
constexpr xml::XmlField<O> kOfferFields[] = {
    {"OfferID", &asText<O, &O::OfferID>},
    {"QuoteID", &asText<O, &O::QuoteID>},
    {"Bid", &asNumber<O, &O::Bid>},
    {"Ask", &asNumber<O, &O::Ask>},
    {"Low", &asNumber<O, &O::Low>},
    {"High", &asNumber<O, &O::High>},
    {"Volume", &asInteger<O, &O::Volume>},
    {"Time", &asDigitTimestamp<O, &O::Time>},
    {"BidTradable", &asText<O, &O::BidTradable>},
    {"AskTradable", &asText<O, &O::AskTradable>},
};

// Three attributes fill members of another name: "Kind" goes to AccountKind, "NonTradableEquity"
// to NonTradeEquity and "Hedging" to MaintenanceType.
constexpr xml::XmlField<A> kAccountFields[] = {
    {"AccountID", &asText<A, &A::AccountID>},
    {"AccountName", &asText<A, &A::AccountName>},
    {"Kind", &asText<A, &A::AccountKind>},
    {"Balance", &asNumber<A, &A::Balance>},
    {"NonTradableEquity", &asNumber<A, &A::NonTradeEquity>},
    {"M2MEquity", &asNumber<A, &A::M2MEquity>},
    {"MarginCallFlag", &asText<A, &A::MarginCallFlag>},
    {"Hedging", &asText<A, &A::MaintenanceType>},
    {"AmountLimit", &asInteger<A, &A::AmountLimit>},
    {"BaseUnitSize", &asInteger<A, &A::BaseUnitSize>},
    {"LeverageProfileID", &asText<A, &A::LeverageProfileID>},
};

// A null element name matches nothing and is not passed to the comparison.
bool named(const char *name, std::string_view element) { return name && equalsNoCase(name, element); }

} // namespace

void InstrumentsParser::startElement(const char *name, const char **attributes)
{
    if (!named(name, "Instruments") || !m_instrumentsTable)
        return;
    // A new record for each element, so an attribute missing here cannot keep the value of the
    // element before. The table takes ownership of it.
    auto record = std::make_unique<InstrumentInfo>();
    // The record type is written out because the compiler cannot deduce it for a span parameter
    // from a plain array.
    xml::applyNamesNoCase<I>(kInstrumentFields, attributes, *record);
    m_instrumentsTable->update(std::move(record));
}

void OffersParser::startElement(const char *name, const char **attributes)
{
    if (!named(name, "Offers"))
        return;
    OfferFields offer;
    xml::applyNamesNoCase<O>(kOfferFields, attributes, offer);
    // Sent on even when no attribute matched; the offer then holds its initial values.
    m_target.addOffer(offer);
}

void AccountsParser::startElement(const char *name, const char **attributes)
{
    if (!named(name, "Accounts"))
        return;
    AccountFields account;
    xml::applyNamesNoCase<A>(kAccountFields, attributes, account);
    m_target.addAccount(account);
}

void SystemPropertiesParser::startElement(const char *name, const char **attributes)
{
    // An exact comparison: "systemrules" is skipped here, while "offers" would match in
    // OffersParser.
    if (!name || std::strcmp(name, "SystemRules") != 0)
        return;
    xml::appendNameValuePair(attributes, m_target);
}

} // namespace ztg::RTMP2XML
