/*
 * Fills one offer from the attributes of each start tag "Pair" and passes it straight to the
 * target, keeping nothing between tags. An attribute the tag lacks therefore keeps the default of
 * OfferFields, not the previous offer's value.
 */
#include "protocols/rtmp/OffersSAXParser.h"

#include "protocols/messages/TextLookup.h"
#include "protocols/xml/XmlFieldTable.h"

namespace ztg {
namespace {

using O = OfferFields;
using xml::asNumber;
using xml::asText;

constexpr xml::XmlField<O> kOfferFields[] = {
    {"ZELQSymId", &asText<O, &O::OfferID>},  {"QuoteID", &asText<O, &O::QuoteID>},
    {"LowValue", &asNumber<O, &O::Low>},     {"HighValue", &asNumber<O, &O::High>},
    {"BidPx", &asNumber<O, &O::rawBid>},     {"AskPx", &asNumber<O, &O::rawAsk>},
};

} // namespace

void OffersSAXParser::startElement(const char *name, const char **attributes)
{
    if (!name || !equalsNoCase(name, "Pair"))
        return;
    OfferFields offer;
    xml::applyExactNames<O>(kOfferFields, attributes, offer);
    m_target.addOffer(offer);
}

} // namespace ztg
