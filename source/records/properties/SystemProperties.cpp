/*
 * Serves property lookups from a current list that can be swapped as a whole. A new list is built
 * completely before the lock is taken, then exchanged with the current one, and the old list moves
 * to m_retired. Lookups take the pointer under the reader's lock and then work under the list's
 * own lock.
 */
#include "records/properties/SystemProperties.h"

#include "records/properties/SystemPropertiesParser.h"

#include <utility>

namespace ztg {

// A null list becomes an empty one, so m_current is never null and the methods use current()
// unchecked.
SystemProperties::SystemProperties(std::unique_ptr<SystemPropertiesList> list)
    : m_current(list ? std::move(list) : std::make_unique<SystemPropertiesList>())
{
}

SystemPropertiesList *SystemProperties::current() const
{
    // Lists are never destroyed before the reader, so the pointer outlives the lock.
    platform::MutexGuard guard(m_mutex);
    return m_current.get();
}

const char *SystemProperties::findProperty(const char *name) { return current()->find(name); }

const char *SystemProperties::getProperty(int index, const char **value) { return current()->getAt(index, value); }

int SystemProperties::size() { return current()->size(); }

void SystemProperties::loadResultSet(const char *text)
{
    // Parsing runs outside the lock, so other threads go on reading the old list meanwhile. The
    // parser returns a list even for a null text, which keeps m_current non-null.
    std::unique_ptr<SystemPropertiesList> list = parseSystemPropertiesResultSet(";\n", text);
    platform::MutexGuard guard(m_mutex);
    m_retired.push_back(std::exchange(m_current, std::move(list)));
}

void SystemProperties::replaceProperties(const SystemPropertyPairs &pairs)
{
    auto list = std::make_unique<SystemPropertiesList>();
    for (const auto &[name, value] : pairs)
        list->add(name.c_str(), value.c_str());
    platform::MutexGuard guard(m_mutex);
    // The old list is kept, not freed, because hosts may still hold texts from it. Memory
    // therefore grows with each replacement.
    m_retired.push_back(std::exchange(m_current, std::move(list)));
}

void SystemProperties::setProperty(const char *name, const char *value) { current()->set(name, value); }

} // namespace ztg
