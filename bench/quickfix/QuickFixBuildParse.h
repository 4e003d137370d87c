#pragma once
// QuickFIX's side of the codec benchmark, in a C++14 unit of its own (QuickFIX's headers
// use exception specifications that C++17 removed).
#include "CodecRequestTexts.h"

#include <string>

/// Builds a FIX message of `fields` fields and a repeating group of `groups` pairs (its
/// texts made as it goes), writes it out and parses it back; returns the message's size.
/// With withGroups the parse uses a data dictionary that knows the repeating group (the
/// equivalent of what the transport decodes); without it QuickFIX reads the fields flat
/// (less work).
size_t quickFixBuildParse(int fields, int groups, bool withGroups);

/// The same with the repeating group known, every text read from texts.
size_t quickFixBuildParse(const codec_texts::Table &texts, int fields, int groups);
