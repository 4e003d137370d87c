/*
 * Reads a QEL answer in two stages: the message type and ids first, then the parameter list, which
 * is split into the result text and the named parameters of the base class. Success depends on the
 * result text being found, but what was read before a failure stays stored.
 */
#include "protocols/qel/CZQELZELQResponse.h"

#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

#include <cstring>

namespace ztg {
namespace {

using transport::IFixDefs;

const char *textOrEmpty(const char *text) { return text ? text : ""; }

} // namespace

bool CZQELZELQResponse::parse(transport::IFieldGroup *message)
{
    if (!message)
        return false;
    const char *type = message->getString(IFixDefs::FLDTAG_MSGTYPE);
    if (!type || std::strcmp(type, IFixDefs::MSGTYPE_ZELQRESPONSE) != 0)
        return false;
    assignRequestId(message->getString(IFixDefs::FLDTAG_TESTREQID));
    m_responseRequestId = requestId();
    // An absent field leaves the stored type unchanged.
    if (const char *referenced = message->getString(IFixDefs::FLDTAG_REFMSGTYPE))
        m_referencedMessageType = referenced;

    const transport::IFieldGroupList *params = message->getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM);
    if (!params || params->size() == 0)
        return false;
    bool resultFound = false;
    for (int index = 0; index < params->size(); ++index) {
        const transport::IFieldGroup *param = params->get(index);
        // A null entry gives a null name, so the skip below also guarantees that param can be used
        // afterwards.
        const char *name = param ? param->getString(IFixDefs::FLDTAG_ZELQPARAMNAME) : nullptr;
        if (!name)
            continue;
        const char *value = param->getString(IFixDefs::FLDTAG_ZELQPARAMVALUE);
        // The walk goes on after "QEL", so parameters behind it are kept too; if "QEL" is
        // repeated, the last one gives the text. A null value still counts as found.
        if (std::strcmp(name, "QEL") == 0) {
            m_text = textOrEmpty(value);
            resultFound = true;
        } else {
            setParam(name, value);
        }
    }
    return resultFound;
}

} // namespace ztg
