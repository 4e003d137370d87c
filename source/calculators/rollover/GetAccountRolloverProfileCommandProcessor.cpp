/*
 * Gathers the fields of an answer row into m_row and hands each finished data row to the listener,
 * while the status row's fields go to the base class.
 */
#include "calculators/rollover/GetAccountRolloverProfileCommandProcessor.h"

#include "records/parsers/FieldConversions.h"

namespace ztg {

bool GetAccountRolloverProfileCommandProcessor::onRowBegin(int)
{
    m_row = RolloverProfileRow{};
    return true;
}

bool GetAccountRolloverProfileCommandProcessor::onField(int row, int column, const char *text)
{
    if (row == 0)
        return ACommandResponseProcessor::onField(row, column, text);
    const char *value = text ? text : "";
    switch (column) {
    case 0:
        m_row.profileId = value;
        break;
    case 1:
        m_row.offerId = value;
        break;
    case 2:
        m_row.sellFraction = fieldToNumber(value);
        break;
    case 3:
        m_row.buyFraction = fieldToNumber(value);
        break;
    case 4:
        m_row.text = value;
        break;
    // Further columns are ignored and do not end the run.
    default:
        break;
    }
    return true;
}

bool GetAccountRolloverProfileCommandProcessor::onRowEnd(int row)
{
    // The listener gets a reference to m_row, which the next onRowBegin clears, so it has to copy
    // what it keeps.
    if (row > 0 && m_listener)
        m_listener(m_row);
    return true;
}

} // namespace ztg
