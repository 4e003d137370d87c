/*
 * Turns the instrument rows of an update into offer rows for a sink. A fresh record is started for
 * each data row, filled or marked absent field by field, and at the row's end checked against the
 * stored instrument, merged by the factory and dropped. The table is read only for that check.
 */
#include "records/instruments/UpdateInstrumentsParser.h"

#include "records/instruments/InstrumentsLayout.h"

#include <array>

namespace ztg {
namespace {

// Positions count from the OfferID, so with the code and kind columns in front these would be
// columns 2, 48 and 49.
constexpr int kOfferIdPosition = 0;
constexpr int kDividendBuyPosition = 46;
constexpr int kDividendSellPosition = 47;

/// The offer columns such a row carries no value for: the quote's, the change
/// directions, the sort order and the fractional pip size (offer validity flags).
constexpr std::array<int, 19> kQuoteFlags = {2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 27, 28, 29, 30, 31, 32};

} // namespace

// The base gets a null table because this class reaches the table through the factory.
UpdateInstrumentsParser::UpdateInstrumentsParser(RowSink<OfferRow> *target, const OfferRowFactory *factory,
                                                 std::string nonChangedValue)
    : InstrumentsParser(nullptr), m_target(target), m_factory(factory), m_nonChangedValue(std::move(nonChangedValue))
{
}

bool UpdateInstrumentsParser::onRowBegin(int row)
{
    m_record = row == 0 ? nullptr : updateRecord();
    return true;
}

bool UpdateInstrumentsParser::onField(int row, int position, const char *text)
{
    if (row == 0 || !m_record)
        return true;
    // The OfferID is stored before the marker test, because makeRow needs it for the lookup
    // whatever the text is.
    if (position == kOfferIdPosition)
        parseColumn(row, position, text);
    if (m_nonChangedValue == text) {
        markAbsent(position);
        return true;
    }
    // updateRecord starts with both dividends absent, so a value that arrives must lift its bit,
    // or the factory would clear the column's validity flag.
    if (position == kDividendBuyPosition)
        m_record->markPresent(instrumentBit::DividendBuy);
    else if (position == kDividendSellPosition)
        m_record->markPresent(instrumentBit::DividendSell);
    return parseColumn(row, position, text);
}

bool UpdateInstrumentsParser::onRowEnd(int row)
{
    bool handedOn = false;
    if (row != 0 && m_record && m_target) {
        if (Ref<OfferRow> offer = makeRow()) {
            m_target->addRow(std::move(offer));
            handedOn = true;
        }
    }
    m_record.reset(); // the instruments table is never changed from here
    return handedOn;
}

// Relies on onRowEnd having checked m_record and m_target, both of which are used here without a
// test.
Ref<OfferRow> UpdateInstrumentsParser::makeRow() const
{
    if (!m_factory || !m_factory->instruments())
        return nullptr;
    const std::shared_ptr<const InstrumentInfo> stored = m_factory->instruments()->findByOfferID(m_record->OfferID.c_str());
    if (!stored || stored->PriceStreamName != m_record->PriceStreamName)
        return nullptr;
    auto offer = std::make_unique<OfferData>();
    offer->OfferID = m_record->OfferID;
    // The message's record is merged, not the stored one, so fields marked absent end up invalid
    // instead of showing old values. The 19 quote flags cleared next and the 14 the factory may
    // clear do not overlap; together they cover 0 to 32.
    Ref<OfferRow> row = m_factory->createWithInstrument(std::move(offer), m_target->takesReaderRows(), m_record.get());
    if (row)
        for (const int flag : kQuoteFlags)
            row->setValidityFlag(flag, false);
    return row;
}

} // namespace ztg
