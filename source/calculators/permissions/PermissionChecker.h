#pragma once
// PermissionChecker: the login's permission checker. A permission code is allowed when
// the system property of the user kind's prefix ("TP_" trader, "CP_" customer, "DP_"
// dealer) and the code in decimal is exactly "Y"; for a trader the instrument's own
// permission set, where it names the code, comes first. Codes 171 and 172 are allowed
// while their property is absent; codes 91 and 105 are refused outside the dealer kind.
// Each check operation combines codes by its kind; a dealer's checker hides them all.
// The trailing mode (0 none, 1 dynamic, 2 fluctuate, 3 both, 4 stop dynamic, 5 stop
// fluctuate) is read from the TRAILING_* properties at set-up.
//
// An answer from a property is kept: a later change of the property does not change it.
// An absent property is asked again each time (except 171 and 172), so one that arrives
// later is seen.
//
// Ownership: born with one reference; holds one on its system properties, its table
// manager and its InstrumentPermissions.
// Threads: any thread. m_cacheMutex guards both caches and is held while the properties
// (which guard themselves and call nothing back) are read; it is never held while the
// instruments table is asked. The set-up runs before the checker is handed out; the
// trailing mode and the dealer flag are atomic for the processors that read them.
#include "IZTGPermissionChecker.h"
#include "calculators/permissions/InstrumentPermissions.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/desk/SystemPropertiesStore.h"

#include <atomic>
#include <map>
#include <string>

class IZTGAccountsTableResponseReader;

namespace ztg {

class PermissionChecker final : public TThreadSafeAddRefImpl<IZTGPermissionChecker>
{
public:
    /// userKind is the ZTGUserKind the answers are for; properties may be null (every
    /// code refused), manager too (every instrument unknown).
    PermissionChecker(Ref<IZTGSystemPropertiesReader> properties, unsigned userKind,
                      Ref<ICommonTableManager> manager = nullptr);

    // ---- IZTGPermissionChecker ----------------------------------------------------------
    ZTGPermissionStatus checkKind0(const char *instrument) override { return checkPermission(0, instrument); }
    ZTGPermissionStatus checkKind4(const char *instrument) override { return checkPermission(4, instrument); }
    ZTGPermissionStatus checkKind8(const char *instrument) override { return checkPermission(8, instrument); }
    ZTGPermissionStatus checkKind1(const char *instrument) override { return checkPermission(1, instrument); }
    ZTGPermissionStatus checkKind5(const char *instrument) override { return checkPermission(5, instrument); }
    ZTGPermissionStatus checkKind9(const char *instrument) override { return checkPermission(9, instrument); }
    ZTGPermissionStatus checkKind2(const char *instrument) override { return checkPermission(2, instrument); }
    ZTGPermissionStatus checkKind6(const char *instrument) override { return checkPermission(6, instrument); }
    ZTGPermissionStatus checkKind10(const char *instrument) override { return checkPermission(10, instrument); }
    ZTGPermissionStatus checkKind3(const char *instrument) override { return checkPermission(3, instrument); }
    ZTGPermissionStatus checkKind7(const char *instrument) override { return checkPermission(7, instrument); }
    ZTGPermissionStatus checkKind11(const char *instrument) override { return checkPermission(11, instrument); }
    ZTGPermissionStatus checkKind14(const char *instrument) override { return checkPermission(14, instrument); }
    ZTGPermissionStatus checkKind15(const char *instrument) override { return checkPermission(15, instrument); }
    ZTGPermissionStatus checkKind16(const char *instrument) override { return checkPermission(16, instrument); }
    ZTGPermissionStatus checkKind18(const char *instrument) override { return checkPermission(18, instrument); }
    ZTGPermissionStatus checkKind19(const char *instrument) override { return checkPermission(19, instrument); }
    ZTGPermissionStatus checkKind20(const char *instrument) override { return checkPermission(20, instrument); }
    ZTGPermissionStatus checkKind20b(const char *instrument) override { return checkPermission(20, instrument); }
    ZTGPermissionStatus checkKind21(const char *instrument) override { return checkPermission(21, instrument); }
    ZTGPermissionStatus checkKind22(const char *instrument) override { return checkPermission(22, instrument); }
    ZTGPermissionStatus checkKind23(const char *instrument) override { return checkPermission(23, instrument); }
    ZTGPermissionStatus checkKind24(const char *instrument) override { return checkPermission(24, instrument); }
    ZTGPermissionStatus checkKind25(const char *instrument) override { return checkPermission(25, instrument); }
    ZTGPermissionStatus checkKind26(const char *instrument) override { return checkPermission(26, instrument); }
    ZTGPermissionStatus checkKind27(const char *instrument) override { return checkPermission(27, instrument); }
    ZTGPermissionStatus checkKind28(const char *instrument) override { return checkPermission(28, instrument); }

    bool canUseDynamicTrailingForStop() override;
    bool canUseDynamicTrailingForLimit() override;
    bool canUseDynamicTrailingForStopEntry() override { return canUseDynamicTrailingForLimit(); }
    bool canUseDynamicTrailingForLimitEntry() override { return canUseDynamicTrailingForLimit(); }
    bool canUseFluctuateTrailingForStop() override;
    bool canUseFluctuateTrailingForLimit() override;
    bool canUseFluctuateTrailingForStopEntry() override { return canUseFluctuateTrailingForLimit(); }
    bool canUseFluctuateTrailingForLimitEntry() override { return canUseFluctuateTrailingForLimit(); }

    // ---- Set-up (the login thread, before the checker is handed out) ----------------------
    /// setTrailingMode; the dealer flag from the accounts (set for a dealer or when an
    /// account's MaintenanceType is "D"; a null reader leaves it clear); setDefaultPermissions.
    void setDealerFlag(IZTGAccountsTableResponseReader *accounts);
    void setTrailingMode();
    /// Adds the default property of each code of the kind's prefix the server did not send
    /// (to the library's own properties; a reader that cannot take any gets none).
    void setDefaultPermissions();

    // ---- Inside the library -------------------------------------------------------------
    ZTGPermissionStatus checkPermission(int kind, const char *instrument);
    bool getPropertyPermission(int code);
    bool getFlagProperty(const char *name);
    bool isNettingOnly();
    int getTrailingMode() const { return m_trailingMode.load(); }
    /// A trailing mode as given, in place of the properties' one.
    void setTrailingMode(int mode) { m_trailingMode.store(mode); }
    bool getDealerFlag() const { return m_dealerFlag.load(); }

private:
    ~PermissionChecker() override = default;

    ZTGPermissionStatus checkKind(int kind, int offerId);
    ZTGPermissionStatus checkPair(int offerId, int codeA, int codeB, bool strict);
    ZTGPermissionStatus checkContingency(int offerId);
    ZTGPermissionStatus checkNetQuantity();
    /// checkCode as a status: Enabled or Disabled.
    ZTGPermissionStatus codeStatus(int offerId, int code);
    bool checkCode(int offerId, int code);
    bool isTrader() const;

    const Ref<IZTGSystemPropertiesReader> m_properties;
    const Ref<ICommonTableManager> m_manager;
    const Ref<InstrumentPermissions> m_instrumentPermissions; // null without a manager
    const unsigned m_mode;
    std::atomic<int> m_trailingMode{0};
    std::atomic<bool> m_dealerFlag{false};
    platform::Mutex m_cacheMutex;
    std::map<int, bool> m_codeCache;         // guarded by m_cacheMutex
    std::map<std::string, bool> m_flagCache; // guarded by m_cacheMutex
};

} // namespace ztg
