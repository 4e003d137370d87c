/*
 * Routes each row to one of two parsers by the code in column 0, so that column must come before
 * the row's fields. Both parsers deliver into the same reader. m_current carries the choice from
 * field to field and is cleared at both ends of a row, so no row inherits the parser of the one
 * before.
 */
#include "records/readers/tables/OfferQelMessageProcessor.h"

#include "records/instruments/InstrumentsLayout.h"
#include "records/instruments/UpdateInstrumentsParser.h"
#include "records/parsers/TableParsers.h"

namespace ztg {
namespace {

constexpr int kCodeColumn = 0;
constexpr int kFirstFieldColumn = 2;

} // namespace

OfferQelMessageProcessor::OfferQelMessageProcessor(RowSink<OfferRow> *reader, const OfferRowFactory *factory,
                                                   const std::string &nonChangedValue)
{
    m_parsers.emplace(qeltables::kOffersCode, std::make_unique<OffersParser>(reader, factory));
    m_parsers.emplace(instrumentslayout::kInstrumentsCode,
                      std::make_unique<UpdateInstrumentsParser>(reader, factory, nonChangedValue));
}

bool OfferQelMessageProcessor::onRowBegin(int)
{
    m_current = nullptr;
    return true;
}

bool OfferQelMessageProcessor::onField(int row, int column, const char *text)
{
    if (row == 0)
        return true;
    if (column == kCodeColumn) {
        const auto found = m_parsers.find(std::string(text));
        m_current = found == m_parsers.end() ? nullptr : found->second.get();
        // The row's start is passed on only here, as the table is unknown until its code arrives.
        if (m_current)
            m_current->onRowBegin(row);
        return true;
    }
    // Column 1 is not used. Column 5 reaches the parser as its position 3.
    if (column < kFirstFieldColumn || !m_current)
        return true;
    return m_current->onField(row, column - kFirstFieldColumn, text);
}

bool OfferQelMessageProcessor::onRowEnd(int row)
{
    if (m_current)
        m_current->onRowEnd(row);
    m_current = nullptr;
    return true;
}

} // namespace ztg
