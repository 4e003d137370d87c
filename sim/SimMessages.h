#pragma once
// Builders of the messages the simulated server sends most: a QEL command's response
// and reject, a QEL text push, and the answer to a user request.
#include "SimData.h"

#include "transport/FieldGroup.h"

#include <string>

namespace ztg::sim {

/// MSGTYPE_ZELQRESPONSE: FLDTAG_TESTREQID and the parameter list with "QEL" = qelText
/// first, then params.
transport::FieldGroup qelResponse(const std::string &requestId, const std::string &qelText,
                                  const TextPairs &params = {});
/// MSGTYPE_ZELQREQUESTREJECT with FLDTAG_TESTREQID and FLDTAG_TEXT.
transport::FieldGroup requestReject(const std::string &requestId, const std::string &text);
/// MSGTYPE_QELMESSAGE with FLDTAG_TEXT (a pushed table update).
transport::FieldGroup qelMessage(const std::string &text);
/// MSGTYPE_USERRESPONSE with FLDTAG_USERREQUESTID and FLDTAG_USERSTATUSTEXT.
transport::FieldGroup userResponse(const std::string &userRequestId, const std::string &statusText);

} // namespace ztg::sim
