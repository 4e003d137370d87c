#pragma once
// The accounts-properties request of a login: one command 143 per account of the
// manager's accounts table, as one nested batch. None while the accounts table is not
// Refreshed or the login's request factory makes no per-account commands.
// Threads: one createRequest at a time (the iterator walks the accounts table).
#include "tables/accountsproperties/ISingleRequestFactory.h"
#include "tables/manager/AccountIdsIterator.h"
#include "tables/manager/TableLoadContext.h"

namespace ztg {

class GetLeverageProfileByAcctRequestFactory final : public ISingleRequestFactory
{
public:
    static constexpr int kAccountsPropertiesCommand = 143;

    GetLeverageProfileByAcctRequestFactory(TableLoadContext &context, ICommonTableManager &manager)
        : m_context(context), m_accounts(manager)
    {
    }

    Ref<IZTGRequest> createRequest() override;

private:
    TableLoadContext &m_context;
    AccountIdsIterator m_accounts;
};

} // namespace ztg
