/*
 * Adapts the instruments' parser to the update interface by forwarding the row events, with an
 * updates sink between it and the reader. The result of onRowEnd tells the message processor
 * whether to record the row's kind.
 */
#pragma once
// The "INSTRMT" rows of an update message as offer rows of the updates reader.
#include "records/instruments/UpdateInstrumentsParser.h"
#include "records/readers/updates/UpdateParser.h"
#include "records/readers/updates/UpdateRowSink.h"

#include <string>

namespace ztg {

class InstrumentUpdateParser final : public UpdateParser
{
public:
    InstrumentUpdateParser(TablesUpdatesReader *reader, bool readerRows, const OfferRowFactory *factory,
                           std::string nonChangedValue)
        : m_sink(reader, readerRows), m_parser(&m_sink, factory, std::move(nonChangedValue))
    {
    }

    void onRowBegin(int row) override { m_parser.onRowBegin(row); }
    bool onField(int row, int position, const char *text) override { return m_parser.onField(row, position, text); }
    bool onRowEnd(int row) override { return m_parser.onRowEnd(row); }

private:
    // Declared before m_parser, which is given its address, so it is built first and destroyed
    // last.
    UpdateRowSink<OfferRow> m_sink;
    UpdateInstrumentsParser m_parser;
};

} // namespace ztg
