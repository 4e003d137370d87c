/*
 * Creates the column lists on first use and publishes them through one atomic pointer. Lookups
 * after that take no lock; the mutex serves creation and removal.
 */
#include "records/ColumnCollectionRegistry.h"

#include "records/columns/ColumnLists.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace ztg {
namespace {

std::mutex g_creationMutex;
std::atomic<ColumnCollectionRegistry *> g_instance{nullptr};

} // namespace

ColumnCollectionRegistry::ColumnCollectionRegistry()
{
    for (int type = Offers; type <= Messages; ++type)
        m_baseRowColumns[type] = createBaseRowColumns(static_cast<ZTGTableType>(type));
    for (int type = Offers; type <= Summary; ++type)
        m_tableRowColumns[type] = createTableRowColumns(static_cast<ZTGTableType>(type));
}

ColumnCollectionRegistry &ColumnCollectionRegistry::instance()
{
    if (ColumnCollectionRegistry *existing = g_instance.load(std::memory_order_acquire))
        return *existing;
    std::lock_guard lock(g_creationMutex);
    // Another thread may have created the registry while this one waited for the lock.
    if (ColumnCollectionRegistry *existing = g_instance.load(std::memory_order_relaxed))
        return *existing;
    auto *created = new ColumnCollectionRegistry;
    g_instance.store(created, std::memory_order_release);
    return *created;
}

void ColumnCollectionRegistry::destroyInstance()
{
    // instance() locks the same mutex, so it must run before the lock below. Declared first, the
    // pointer deletes the registry after the lock is released.
    std::unique_ptr<ColumnCollectionRegistry> destroyed(&instance());
    std::lock_guard lock(g_creationMutex);
    g_instance.store(nullptr, std::memory_order_release);
}

} // namespace ztg
