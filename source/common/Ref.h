#pragma once
// Ref<T>: the intrusive smart pointer for reference-counted objects inside the library.
// Ref<T>::adopt takes over a reference the caller already owns (a new object, a getter's
// result); Ref<T>::share takes a new one. Copies addRef, destruction releases.
#include <utility>

namespace ztg {

template <class T>
class Ref
{
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(const Ref &other) noexcept : m_ptr(other.m_ptr) { if (m_ptr) m_ptr->addRef(); }
    Ref(Ref &&other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <class U>
    Ref(const Ref<U> &other) noexcept : m_ptr(other.get()) { if (m_ptr) m_ptr->addRef(); }
    template <class U>
    Ref(Ref<U> &&other) noexcept : m_ptr(other.detach()) {}
    ~Ref() { reset(); }

    Ref &operator=(Ref other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    /// Takes over a reference the caller owns.
    static Ref adopt(T *ptr) noexcept
    {
        Ref ref;
        ref.m_ptr = ptr;
        return ref;
    }

    /// Takes a new reference on ptr.
    static Ref share(T *ptr) noexcept
    {
        if (ptr)
            ptr->addRef();
        return adopt(ptr);
    }

    void reset() noexcept
    {
        if (T *old = std::exchange(m_ptr, nullptr))
            old->release();
    }

    /// Gives up the reference without releasing it (for handing one to the host).
    [[nodiscard]] T *detach() noexcept { return std::exchange(m_ptr, nullptr); }

    /// A new reference for a caller who will release it.
    [[nodiscard]] T *share() const noexcept
    {
        if (m_ptr)
            m_ptr->addRef();
        return m_ptr;
    }

    T *get() const noexcept { return m_ptr; }
    T *operator->() const noexcept { return m_ptr; }
    T &operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    friend bool operator==(const Ref &a, const Ref &b) noexcept { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const Ref &a, const T *b) noexcept { return a.m_ptr == b; }

private:
    T *m_ptr = nullptr;
};

/// Adopts the creation reference of a new object.
template <class T, class... Args>
Ref<T> makeRef(Args &&...args)
{
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace ztg
