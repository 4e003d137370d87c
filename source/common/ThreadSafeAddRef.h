#pragma once
// The reference-count mix-ins behind IAddRef.
//  - TThreadSafeAddRefImpl<I>: implements I's addRef/release with an atomic count.
//  - CThreadSafeAddRefImpl: a plain shared base with the count; classes deriving from an
//    interface and from it forward addRef/release with ZTG_FORWARD_ADDREF.
// Both start at count 1 and destroy the object on the release that reaches 0.
#include <atomic>
#include <cstdint>

namespace ztg {

/// The atomic count both mix-ins share: born at 1, changed only by read-modify-write.
class AtomicRefCount
{
public:
    int increment() { return static_cast<int>(m_count.fetch_add(1, std::memory_order_relaxed) + 1); }
    /// One more unless the count has reached 0 (the object is going): false then.
    bool incrementUnlessZero()
    {
        uint32_t count = m_count.load(std::memory_order_relaxed);
        while (count != 0)
            if (m_count.compare_exchange_weak(count, count + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return true;
        return false;
    }
    /// The new count; the caller destroys the object when it is 0.
    int decrement() { return static_cast<int>(m_count.fetch_sub(1, std::memory_order_acq_rel) - 1); }
    /// True when the caller's reference is the only one; acquires the last other holder's
    /// release, so what it read of the object happened before the caller writes to it.
    bool isSole() const { return m_count.load(std::memory_order_acquire) == 1; }

private:
    std::atomic<uint32_t> m_count{1};
};

template <class I>
class TThreadSafeAddRefImpl : public I
{
public:
    TThreadSafeAddRefImpl() = default;
    TThreadSafeAddRefImpl(const TThreadSafeAddRefImpl &) = delete;
    TThreadSafeAddRefImpl &operator=(const TThreadSafeAddRefImpl &) = delete;

    int addRef() override { return m_count.increment(); }
    /// The caller holds the only reference (see AtomicRefCount::isSole).
    bool isSoleReference() const { return m_count.isSole(); }
    /// addRef, unless the last reference is gone and the object is being destroyed.
    bool tryAddRef() { return m_count.incrementUnlessZero(); }

    int release() override
    {
        const int remaining = m_count.decrement();
        if (remaining == 0)
            delete this;
        return remaining;
    }

private:
    AtomicRefCount m_count;
};

class CThreadSafeAddRefImpl
{
public:
    CThreadSafeAddRefImpl() = default;
    CThreadSafeAddRefImpl(const CThreadSafeAddRefImpl &) = delete;
    CThreadSafeAddRefImpl &operator=(const CThreadSafeAddRefImpl &) = delete;
// g++ 12 sees the inlined delete of a derived object through this base (at its non-zero
// offset) as freeing a non-heap pointer; the virtual destructor frees the whole object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
    virtual ~CThreadSafeAddRefImpl() = default;
#pragma GCC diagnostic pop

    int addRefImpl() { return m_count.increment(); }
    /// The caller holds the only reference (see AtomicRefCount::isSole).
    bool isSoleReference() const { return m_count.isSole(); }

    int releaseImpl()
    {
        const int remaining = m_count.decrement();
        if (remaining == 0)
            delete this;
        return remaining;
    }

private:
    AtomicRefCount m_count;
};

} // namespace ztg

/// For a class deriving from an interface and from CThreadSafeAddRefImpl.
#define ZTG_FORWARD_ADDREF                                                   \
    int addRef() override { return ::ztg::CThreadSafeAddRefImpl::addRefImpl(); } \
    int release() override { return ::ztg::CThreadSafeAddRefImpl::releaseImpl(); }
