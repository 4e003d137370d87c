#pragma once
// Fields of a map bucket that a find may read without holding the bucket (hashes, keys,
// plain values, overflow links). Every read and every write of them is one whole relaxed
// atomic access, so such a find sees a value that was written, never a torn one, and its
// race with the bucket's writer is a declared one. The bucket's version word tells the
// find afterwards whether what it read belongs together. On x86-64 these are plain moves.
#include <type_traits>

namespace ztg {

template <class T>
inline constexpr bool kIsRelaxedWord =
    std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T> && sizeof(T) <= 8 &&
    alignof(T) >= sizeof(T) && __atomic_always_lock_free(sizeof(T), 0);

template <class T>
T relaxedLoad(const T &field) noexcept
{
    static_assert(kIsRelaxedWord<T>);
    T value;
    __atomic_load(&field, &value, __ATOMIC_RELAXED);
    return value;
}

template <class T>
void relaxedStore(T &field, T value) noexcept
{
    static_assert(kIsRelaxedWord<T>);
    __atomic_store(&field, &value, __ATOMIC_RELAXED);
}

/// A word field whose every access is relaxed atomic; it reads and assigns like a T.
template <class T>
class RelaxedWord
{
public:
    RelaxedWord() noexcept = default;
    RelaxedWord(T value) noexcept : m_value(value) {}
    RelaxedWord(const RelaxedWord &other) noexcept : m_value(other.load()) {}
    RelaxedWord &operator=(const RelaxedWord &other) noexcept
    {
        store(other.load());
        return *this;
    }
    RelaxedWord &operator=(T value) noexcept
    {
        store(value);
        return *this;
    }

    operator T() const noexcept { return load(); }
    T operator->() const noexcept
        requires std::is_pointer_v<T>
    {
        return load();
    }

    T load() const noexcept { return relaxedLoad(m_value); }
    void store(T value) noexcept { relaxedStore(m_value, value); }

private:
    T m_value{};
};

} // namespace ztg
