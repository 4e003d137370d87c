#pragma once
// QuickFIX's side of the codec benchmark, in a C++14 unit of its own (QuickFIX's headers
// use exception specifications that C++17 removed).
#include <string>

/// Builds a FIX message of `fields` fields and a repeating group of `groups` pairs, writes
/// it out and parses it back (without a data dictionary); returns the message's size.
size_t quickFixBuildParse(int fields, int groups);
