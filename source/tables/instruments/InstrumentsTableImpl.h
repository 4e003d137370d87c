#pragma once
// The login's instruments table: one entry per OfferID and an index from instrument name
// to OfferID, both concurrent maps, so lookups from any thread run beside updates. An
// update for a known OfferID merges the fields it carries into a copy of the stored
// record and publishes the copy (OfferID, InstrumentAttribute and the absent mask stay
// the stored ones); a rename moves the name in the index. Listeners are told after each
// update, on a copy of the listener list, on the updating thread.
//
// Locks: m_updateMutex serialises writers (a merge reads, copies and publishes) and is
// taken before an entry's own lock; the listener list has its own m_listenersMutex,
// never held with another; none is held while listeners run. m_priceLinkMutex guards
// what rows connect to and disconnect from the entries' price events (their link
// fields), and is held for nothing else.
// Ownership: reference counted; born with one reference.
#include "common/ConcurrentHashMap.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/InstrumentsTable.h"
#include "tables/instruments/IInstrumentsTableListener.h"
#include "tables/instruments/InstrumentEntry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ztg {

class InstrumentsTableImpl : public TThreadSafeAddRefImpl<InstrumentsTable>
{
public:
    InstrumentsTableImpl() = default;

    std::shared_ptr<const InstrumentInfo> findByInstrument(const char *instrument) override;
    std::shared_ptr<const InstrumentInfo> findByOfferID(const char *offerId) override;
    void update(std::unique_ptr<InstrumentInfo> record) override;
    std::shared_ptr<const IPermissionSet> findPermissionSet(const char *offerId) override;

    /// The entry of that OfferID, or null.
    std::shared_ptr<InstrumentEntry> findEntry(const char *offerId) const;

    /// Counts the updates published so far: what was read under one count may have
    /// changed once it differs.
    std::uint64_t version() const noexcept { return m_version.load(std::memory_order_acquire); }

    /// Held by a table's processor around connecting a row to a price event or
    /// disconnecting it; never while calculating or firing.
    std::mutex &priceLinkMutex() noexcept { return m_priceLinkMutex; }

    /// Adds the listener with a reference; a listener added twice is told twice.
    void subscribe(IInstrumentsTableListener *listener);
    /// Removes the listener's first occurrence; an absent listener changes nothing.
    void unsubscribe(IInstrumentsTableListener *listener);

private:
    /// The stored record with the present fields of update merged in; indexes a new name.
    std::shared_ptr<const InstrumentInfo> mergeLocked(const InstrumentInfo &stored, const InstrumentInfo &update);
    void renameLocked(const std::string &oldName, const std::string &newName, const std::string &offerId);

    enum class Change { Added, Updated };
    void fire(Change change, const std::shared_ptr<const InstrumentInfo> &record);

    ConcurrentHashMap<CStringKey, std::shared_ptr<InstrumentEntry>> m_entries;
    ConcurrentHashMap<CStringKey, std::string> m_names; // instrument name -> OfferID
    std::mutex m_updateMutex;
    std::mutex m_listenersMutex;
    std::mutex m_priceLinkMutex;
    std::vector<Ref<IInstrumentsTableListener>> m_listeners; // guarded by m_listenersMutex
    std::atomic<std::uint64_t> m_version{0};
};

} // namespace ztg
