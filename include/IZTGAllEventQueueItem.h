#pragma once
// One item of an all-events queue: an insert, update or delete of a row, or the start or
// end of a batch of updates (a status item, without a row).
//
// Ownership: an item taken from a queue belongs to the caller with one reference on the
// item and, when it has a row, one on the row: release the row (getRow does not add a
// reference) and then the item. Releasing the item does not release its row.
#include "IAddRef.h"
#include "IZTGRow.h"
#include "ZTGUpdateTypes.h"

class ZTG_API IZTGAllEventQueueItem : public IAddRef
{
public:
    IZTGAllEventQueueItem(const IZTGAllEventQueueItem &);
    IZTGAllEventQueueItem(IZTGAllEventQueueItem &&);
    IZTGAllEventQueueItem &operator=(const IZTGAllEventQueueItem &);
    IZTGAllEventQueueItem &operator=(IZTGAllEventQueueItem &&);
    ~IZTGAllEventQueueItem() override;

    /// The row, without a reference for the caller; null for a status item.
    virtual IZTGRow *getRow() = 0;
    /// Insert, Update or Delete; -1 for a status item.
    virtual int getUpdateType() = 0;
    /// Started or Finished (ZTGUpdatesProcessStatus); -1 for a row item.
    virtual int getStatus() = 0;

protected:
    IZTGAllEventQueueItem();
};
