/*
 * Stores property pairs as raw pointers into a separate store of owned strings. Adding or changing
 * a pair first copies the text into m_texts and then points the pair at the copy; nothing is
 * removed from the store, so pointers handed out earlier stay readable. The public methods take
 * the lock themselves, and keepLocked relies on its caller holding it.
 */
#include "records/properties/SystemPropertiesList.h"

#include <cstring>

namespace ztg {

const char *SystemPropertiesList::keepLocked(const char *text)
{
    // A deque does not move its elements when it grows at the end. In a vector, short strings
    // could move and leave the pairs with dangling pointers.
    return m_texts.emplace_back(text ? text : "").c_str();
}

const char *SystemPropertiesList::find(const char *name) const
{
    if (!name)
        return nullptr;
    platform::MutexGuard guard(m_mutex);
    for (const Pair &pair : m_pairs)
        if (std::strcmp(pair.name, name) == 0)
            return pair.value;
    return nullptr;
}

const char *SystemPropertiesList::getAt(int index, const char **value) const
{
    platform::MutexGuard guard(m_mutex);
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < m_pairs.size();
    // The out value is written for a bad index too, so a caller never reads a stale pointer.
    if (value)
        *value = inside ? m_pairs[index].value : nullptr;
    return inside ? m_pairs[index].name : nullptr;
}

int SystemPropertiesList::size() const
{
    platform::MutexGuard guard(m_mutex);
    return static_cast<int>(m_pairs.size());
}

void SystemPropertiesList::add(const char *name, const char *value)
{
    platform::MutexGuard guard(m_mutex);
    const char *keptName = keepLocked(name);
    m_pairs.push_back({keptName, keepLocked(value)});
}

bool SystemPropertiesList::addIfAbsent(const char *name, const char *value)
{
    if (!name)
        return false;
    platform::MutexGuard guard(m_mutex); // re-entrant: find and add run under this hold
    // Stored values are never null, so a property with an empty value still counts as present.
    // Holding the lock across both calls keeps two threads from adding the same name.
    if (find(name))
        return false;
    add(name, value);
    return true;
}

void SystemPropertiesList::set(const char *name, const char *value)
{
    if (!name)
        return;
    platform::MutexGuard guard(m_mutex);
    const char *kept = nullptr;
    // The value is copied at the first match and shared by later duplicates, so two pairs of one
    // name cost one stored text, and an unknown name stores nothing.
    for (Pair &pair : m_pairs)
        if (std::strcmp(pair.name, name) == 0)
            pair.value = kept ? kept : (kept = keepLocked(value));
}

} // namespace ztg
