/*
 * Looks up and stores offer resolutions that belong to one instruments table at one version. A
 * lookup made for another table or version finds nothing, and the next store under the new pair
 * empties the map first, so resolutions of different versions are never mixed.
 */
#include "tables/processors/ResolvedOffers.h"

#include <utility>

namespace ztg {

std::shared_ptr<const ResolvedOffer> ResolvedOffers::find(std::string_view offerID,
                                                          const InstrumentsTableImpl &instruments) const
{
    const std::uint64_t version = instruments.version();
    // The version is read before the lock is taken, so the instruments table is not called while
    // the mutex is held.
    std::lock_guard lock(m_mutex);
    if (m_instruments != &instruments || m_version != version)
        return nullptr;
    const auto found = m_byOffer.find(offerID);
    return found == m_byOffer.end() ? nullptr : found->second;
}

void ResolvedOffers::keep(std::string_view offerID, std::shared_ptr<const ResolvedOffer> resolved,
                          const InstrumentsTableImpl &instruments, std::uint64_t version)
{
    Map dropped; // released outside the lock
    std::lock_guard lock(m_mutex);
    if (m_instruments != &instruments || m_version != version) {
        dropped.swap(m_byOffer);
        m_instruments = &instruments;
        m_version = version;
    }
    const auto found = m_byOffer.find(offerID);
    if (found != m_byOffer.end())
        found->second.swap(resolved); // the replaced one goes outside the lock
    else
        m_byOffer.emplace(std::string(offerID), std::move(resolved));
}

void ResolvedOffers::clear()
{
    // Declared before the guard, so the old resolutions are destroyed after the mutex is released.
    Map dropped;
    std::lock_guard lock(m_mutex);
    dropped.swap(m_byOffer);
}

} // namespace ztg
