#pragma once
// The calling thread's identity and the polite wait of the spin locks.
// currentThreadId: a small non-zero number naming the calling thread, never reused while
// the process runs; the first call on a thread assigns it. Any thread, lock-free.
#include <cstdint>
#include <thread>

namespace ztg::platform {

/// Assigns the next thread number (the slow path of currentThreadId).
uint32_t assignThreadId() noexcept;

inline uint32_t currentThreadId() noexcept
{
    // Initial-exec: one segment-relative load on the hot path of every bucket lock.
    [[gnu::tls_model("initial-exec")]] static thread_local uint32_t t_id = 0;
    if (t_id == 0) [[unlikely]]
        t_id = assignThreadId();
    return t_id;
}

/// Gives the processor to another ready thread, if there is one.
inline void yieldThread() noexcept { std::this_thread::yield(); }

} // namespace ztg::platform
