#include "platform/CurrentThread.h"

#include <atomic>

namespace ztg::platform {

uint32_t assignThreadId() noexcept
{
    static std::atomic<uint32_t> s_next{1};
    uint32_t id = s_next.fetch_add(1, std::memory_order_relaxed);
    if (id == 0) // after four billion threads; 0 means "no owner"
        id = s_next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

} // namespace ztg::platform
