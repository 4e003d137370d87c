#pragma once
// The trade desk of a login: its user kind, its system properties (kept current by the
// server's "PARAM" pushes, with the settings derived from them), whether the market is
// open, and the host's system-properties listeners, told of every change.
//
// Ownership: born with one reference (the initializer's caller); getters add one for
// their caller. It owns the login's table manager, its permission checker and its
// trading-settings provider, both over its system properties and its user kind.
// Threads: any thread. onSystemPropertyChanged runs on the transport's callback thread;
// listeners are called on a snapshot outside the list's lock, so they may subscribe or
// unsubscribe from inside the call. The properties guard themselves; m_marketOpen is
// atomic. The table manager lives as long as the trade desk (a dealer's is a
// DealerTablesManager).
#include "IZTGSystemPropertiesListener.h"
#include "common/ListenerList.h"
#include "common/Ref.h"
#include "calculators/permissions/PermissionChecker.h"
#include "calculators/settings/TradingSettingsProvider.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/TradeDesk.h"
#include "records/properties/SystemProperties.h"
#include "tables/manager/TablesManager.h"

#include <atomic>

namespace ztg {

class SessionTradeDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    /// listener: the host's listener of the table manager's status (may be null).
    explicit SessionTradeDesk(unsigned userKind, IZTGTableManagerListener *listener = nullptr);

    unsigned getUserKind() override { return m_userKind; }
    ICommonTableManager *getTablesManager() override { return m_tablesManager.share(); }
    /// The login's table manager itself.
    TablesManager &tablesManager() const { return *m_tablesManager; }
    SystemPropertiesStore *getSystemProperties() override { return m_systemProperties.share(); }
    PermissionChecker *getPermissionChecker() override { return m_permissionChecker.share(); }
    const Ref<TradingSettingsProvider> &tradingSettingsProvider() const { return m_tradingSettingsProvider; }
    /// A trader's checker (set up) and an account's settings over the account's existing
    /// per-account table manager; null for a null account or one without such a manager.
    Ref<IZTGPermissionChecker> createPermissionCheckerByAccount(IZTGAccountRow *account);
    Ref<IZTGTradingSettingsProvider> createTradingSettingsProviderByAccount(IZTGAccountRow *account);
    /// Nothing unless the property exists under name as received; then the derived
    /// settings that exist, the value itself, the market flag and the listeners.
    void onSystemPropertyChanged(const char *name, const char *value) override;

    /// A listener already subscribed is not added again; removing an unknown one does
    /// nothing.
    void addListener(IZTGSystemPropertiesListener *listener) { m_listeners.addOnce(listener); }
    void removeListener(IZTGSystemPropertiesListener *listener) { m_listeners.remove(listener); }

    /// "MARKET_OPEN" is "Y"; an absent property leaves the flag as it was.
    void readMarketOpen();
    bool isMarketOpen() override { return m_marketOpen.load(); }
    void setSymbolSubscriptionEnabled(bool enabled) override { m_symbolSubscriptionEnabled.store(enabled); }
    bool isSymbolSubscriptionEnabled() const { return m_symbolSubscriptionEnabled.load(); }

private:
    ~SessionTradeDesk() override = default;
    void setDerivedSetting(const char *name, const char *value);
    void notifyListeners(const char *name, const char *value);

    const unsigned m_userKind;
    const Ref<TablesManager> m_tablesManager;
    const Ref<SystemProperties> m_systemProperties = makeRef<SystemProperties>();
    const Ref<PermissionChecker> m_permissionChecker;
    const Ref<TradingSettingsProvider> m_tradingSettingsProvider;
    ListenerList<IZTGSystemPropertiesListener> m_listeners;
    std::atomic<bool> m_marketOpen{false};
    std::atomic<bool> m_symbolSubscriptionEnabled{false};
};

} // namespace ztg
