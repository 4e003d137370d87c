#include "PartyBlockReader.h"
#include "protocols/orders/PartyBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg::sim {
namespace {

struct PartyCase
{
    const char *text;
    std::vector<PartyBlock> blocks;
};

const PartyCase kCases[] = {
    {"[f,C,13,K,4,x]", {{"f", "C", "13", "K", "4", "x"}}},
    {"[a,b] [c]", {{"a", "b"}, {"c"}}},
    {" \t[a]\t[b] ", {{"a"}, {"b"}}},
    {"[a][b]", {{"a"}, {"b"}}},
    {"[a b,,c]", {{"a", "b", "c"}}},
    {"[]", {{}}},
    {"[a[b]", {{"a[b"}}},
    {"", {}},
    {"   ", {}},
    {"a [b]", {}},
    {"[a] b", {}},
    {"[a]x", {}},
    {"[a,b", {}},
    {"[a] [b", {}},
    {"]", {}},
};

TEST(PartyBlockReader, ReadsBlocksAndRefusesWhatIsNotAPartyList)
{
    for (const PartyCase &c : kCases)
        EXPECT_EQ(readPartyBlocks(c.text), c.blocks) << '"' << c.text << '"';
}

// The server's reader and the library's parser are written apart: they must read the
// same blocks from every text, and nothing from a text either refuses.
TEST(PartyBlockReader, AgreesWithTheLibrarysParser)
{
    for (const PartyCase &c : kCases) {
        std::vector<ztg::PartyBlock> parsed;
        parsePartyBlocks(c.text, parsed);
        EXPECT_EQ(parsed, readPartyBlocks(c.text)) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace ztg::sim
