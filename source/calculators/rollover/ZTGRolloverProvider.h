#pragma once
// The session's IZTGRolloverProvider. A Forex (type 1) rollover is the trading unit times
// the interest over "BASE_UNIT_SIZE"; another instrument's is its BaseUnitSize (0 counts
// as 1) times the interest. The account's markup fraction m then reduces a positive
// value (v (1 - m)) or increases a negative one (v (1 + m)), except for account kinds 36
// and 38 or with the markups disabled. Its status mirrors the markup provider's.
//
// Ownership: reference counted; the session holds one and calls detach before it goes,
// after which every rollover is 0 and the status 0. The markup provider is held with a
// reference until then. Host listeners are not owned.
// Threads: any thread. m_mutex guards the session, the markup provider and both listener
// sets; host listeners are called on a snapshot, outside it.
#include "IZTGRolloverProvider.h"
#include "IZTGTradingSettingsProvider.h"
#include "calculators/CalculatorStatusSource.h"
#include "calculators/rollover/ZTGMarkupRolloverProvider.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/TableSession.h"

#include <atomic>
#include <set>

namespace ztg {

class ZTGRolloverProvider final : public TThreadSafeAddRefImpl<IZTGRolloverProvider>, public ICalculatorStatusListener
{
public:
    /// Registers itself as the markup provider's first status listener.
    ZTGRolloverProvider(Ref<ZTGMarkupRolloverProvider> markups, TableSession &session);
    void detach();

    double getBuyRollover(IZTGOfferRow *offer, IZTGAccountRow *account) override;
    double getSellRollover(IZTGOfferRow *offer, IZTGAccountRow *account) override;
    int getStatus() override { return m_status.load(); }
    void subscribe(IZTGRolloverProviderListener *listener) override;
    void unsubscribe(IZTGRolloverProviderListener *listener) override;
    void refresh() override;

    void subscribeStatusListener(IZTGRolloverProviderListener *listener);
    void unsubscribeStatusListener(IZTGRolloverProviderListener *listener);
    /// The trading unit of the offer's instrument for the account, as the login's trading
    /// settings give it (IZTGTradingSettingsProvider::getBaseUnitSize: -1 for an unknown
    /// instrument or Forex without an account); 0 before the login's rules exist.
    int getTradingBaseUnitSize(IZTGOfferRow *offer, IZTGAccountRow *account);
    /// "BASE_UNIT_SIZE" as a decimal integer; 1 without it.
    double getBaseUnitSize();
    /// The offer's instrument's BaseUnitSize (0 counts as 1); 1 when unknown.
    int getInstrumentBaseUnitSize(IZTGOfferRow *offer);
    /// The least BaseUnitSize of the accounts table's rows; 0 without rows or manager.
    int calcLeastBaseUnitSize();
    int getLeastBaseUnitSizeForAccounts() { return calcLeastBaseUnitSize(); }

    void onCalculatorStatusChanged(int status) override;

private:
    ~ZTGRolloverProvider() override = default;
    double calcRollover(IZTGOfferRow *offer, IZTGAccountRow *account, bool buy);
    /// The session's trade desk with a reference, or null (also after detach).
    Ref<TradeDesk> tradeDesk();
    Ref<ZTGMarkupRolloverProvider> markups();
    /// The trading settings of the session's login rules, or null (also after detach).
    Ref<IZTGTradingSettingsProvider> loginTradingSettings();

    std::atomic<int> m_status{calculatorStatus::NotLoaded};
    platform::Mutex m_mutex;
    Ref<ZTGMarkupRolloverProvider> m_markups;             // guarded by m_mutex
    TableSession *m_session;                              // guarded by m_mutex
    std::set<IZTGRolloverProviderListener *> m_listeners; // guarded by m_mutex
    std::set<IZTGRolloverProviderListener *> m_statusListeners; // guarded by m_mutex; filled, never told
};

} // namespace ztg
