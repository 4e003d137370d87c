#pragma once
// PublishedValue: a value set rarely (at login) and read on every pushed message. Reads
// take no lock: get() is one acquire load. Every value ever published stays owned by the
// slot until the slot goes, so a pointer a reader took stays valid however a set on
// another thread replaces it; a slot is therefore only for values set a bounded number
// of times in its owner's life (once or twice a login), never for values that change.
//
// Owner is what keeps a published value alive (Ref<T> for reference-counted objects,
// std::unique_ptr<const T> for plain values); it must have get(). Threads: any thread may
// read; publish is serialised by m_mutex, which guards m_owned only.
#include "platform/Mutex.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace ztg {

template <class T, class Owner>
class PublishedValue
{
public:
    PublishedValue() = default;
    PublishedValue(const PublishedValue &) = delete;
    PublishedValue &operator=(const PublishedValue &) = delete;

    /// The present value, or null; valid while the slot lives.
    T *get() const noexcept { return m_current.load(std::memory_order_acquire); }

    /// Makes value (null clears) the one readers see; the slot owns it from now on.
    void publish(Owner value)
    {
        T *published = value.get();
        platform::MutexGuard guard(m_mutex);
        const bool owned = std::any_of(m_owned.begin(), m_owned.end(),
                                       [published](const Owner &kept) { return kept.get() == published; });
        if (published && !owned)
            m_owned.push_back(std::move(value));
        m_current.store(published, std::memory_order_release);
    }

private:
    std::atomic<T *> m_current{nullptr};
    platform::Mutex m_mutex;
    std::vector<Owner> m_owned; // guarded by m_mutex; every value published, kept for readers
};

} // namespace ztg
