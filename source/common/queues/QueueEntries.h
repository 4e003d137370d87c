#pragma once
// What an event queue's entries hold, by the kind of queue:
//  - a row queue's entry is the row, holding one reference (or the queue's copy);
//  - an all-events entry is the item, holding the item's own reference and, when the item
//    has a row, one reference on that row (or the queue's copy in its place).
// take makes an entry of what a receiver pushes (null when a copy could not be made);
// undo gives back what take took; release drops an entry; the fire hold keeps the fired
// object (and an item's row) alive across the item-pushed event.
#include "IZTGRow.h"
#include "common/queues/AllEventQueueItem.h"
#include "common/queues/RowCloner.h"

namespace ztg {

// The queue's own reference on a row: a copy when it copies rows, else the row itself.
inline IZTGRow *takeRowReference(IZTGRow *row, bool copyRows, int tableType, RowCloner cloner)
{
    if (!copyRows) {
        row->addRef();
        return row;
    }
    IZTGRow *copy = nullptr;
    if (cloner)
        cloner(&copy, row, tableType >= 0 ? static_cast<ZTGTableType>(tableType) : row->getTableType());
    return copy;
}

template <class Item>
struct QueueEntries;

template <>
struct QueueEntries<IZTGRow>
{
    using Entry = IZTGRow;

    static IZTGRow *rowOf(Entry *entry) { return entry; }
    static Entry *take(IZTGRow *row, bool copyRows, int tableType, RowCloner cloner)
    {
        return row ? takeRowReference(row, copyRows, tableType, cloner) : nullptr;
    }
    static void undo(Entry *entry, IZTGRow *) { entry->release(); }
    static void release(Entry *entry) { entry->release(); }
    static void addFireHold(Entry *entry) { entry->addRef(); }
    static void releaseFireHold(Entry *entry) { entry->release(); }
};

template <>
struct QueueEntries<IZTGAllEventQueueItem>
{
    using Entry = AllEventQueueItem;

    static IZTGRow *rowOf(Entry *entry) { return entry->getRow(); }
    // The item's own reference passes to the entry only once the push is accepted.
    static Entry *take(AllEventQueueItem *item, bool copyRows, int tableType, RowCloner cloner)
    {
        if (IZTGRow *row = item->getRow()) {
            IZTGRow *held = takeRowReference(row, copyRows, tableType, cloner);
            if (!held)
                return nullptr;
            item->setRow(held);
        }
        return item;
    }
    static void undo(Entry *entry, IZTGRow *originalRow)
    {
        if (IZTGRow *row = entry->getRow())
            row->release();
        entry->setRow(originalRow);
    }
    static void release(Entry *entry)
    {
        if (IZTGRow *row = entry->getRow())
            row->release();
        entry->release();
    }
    static void addFireHold(Entry *entry)
    {
        entry->addRef();
        if (IZTGRow *row = entry->getRow())
            row->addRef();
    }
    static void releaseFireHold(Entry *entry) { release(entry); }
};

} // namespace ztg
