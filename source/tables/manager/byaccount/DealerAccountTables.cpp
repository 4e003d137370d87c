/*
 * Parses the answers to the two per-account commands straight into the table that asked for them
 * and passes on the parser's result.
 */
#include "tables/manager/byaccount/DealerAccountTables.h"

#include "records/instruments/InstrumentsParser.h"
#include "records/parsers/AccountPropertiessParser.h"
#include "records/parsers/TableResponseParsing.h"

namespace ztg {

bool InstrumentsByAccountTable::parseAnswer(IZTGResponse *response)
{
    // The parser gets a shared reference of its own, so its end does not use up one held
    // elsewhere.
    InstrumentsParser parser(Ref<InstrumentsTable>::share(this));
    return tokenizeResponse(response, parser);
}

bool AccountPropertiesByAccountTable::parseAnswer(IZTGResponse *response)
{
    return parseAccountsPropertiesResponse(response, this);
}

} // namespace ztg
