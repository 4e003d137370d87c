#pragma once
// The session's IZTGCommissionsProvider over its commission controller: the rules of
// each (account trading profile, offer) pair while the controller is Ready (none
// otherwise, so every commission is then 0), the host's status listeners, and the
// commission calculations. The trades table estimates each trade's close commission
// with calcEstimatedCommission.
//
// Ownership: reference counted; the session holds one reference and detaches the
// provider before it goes: from then on the provider answers 0 and NotLoaded, however
// long the host keeps it.
// Threads: any thread. m_mutex guards m_controller, m_descriptions and m_builtFrom; the
// listeners are called on the controller's reporting thread on a snapshot, outside it.
#include "IZTGCommissionsProvider.h"
#include "calculators/commissions/IInternalCommissionUpdateListener.h"
#include "calculators/commissions/InternalCommissionController.h"
#include "calculators/commissions/ZTGCommissionDescription.h"
#include "common/ListenerList.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ztg {

class ZTGCommissionsProvider final : public TThreadSafeAddRefImpl<IZTGCommissionsProvider>,
                                     public IInternalCommissionUpdateListener
{
public:
    /// Registers with the controller as one of its listeners.
    explicit ZTGCommissionsProvider(std::shared_ptr<InternalCommissionController> controller);

    IZTGCommissionDescriptionsCollection *getCommissionDescriptions(const char *offerID,
                                                                   const char *profileID) override;
    ZTGCommissionStatus getStatus() override;
    void subscribe(IZTGCommissionProviderListener *listener) override;
    void unsubscribe(IZTGCommissionProviderListener *listener) override;
    double calcOpenCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount, const char *buySell,
                              double rate) override;
    double calcCloseCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount, const char *buySell,
                               double rate) override;
    double calcTotalCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount, const char *buySell,
                               double openRate, double closeRate) override;

    /// The close commission of a position of that account trading profile; 0 without
    /// offer, profile or rules.
    double calcEstimatedCommission(IZTGOfferRow *offer, const char *profileID, int amount, const char *buySell,
                                   double rate);
    /// The session is going: the provider leaves its controller.
    void detach();

    void onCommissionStatusChanged(int oldStatus, int newStatus) override;
    void onCommissionsReleased() override;

private:
    using Key = std::pair<std::string, std::string>; // (profile id, offer id)

    ~ZTGCommissionsProvider() override;

    std::shared_ptr<InternalCommissionController> controller() const;
    Ref<IZTGCommissionDescriptionsCollection> descriptionsOf(const char *offerID, const char *profileID);
    double calculate(IZTGOfferRow *offer, const char *profileID, int stage, int amount, const char *buySell,
                     double rate);
    /// The rules follow the controller's status and latest answer.
    void followControllerLocked();

    mutable platform::Mutex m_mutex;
    std::shared_ptr<InternalCommissionController> m_controller;
    std::map<Key, Ref<ZTGCommissionDescriptionsCollection>> m_descriptions;
    std::shared_ptr<const InternalCommissionController::RawCommissions> m_builtFrom;
    const Ref<ZTGCommissionDescriptionsCollection> m_empty = makeRef<ZTGCommissionDescriptionsCollection>();
    ListenerList<IZTGCommissionProviderListener> m_listeners;
};

} // namespace ztg
