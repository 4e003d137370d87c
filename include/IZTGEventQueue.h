#pragma once
// Event queues: the rows of one table and update type (IZTGUpdateEventQueue), or every
// row event and batch bound of one table or of all tables (IZTGAllEventQueue), for a host
// that drains them on a thread of its own. A queue holds at most 1,025 items; pushes
// beyond are refused and dropped (the host must keep up), and accepted again as soon as
// items are taken.
//
// Ownership: the queues are not reference counted; the table or table manager that made
// one destroys it (its release operation). A taken row belongs to the caller with one
// reference; a taken all-events item as IZTGAllEventQueueItem says. With copy rows on,
// rows are snapshots that later updates do not touch.
// Threads: any host thread may take, clear, test and subscribe. The waiting takes return
// false (no item) when the queue is destroyed while they wait; no call may start once
// the release operation has begun. popOrCancel and popTimeout on an empty queue give up
// once the flag is false or the time limit has passed.
#include "IZTGAllEventQueueItem.h"
#include "IZTGEventQueueListener.h"
#include "IZTGRow.h"

#include <cstdint>

class ZTG_API IZTGUpdateEventQueue
{
public:
    /// True when no item is queued.
    virtual bool isEmpty() = 0;
    /// Releases every queued item.
    virtual void clear() = 0;
    /// Waits for an item and takes it (true); false, with row null, when the queue stops.
    virtual bool popWait(IZTGRow *&row) = 0;
    /// Waits for an item and takes it; row is null when the queue stops.
    virtual void pop(IZTGRow *&row) = 0;
    /// Takes an item, waiting while the queue is empty and flag stays true; row is null
    /// when it gave up. The flag is only read, from time to time.
    virtual void popOrCancel(IZTGRow *&row, const bool &flag) = 0;
    /// Takes an item, waiting at most milliseconds for one; false (row null) on time-out.
    virtual bool popTimeout(IZTGRow *&row, uint32_t milliseconds) = 0;
    /// Calls listener->onItemPushed for every accepted item; takes a reference.
    virtual void subscribe(IZTGUpdateEventQueueListener *listener) = 0;
    /// Undoes one subscribe (and releases its reference); nothing when not subscribed.
    virtual void unsubscribe(IZTGUpdateEventQueueListener *listener) = 0;
    /// The table's ZTGTableType.
    virtual int getTableType() = 0;
    /// The ZTGTableUpdateType the queue receives.
    virtual int getUpdateType() = 0;

protected:
    IZTGUpdateEventQueue();
    IZTGUpdateEventQueue(const IZTGUpdateEventQueue &);
    IZTGUpdateEventQueue &operator=(const IZTGUpdateEventQueue &);
    ~IZTGUpdateEventQueue();
};

class ZTG_API IZTGAllEventQueue
{
public:
    virtual bool isEmpty() = 0;
    virtual void clear() = 0;
    virtual bool popWait(IZTGAllEventQueueItem *&item) = 0;
    virtual void pop(IZTGAllEventQueueItem *&item) = 0;
    virtual void popOrCancel(IZTGAllEventQueueItem *&item, const bool &flag) = 0;
    virtual bool popTimeout(IZTGAllEventQueueItem *&item, uint32_t milliseconds) = 0;
    virtual void subscribe(IZTGAllEventQueueListener *listener) = 0;
    virtual void unsubscribe(IZTGAllEventQueueListener *listener) = 0;
    /// The table's ZTGTableType, or -1 for the queue of all tables.
    virtual int getTableType() = 0;
    /// Always -1.
    virtual int getUpdateType() = 0;

protected:
    IZTGAllEventQueue();
    IZTGAllEventQueue(const IZTGAllEventQueue &);
    IZTGAllEventQueue &operator=(const IZTGAllEventQueue &);
    ~IZTGAllEventQueue();
};
