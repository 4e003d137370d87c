#pragma once
// The instruments table's map from OfferID to instrument entry. The map owns its entries
// and disposes of each with the tables' policy, Entries::deleteInstrumentEntry (Entry *),
// after the bucket is released; find hands out a pointer that stays valid while the entry
// stays in the map.
#include "common/ConcurrentHashMap.h"

#include <memory>

namespace ztg {

template <class Entries>
struct InstrumentEntryDeleter
{
    void operator()(typename Entries::Entry *entry) const noexcept { Entries::deleteInstrumentEntry(entry); }
};

template <class Entries>
using InstrumentsMap =
    ConcurrentHashMap<CStringKey, std::unique_ptr<typename Entries::Entry, InstrumentEntryDeleter<Entries>>>;

} // namespace ztg
