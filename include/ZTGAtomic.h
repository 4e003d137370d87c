#pragma once
// Interlocked counters for the host: each call is one atomic step, safe from any thread.
// Both return the value the counter held before the step (not the new one).
#include "ZTGExport.h"

#include <cstdint>

class ZTG_API ZTGAtomic
{
public:
    static uint32_t InterlockedInc(volatile uint32_t &counter);
    static uint32_t InterlockedDec(volatile uint32_t &counter);

    ZTGAtomic &operator=(const ZTGAtomic &);
    ZTGAtomic &operator=(ZTGAtomic &&);
};
