/*
 * Turns instrument rows into InstrumentInfo records and passes them to the shared
 * InstrumentsTable. The tokenizer drives a parser through row begin, fields and row end, and the
 * record lives only between those calls. The login parser takes each row after row 0 as an
 * instrument; the update parser picks rows by the code in column 0 and marks unchanged fields
 * absent. Both store fields through the layout's position tables.
 */
#include "records/instruments/InstrumentsParser.h"

#include "records/instruments/InstrumentsLayout.h"
#include "records/parsers/TableResponseParsing.h"
#include "records/resultsets/CResultSetTokenizer.h"

#include <cstring>

namespace ztg {
namespace {

namespace layout = instrumentslayout;

bool inLayout(int position) { return position >= 0 && static_cast<std::size_t>(position) < layout::kWidth; }

} // namespace

InstrumentsParser::InstrumentsParser(Ref<InstrumentsTable> instruments) : m_instruments(std::move(instruments)) {}

bool InstrumentsParser::onRowBegin(int row)
{
    if (row != 0)
        m_record = std::make_unique<InstrumentInfo>();
    return true;
}

bool InstrumentsParser::onField(int row, int position, const char *text)
{
    // Row 0 of the login result gets no record, so its fields are accepted and dropped.
    return row == 0 || !m_record || parseColumn(row, position, text);
}

bool InstrumentsParser::onRowEnd(int row)
{
    if (row != 0 && m_record && m_instruments)
        m_instruments->update(std::move(m_record));
    m_record.reset();
    return true;
}

bool InstrumentsParser::parseColumn(int row, int position, const char *text)
{
    // Positions inside the width but without a field have a null store and are ignored, so extra
    // columns never stop the parse.
    if (m_record && inLayout(position)) {
        if (const FieldStore<InstrumentInfo> store = layout::kStoreByPosition[position])
            store(*m_record, text);
    }
    return true;
}

void InstrumentsParser::markAbsent(int position)
{
    if (m_record && inLayout(position) && layout::kBitByPosition[position] >= 0)
        m_record->markAbsent(layout::kBitByPosition[position]);
}

// Both dividends start out absent because a row may end before it reaches them; parseUpdateField
// marks each one present when its value arrives.
std::unique_ptr<InstrumentInfo> InstrumentsParser::updateRecord()
{
    auto record = std::make_unique<InstrumentInfo>();
    record->markAbsent(instrumentBit::DividendBuy);
    record->markAbsent(instrumentBit::DividendSell);
    return record;
}

UpdateInstrumentsParserSpecial::UpdateInstrumentsParserSpecial(Ref<InstrumentsTable> instruments,
                                                               std::string nonChangedValue)
    : InstrumentsParser(std::move(instruments)), m_nonChangedValue(std::move(nonChangedValue))
{
}

bool UpdateInstrumentsParserSpecial::onRowBegin(int row)
{
    m_kind = Unknown;
    m_rowIsInstrument = false;
    m_record.reset();
    return true;
}

bool UpdateInstrumentsParserSpecial::onField(int row, int column, const char *text)
{
    if (column == 0) {
        m_rowIsInstrument = std::strcmp(text, layout::kInstrumentsCode) == 0;
        if (m_rowIsInstrument)
            m_record = updateRecord();
    } else if (!m_rowIsInstrument || !m_record) {
        return true;
    } else if (column == 1) {
        // Columns 0 and 1 hold the code and the kind, so field positions start at column 2: Instr,
        // position 9, arrives in column 11.
        m_kind = std::strcmp(text, "U") == 0 ? Update
                 : std::strcmp(text, "I") == 0 ? Insert
                 : std::strcmp(text, "D") == 0 ? Delete
                                               : Unknown;
    } else {
        parseUpdateField(column - 2, text);
    }
    return true;
}

void UpdateInstrumentsParserSpecial::parseUpdateField(int position, const char *text)
{
    // This test comes before any conversion, so the placeholder text is never stored as a value.
    if (m_nonChangedValue == text) {
        markAbsent(position);
        return;
    }
    if (position == 46)
        m_record->markPresent(instrumentBit::DividendBuy);
    else if (position == 47)
        m_record->markPresent(instrumentBit::DividendSell);
    parseColumn(0, position, text);
}

// Accepts an update only for an instrument already in the table and, if the row names a price
// stream, only when it equals the stored one.
bool UpdateInstrumentsParserSpecial::updateApplies() const
{
    const std::shared_ptr<const InstrumentInfo> stored = m_instruments->findByOfferID(m_record->OfferID.c_str());
    if (!stored)
        return false;
    // An update that leaves the price stream unchanged does not name it.
    return m_record->isAbsent(instrumentBit::PriceStreamName) || stored->PriceStreamName == m_record->PriceStreamName;
}

bool UpdateInstrumentsParserSpecial::onRowEnd(int row)
{
    // Only "U" rows need updateApplies, and the null checks must come first because it uses both
    // pointers.
    if (m_rowIsInstrument && m_record && m_instruments && (m_kind != Update || updateApplies()))
        m_instruments->update(std::move(m_record));
    m_record.reset();
    m_rowIsInstrument = false;
    return true;
}

void parseInstrumentsResponse(IZTGResponse *response, Ref<InstrumentsTable> instruments)
{
    if (!instruments)
        return;
    InstrumentsParser parser(std::move(instruments));
    tokenizeResponse(response, parser);
}

void applyInstrumentsUpdate(const char *text, const std::string &nonChangedValue, Ref<InstrumentsTable> instruments)
{
    // Parsing starts at the first instrument code, so that the code becomes column 0; text without
    // it is ignored.
    const char *start = text && instruments ? std::strstr(text, layout::kInstrumentsCode) : nullptr;
    if (!start)
        return;
    UpdateInstrumentsParserSpecial parser(std::move(instruments), nonChangedValue);
    CResultSetTokenizer tokenizer(start);
    tokenizer.tokenize(&parser);
}

} // namespace ztg
