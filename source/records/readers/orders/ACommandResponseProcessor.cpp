/*
 * Keeps the code and error text of a command answer's first row, and tells the tokenizer through
 * onField's return value whether to go on.
 */
#include "records/readers/orders/ACommandResponseProcessor.h"

#include "records/parsers/FieldConversions.h"

namespace ztg {
namespace {

constexpr int kCodeColumn = 0;
constexpr int kErrorColumn = 1;

} // namespace

bool ACommandResponseProcessor::onBegin()
{
    m_errorText.clear();
    m_resultCode = -1;
    return true;
}

bool ACommandResponseProcessor::onField(int row, int column, const char *text)
{
    if (row != 0)
        return true;
    if (column == kCodeColumn) {
        if (!text || !*text)
            return false;
        m_resultCode = fieldToInteger(text);
        return true;
    }
    // Relies on column 0 coming first, since the initial -1 also counts as a failure here.
    if (column == kErrorColumn && m_resultCode != 0) {
        m_errorText = text ? text : "";
        return false;
    }
    return true;
}

} // namespace ztg
