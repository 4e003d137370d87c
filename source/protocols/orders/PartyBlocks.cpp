#include "protocols/orders/PartyBlocks.h"

namespace ztg {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsToken(char c) { return c == '\0' || isBlank(c) || c == ',' || c == ']'; }

const char *skipBlanks(const char *p)
{
    while (isBlank(*p))
        ++p;
    return p;
}

// Reads one block from just after its "["; the position after its "]", or null when the
// text ends first.
const char *readBlock(const char *p, PartyBlock &block)
{
    for (;;) {
        p = skipBlanks(p);
        if (*p == '\0')
            return nullptr;
        const char *tokenStart = p;
        while (!endsToken(*p))
            ++p;
        if (p != tokenStart)
            block.emplace_back(tokenStart, p);
        if (*p == ']')
            return p + 1;
        if (*p == ',')
            ++p;
        else if (*p == '\0')
            return nullptr;
    }
}

} // namespace

bool parsePartyBlocks(const char *text, std::vector<PartyBlock> &blocks)
{
    blocks.clear();
    if (!text || *text == '\0')
        return false;
    const char *p = text;
    for (;;) {
        p = skipBlanks(p);
        if (*p == '\0')
            return true;
        PartyBlock block;
        if (*p != '[' || !(p = readBlock(p + 1, block))) {
            blocks.clear();
            return false;
        }
        blocks.push_back(std::move(block));
    }
}

bool isValidParties(const char *text)
{
    std::vector<PartyBlock> blocks;
    return parsePartyBlocks(text, blocks);
}

} // namespace ztg
