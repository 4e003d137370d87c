/*
 * Sequentially consistent counter steps that return the value before the change: decrementing 1
 * returns 1, not 0.
 */
#include "ZTGAtomic.h"

uint32_t ZTGAtomic::InterlockedInc(volatile uint32_t &counter)
{
    return __atomic_fetch_add(&counter, 1u, __ATOMIC_SEQ_CST);
}

uint32_t ZTGAtomic::InterlockedDec(volatile uint32_t &counter)
{
    return __atomic_fetch_sub(&counter, 1u, __ATOMIC_SEQ_CST);
}

ZTGAtomic &ZTGAtomic::operator=(const ZTGAtomic &) = default;
ZTGAtomic &ZTGAtomic::operator=(ZTGAtomic &&) = default;
