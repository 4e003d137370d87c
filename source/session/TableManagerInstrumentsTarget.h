#pragma once
// The login's table manager as the instrument pre-listener's target: a pushed
// instruments update goes into the manager's instruments table before any other
// listener sees the message.
// Ownership: holds one reference on the manager; the pre-listener holds it until the
// login ends. Threads: the transport's message thread.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "session/IInstrumentsUpdateTarget.h"
#include "tables/manager/TablesManager.h"

namespace ztg {

class TableManagerInstrumentsTarget final : public TThreadSafeAddRefImpl<IInstrumentsUpdateTarget>
{
public:
    explicit TableManagerInstrumentsTarget(Ref<TablesManager> manager) : m_manager(std::move(manager)) {}

    void applyInstrumentsUpdate(const char *text, const std::string &nonChangedValue) override
    {
        m_manager->applyInstrumentsUpdate(text, nonChangedValue);
    }

private:
    const Ref<TablesManager> m_manager;
};

} // namespace ztg
