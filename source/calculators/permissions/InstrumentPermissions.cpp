/*
 * Answers an OfferID from the map where it can and otherwise asks the instruments table, in two
 * short locked sections with the table call between them.
 */
#include "calculators/permissions/InstrumentPermissions.h"

#include <string>

namespace ztg {

std::shared_ptr<const IPermissionSet> InstrumentPermissions::getPermissionSet(int offerId)
{
    {
        platform::MutexGuard guard(m_mutex);
        if (const auto cached = m_cache.find(offerId); cached != m_cache.end())
            return cached->second;
    }
    if (!m_instruments)
        return nullptr;
    std::shared_ptr<const IPermissionSet> set = m_instruments->findPermissionSet(std::to_string(offerId).c_str());
    if (set) {
        // Two threads that miss together may both get here; the later store replaces the earlier
        // one.
        platform::MutexGuard guard(m_mutex);
        m_cache[offerId] = set;
    }
    return set;
}

} // namespace ztg
