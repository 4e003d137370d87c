#pragma once
// AllEventQueueItem: one item of an all-events queue (see IZTGAllEventQueueItem): a row
// with its update type, or a batch status. The item's pointer to its row holds no
// reference of the item's own: the queue entry holds it, and destroying the item does not
// release the row.
#include "IZTGAllEventQueueItem.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"

namespace ztg {

class AllEventQueueItem final : public TThreadSafeAddRefImpl<IZTGAllEventQueueItem>
{
public:
    static Ref<AllEventQueueItem> forRow(IZTGRow *row, ZTGTableUpdateType type)
    {
        return Ref<AllEventQueueItem>::adopt(new AllEventQueueItem(row, type, -1));
    }
    static Ref<AllEventQueueItem> forStatus(ZTGUpdatesProcessStatus status)
    {
        return Ref<AllEventQueueItem>::adopt(new AllEventQueueItem(nullptr, -1, status));
    }

    IZTGRow *getRow() override { return m_row; }
    int getUpdateType() override { return m_updateType; }
    int getStatus() override { return m_status; }

    /// Puts the queue's copy of the row in place of the row (before the item is queued).
    void setRow(IZTGRow *row) noexcept { m_row = row; }

private:
    AllEventQueueItem(IZTGRow *row, int updateType, int status) : m_row(row), m_updateType(updateType), m_status(status)
    {
    }

    IZTGRow *m_row;
    const int m_updateType;
    const int m_status;
};

} // namespace ztg
