#pragma once
// PermissionChecker: the login's permission checker. A single permission code is allowed
// when the system property of the user kind's prefix ("TP_" trader, "CP_" customer,
// "DP_" dealer) and the code in decimal is exactly "Y". Codes 171 and 172 are allowed
// when their property is absent; codes 91 and 105 are refused outside the dealer kind.
// Any other user kind is refused every code.
//
// An answer from a property is kept: a later change of the property does not change it.
// An absent property is asked again each time (except 171 and 172), so one that arrives
// later is seen. The set-up operations change nothing: every answer comes from the
// properties as the server sent them.
//
// Ownership: born with one reference; holds one on its system properties.
// Threads: any thread; m_cacheMutex guards m_codeCache and is held while the properties
// (which guard themselves and call nothing back) are read.
#include "IZTGPermissionChecker.h"
#include "IZTGSystemPropertiesReader.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"

#include <atomic>
#include <map>

class IZTGAccountsTableResponseReader;

namespace ztg {

class PermissionChecker final : public TThreadSafeAddRefImpl<IZTGPermissionChecker>
{
public:
    /// userKind is the ZTGUserKind the answers are for; properties may be null (every
    /// code refused).
    PermissionChecker(Ref<IZTGSystemPropertiesReader> properties, unsigned userKind);

    bool getPropertyPermission(int code);

    void setDealerFlag(IZTGAccountsTableResponseReader *) {}
    void setTrailingMode() {}
    /// The dynamic trailing mode of the login's orders: 1 or 3 trail orders of TrailStep
    /// 1, 4 every order, any other none. 0 until set.
    int getTrailingMode() const noexcept { return m_trailingMode.load(std::memory_order_relaxed); }
    void setTrailingMode(int mode) noexcept { m_trailingMode.store(mode, std::memory_order_relaxed); }
    void setDefaultPermissions() {}

private:
    ~PermissionChecker() override = default;

    const Ref<IZTGSystemPropertiesReader> m_properties;
    const unsigned m_userKind;
    platform::Mutex m_cacheMutex;
    std::map<int, bool> m_codeCache; // guarded by m_cacheMutex
    std::atomic<int> m_trailingMode{0};
};

} // namespace ztg
