/*
 * Copies, compares and destroys an iterator whose heldState may be shared, leaving the sharing
 * itself to two function pointers the iterator carries. Copying duplicates the fields, then calls
 * copyHook; destruction and assignment call releaseHook for the old share. A hook is skipped when
 * it or heldState is null.
 */
#include "IZTGTableIterator.h"

namespace {

void takeShare(IZTGTableIterator *target, const IZTGTableIterator *source)
{
    if (target->heldState && target->copyHook)
        target->copyHook(target, source);
}

void dropShare(IZTGTableIterator *iterator)
{
    if (iterator->heldState && iterator->releaseHook)
        iterator->releaseHook(iterator);
}

} // namespace

IZTGTableIterator::IZTGTableIterator()
    : firstIndex(0), secondIndex(0), position(nullptr), heldState(nullptr), copyHook(nullptr), releaseHook(nullptr)
{
}

IZTGTableIterator::~IZTGTableIterator() { dropShare(this); }

IZTGTableIterator::IZTGTableIterator(const IZTGTableIterator &source)
    : firstIndex(source.firstIndex), secondIndex(source.secondIndex), position(source.position),
      heldState(source.heldState), copyHook(source.copyHook), releaseHook(source.releaseHook)
{
    takeShare(this, &source);
}

IZTGTableIterator &IZTGTableIterator::operator=(const IZTGTableIterator &source)
{
    // Without this test, self-assignment would release the share before taking it again.
    if (this == &source)
        return *this;
    // Releases the old share first, while heldState and releaseHook still describe it.
    dropShare(this);
    firstIndex = source.firstIndex;
    secondIndex = source.secondIndex;
    position = source.position;
    heldState = source.heldState;
    copyHook = source.copyHook;
    releaseHook = source.releaseHook;
    takeShare(this, &source);
    return *this;
}

bool IZTGTableIterator::operator==(const IZTGTableIterator &other) const
{
    return firstIndex == other.firstIndex && secondIndex == other.secondIndex && position == other.position &&
           heldState == other.heldState;
}

bool IZTGTableIterator::operator!=(const IZTGTableIterator &other) const { return !(*this == other); }

// Keeps heldState and the hooks, so the share lasts until assignment or destruction.
void IZTGTableIterator::reset()
{
    firstIndex = 0;
    secondIndex = 0;
    position = nullptr;
}
