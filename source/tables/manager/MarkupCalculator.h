#pragma once
// The markup flags of a login: which adjustment an offer's low and high take. Read from
// the login's properties "CalcLowByBid" and "CalcHiByBid" (true when the text begins with
// "Y"; an absent property keeps the flag). Every offer row factory of the manager is made
// with its flags.
// Ownership: reference counted; the table manager owns one.
// Threads: any thread; the flags are atomic.
#include "IAddRef.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/SystemPropertiesStore.h"
#include "records/instruments/OfferRowFactory.h"

#include <atomic>

namespace ztg {

class MarkupCalculator final : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    void readSettings(SystemPropertiesStore &properties)
    {
        readFlag(properties, "CalcLowByBid", m_calcLowByBid);
        readFlag(properties, "CalcHiByBid", m_calcHiByBid);
    }

    MarkupFlags flags() const { return {m_calcLowByBid.load(), m_calcHiByBid.load()}; }

private:
    ~MarkupCalculator() override = default;

    static void readFlag(SystemPropertiesStore &properties, const char *name, std::atomic<bool> &flag)
    {
        if (const char *value = properties.findProperty(name))
            flag.store(*value == 'Y');
    }

    std::atomic<bool> m_calcLowByBid{true};
    std::atomic<bool> m_calcHiByBid{false};
};

} // namespace ztg
