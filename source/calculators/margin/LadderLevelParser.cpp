/*
 * Scans the text in one pass without splitting it, handing each number conversion the rest of the
 * text; the collection's constructor then sorts the levels.
 */
#include "calculators/margin/LadderLevelParser.h"

#include "records/parsers/FieldConversions.h"

#include <cstring>

namespace ztg {

std::shared_ptr<const LadderLevelCollection> LadderLevelParser::parse(const char *text) const
{
    std::vector<LadderLevel> levels;
    const char *cursor = text;
    while (cursor && *cursor) {
        const char *colon = std::strchr(cursor, ':');
        if (!colon)
            break;
        levels.push_back({fieldToInteger(cursor), fieldToNumber(colon + 1)});
        // Searched from after the colon, so a '|' before it is skipped: "5|100:2" yields one
        // level, 5 with coefficient 2.
        const char *bar = std::strchr(colon + 1, '|');
        cursor = bar ? bar + 1 : nullptr;
    }
    return std::make_shared<const LadderLevelCollection>(std::move(levels));
}

} // namespace ztg
