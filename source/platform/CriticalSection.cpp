/*
 * Takes the lock by polling try_lock up to the spin limit and then blocking; a limit of 0 blocks
 * at once.
 */
#include "platform/CriticalSection.h"

namespace ztg::platform {
namespace {

inline void pauseCore()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

void CriticalSection::lock()
{
    for (unsigned attempt = 0; attempt < m_spinCount; ++attempt) {
        if (m_mutex.try_lock())
            return;
        pauseCore();
    }
    m_mutex.lock();
}

} // namespace ztg::platform
