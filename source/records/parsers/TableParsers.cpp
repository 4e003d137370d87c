/*
 * Two hooks of the table parsers: offer rows are completed by the offer row factory before they
 * reach the target, and the message text column is decoded while the row is filled.
 */
#include "records/parsers/TableParsers.h"

#include "records/rows/MessageText.h"

namespace ztg {

void OffersParser::handOn(Ref<OfferRow> row)
{
    // Without a target or a factory the row is dropped here, so the calls below need no further
    // null check.
    if (!target() || !m_factory)
        return;
    if (Ref<OfferRow> completed = m_factory->complete(std::move(row)))
        target()->addRow(std::move(completed));
}

bool MessagesParserWithDecoding::parseColumn(int row, int column, const char *text)
{
    // Other columns keep the plain layout handling. The text column never reaches the base class,
    // so the raw text is not stored as well.
    if (column != qeltables::kMessageTextColumn)
        return MessagesParser::parseColumn(row, column, text);
    storeMessageText(record(), text);
    return true;
}

} // namespace ztg
