#pragma once
// The tables a dealer's manager of one account keeps of its own: the instruments as the
// server gives them for that account (command 141) and that account's margin values
// (command 143). Threads: as AccountCommandTable.
#include "tables/instruments/InstrumentsTableImpl.h"
#include "tables/manager/AccountsPropertiesTable.h"
#include "tables/manager/byaccount/AccountCommandTable.h"

namespace ztg {

class InstrumentsByAccountTable final : public AccountCommandTable<InstrumentsTableImpl>
{
public:
    static constexpr int kCommand = 141;

    InstrumentsByAccountTable(std::string accountId, TableLoadContext *context)
        : AccountCommandTable(kCommand, std::move(accountId), context)
    {
    }

protected:
    bool parseAnswer(IZTGResponse *response) override;
};

class AccountPropertiesByAccountTable final : public AccountCommandTable<AccountsPropertiesTable>
{
public:
    static constexpr int kCommand = 143;

    AccountPropertiesByAccountTable(std::string accountId, TableLoadContext *context)
        : AccountCommandTable(kCommand, std::move(accountId), context)
    {
    }

protected:
    bool parseAnswer(IZTGResponse *response) override;
    /// The account's margins are computed again over what came.
    void onLoadEnded() override { fireChanged(); }
};

} // namespace ztg
