#pragma once
// The margin values per (leverage profile, offer) of a login's accounts, as the trading
// settings read them. A lookup gives the caller copies: nothing is held across a call.
//
// Ownership: reference counted. Threads: any thread; the table guards itself.
#include "IAddRef.h"
#include "protocols/desk/AccountPropertiesTarget.h"

#include <optional>
#include <string>
#include <vector>

namespace ztg {

class AccountsPropertiesRecords : public IAddRef
{
public:
    /// A copy of the stored record of the keys, or none.
    virtual std::optional<AccountPropertiesRecord> findRecord(const std::string &leverageProfileId,
                                                              const std::string &offerId) const = 0;
    /// Copies of every record of the profile, by OfferID.
    virtual std::vector<AccountPropertiesRecord> getRecords(const std::string &leverageProfileId) const = 0;
};

} // namespace ztg
