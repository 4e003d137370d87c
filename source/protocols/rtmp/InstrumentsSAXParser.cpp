/*
 * Turns each start tag "Pair" into a new record, filled through a table of attribute names, and
 * hands the record over to the instruments table. Without a table the tags are ignored.
 */
#include "protocols/rtmp/InstrumentsSAXParser.h"

#include "protocols/messages/TextLookup.h"
#include "protocols/xml/XmlFieldTable.h"

#include <memory>

namespace ztg {
namespace {

using I = InstrumentInfo;
using xml::asInteger;
using xml::asNumber;
using xml::asText;

constexpr xml::XmlField<I> kInstrumentFields[] = {
    {"ZELQSymId", &asText<I, &I::OfferID>},
    {"Symbol", &asText<I, &I::Instr>},
    {"ContractCurrency", &asText<I, &I::ContractCurrency>},
    {"Precision", &asInteger<I, &I::Digits>},
    {"PointSize", &asNumber<I, &I::PointSize>},
    {"SellAdj", &asNumber<I, &I::BidAdj>},
    {"BuyAdj", &asNumber<I, &I::AskAdj>},
    {"InstrumentType", &asInteger<I, &I::InstrumentType>},
};

} // namespace

void InstrumentsSAXParser::startElement(const char *name, const char **attributes)
{
    if (!name || !equalsNoCase(name, "Pair") || !m_instrumentsTable)
        return;
    // A new record for each tag keeps an attribute that is missing here from inheriting the
    // previous pair's value.
    auto record = std::make_unique<InstrumentInfo>();
    xml::applyExactNames<I>(kInstrumentFields, attributes, *record);
    m_instrumentsTable->update(std::move(record));
}

} // namespace ztg
