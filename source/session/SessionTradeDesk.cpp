/*
 * Creates the objects one login shares and applies each pushed property change to them. The
 * permission checker and the settings provider are built over the same property store and table
 * manager. A change runs in a fixed order on the calling thread: derived setting, the value
 * itself, market flag, listeners, so a listener that reads the desk finds it already updated.
 * Per-account checkers and settings use the same store with the account's own table manager.
 */
#include "session/SessionTradeDesk.h"

#include "calculators/settings/AccountTradingSettingsProvider.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"

#include <cstring>
#include <string>

namespace ztg {
namespace {

constexpr const char kDealerPrefix[] = "DEALER_";

/// The name a property is compared under: without a leading "DEALER_".
const char *withoutDealerPrefix(const char *name)
{
    const std::size_t length = sizeof(kDealerPrefix) - 1;
    // Seven characters are skipped: "DEALER_BASE_CRNCY" gives "BASE_CRNCY", while a name without
    // the prefix comes back unchanged. The result points into name and is valid only as long as
    // name is.
    return std::strncmp(name, kDealerPrefix, length) == 0 ? name + length : name;
}

bool equals(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

} // namespace

namespace {

Ref<TablesManager> makeTablesManager(unsigned userKind, IZTGTableManagerListener *listener)
{
    if (userKind == UserDealer)
        return makeRef<DealerTablesManager>(listener);
    return makeRef<TablesManager>(listener);
}

} // namespace

// Members are initialised in the order the header declares them, which puts m_tablesManager and
// m_systemProperties before the checker and provider that take them. Declaring either one later
// would hand over a reference not yet constructed.
SessionTradeDesk::SessionTradeDesk(unsigned userKind, IZTGTableManagerListener *listener)
    : m_userKind(userKind), m_tablesManager(makeTablesManager(userKind, listener)),
      m_permissionChecker(makeRef<PermissionChecker>(m_systemProperties, userKind, m_tablesManager)),
      m_tradingSettingsProvider(makeRef<TradingSettingsProvider>(m_systemProperties, m_tablesManager, userKind))
{
}

Ref<IZTGPermissionChecker> SessionTradeDesk::createPermissionCheckerByAccount(IZTGAccountRow *account)
{
    const Ref<TableManagerByAccount> manager = Ref<TableManagerByAccount>::adopt(
        account ? m_tablesManager->findTableManagerByAccount(account->getAccountID()) : nullptr);
    if (!manager)
        return nullptr;
    Ref<PermissionChecker> checker = makeRef<PermissionChecker>(m_systemProperties, UserTrader, manager);
    checker->setTrailingMode();
    checker->setDefaultPermissions();
    return checker;
}

Ref<IZTGTradingSettingsProvider> SessionTradeDesk::createTradingSettingsProviderByAccount(IZTGAccountRow *account)
{
    const Ref<TableManagerByAccount> manager = Ref<TableManagerByAccount>::adopt(
        account ? m_tablesManager->findTableManagerByAccount(account->getAccountID()) : nullptr);
    if (!manager)
        return nullptr;
    return makeRef<AccountTradingSettingsProvider>(m_systemProperties, manager, Ref<IZTGAccountRow>::share(account));
}

void SessionTradeDesk::onSystemPropertyChanged(const char *name, const char *value)
{
    if (!name || !m_systemProperties->findProperty(name))
        return;
    const char *newValue = value ? value : "";
    const char *plain = withoutDealerPrefix(name);
    // Only the exact word counts, and the two flags fall opposite ways otherwise: an empty value
    // gives CalcLowByBid "N" but CalcHiByBid "Y".
    if (equals(plain, "CALC_LOW_BY"))
        setDerivedSetting("CalcLowByBid", equals(newValue, "BID") ? "Y" : "N");
    else if (equals(plain, "CALC_HIGH_BY"))
        setDerivedSetting("CalcHiByBid", equals(newValue, "ASK") ? "N" : "Y");
    else if (equals(plain, "BASE_CRNCY"))
        setDerivedSetting("AccountCurrency", newValue);
    else if (equals(plain, "BASE_CRNCY_PRECISION"))
        setDerivedSetting("BaseCurrencyPrecision", newValue);
    m_systemProperties->setProperty(name, newValue);
    // Must follow the store of the new value, because it reads the property store and not
    // newValue.
    readMarketOpen();
    notifyListeners(name, newValue);
}

void SessionTradeDesk::setDerivedSetting(const char *name, const char *value)
{
    // Replaces only: a derived setting the server never sent stays absent.
    m_systemProperties->setProperty(name, value);
}

void SessionTradeDesk::readMarketOpen()
{
    if (const char *open = m_systemProperties->findProperty("MARKET_OPEN"))
        m_marketOpen.store(equals(open, "Y"));
}

void SessionTradeDesk::notifyListeners(const char *name, const char *value)
{
    ListenerList<IZTGSystemPropertiesListener>::Snapshot snapshot;
    m_listeners.getSnapshot(snapshot);
    // The snapshot holds a reference to each listener, so one removed during the loop stays alive
    // and is still called this time.
    for (const Ref<IZTGSystemPropertiesListener> &listener : snapshot)
        listener->onPropertyChanged(name, value);
}

} // namespace ztg
