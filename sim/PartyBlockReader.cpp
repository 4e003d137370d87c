/*
 * Walks the text once: readPartyBlocks cuts out what lies between each pair of brackets and
 * tokensOf splits it, so "[a,b] [c]" gives the blocks {a, b} and {c}, and "[]" gives an empty
 * block.
 */
#include "PartyBlockReader.h"

namespace ztg::sim {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kTokenEnds = " \t,";

PartyBlock tokensOf(std::string_view inside)
{
    PartyBlock tokens;
    for (size_t start = inside.find_first_not_of(kTokenEnds); start != std::string_view::npos;) {
        const size_t end = inside.find_first_of(kTokenEnds, start);
        // For the last token end may be npos; substr then clamps the length to the rest.
        tokens.emplace_back(inside.substr(start, end - start));
        start = end == std::string_view::npos ? end : inside.find_first_not_of(kTokenEnds, end);
    }
    return tokens;
}

} // namespace

std::vector<PartyBlock> readPartyBlocks(std::string_view text)
{
    std::vector<PartyBlock> blocks;
    for (size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = text.find_first_not_of(kBlanks, at)) {
        const size_t close = text.find(']', at);
        // One misplaced character also discards the blocks already read.
        if (text[at] != '[' || close == std::string_view::npos)
            return {};
        blocks.push_back(tokensOf(text.substr(at + 1, close - at - 1)));
        at = close + 1;
    }
    return blocks;
}

} // namespace ztg::sim
