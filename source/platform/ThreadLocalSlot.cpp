/*
 * Wraps one pthread key behind an atomic flag: allocate creates the key and then raises the flag,
 * and get and set touch the key only while it is up.
 */
#include "platform/ThreadLocalSlot.h"

namespace ztg::platform {

bool ThreadLocalSlot::allocate(ThreadExitHandler onThreadExit)
{
    if (allocated())
        return true;
    if (pthread_key_create(&m_key, onThreadExit) != 0)
        return false;
    m_allocated.store(true, std::memory_order_release);
    return true;
}

void ThreadLocalSlot::free()
{
    if (!allocated())
        return;
    // Lowered first, so a later get returns null instead of reading a deleted key.
    m_allocated.store(false, std::memory_order_release);
    pthread_key_delete(m_key);
}

void *ThreadLocalSlot::get() const
{
    return allocated() ? pthread_getspecific(m_key) : nullptr;
}

void ThreadLocalSlot::set(void *value)
{
    if (allocated())
        pthread_setspecific(m_key, value);
}

} // namespace ztg::platform
