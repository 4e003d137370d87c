#pragma once
// One margin record of an accounts-properties answer (command 143), and where a parse
// puts it: the accounts-properties table of a login's table manager.
// Threads: a target takes records from any thread and guards itself.
#include <string>

namespace ztg {

struct AccountPropertiesRecord
{
    std::string LeverageProfileID;
    std::string OfferID;
    double Margin1 = 0;
    double Margin2 = 0;
    double Margin3 = 0;
    std::string Ladder;
    /// 1.0 once stored with a ladder, else 0.
    double Multiplier = 0;
};

class AccountPropertiesTarget
{
public:
    /// Stores the record under (LeverageProfileID, OfferID), replacing a stored one.
    virtual void putRecord(AccountPropertiesRecord record) = 0;

protected:
    ~AccountPropertiesTarget() = default;
};

} // namespace ztg
