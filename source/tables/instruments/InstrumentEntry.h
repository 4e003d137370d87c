#pragma once
// One instrument of the instruments table, kept under its OfferID for the table's life.
// The entry's record is replaced as a whole by each merge: readers take their own share
// of the current record and never see it change.
// Threads: any. m_mutex guards only the pointer, for a copy or a swap; the record behind
// it is never written once published. m_permissionMutex guards the permission set's
// pointer; the set is made once, from the record of its first use, and never changes.
// The price event fires (on the offers table's writing thread) after the instrument's
// offer row has been added or has changed; the rows priced by the offer connect to it.
#include "common/events/Event.h"
#include "calculators/permissions/PermissionSet.h"
#include "protocols/desk/InstrumentInfo.h"

#include <memory>
#include <mutex>

namespace ztg {

class InstrumentEntry
{
public:
    explicit InstrumentEntry(std::shared_ptr<const InstrumentInfo> record) : m_record(std::move(record)) {}

    std::shared_ptr<const InstrumentInfo> record() const
    {
        std::lock_guard lock(m_mutex);
        return m_record;
    }

    void publish(std::shared_ptr<const InstrumentInfo> record)
    {
        std::lock_guard lock(m_mutex);
        m_record.swap(record); // the previous record is released outside the lock
    }

    Cpp::Event<> &priceEvent() noexcept { return m_priceEvent; }

    std::shared_ptr<const PermissionSet> permissionSet()
    {
        const std::shared_ptr<const InstrumentInfo> current = record();
        std::lock_guard lock(m_permissionMutex);
        if (!m_permissionSet)
            m_permissionSet = std::make_shared<const PermissionSet>(
                PermissionSet::fromRecord(current->Permissions, current->TradingStatus));
        return m_permissionSet;
    }

private:
    Cpp::Event<> m_priceEvent;
    mutable std::mutex m_mutex;
    std::shared_ptr<const InstrumentInfo> m_record; // guarded by m_mutex
    std::mutex m_permissionMutex;
    std::shared_ptr<const PermissionSet> m_permissionSet; // guarded by m_permissionMutex
};

} // namespace ztg
