/*
 * Computes the buy and sell rollover of an offer for an account and passes status changes of the
 * markup provider on to its own listeners. Both public getters end in calcRollover, which takes
 * its unit sizes from the login's trading settings, the system properties and the instruments
 * table, then applies the account's markup. The session and the markup provider are reached
 * through small accessors that lock m_mutex and return a counted reference, or null once detach
 * has run. Values stay 0 until the markup provider has reported Ready.
 */
#include "calculators/rollover/ZTGRolloverProvider.h"

#include "calculators/rollover/LeastBaseUnitSizeCalculator.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/desk/InstrumentsTable.h"
#include "records/parsers/FieldConversions.h"

#include <algorithm>
#include <vector>

namespace ztg {
namespace {

constexpr int kForex = 1;
// Account kinds that take no rollover markup.
constexpr int kKindsWithoutMarkup[] = {36, 38};

// Accepts a null desk, so callers can chain the lookups and test only the final result.
Ref<ICommonTableManager> managerOf(TradeDesk *desk)
{
    return desk ? Ref<ICommonTableManager>::adopt(desk->getTablesManager()) : nullptr;
}

std::shared_ptr<const InstrumentInfo> instrumentOf(TradeDesk *desk, IZTGOfferRow &offer)
{
    const Ref<ICommonTableManager> manager = managerOf(desk);
    const auto instruments = manager ? Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable()) : nullptr;
    return instruments ? instruments->findByInstrument(offer.getInstrument()) : nullptr;
}

} // namespace

// Only later reports reach m_status: a status the markup provider already has is not read here, so
// this object stays at NotLoaded until the next one. The provider stores a plain pointer to this
// object, which detach must take back.
ZTGRolloverProvider::ZTGRolloverProvider(Ref<ZTGMarkupRolloverProvider> markups, TableSession &session)
    : m_markups(std::move(markups)), m_session(&session)
{
    if (m_markups)
        m_markups->addStatusListener(this);
}

void ZTGRolloverProvider::detach()
{
    Ref<ZTGMarkupRolloverProvider> markups;
    {
        platform::MutexGuard guard(m_mutex);
        markups = std::move(m_markups);
        m_session = nullptr;
    }
    // Done outside m_mutex, because removeStatusListener takes the markup provider's own lock.
    if (markups)
        markups->removeStatusListener(this);
    // Stored after the removal, as a report coming in later would overwrite it. Listeners are not
    // told of this change.
    m_status.store(calculatorStatus::NotLoaded);
}

// The session is used while the lock is held, so detach cannot clear it between the test and the
// call. The returned reference is then used without the lock.
Ref<TradeDesk> ZTGRolloverProvider::tradeDesk()
{
    platform::MutexGuard guard(m_mutex);
    return m_session ? Ref<TradeDesk>::adopt(m_session->getTradeDesk()) : nullptr;
}

Ref<IZTGTradingSettingsProvider> ZTGRolloverProvider::loginTradingSettings()
{
    platform::MutexGuard guard(m_mutex);
    return m_session ? Ref<IZTGTradingSettingsProvider>::adopt(m_session->getLoginTradingSettings()) : nullptr;
}

Ref<ZTGMarkupRolloverProvider> ZTGRolloverProvider::markups()
{
    platform::MutexGuard guard(m_mutex);
    return m_markups;
}

// The exchange yields the former status, so a repeated one is not passed on. Two refreshes in a
// row while loading tell the listeners of Loading once.
void ZTGRolloverProvider::onCalculatorStatusChanged(int status)
{
    if (m_status.exchange(status) == status)
        return;
    std::vector<IZTGRolloverProviderListener *> listeners;
    {
        platform::MutexGuard guard(m_mutex);
        listeners.assign(m_listeners.begin(), m_listeners.end());
    }
    for (IZTGRolloverProviderListener *listener : listeners)
        listener->onStatusChanged(status);
}

void ZTGRolloverProvider::subscribe(IZTGRolloverProviderListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    if (listener)
        m_listeners.insert(listener);
}

void ZTGRolloverProvider::unsubscribe(IZTGRolloverProviderListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    m_listeners.erase(listener);
}

void ZTGRolloverProvider::subscribeStatusListener(IZTGRolloverProviderListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    if (listener)
        m_statusListeners.insert(listener);
}

void ZTGRolloverProvider::unsubscribeStatusListener(IZTGRolloverProviderListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    m_statusListeners.erase(listener);
}

// The result comes back through onCalculatorStatusChanged. After detach this does nothing.
void ZTGRolloverProvider::refresh()
{
    if (const Ref<ZTGMarkupRolloverProvider> provider = markups())
        provider->refresh();
}

double ZTGRolloverProvider::getBuyRollover(IZTGOfferRow *offer, IZTGAccountRow *account)
{
    return calcRollover(offer, account, true);
}

double ZTGRolloverProvider::getSellRollover(IZTGOfferRow *offer, IZTGAccountRow *account)
{
    return calcRollover(offer, account, false);
}

// Forex example: 1000 units, interest 0.5 and "BASE_UNIT_SIZE" 10 give 1000 * 0.5 / 10 = 50, and a
// markup of 0.1 makes it 45. Another instrument with base unit size 10 and interest -0.2 gives -2,
// which the same markup makes -2.2.
double ZTGRolloverProvider::calcRollover(IZTGOfferRow *offer, IZTGAccountRow *account, bool buy)
{
    // Ready is required even when the markups are disabled or the account is null.
    if (m_status.load() != calculatorStatus::Ready || !offer)
        return 0;
    // For instruments other than Forex this size only decides whether there is a rollover; the
    // amount is figured from the instrument's own size.
    const int units = getTradingBaseUnitSize(offer, account);
    if (units <= 0)
        return 0; // no trading unit (-1: instrument or account unknown) gives no rollover
    const double interest = buy ? offer->getBuyInterest() : offer->getSellInterest();
    double value = 0;
    if (offer->getInstrumentType() == kForex) {
        const double perUnit = getBaseUnitSize();
        if (perUnit == 0)
            return 0; // an unreadable or zero "BASE_UNIT_SIZE" gives no rollover, not infinity
        value = units * interest / perUnit;
    } else {
        value = getInstrumentBaseUnitSize(offer) * interest;
    }
    const Ref<ZTGMarkupRolloverProvider> provider = markups();
    if (!provider || provider->isDisabled() || !account)
        return value;
    const int kind = fieldToInteger(account->getAccountKind());
    if (std::find(std::begin(kKindsWithoutMarkup), std::end(kKindsWithoutMarkup), kind) !=
        std::end(kKindsWithoutMarkup))
        return value;
    double fraction = 0;
    const bool found = buy ? provider->getBuyMarkup(account, offer, &fraction)
                           : provider->getSellMarkup(account, offer, &fraction);
    // Both branches move the value against the account for a positive fraction; a value of 0 stays
    // 0.
    if (found)
        value = value < 0 ? value * (1 + fraction) : value * (1 - fraction);
    return value;
}

// The settings are tested before the offer, so a null offer gives -1 only when settings exist.
// calcRollover treats 0 and -1 alike.
int ZTGRolloverProvider::getTradingBaseUnitSize(IZTGOfferRow *offer, IZTGAccountRow *account)
{
    const Ref<IZTGTradingSettingsProvider> settings = loginTradingSettings();
    if (!settings)
        return 0;
    return offer ? settings->getBaseUnitSize(offer->getInstrument(), account) : -1;
}

// A missing property gives 1, which leaves a Forex rollover undivided.
double ZTGRolloverProvider::getBaseUnitSize()
{
    const Ref<TradeDesk> desk = tradeDesk();
    const auto properties = desk ? Ref<SystemPropertiesStore>::adopt(desk->getSystemProperties()) : nullptr;
    const char *value = properties ? properties->findProperty("BASE_UNIT_SIZE") : nullptr;
    return value ? static_cast<double>(fieldToInteger(value)) : 1.0;
}

int ZTGRolloverProvider::getInstrumentBaseUnitSize(IZTGOfferRow *offer)
{
    const Ref<TradeDesk> desk = tradeDesk();
    const std::shared_ptr<const InstrumentInfo> instrument = offer ? instrumentOf(desk.get(), *offer) : nullptr;
    if (!instrument || instrument->BaseUnitSize == 0)
        return 1;
    return instrument->BaseUnitSize;
}

// Rows with sizes 1000 and 100 give 100. The table is walked again on each call, so a changed
// account row is seen the next time.
int ZTGRolloverProvider::calcLeastBaseUnitSize()
{
    const Ref<TradeDesk> desk = tradeDesk();
    const Ref<ICommonTableManager> manager = managerOf(desk.get());
    const auto accounts = manager ? Ref<IZTGTable>::adopt(manager->getTableByType(Accounts)) : nullptr;
    if (!accounts)
        return 0;
    const auto calculator = makeRef<LeastBaseUnitSizeCalculator>();
    accounts->forEachRow(calculator.get());
    return calculator->result();
}

} // namespace ztg
