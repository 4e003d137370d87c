#pragma once
// One pointer per thread, in a slot allocated and freed explicitly (at library load and
// unload). allocate/free are called by one thread while no other thread uses the slot;
// get/set may be called from any thread and touch only the calling thread's value.
#include <atomic>
#include <pthread.h>

namespace ztg::platform {

class ThreadLocalSlot
{
public:
    /// Called with a thread's value when that thread ends, if the value is not null and
    /// the slot is still allocated.
    using ThreadExitHandler = void (*)(void *value);

    ThreadLocalSlot() = default;
    ThreadLocalSlot(const ThreadLocalSlot &) = delete;
    ThreadLocalSlot &operator=(const ThreadLocalSlot &) = delete;

    /// Returns false when the system has no slot left. Does nothing when allocated.
    bool allocate(ThreadExitHandler onThreadExit);
    /// Frees the slot; values that other threads still hold are forgotten, not handled.
    void free();
    bool allocated() const { return m_allocated.load(std::memory_order_acquire); }

    /// The calling thread's value; null when none was set or the slot is not allocated.
    void *get() const;
    /// Sets the calling thread's value; ignored when the slot is not allocated.
    void set(void *value);

private:
    pthread_key_t m_key{};
    std::atomic<bool> m_allocated{false}; // published after m_key is written
};

} // namespace ztg::platform
