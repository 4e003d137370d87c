/*
 * Serves instrument records from two maps: lookups by name first turn the name into an OfferID,
 * then share the path of lookups by OfferID. An update stores a first record as it came, or merges
 * its present fields into a copy of the stored one. Entry, name index and version change under one
 * lock, and listeners hear of the result only after that lock is gone. Lookups don't take the
 * update lock, so the order of the steps inside an update decides what they can see.
 */
#include "tables/instruments/InstrumentsTableImpl.h"

#include <algorithm>
#include <array>

namespace ztg {
namespace {

using I = InstrumentInfo;
namespace b = instrumentBit;

// Each member gives its own function of one common signature, so members of different types fit in
// one array of plain function pointers.
template <auto Member>
void copyField(I &to, const I &from)
{
    to.*Member = from.*Member;
}

struct MergedField
{
    // Tested against the absent mask of the update, not of the stored record.
    int bit;
    void (*copy)(I &, const I &);
};

/// What an update may change of a stored instrument, in merge order (Instr, which also
/// moves the name index, comes first and is not listed).
constexpr std::array kMergedFields = std::to_array<MergedField>({
    {b::ContractCurrency, copyField<&I::ContractCurrency>},
    {b::Digits, copyField<&I::Digits>},
    {b::PointSize, copyField<&I::PointSize>},
    {b::BidAdj, copyField<&I::BidAdj>},
    {b::AskAdj, copyField<&I::AskAdj>},
    {b::RefreshValue, copyField<&I::RefreshValue>},
    {b::SubscriptionStatus, copyField<&I::SubscriptionStatus>},
    {b::InstrumentType, copyField<&I::InstrumentType>},
    {b::ContractMultiplier, copyField<&I::ContractMultiplier>},
    {b::IntrS, copyField<&I::IntrS>},
    {b::IntrB, copyField<&I::IntrB>},
    {b::PriceStreamName, copyField<&I::PriceStreamName>},
    {b::Permissions, copyField<&I::Permissions>},
    {b::CondDistStop, copyField<&I::CondDistStop>},
    {b::CondDistLimit, copyField<&I::CondDistLimit>},
    {b::CondDistStopEntry, copyField<&I::CondDistStopEntry>},
    {b::CondDistLimitEntry, copyField<&I::CondDistLimitEntry>},
    {b::MaxQuantity, copyField<&I::MaxQuantity>},
    {b::MinQuantity, copyField<&I::MinQuantity>},
    {b::TradingStatus, copyField<&I::TradingStatus>},
    {b::BaseUnitSize, copyField<&I::BaseUnitSize>},
    {b::ValueDate, copyField<&I::ValueDate>},
    {b::ValueDay, copyField<&I::ValueDay>},
    {b::DividendBuy, copyField<&I::DividendBuy>},
    {b::DividendSell, copyField<&I::DividendSell>},
});

} // namespace

std::shared_ptr<const InstrumentInfo> InstrumentsTableImpl::findByInstrument(const char *instrument)
{
    std::string offerId;
    if (!instrument || !m_names.find(instrument, offerId))
        return nullptr;
    return findByOfferID(offerId.c_str());
}

std::shared_ptr<const InstrumentInfo> InstrumentsTableImpl::findByOfferID(const char *offerId)
{
    const std::shared_ptr<InstrumentEntry> entry = findEntry(offerId);
    return entry ? entry->record() : nullptr;
}

std::shared_ptr<InstrumentEntry> InstrumentsTableImpl::findEntry(const char *offerId) const
{
    std::shared_ptr<InstrumentEntry> entry;
    // A null key is turned away before it reaches the map.
    if (!offerId || !m_entries.find(offerId, entry))
        return nullptr;
    return entry;
}

std::shared_ptr<const IPermissionSet> InstrumentsTableImpl::findPermissionSet(const char *offerId)
{
    const std::shared_ptr<InstrumentEntry> entry = findEntry(offerId);
    return entry ? entry->permissionSet() : nullptr;
}

void InstrumentsTableImpl::update(std::unique_ptr<InstrumentInfo> record)
{
    if (!record)
        return;
    std::shared_ptr<const InstrumentInfo> published;
    Change change;
    {
        // Held from the lookup to the publish. Otherwise two updates of one OfferID, one carrying
        // BidAdj and one AskAdj, could both copy the same stored record, and the later publish
        // would drop the other's field.
        std::lock_guard lock(m_updateMutex);
        if (const std::shared_ptr<InstrumentEntry> entry = findEntry(record->OfferID.c_str())) {
            // The temporary share returned by record() lives until the merge returns, so the
            // reference passed in stays valid.
            published = mergeLocked(*entry->record(), *record);
            entry->publish(published);
            change = Change::Updated;
        } else {
            published = std::move(record);
            // The entry goes in before the name, so a lookup that finds the new name also finds
            // its entry. The keys come from published because record is empty after the move.
            m_entries.insertOrAssign(published->OfferID.c_str(), std::make_shared<InstrumentEntry>(published));
            m_names.insertOrAssign(published->Instr.c_str(), published->OfferID);
            change = Change::Added;
        }
        // Raised after the maps and the entry have changed, so a reader that sees the new count
        // also sees the data behind it. A merge that alters no value counts too.
        m_version.fetch_add(1, std::memory_order_acq_rel);
    }
    // Outside the update lock, a listener can call back into the table, even update it. Updates
    // from two threads may be told in another order than they were published.
    fire(change, published);
}

std::shared_ptr<const InstrumentInfo> InstrumentsTableImpl::mergeLocked(const InstrumentInfo &stored,
                                                                        const InstrumentInfo &update)
{
    // With Digits 5 and BidAdj 1 stored, an update carrying only Digits 3 gives Digits 3 and
    // BidAdj 1.
    auto merged = std::make_shared<InstrumentInfo>(stored);
    if (!update.isAbsent(b::Instr)) {
        renameLocked(stored.Instr, update.Instr, stored.OfferID);
        merged->Instr = update.Instr;
    }
    for (const MergedField &field : kMergedFields) {
        if (!update.isAbsent(field.bit))
            field.copy(*merged, update);
    }
    return merged;
}

void InstrumentsTableImpl::renameLocked(const std::string &oldName, const std::string &newName,
                                        const std::string &offerId)
{
    // An unchanged name stays indexed throughout, with no moment in which a lookup misses it.
    if (oldName == newName)
        return;
    m_names.erase(decltype(m_names)::hashKey(oldName.c_str()), oldName.c_str());
    // If the new name is already indexed, it now leads to this OfferID.
    m_names.insertOrAssign(newName.c_str(), offerId);
}

void InstrumentsTableImpl::subscribe(IInstrumentsTableListener *listener)
{
    if (!listener)
        return;
    std::lock_guard lock(m_listenersMutex);
    m_listeners.push_back(Ref<IInstrumentsTableListener>::share(listener));
}

void InstrumentsTableImpl::unsubscribe(IInstrumentsTableListener *listener)
{
    Ref<IInstrumentsTableListener> removed; // released outside the lock
    std::lock_guard lock(m_listenersMutex);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return;
    removed = std::move(*found);
    m_listeners.erase(found);
}

// The copied references keep the listeners alive through the loop, so one that unsubscribes
// meanwhile may still be told of this change.
void InstrumentsTableImpl::fire(Change change, const std::shared_ptr<const InstrumentInfo> &record)
{
    std::vector<Ref<IInstrumentsTableListener>> listeners;
    {
        std::lock_guard lock(m_listenersMutex);
        listeners = m_listeners;
    }
    for (const Ref<IInstrumentsTableListener> &listener : listeners) {
        if (change == Change::Added)
            listener->onInstrumentAdded(record);
        else
            listener->onInstrumentUpdated(record);
    }
}

} // namespace ztg
