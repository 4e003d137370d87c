// The special members of the exported event-queue interfaces.
#include "IZTGAllEventQueueItem.h"
#include "IZTGEventQueue.h"
#include "IZTGEventQueueListener.h"

// Defaulting a member outside its class makes it user-provided, so the type is not trivially
// copyable even without data. Each definition needs its matching declaration in the header;
// defaulting it there as well would define it twice.
IZTGAllEventQueueItem::IZTGAllEventQueueItem() = default;
IZTGAllEventQueueItem::IZTGAllEventQueueItem(const IZTGAllEventQueueItem &) = default;
IZTGAllEventQueueItem::IZTGAllEventQueueItem(IZTGAllEventQueueItem &&) = default;
IZTGAllEventQueueItem &IZTGAllEventQueueItem::operator=(const IZTGAllEventQueueItem &) = default;
IZTGAllEventQueueItem &IZTGAllEventQueueItem::operator=(IZTGAllEventQueueItem &&) = default;
IZTGAllEventQueueItem::~IZTGAllEventQueueItem() = default;

// A queue keeps a subscribed listener by its address, so a copied or moved listener takes no
// subscription with it and has to be subscribed itself.
IZTGUpdateEventQueueListener::IZTGUpdateEventQueueListener() = default;
IZTGUpdateEventQueueListener::IZTGUpdateEventQueueListener(const IZTGUpdateEventQueueListener &) = default;
IZTGUpdateEventQueueListener::IZTGUpdateEventQueueListener(IZTGUpdateEventQueueListener &&) = default;
IZTGUpdateEventQueueListener &IZTGUpdateEventQueueListener::operator=(const IZTGUpdateEventQueueListener &) = default;
IZTGUpdateEventQueueListener &IZTGUpdateEventQueueListener::operator=(IZTGUpdateEventQueueListener &&) = default;
IZTGUpdateEventQueueListener::~IZTGUpdateEventQueueListener() = default;

// The same holds for the listeners of an all-events queue.
IZTGAllEventQueueListener::IZTGAllEventQueueListener() = default;
IZTGAllEventQueueListener::IZTGAllEventQueueListener(const IZTGAllEventQueueListener &) = default;
IZTGAllEventQueueListener::IZTGAllEventQueueListener(IZTGAllEventQueueListener &&) = default;
IZTGAllEventQueueListener &IZTGAllEventQueueListener::operator=(const IZTGAllEventQueueListener &) = default;
IZTGAllEventQueueListener &IZTGAllEventQueueListener::operator=(IZTGAllEventQueueListener &&) = default;
IZTGAllEventQueueListener::~IZTGAllEventQueueListener() = default;

// Only copy members are defined for the queue interfaces, no moves. ConcurrentQueue deletes its
// own copies, so these never duplicate a queue with its entries.
IZTGUpdateEventQueue::IZTGUpdateEventQueue() = default;
IZTGUpdateEventQueue::IZTGUpdateEventQueue(const IZTGUpdateEventQueue &) = default;
IZTGUpdateEventQueue &IZTGUpdateEventQueue::operator=(const IZTGUpdateEventQueue &) = default;
IZTGUpdateEventQueue::~IZTGUpdateEventQueue() = default;

IZTGAllEventQueue::IZTGAllEventQueue() = default;
IZTGAllEventQueue::IZTGAllEventQueue(const IZTGAllEventQueue &) = default;
IZTGAllEventQueue &IZTGAllEventQueue::operator=(const IZTGAllEventQueue &) = default;
// Runs after ConcurrentQueue's destructor and the destruction of its members, when the queued
// entries and subscriptions are already gone.
IZTGAllEventQueue::~IZTGAllEventQueue() = default;
