#pragma once
// Reads an "RTMP" instruments document: every start tag "Pair" (letter case ignored) is
// one instrument, merged into the instruments table. Attributes match exactly; one given
// twice takes the later value.
// Lives on the stack of one parse; holds one reference on the table.
#include "common/Ref.h"
#include "common/xml/IXmlParserHandler.h"
#include "protocols/desk/InstrumentsTable.h"

namespace ztg {

class InstrumentsSAXParser final : public IXmlParserHandler
{
public:
    explicit InstrumentsSAXParser(InstrumentsTable *instrumentsTable) : m_instrumentsTable(Ref<InstrumentsTable>::share(instrumentsTable)) {}

    void startElement(const char *name, const char **attributes) override;

private:
    const Ref<InstrumentsTable> m_instrumentsTable;
};

} // namespace ztg
