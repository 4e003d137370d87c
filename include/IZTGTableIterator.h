#pragma once
// The position of a walk over a table's rows. The table fills the fields; the host only
// creates, copies, compares, resets and destroys iterators. An iterator that holds state
// (the row store's bucket table, reference counted) keeps it alive: copying takes a
// further reference through the copy hook, destroying drops it through the release hook.
// One iterator belongs to one thread at a time.
#include "ZTGExport.h"

#include <cstdint>

struct ZTG_API IZTGTableIterator
{
    using CopyHook = void (*)(IZTGTableIterator *target, const IZTGTableIterator *source);
    using ReleaseHook = void (*)(IZTGTableIterator *iterator);

    int32_t firstIndex;      // positions inside the row store
    int32_t secondIndex;
    void *position;          // current entry of the row store
    void *heldState;         // null when the iterator holds nothing
    CopyHook copyHook;       // called for a copy of an iterator that holds state
    ReleaseHook releaseHook; // called when an iterator that holds state lets it go

    /// Nothing held, no position.
    IZTGTableIterator();
    ~IZTGTableIterator();
    IZTGTableIterator(const IZTGTableIterator &source);
    IZTGTableIterator &operator=(const IZTGTableIterator &source);

    /// Equal positions and held state; the hooks are not compared.
    bool operator==(const IZTGTableIterator &other) const;
    bool operator!=(const IZTGTableIterator &other) const;

    /// Back to the start of the walk; the held state and the hooks stay.
    void reset();
};
