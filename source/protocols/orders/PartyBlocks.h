#pragma once
// The grammar of party lists: bracketed blocks of comma-separated tokens, the blocks
// separated by blanks, as in "[a,b] [c]". A token is a run of characters other than
// blank (space or tab), ',' and ']'; empty tokens are dropped. Pure functions.
#include <string>
#include <vector>

namespace ztg {

using PartyBlock = std::vector<std::string>;

/// Reads text into blocks. False (and blocks emptied) for a null or empty text, text
/// before a "[", or a block that is not closed.
bool parsePartyBlocks(const char *text, std::vector<PartyBlock> &blocks);
/// Whether parsePartyBlocks accepts text.
bool isValidParties(const char *text);

} // namespace ztg
