#include "records/parsers/TableParsers.h"

#include "records/rows/MessageText.h"

namespace ztg {

void OffersParser::handOn(std::unique_ptr<OfferData> record)
{
    if (!target() || !m_factory)
        return;
    if (Ref<OfferRow> row = m_factory->create(std::move(record), target()->takesReaderRows()))
        target()->addRow(std::move(row));
}

bool MessagesParserWithDecoding::parseColumn(int row, int column, const char *text)
{
    if (column != qeltables::kMessageTextColumn)
        return MessagesParser::parseColumn(row, column, text);
    storeMessageText(record(), text);
    return true;
}

} // namespace ztg
