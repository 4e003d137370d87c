#pragma once
// The table listeners that feed a table's event queues: an update queue's receiver pushes
// every row it is told of; an all-events queue's receiver pushes each row with its update
// type and, as the manager's updates-process listener, the bounds of each batch of table
// updates. Reference counted: the table holds one reference, each subscription another.
#include "IZTGTableListener.h"
#include "common/ThreadSafeAddRef.h"
#include "common/queues/EventQueueRecievers.h"

namespace ztg {

class UpdateQueueReceiver final : public TThreadSafeAddRefImpl<IZTGTableListener>
{
public:
    explicit UpdateQueueReceiver(UpdateEventQueue &queue) noexcept : m_reciever(queue) {}

    void onAdded(const char *, IZTGRow *row) override { m_reciever.pushRow(row); }
    void onChanged(const char *, IZTGRow *row) override { m_reciever.pushRow(row); }
    void onDeleted(const char *, IZTGRow *row) override { m_reciever.pushRow(row); }
    void onStatusChanged(ZTGTableStatus) override {}

private:
    UpdateEventReciever m_reciever;
};

class AllQueueReceiver final : public IZTGTableListener,
                               public IZTGUpdatesProcessStatusListener,
                               private CThreadSafeAddRefImpl
{
public:
    explicit AllQueueReceiver(AllEventQueue &queue) noexcept : m_reciever(queue) {}

    ZTG_FORWARD_ADDREF // one count serves both interfaces

    void onAdded(const char *, IZTGRow *row) override { m_reciever.pushRow(row, Insert); }
    void onChanged(const char *, IZTGRow *row) override { m_reciever.pushRow(row, Update); }
    void onDeleted(const char *, IZTGRow *row) override { m_reciever.pushRow(row, Delete); }
    void onStatusChanged(ZTGTableStatus) override {}

    void onTablesUpdatesProcessStatus(ZTGUpdatesProcessStatus status) override { m_reciever.pushStatus(status); }
    void onInstrumentsUpdatesProcessStatus(ZTGUpdatesProcessStatus) override {}

private:
    AllEventReciever m_reciever;
};

} // namespace ztg
