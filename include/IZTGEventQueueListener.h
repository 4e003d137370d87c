#pragma once
// Listeners a host subscribes to an event queue: told of every item the queue accepted.
//
// Threads: onItemPushed runs on the library's thread that applies the table updates,
// after the item is queued and outside the queue's lock, but under the queue's event
// lock: it must not wait for another thread that subscribes to or unsubscribes from the
// same queue. Another thread may already have taken the item; the item stays valid for
// the call, but only a reference of the listener's own keeps it longer. The queue holds
// one reference on the listener per subscription. Callbacks must not throw.
#include "IAddRef.h"
#include "IZTGAllEventQueueItem.h"
#include "IZTGRow.h"

class ZTG_API IZTGUpdateEventQueueListener : public IAddRef
{
public:
    IZTGUpdateEventQueueListener(const IZTGUpdateEventQueueListener &);
    IZTGUpdateEventQueueListener(IZTGUpdateEventQueueListener &&);
    IZTGUpdateEventQueueListener &operator=(const IZTGUpdateEventQueueListener &);
    IZTGUpdateEventQueueListener &operator=(IZTGUpdateEventQueueListener &&);
    ~IZTGUpdateEventQueueListener() override;

    /// A row was queued.
    virtual void onItemPushed(IZTGRow *row) = 0;

protected:
    IZTGUpdateEventQueueListener();
};

class ZTG_API IZTGAllEventQueueListener : public IAddRef
{
public:
    IZTGAllEventQueueListener(const IZTGAllEventQueueListener &);
    IZTGAllEventQueueListener(IZTGAllEventQueueListener &&);
    IZTGAllEventQueueListener &operator=(const IZTGAllEventQueueListener &);
    IZTGAllEventQueueListener &operator=(IZTGAllEventQueueListener &&);
    ~IZTGAllEventQueueListener() override;

    /// An item was queued.
    virtual void onItemPushed(IZTGAllEventQueueItem *item) = 0;

protected:
    IZTGAllEventQueueListener();
};
