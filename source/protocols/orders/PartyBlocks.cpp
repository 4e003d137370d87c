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

// Reads one block from just after its "[", handing each token to take(begin, end); the
// position after its "]", or null when the text ends first.
template <class TakeToken>
const char *readBlock(const char *p, TakeToken take)
{
    for (;;) {
        p = skipBlanks(p);
        if (*p == '\0')
            return nullptr;
        const char *tokenStart = p;
        while (!endsToken(*p))
            ++p;
        if (p != tokenStart)
            take(tokenStart, p);
        if (*p == ']')
            return p + 1;
        if (*p == ',')
            ++p;
        else if (*p == '\0')
            return nullptr;
    }
}

// Walks every block of text: startBlock() before each one's tokens, take(begin, end) for
// each token. False for a text the grammar refuses.
template <class StartBlock, class TakeToken>
bool walkPartyBlocks(const char *text, StartBlock startBlock, TakeToken take)
{
    if (!text || *text == '\0')
        return false;
    const char *p = text;
    for (;;) {
        p = skipBlanks(p);
        if (*p == '\0')
            return true;
        if (*p != '[')
            return false;
        startBlock();
        if (!(p = readBlock(p + 1, take)))
            return false;
    }
}

} // namespace

bool parsePartyBlocks(const char *text, std::vector<PartyBlock> &blocks)
{
    blocks.clear();
    const bool valid = walkPartyBlocks(
        text, [&] { blocks.emplace_back(); },
        [&](const char *begin, const char *end) { blocks.back().emplace_back(begin, end); });
    if (!valid)
        blocks.clear();
    return valid;
}

bool isValidParties(const char *text)
{
    // Checked on every order and command sent: the walk keeps no tokens.
    return walkPartyBlocks(text, [] {}, [](const char *, const char *) {});
}

} // namespace ztg
