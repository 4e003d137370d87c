#pragma once
// Whole-value access to the numeric fields of a table row that a host may be reading.
//
// Table rows are written in place by the thread that applies the table's updates while
// hosts read them through the typed getters and getCell. Every store to a published row's
// number (double, DATE, int, int64, bool, the changed-bit words) goes through writeCell,
// and every host-side load through readCell: relaxed atomic operations, which on x86-64
// are the plain aligned moves, so no reader sees a torn value and neither side is a data
// race. The writer thread may still read its own rows plainly: reads never race reads.
//
// Texts are not atomic: a text is rewritten only when it changes (assignText), and the
// old characters stay valid until then.
#include "records/rows/CompactText.h"

#include <atomic>
#include <string_view>
#include <type_traits>

namespace ztg {

template <class T>
concept WholeCell = std::is_arithmetic_v<T> && std::atomic_ref<T>::is_always_lock_free;

template <WholeCell T>
T readCell(const T &cell) noexcept
{
    // atomic_ref has no const form; a load does not write.
    return std::atomic_ref<T>(const_cast<T &>(cell)).load(std::memory_order_relaxed);
}

template <WholeCell T>
void writeCell(T &cell, std::type_identity_t<T> value) noexcept
{
    std::atomic_ref<T>(cell).store(value, std::memory_order_relaxed);
}

/// The value of a row's cell as getCell gives it (an aligned T of a table row).
template <WholeCell T>
T readCellAt(const void *cell) noexcept
{
    return readCell(*static_cast<const T *>(cell));
}

/// Rewrites the text only when it differs, so readers keep valid characters meanwhile.
inline void assignText(CompactText &field, std::string_view value)
{
    if (!(field == value))
        field = value;
}

inline void assignText(CompactText &field, const CompactText &value) { assignText(field, value.view()); }

/// A field of one record from the same field of another: numbers whole, texts when they differ.
template <class T>
void copyCell(T &to, const T &from)
{
    if constexpr (std::is_same_v<T, CompactText>)
        assignText(to, from.view());
    else
        writeCell(to, from);
}

} // namespace ztg
