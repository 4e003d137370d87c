#pragma once
// SystemPropertiesList: the server's system properties as (name, value) text pairs in
// arrival order, duplicates allowed; lookups are linear with byte comparison.
//
// Texts: every text the list hands out stays valid until the list is destroyed; set
// keeps the values it replaces, so a pushed change never frees a text a reader holds.
// Threads: any thread; one lock guards the pairs and the texts.
#include "platform/Mutex.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace ztg {

class SystemPropertiesList
{
public:
    SystemPropertiesList() = default;
    SystemPropertiesList(const SystemPropertiesList &) = delete;
    SystemPropertiesList &operator=(const SystemPropertiesList &) = delete;

    /// The value of the first pair named exactly name, or null (also for a null name).
    const char *find(const char *name) const;
    /// The name of the pair at index, its value through *value; null (and *value null)
    /// for an index outside 0 to size() - 1.
    const char *getAt(int index, const char **value) const;
    int size() const;
    /// Appends a copied pair; no duplicate check. Null texts count as empty.
    void add(const char *name, const char *value);
    /// Appends the pair unless one of that name exists; true when it was added.
    bool addIfAbsent(const char *name, const char *value);
    /// Replaces the value of every pair with that name; adds nothing when it is absent.
    void set(const char *name, const char *value);

private:
    struct Pair
    {
        const char *name;
        const char *value;
    };
    const char *keepLocked(const char *text);

    mutable platform::Mutex m_mutex;
    std::vector<Pair> m_pairs;     // guarded by m_mutex
    std::deque<std::string> m_texts; // guarded by m_mutex; never shrinks, so texts stay put
};

} // namespace ztg
