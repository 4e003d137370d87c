#pragma once
// The margin values per (leverage profile, offer) of the login's accounts, with a load
// status (one of the manager's status sources) and listeners told after its contents
// changed.
//
// Ownership: reference counted (born with one reference); the manager owns one. A stored
// record belongs to the table; findRecord and getRecords give the caller copies, so a
// later putRecord never frees what a reader holds. Listeners are held with
// one reference each.
// Threads: any thread. m_mutex guards the records and both listener lists; listeners are
// called on snapshots, outside it.
#include "common/ListenerList.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/AccountPropertiesTarget.h"
#include "protocols/desk/AccountsPropertiesRecords.h"
#include "tables/IAccountsPropertiesTable.h"
#include "tables/manager/TableStatusHolder.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ztg {

class AccountsPropertiesTable : public TThreadSafeAddRefImpl<IAccountsPropertiesTable>,
                                      public ITableStatusProvider,
                                      public AccountPropertiesTarget,
                                      public AccountsPropertiesRecords
{
public:
    int addRef() override { return TThreadSafeAddRefImpl::addRef(); }
    int release() override { return TThreadSafeAddRefImpl::release(); }

    void addListener(IAccountsPropertiesTableListener *listener) override { m_changeListeners.add(listener); }
    void removeListener(IAccountsPropertiesTableListener *listener) override { m_changeListeners.remove(listener); }

    void subscribeStatus(IZTGTableListener *listener) override { m_status.subscribeStatus(listener); }
    void unsubscribeStatus(IZTGTableListener *listener) override { m_status.unsubscribeStatus(listener); }
    ZTGTableStatus getStatus() override { return m_status.getStatus(); }

    /// Stores the record under its keys, replacing a stored one.
    void putRecord(AccountPropertiesRecord record) override;
    /// A copy of the stored record of the keys, or none.
    std::optional<AccountPropertiesRecord> findRecord(const std::string &leverageProfileId,
                                                      const std::string &offerId) const override;
    std::vector<AccountPropertiesRecord> getRecords(const std::string &leverageProfileId) const override;
    /// The ladder multiplier of the stored record of the keys; a record without a ladder,
    /// or none, is left as it is.
    void setRecordMultiplier(const std::string &leverageProfileId, const std::string &offerId, double multiplier);
    /// Tells every change listener.
    void fireChanged();
    /// Stores the status; a change is told to every status listener.
    void setStatus(ZTGTableStatus status) { m_status.setStatus(status); }

protected:
    ~AccountsPropertiesTable() override = default;

private:

    mutable platform::Mutex m_mutex;
    std::map<std::string, std::map<std::string, AccountPropertiesRecord>> m_records; // guarded by m_mutex
    TableStatusHolder m_status;
    ListenerList<IAccountsPropertiesTableListener> m_changeListeners;
};

} // namespace ztg
