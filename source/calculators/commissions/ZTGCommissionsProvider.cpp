/*
 * Prices commissions by finding the rules stored under a (profile, offer) pair and handing them to
 * the calculator selected for the offer. Queries only read the rule map; it is rebuilt when the
 * controller reports a status change, so the path is controller report, rebuild, then host
 * listeners. m_mutex is held just long enough to copy a reference or rebuild the map, and
 * calculators and listeners run after it is released. Once detach has emptied the controller and
 * the map, lookups fall through to the shared empty collection and calculations to 0.
 */
#include "calculators/commissions/ZTGCommissionsProvider.h"

#include "calculators/commissions/CommissionCalculator.h"

#include <cstring>

namespace ztg {
namespace {

// Relies on the enumerators from Loading to Failed being contiguous; a number outside that range
// reads as NotLoaded instead of being cast to a value the host doesn't know.
ZTGCommissionStatus knownStatus(int status)
{
    return status >= CommissionStatusLoading && status <= CommissionStatusFailed ? static_cast<ZTGCommissionStatus>(status)
                                                                                : CommissionStatusNotLoaded;
}

// The match is exact: null, "b" or "BUY" all count as selling.
bool isBuying(const char *buySell) { return buySell && std::strcmp(buySell, "B") == 0; }

} // namespace

ZTGCommissionsProvider::ZTGCommissionsProvider(std::shared_ptr<InternalCommissionController> controller)
    : m_controller(std::move(controller))
{
    // Registration comes last, in the body, because a callback may use the mutex, the map and the
    // listener list, which must all be constructed by then.
    if (m_controller)
        m_controller->addListener(this);
}

ZTGCommissionsProvider::~ZTGCommissionsProvider() { detach(); }

void ZTGCommissionsProvider::detach()
{
    // Both locals outlive the guard below, so the rule collections and possibly the last
    // controller reference are released with m_mutex free. A second call, such as the destructor's
    // after an explicit detach, finds a null controller and does nothing.
    std::shared_ptr<InternalCommissionController> controller;
    std::map<Key, Ref<ZTGCommissionDescriptionsCollection>> descriptions;
    {
        platform::MutexGuard guard(m_mutex);
        controller = std::move(m_controller);
        descriptions.swap(m_descriptions);
        m_builtFrom.reset();
    }
    // Called without m_mutex, so a status callback under way on another thread can still take the
    // mutex and finish.
    if (controller)
        controller->removeListener(this);
}

// Returns a copy, not a reference: the caller's shared_ptr keeps the controller alive even if
// detach runs on another thread meanwhile.
std::shared_ptr<InternalCommissionController> ZTGCommissionsProvider::controller() const
{
    platform::MutexGuard guard(m_mutex);
    return m_controller;
}

ZTGCommissionStatus ZTGCommissionsProvider::getStatus()
{
    const std::shared_ptr<InternalCommissionController> owner = controller();
    return owner ? knownStatus(owner->getStatus()) : CommissionStatusNotLoaded;
}

// ---- Rules --------------------------------------------------------------------------

Ref<IZTGCommissionDescriptionsCollection> ZTGCommissionsProvider::descriptionsOf(const char *offerID,
                                                                               const char *profileID)
{
    // The result is never null; unknown pairs share m_empty. The null checks come before the Key
    // is built because a std::string can't be made from a null pointer, and the key order is
    // profile first, the reverse of the parameters.
    platform::MutexGuard guard(m_mutex);
    if (offerID && profileID) {
        const auto found = m_descriptions.find(Key(profileID, offerID));
        if (found != m_descriptions.end())
            return found->second;
    }
    return m_empty;
}

IZTGCommissionDescriptionsCollection *ZTGCommissionsProvider::getCommissionDescriptions(const char *offerID,
                                                                                       const char *profileID)
{
    // The reference held by the Ref passes to the caller, who has to release it.
    return descriptionsOf(offerID, profileID).detach();
}

// Call with m_mutex held. Outside Ready the map and m_builtFrom are dropped together, so that a
// return to Ready rebuilds even from the same answer.
void ZTGCommissionsProvider::followControllerLocked()
{
    const bool ready = m_controller && m_controller->getStatus() == CommissionStatusReady;
    if (!ready) {
        m_descriptions.clear();
        m_builtFrom.reset();
        return;
    }
    std::shared_ptr<const InternalCommissionController::RawCommissions> raw = m_controller->rawCommissions();
    // Comparing pointers is enough: m_builtFrom keeps the old answer alive, so a new one can't
    // reuse its address.
    if (raw == m_builtFrom)
        return;
    // New collections are made instead of refilling the old ones, so a collection the host already
    // holds keeps its contents.
    m_descriptions.clear();
    for (const RawCommission &commission : *raw) {
        Ref<ZTGCommissionDescriptionsCollection> &collection =
            m_descriptions[Key(commission.profileId, commission.offerId)];
        if (!collection)
            collection = makeRef<ZTGCommissionDescriptionsCollection>();
        collection->add(makeCommissionDescription(commission));
    }
    // Set only after the loop: if building throws, the answer isn't marked as done and the next
    // report builds again.
    m_builtFrom = std::move(raw);
}

void ZTGCommissionsProvider::onCommissionStatusChanged(int, int newStatus)
{
    {
        // The rules are brought up to date before the listeners hear of the change, so a listener
        // that asks for rules from its callback sees the new state. The scope ends first so that
        // it can do so without m_mutex being held.
        platform::MutexGuard guard(m_mutex);
        followControllerLocked();
    }
    ListenerList<IZTGCommissionProviderListener>::Snapshot listeners;
    m_listeners.getSnapshot(listeners);
    for (const Ref<IZTGCommissionProviderListener> &listener : listeners)
        listener->onStatusChanged(knownStatus(newStatus));
}

void ZTGCommissionsProvider::onCommissionsReleased()
{
    ListenerList<IZTGCommissionProviderListener>::Snapshot listeners;
    m_listeners.getSnapshot(listeners);
    for (const Ref<IZTGCommissionProviderListener> &listener : listeners)
        listener->onReserved();
}

void ZTGCommissionsProvider::subscribe(IZTGCommissionProviderListener *listener) { m_listeners.add(listener); }

void ZTGCommissionsProvider::unsubscribe(IZTGCommissionProviderListener *listener) { m_listeners.remove(listener); }

// ---- Calculations -------------------------------------------------------------------

double ZTGCommissionsProvider::calculate(IZTGOfferRow *offer, const char *profileID, int stage, int amount,
                                         const char *buySell, double rate)
{
    // The offer must not be null here, since its ID is read below; the public methods check it
    // first.
    const CBaseCommissionCalculator *calculator = selectCommissionCalculator(offer);
    const std::shared_ptr<InternalCommissionController> owner = controller();
    if (!calculator || !profileID || !owner)
        return 0;
    // This reference keeps the rules alive through the calculation even if a status change
    // replaces the map meanwhile.
    const Ref<IZTGCommissionDescriptionsCollection> descriptions = descriptionsOf(offer->getOfferID(), profileID);
    if (descriptions->size() == 0)
        return 0;
    return calculator->calculate(descriptions.get(), stage, isBuying(buySell), amount, offer, rate,
                                 owner->currentTerms());
}

double ZTGCommissionsProvider::calcOpenCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount,
                                                  const char *buySell, double rate)
{
    if (!offer || !account)
        return 0;
    return calculate(offer, account->getATPID(), CommissionStageOpen, amount, buySell, rate);
}

double ZTGCommissionsProvider::calcCloseCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount,
                                                   const char *buySell, double rate)
{
    if (!offer || !account)
        return 0;
    return calculate(offer, account->getATPID(), CommissionStageClose, amount, buySell, rate);
}

double ZTGCommissionsProvider::calcTotalCommission(IZTGOfferRow *offer, IZTGAccountRow *account, int amount,
                                                   const char *buySell, double openRate, double closeRate)
{
    // Both parts get the same buySell, so it names one side for the whole position and isn't
    // flipped for the close.
    return calcOpenCommission(offer, account, amount, buySell, openRate) +
           calcCloseCommission(offer, account, amount, buySell, closeRate);
}

double ZTGCommissionsProvider::calcEstimatedCommission(IZTGOfferRow *offer, const char *profileID, int amount,
                                                       const char *buySell, double rate)
{
    if (!offer)
        return 0;
    return calculate(offer, profileID, CommissionStageClose, amount, buySell, rate);
}

} // namespace ztg
