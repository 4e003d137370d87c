#pragma once
// The reference-count mix-ins behind IAddRef.
//  - TThreadSafeAddRefImpl<I>: implements I's addRef/release with an atomic count.
//  - CThreadSafeAddRefImpl: a plain shared base with the count; classes deriving from an
//    interface and from it forward addRef/release with ZTG_FORWARD_ADDREF.
// Both start at count 1 and destroy the object on the release that reaches 0.
#include <atomic>
#include <cstdint>

namespace ztg {

template <class I>
class TThreadSafeAddRefImpl : public I
{
public:
    TThreadSafeAddRefImpl() { m_count.store(1, std::memory_order_relaxed); }
    TThreadSafeAddRefImpl(const TThreadSafeAddRefImpl &) = delete;
    TThreadSafeAddRefImpl &operator=(const TThreadSafeAddRefImpl &) = delete;

    int addRef() override
    {
        return static_cast<int>(m_count.fetch_add(1, std::memory_order_relaxed) + 1);
    }

    int release() override
    {
        const uint32_t remaining = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0)
            delete this;
        return static_cast<int>(remaining);
    }

private:
    std::atomic<uint32_t> m_count;
};

class CThreadSafeAddRefImpl
{
public:
    CThreadSafeAddRefImpl() { m_count.store(1, std::memory_order_relaxed); }
    CThreadSafeAddRefImpl(const CThreadSafeAddRefImpl &) = delete;
    CThreadSafeAddRefImpl &operator=(const CThreadSafeAddRefImpl &) = delete;
    virtual ~CThreadSafeAddRefImpl() = default;

    int addRefImpl() { return static_cast<int>(m_count.fetch_add(1, std::memory_order_relaxed) + 1); }

    int releaseImpl()
    {
        const uint32_t remaining = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0)
            delete this;
        return static_cast<int>(remaining);
    }

private:
    std::atomic<uint32_t> m_count;
};

} // namespace ztg

/// For a class deriving from an interface and from CThreadSafeAddRefImpl.
#define ZTG_FORWARD_ADDREF                                                   \
    int addRef() override { return ::ztg::CThreadSafeAddRefImpl::addRefImpl(); } \
    int release() override { return ::ztg::CThreadSafeAddRefImpl::releaseImpl(); }
