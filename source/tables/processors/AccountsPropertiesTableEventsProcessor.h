#pragma once
// Forwards every change of the accounts-properties table to the accounts table's
// processor (TableEventsProcessor::onAccountPropertiesChanged), which recomputes the
// margins. Made and owned by that processor: it registers with the table when made, and
// the owner calls stop before it drops its reference, since the table's registration
// holds one of its own; after stop nothing more is forwarded.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "tables/IAccountsPropertiesTable.h"
#include "tables/processors/TableEventsProcessor.h"

#include <atomic>

namespace ztg {

class AccountsPropertiesTableEventsProcessor final : public TThreadSafeAddRefImpl<IAccountsPropertiesTableListener>
{
public:
    AccountsPropertiesTableEventsProcessor(IAccountsPropertiesTable *table, TableEventsProcessor &accounts)
        : m_table(Ref<IAccountsPropertiesTable>::share(table)), m_accounts(&accounts)
    {
        if (m_table)
            m_table->addListener(this);
    }

    /// Unregisters from the table; a change under way may still be forwarded until the
    /// table's fire returns.
    void stop()
    {
        if (m_stopped.exchange(true))
            return;
        if (m_table)
            m_table->removeListener(this);
    }

    void onAccountsPropertiesChanged(IAccountsPropertiesTable *) override
    {
        if (!m_stopped.load())
            m_accounts->onAccountPropertiesChanged();
    }

private:
    const Ref<IAccountsPropertiesTable> m_table;
    TableEventsProcessor *const m_accounts;
    std::atomic<bool> m_stopped{false};
};

} // namespace ztg
