/*
 * Builds one record for each data row by column position and moves it into the target when the row
 * ends.
 */
#include "records/parsers/AccountPropertiessParser.h"

#include "records/parsers/FieldConversions.h"
#include "records/parsers/TableResponseParsing.h"

namespace ztg {
namespace {

using FieldParse = void (*)(AccountPropertiesRecord &, const char *);

// The index in this array is the column number, so column 2 feeds Margin1, and an entry put in the
// middle would shift all the later ones.
constexpr FieldParse kColumns[] = {
    asText<&AccountPropertiesRecord::LeverageProfileID>,
    asText<&AccountPropertiesRecord::OfferID>,
    asNumber<&AccountPropertiesRecord::Margin1>,
    asNumber<&AccountPropertiesRecord::Margin2>,
    asNumber<&AccountPropertiesRecord::Margin3>,
    asText<&AccountPropertiesRecord::Ladder>,
};

} // namespace

bool AccountPropertiessParser::onRowBegin(int row)
{
    if (row > 0)
        m_record.emplace();
    return true;
}

bool AccountPropertiessParser::onField(int row, int column, const char *text)
{
    // Columns past the sixth are ignored. Null becomes an empty text because asText assigns the
    // pointer as it is.
    if (row > 0 && m_record && column >= 0 && column < static_cast<int>(std::size(kColumns)))
        kColumns[column](*m_record, text ? text : "");
    return true;
}

bool AccountPropertiessParser::onRowEnd(int row)
{
    if (row > 0 && m_record) {
        m_target.putRecord(std::move(*m_record));
        // Moving the value out leaves the optional engaged, so without the reset a second row end
        // would hand on a moved-from record.
        m_record.reset();
    }
    return true;
}

bool parseAccountsPropertiesResponse(IZTGResponse *response, AccountPropertiesTarget *target)
{
    if (!target)
        return false;
    AccountPropertiessParser parser(*target);
    return tokenizeResponse(response, parser);
}

} // namespace ztg
