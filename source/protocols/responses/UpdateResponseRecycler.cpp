/*
 * Reuses the last table-updates response once only m_spare holds it, and otherwise creates a new
 * one.
 */
#include "protocols/responses/UpdateResponseRecycler.h"

#include "common/ExactTypeCast.h"
#include "protocols/responses/ResponseCreation.h"

namespace ztg {

Ref<Response> UpdateResponseRecycler::responseOf(transport::IFieldGroup *message)
{
    if (message && m_spare && m_spare->isSoleReference() && isQelTextMessage(*message)) {
        m_spare->refill(qelMessageText(*message), message->getSessionID());
        return m_spare;
    }
    Ref<Response> response = createResponseFromMessage(message);
    // Shared with the caller, so it cannot be refilled until the caller's reference is gone; a
    // spare still held elsewhere is simply replaced.
    if (auto *update = exactCast<QelTableUpdatesResponse>(response.get()))
        m_spare = Ref<QelTableUpdatesResponse>::share(update);
    return response;
}

} // namespace ztg
