/*
 * Turns each embedded field group into a message object and keeps it in list order; adopt takes
 * over the reference from fromMessage, and a null result fails the test and is skipped.
 */
#include "protocols/responses/CResponseBatch.h"

#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

namespace ztg {

bool CResponseBatch::parse(transport::IFieldGroup *message)
{
    const transport::IFieldGroupList *embedded =
        message ? message->getGroupList(transport::IFixDefs::FLDTAG_EMBMSG) : nullptr;
    if (!embedded)
        return false;
    for (int index = 0; index < embedded->size(); ++index)
        if (Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(embedded->get(index))))
            m_messages.push_back(std::move(object));
    return true;
}

} // namespace ztg
