#pragma once
// The server's reading of a request's "Parties" text: blocks in square brackets separated
// by blanks, each a list of tokens separated by commas or blanks ("[a,b] [c]"); empty
// tokens are dropped. The server reads it on its own so that a fault in the library's
// writing or parsing of the grammar shows end to end. Pure function: any thread.
#include <string>
#include <string_view>
#include <vector>

namespace ztg::sim {

using PartyBlock = std::vector<std::string>;

/// The blocks of text; empty when text is empty or not a party list (anything but blanks
/// outside the blocks, or a block left open).
std::vector<PartyBlock> readPartyBlocks(std::string_view text);

} // namespace ztg::sim
