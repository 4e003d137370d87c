#pragma once
// What a table manager gives the processors of its tables of the accounts-properties
// table it owns (the margin data of its accounts). The owner outlives the call.
#include "tables/manager/AccountsPropertiesTable.h"

namespace ztg {

class AccountsPropertiesOwner
{
public:
    virtual AccountsPropertiesTable &accountsProperties() = 0;

protected:
    ~AccountsPropertiesOwner() = default;
};

} // namespace ztg
