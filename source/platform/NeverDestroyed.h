#pragma once
// A process-wide object that is made on first use and never destroyed. The library's
// unload hook undoes these objects explicitly, in its own order; were they destroyed at
// exit instead, one made after the module entry (at a first login, say) would be gone
// before the unload hook uses it. Its memory is left to the process's end.
#include <new>
#include <utility>

namespace ztg::platform {

template <class T>
class NeverDestroyed
{
public:
    template <class... Args>
    explicit NeverDestroyed(Args &&...args)
    {
        ::new (static_cast<void *>(m_storage)) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed &) = delete;
    NeverDestroyed &operator=(const NeverDestroyed &) = delete;

    T &get() noexcept { return *std::launder(reinterpret_cast<T *>(m_storage)); }
    const T &get() const noexcept { return *std::launder(reinterpret_cast<const T *>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};

} // namespace ztg::platform
