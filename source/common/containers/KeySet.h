#pragma once
// A key set from text to text, both copied by the set and freed with the entry: a table
// refresh listener's pending request ids (value: the empty text) and the instruments
// table's instrument names (value: the OfferID). insert refuses a present key and stores
// nothing; find hands out a copy of the value.
#include "common/ConcurrentHashMap.h"

#include <string>

namespace ztg {

using KeySet = ConcurrentHashMap<CStringKey, std::string>;

} // namespace ztg
