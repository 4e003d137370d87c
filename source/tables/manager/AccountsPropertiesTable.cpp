/*
 * Keeps margin records in a map of maps, by leverage profile and then by offer, and hands out
 * copies made under the mutex. Storing a record or setting its multiplier tells nobody: the caller
 * calls fireChanged once its changes are in.
 */
#include "tables/manager/AccountsPropertiesTable.h"

namespace ztg {

void AccountsPropertiesTable::putRecord(AccountPropertiesRecord record)
{
    // The incoming multiplier is overwritten: 1 with a ladder, 0 without. Replacing a record
    // therefore also drops a multiplier set earlier.
    record.Multiplier = record.Ladder.empty() ? 0.0 : 1.0;
    platform::MutexGuard guard(m_mutex);
    // The map keys are copies, so the stored record keeps its own two ids.
    std::string profile = record.LeverageProfileID;
    std::string offer = record.OfferID;
    m_records[std::move(profile)][std::move(offer)] = std::move(record);
}

std::optional<AccountPropertiesRecord> AccountsPropertiesTable::findRecord(const std::string &leverageProfileId,
                                                                           const std::string &offerId) const
{
    platform::MutexGuard guard(m_mutex);
    const auto profile = m_records.find(leverageProfileId);
    if (profile == m_records.end())
        return std::nullopt;
    const auto found = profile->second.find(offerId);
    if (found == profile->second.end())
        return std::nullopt;
    return found->second;
}

// The copies come in the order of their offer ids; an unknown profile gives an empty vector.
std::vector<AccountPropertiesRecord> AccountsPropertiesTable::getRecords(const std::string &leverageProfileId) const
{
    std::vector<AccountPropertiesRecord> records;
    platform::MutexGuard guard(m_mutex);
    if (const auto profile = m_records.find(leverageProfileId); profile != m_records.end())
        for (const auto &[offer, record] : profile->second)
            records.push_back(record);
    return records;
}

void AccountsPropertiesTable::setRecordMultiplier(const std::string &leverageProfileId, const std::string &offerId,
                                                  double multiplier)
{
    platform::MutexGuard guard(m_mutex);
    const auto profile = m_records.find(leverageProfileId);
    if (profile == m_records.end())
        return;
    const auto found = profile->second.find(offerId);
    // Keeps the multiplier of a record without a ladder at 0: setting 0.5 on it changes nothing.
    if (found != profile->second.end() && !found->second.Ladder.empty())
        found->second.Multiplier = multiplier;
}

void AccountsPropertiesTable::fireChanged()
{
    ListenerList<IAccountsPropertiesTableListener>::Snapshot snapshot;
    m_changeListeners.getSnapshot(snapshot);
    for (const Ref<IAccountsPropertiesTableListener> &listener : snapshot)
        listener->onAccountsPropertiesChanged(this);
}

} // namespace ztg
