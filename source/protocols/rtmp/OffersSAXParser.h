#pragma once
// Reads an "RTMP" offers document: every start tag "Pair" (letter case ignored) is one
// offer, handed to the target, which makes its row. The prices are the raw ones: the row
// adds the instrument's adjustments. Attributes match exactly; one given twice takes the
// later value.
// Lives on the stack of one parse; the target is not owned.
#include "common/xml/IXmlParserHandler.h"
#include "protocols/desk/XmlRecords.h"

namespace ztg {

class OffersSAXParser final : public IXmlParserHandler
{
public:
    explicit OffersSAXParser(OfferRecordTarget &target) : m_target(target) {}

    void startElement(const char *name, const char **attributes) override;

private:
    OfferRecordTarget &m_target;
};

} // namespace ztg
