#pragma once
// Makes every offer row of the library: the instrument's fields merged into the offer
// record, the bid and ask adjustments added to the prices the server sent, and the
// validity flag of each offer column whose instrument field was absent cleared.
// A short-lived value built where offer rows are needed; it holds the instruments table.
// Threads: any; the table guards itself and its records never change once published.
#include "common/Ref.h"
#include "protocols/desk/InstrumentsTable.h"
#include "records/rows/OfferRow.h"

#include <memory>

namespace ztg {

/// Which adjustment the low and high prices take: the bid's (true) or the ask's.
struct MarkupFlags
{
    bool calcLowByBid = true;
    bool calcHiByBid = false;
};

class OfferRowFactory
{
public:
    explicit OfferRowFactory(Ref<InstrumentsTable> instruments, MarkupFlags markup = {});

    /// The row of data with the instrument of its OfferID; null (data dropped) when the
    /// table knows no such instrument.
    Ref<OfferRow> create(std::unique_ptr<OfferData> data, bool readerRow) const;
    /// The row, its record filled from the server's text, with the instrument of its
    /// OfferID; null (row dropped) when the table knows no such instrument.
    Ref<OfferRow> complete(Ref<OfferRow> row) const;
    /// The row of data with the given instrument; null for null data or instrument.
    Ref<OfferRow> createWithInstrument(std::unique_ptr<OfferData> data, bool readerRow,
                                       const InstrumentInfo *instrument) const;

    InstrumentsTable *instruments() const { return m_instruments.get(); }

private:
    void mergeInstrument(OfferRow &row, const InstrumentInfo &instrument) const;
    void mergeInstrument(OfferData &data, const InstrumentInfo &instrument) const;

    Ref<InstrumentsTable> m_instruments;
    MarkupFlags m_markup;
};

} // namespace ztg
