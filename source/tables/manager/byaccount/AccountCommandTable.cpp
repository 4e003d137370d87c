/*
 * Decides whether a load for one account may start and builds its request; null from either
 * function means that nothing can be sent.
 */
#include "tables/manager/byaccount/AccountCommandTable.h"

#include "IZTGRequestFactory.h"

namespace ztg {

TableSession *sessionForAccountLoad(TableLoadContext &context)
{
    TableSession *session = context.loadSession();
    return session && session->getSessionStatus() != Disconnecting ? session : nullptr;
}

Ref<IZTGRequest> accountCommandRequest(TableLoadContext &context, int command, const std::string &accountId)
{
    const Ref<IZTGRequestFactory> factory = context.refreshRequestFactory();
    // Only a factory with the dealer interface can make a per-account command; the cast gives null
    // for another kind and for a null factory alike.
    auto *perAccount = dynamic_cast<IZTGInternalDealerRequestFactory *>(factory.get());
    return perAccount ? Ref<IZTGRequest>::adopt(perAccount->createCommandRequestByAccount(command, accountId.c_str()))
                      : nullptr;
}

} // namespace ztg
