/*
 * Fills the answer from an XML protocol's message, keeping the document as unparsed text.
 */
#include "protocols/rtmp/CRTMPResponse.h"

#include "transport/IFixDefs.h"

#include <cstring>

namespace ztg {

bool CRTMPResponse::parse(transport::IFieldGroup *message)
{
    using transport::IFixDefs;
    if (!message)
        return false;
    const char *type = message->getString(IFixDefs::FLDTAG_MSGTYPE);
    // Tested before any member is assigned, so a message of another type leaves the object
    // unchanged.
    if (!type || std::strcmp(type, IFixDefs::MSGTYPE_ZELQRTMPRESPONSE) != 0)
        return false;
    assignRequestId(message->getString(IFixDefs::FLDTAG_TESTREQID));
    m_responseRequestId = requestId();
    const char *document = message->getString(IFixDefs::FLDTAG_TEXT);
    m_text = document ? document : "";
    return true;
}

} // namespace ztg
