#pragma once
// The lists of event queues that tables and managers keep for the host: an entry is found
// by its queue and taken out under the list's mutex; unsubscribing and destroying it
// happen after, outside the mutex.
#include "platform/Mutex.h"

#include <algorithm>
#include <vector>

namespace ztg {

/// Moves the entry of queue out of list into taken; false when the list has none.
template <class Entry, class Queue>
bool takeQueueEntry(platform::Mutex &mutex, std::vector<Entry> &list, const Queue *queue, Entry &taken)
{
    platform::MutexGuard guard(mutex);
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Entry &entry) { return entry.queue.get() == queue; });
    if (found == list.end())
        return false;
    taken = std::move(*found);
    list.erase(found);
    return true;
}

} // namespace ztg
