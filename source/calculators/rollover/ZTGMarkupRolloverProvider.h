#pragma once
// The rollover markups of a login, asked for with one command 164 (the login's user name,
// ChangeNo "0") at each start of the calculators and on every trading or rollover
// profile change ('A', 'a'). Status: 1 from each request; 2 once answered; 3 when the
// request could not be made, was refused, or the answer's result code was not 0 (its rows
// are then dropped). Markups accumulate over answers and are emptied by refresh only.
// "ARP_DISABLED" exactly "Y" (read at each refresh) turns every markup off.
//
// Ownership: reference counted; the session owns it and calls detach before it goes,
// after which no request is sent and an answer is ignored. Status listeners are not
// owned (see ICalculatorStatusSource).
// Threads: the login thread and the account-updates thread request, the receive thread
// answers, host threads and the trades processor read. m_mutex guards the markups, the
// request id, the listeners and the session; nothing is called while it is held.
#include "IZTGRequestFactory.h"
#include "IZTGResponseListener.h"
#include "calculators/CalculatorStatusSource.h"
#include "calculators/profiles/IProfileRefreshControllerListener.h"
#include "calculators/rollover/GetAccountRolloverProfileCommandProcessor.h"
#include "calculators/rollover/IMarkupRolloverProvider.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/TableSession.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ztg {

class ZTGMarkupRolloverProvider final : public TThreadSafeAddRefImpl<IZTGResponseListener>,
                                        public IMarkupRolloverProvider,
                                        public ICalculatorStatusSource,
                                        public IProfileRefreshControllerListener
{
public:
    static constexpr int kRolloverProfileCommand = 164;
    /// The current login's request factory, or null.
    using RequestFactories = std::function<Ref<IZTGInternalDealerRequestFactory>()>;

    ZTGMarkupRolloverProvider(TableSession &session, RequestFactories factories);

    /// Status 1, then the request (status 3 when none can be sent).
    void requestRolloverProfile();
    /// "ARP_DISABLED" of the login's properties; without them the flag stays.
    void readDisabledFlag();
    /// The session goes: a pending request is dropped and nothing more is sent.
    void detach();

    // ---- IMarkupRolloverProvider ---------------------------------------------------------
    bool getBuyMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, double *fraction) override;
    bool getSellMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, double *fraction) override;
    bool isDisabled() override { return m_disabled.load(); }
    int getStatus() override { return m_status.load(); }
    void refresh() override;

    // ---- ICalculatorStatusSource ---------------------------------------------------------
    int getCalculatorStatus() override { return getStatus(); }
    void addStatusListener(ICalculatorStatusListener *listener) override;
    void removeStatusListener(ICalculatorStatusListener *listener) override;

    // ---- IProfileRefreshControllerListener -----------------------------------------------
    void onProfileRefresh2(IZTGAccountRow *) override { refresh(); }

    // ---- IZTGResponseListener ------------------------------------------------------------
    void onRequestCompleted(const char *requestId, IZTGResponse *response) override;
    void onRequestFailed(const char *requestId, const char *error) override;
    void onTablesUpdates(IZTGResponse *) override {}

private:
    ~ZTGMarkupRolloverProvider() override = default;

    /// The buy (first) and sell fractions of the account's profile for the offer.
    bool findMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, bool buy, double *fraction);
    Ref<IZTGRequest> buildProfileRequest(TableSession &session);
    /// Takes the pending request when its id is requestId; null otherwise.
    Ref<IZTGRequest> takePending(const char *requestId);
    void setStatus(int status);

    const RequestFactories m_factories;
    std::atomic<int> m_status{calculatorStatus::NotLoaded};
    std::atomic<bool> m_disabled{false};

    platform::Mutex m_mutex;
    TableSession *m_session;                                                   // guarded by m_mutex
    Ref<IZTGRequest> m_request;                                                // guarded by m_mutex
    std::vector<ICalculatorStatusListener *> m_listeners;                      // guarded by m_mutex
    std::map<std::string, std::map<std::string, std::pair<double, double>>> m_markups; // guarded by m_mutex
};

} // namespace ztg
