#pragma once
// The session side of a forwarding request factory, for tests: a current factory that a
// test swaps as logins come and go. Any thread.
#include "protocols/factories/RequestFactoryFromSession.h"

#include <mutex>

namespace ztg::fake {

class FactorySource final : public CurrentRequestFactorySource
{
public:
    Ref<RequestFactoryBase> currentRequestFactory() override
    {
        std::lock_guard guard(m_mutex);
        return m_current;
    }
    /// The old factory is released after the lock.
    void set(Ref<RequestFactoryBase> factory)
    {
        std::lock_guard guard(m_mutex);
        std::swap(m_current, factory);
    }

private:
    std::mutex m_mutex;
    Ref<RequestFactoryBase> m_current;
};

} // namespace ztg::fake
