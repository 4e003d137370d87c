#pragma once
// UpdateInstrumentsParser: the "INSTRMT" rows of an update message read for a reader.
// Each row whose OfferID the instruments table knows, with the same price stream,
// becomes an offer row that carries the instrument's fields only (the price columns
// marked invalid), handed to the sink; the instruments table itself is never changed.
// A field equal to the non-changed marker is marked absent.
// Positions arrive with the code and kind columns taken off (0 is the OfferID). Lives
// for one message, on the thread that reads it; the factory and the sink are not owned.
#include "records/instruments/InstrumentsParser.h"
#include "records/instruments/OfferRowFactory.h"
#include "records/parsers/RowSink.h"

#include <string>

namespace ztg {

class UpdateInstrumentsParser final : public InstrumentsParser
{
public:
    UpdateInstrumentsParser(RowSink<OfferRow> *target, const OfferRowFactory *factory, std::string nonChangedValue);

    bool onRowBegin(int row) override;
    bool onField(int row, int position, const char *text) override;
    /// True when the row was handed to the sink.
    bool onRowEnd(int row) override;

private:
    Ref<OfferRow> makeRow() const;

    RowSink<OfferRow> *const m_target;
    const OfferRowFactory *const m_factory;
    const std::string m_nonChangedValue;
};

} // namespace ztg
