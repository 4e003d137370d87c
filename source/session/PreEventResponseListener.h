#pragma once
// The first listener on every pushed update of a login: it hands the instruments part of
// an update to the table manager, so that the instruments table is current before any
// host listener sees the update. Without a table manager it does nothing.
// Reference counted (one reference for the creator). m_mutex guards the table manager and
// the marker, which the session replaces at login and reset while updates arrive.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "session/IInstrumentsUpdateTarget.h"

#include <string>

namespace ztg {

class PreEventResponseListener final : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    PreEventResponseListener() = default;

    /// Replaces the table manager (null drops it) and the protocol's unchanged-field marker.
    void setTablesManager(Ref<IInstrumentsUpdateTarget> tablesManager, const char *nonChangedValue = "");
    /// A pushed update's text: when it contains "INSTRMT" and a table manager is set, the
    /// text from the first "INSTRMT" on goes to the table manager. Null is ignored.
    void onTablesUpdatesText(const char *text);

private:
    platform::Mutex m_mutex;
    Ref<IInstrumentsUpdateTarget> m_tablesManager; // guarded by m_mutex
    std::string m_nonChangedValue;                 // guarded by m_mutex
};

} // namespace ztg
