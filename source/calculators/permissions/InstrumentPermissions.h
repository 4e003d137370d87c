#pragma once
// InstrumentPermissions: the permission sets of a login's instruments by OfferID, as the
// permission checker asks them. A set once found is kept (the instruments table never
// removes an instrument, nor remakes its set); an OfferID without an instrument is asked
// of the table again next time.
//
// Ownership: reference counted, born with one reference; holds one on the instruments
// table. Threads: any thread; m_mutex guards m_cache and is never held while the table
// is asked.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/InstrumentsTable.h"

#include <map>
#include <memory>

namespace ztg {

class InstrumentPermissions final : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    explicit InstrumentPermissions(Ref<InstrumentsTable> instruments) : m_instruments(std::move(instruments)) {}

    /// The set of the instrument of that OfferID, or null.
    std::shared_ptr<const IPermissionSet> getPermissionSet(int offerId);

private:
    ~InstrumentPermissions() override = default;

    const Ref<InstrumentsTable> m_instruments;
    platform::Mutex m_mutex;
    std::map<int, std::shared_ptr<const IPermissionSet>> m_cache; // guarded by m_mutex
};

} // namespace ztg
