/*
 * Builds the request through the login's request factory, if that offers the per-account
 * interface.
 */
#include "tables/accountsproperties/GetLeverageProfileByAcctRequestFactory.h"

#include "IZTGRequestFactory.h"

namespace ztg {

Ref<IZTGRequest> GetLeverageProfileByAcctRequestFactory::createRequest()
{
    const Ref<IZTGRequestFactory> factory = m_context.refreshRequestFactory();
    // The cast also gives null for a null factory, so one test covers both.
    auto *perAccount = dynamic_cast<IZTGInternalDealerRequestFactory *>(factory.get());
    if (!perAccount)
        return nullptr;
    return Ref<IZTGRequest>::adopt(perAccount->createCommandRequestByAccounts(kAccountsPropertiesCommand, &m_accounts));
}

} // namespace ztg
