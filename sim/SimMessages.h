#pragma once
// Builders of the messages the simulated server sends most: a QEL command's response
// and reject, a QEL text push, and the answer to a user request.
#include "SimData.h"

#include "transport/FieldGroup.h"

#include <string>
#include <vector>

namespace ztg::sim {

/// MSGTYPE_ZELQRESPONSE: FLDTAG_TESTREQID and the parameter list with "QEL" = qelText
/// first, then params.
transport::FieldGroup qelResponse(const std::string &requestId, const std::string &qelText,
                                  const TextPairs &params = {});
/// MSGTYPE_ZELQREQUESTREJECT with FLDTAG_TESTREQID and FLDTAG_TEXT.
transport::FieldGroup requestReject(const std::string &requestId, const std::string &text);
/// MSGTYPE_ZELQREQUESTREJECT with FLDTAG_TESTREQID and only FLDTAG_ZELQERRORDETAILS (no
/// FLDTAG_TEXT), as a server reports a command it could not run.
transport::FieldGroup requestRejectWithDetails(const std::string &requestId, const std::string &details);
/// MSGTYPE_MARKETDATAREQUESTREJECT with FLDTAG_MDREQID, the reason (an
/// IFixDefs::MDREQREJREASON_ constant) and FLDTAG_TEXT unless text is empty.
transport::FieldGroup marketDataRequestReject(const std::string &mdReqId, const char *reason,
                                              const std::string &text = "");
/// MSGTYPE_QELMESSAGE with FLDTAG_TEXT (a pushed table update).
transport::FieldGroup qelMessage(const std::string &text);
/// A pushed QEL update whose header row carries the server time in its second field
/// (timestamp: MMDDYYYYHHMMSS, optionally with milliseconds), then rows.
transport::FieldGroup qelUpdateAt(const std::string &timestamp, const std::string &rows = "");
/// MSGTYPE_ZELQRTMPRESPONSE: FLDTAG_TESTREQID and the answer document in FLDTAG_TEXT.
transport::FieldGroup rtmpResponse(const std::string &requestId, const std::string &document);
/// MSGTYPE_TRADINGSESSIONSTATUS with FLDTAG_TRADSESREQID, FLDTAG_TRADSESSTATUS and one
/// FLDTAG_NORELATEDSYM group per symbol (FLDTAG_SYMBOL).
transport::FieldGroup tradingSessionStatus(const std::string &requestId, int status,
                                           const std::vector<std::string> &symbols);
/// MSGTYPE_USERRESPONSE with FLDTAG_USERREQUESTID and FLDTAG_USERSTATUSTEXT.
transport::FieldGroup userResponse(const std::string &userRequestId, const std::string &statusText);

} // namespace ztg::sim
