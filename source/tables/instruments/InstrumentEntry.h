#pragma once
// One instrument of the instruments table, kept under its OfferID for the table's life.
// The entry's record is replaced as a whole by each merge: readers take their own share
// of the current record and never see it change.
// Threads: record() and publish() from any thread (publish is called only by the table's
// writer, under its update lock).
#include "protocols/desk/InstrumentInfo.h"

#include <atomic>
#include <memory>

namespace ztg {

class InstrumentEntry
{
public:
    explicit InstrumentEntry(std::shared_ptr<const InstrumentInfo> record) : m_record(std::move(record)) {}

    std::shared_ptr<const InstrumentInfo> record() const { return m_record.load(std::memory_order_acquire); }
    void publish(std::shared_ptr<const InstrumentInfo> record) { m_record.store(std::move(record), std::memory_order_release); }

private:
    std::atomic<std::shared_ptr<const InstrumentInfo>> m_record;
};

} // namespace ztg
