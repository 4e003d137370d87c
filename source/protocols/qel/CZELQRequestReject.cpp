/*
 * Reads a received reject into plain strings, a code and a name-to-value map. The message type is
 * checked before the first assignment, so a refused message leaves the object as it was.
 */
#include "protocols/qel/CZELQRequestReject.h"

#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

#include <cstring>

namespace ztg {
namespace {

using transport::IFixDefs;

// Stands in for null because a std::string must not be assigned from a null pointer.
const char *textOrEmpty(const char *text) { return text ? text : ""; }

} // namespace

void CZELQRequestReject::reset()
{
    m_text.clear();
    m_errorDetails.clear();
    m_params.clear();
    m_rejectCode = 0;
}

bool CZELQRequestReject::parse(transport::IFieldGroup *message)
{
    if (!message)
        return false;
    const char *type = message->getString(IFixDefs::FLDTAG_MSGTYPE);
    if (!type || std::strcmp(type, IFixDefs::MSGTYPE_ZELQREQUESTREJECT) != 0)
        return false;
    assignRequestId(message->getString(IFixDefs::FLDTAG_TESTREQID));
    m_rejectedRequestId = requestId();
    m_errorDetails = textOrEmpty(message->getString(IFixDefs::FLDTAG_ZELQERRORDETAILS));
    const char *text = message->getString(IFixDefs::FLDTAG_TEXT);
    // Only a null text falls back to the error details; a text that is present but empty stays
    // empty.
    m_text = text ? text : m_errorDetails;
    m_rejectCode = static_cast<int>(message->getInt64(IFixDefs::FLDTAG_ZELQREQUESTREJECT));
    if (const transport::IFieldGroupList *params = message->getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM)) {
        for (int index = 0; index < params->size(); ++index) {
            // Null entries are skipped. When a name is repeated in the list, the last value wins.
            if (const transport::IFieldGroup *param = params->get(index))
                m_params[textOrEmpty(param->getString(IFixDefs::FLDTAG_ZELQPARAMNAME))] =
                    textOrEmpty(param->getString(IFixDefs::FLDTAG_ZELQPARAMVALUE));
        }
    }
    return true;
}

} // namespace ztg
