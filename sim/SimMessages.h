#pragma once
// Builders of the messages the simulated server sends most: a QEL command's response
// and reject, a QEL text push, and the answer to a user request.
#include "SimData.h"

#include "transport/FieldGroup.h"

#include <optional>
#include <string>
#include <utility>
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
/// One price entry of a level-2 quote: its entry type (an IFixDefs::MDENTRYTYPE_
/// constant), price, amount and texts (an empty text is not sent).
struct SimPriceEntry
{
    SimPriceEntry(const char *type, double price = 0, double amount = 0, std::string quoteCondition = "",
                  std::string originator = "")
        : type(type), price(price), amount(amount), quoteCondition(std::move(quoteCondition)),
          originator(std::move(originator))
    {
    }

    const char *type;
    double price;
    double amount;
    std::string quoteCondition;
    std::string originator;
};
/// One quote of a level-2 snapshot; entries absent: the quote sends no entry list.
struct SimQuote
{
    int symbolId = 0;
    double utcSeconds = 0; // the quote time, seconds since 1970
    int volume = 0;
    std::optional<std::vector<SimPriceEntry>> entries;
};
/// MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH with FLDTAG_MDREQID and the quote list.
transport::FieldGroup level2Snapshot(const std::string &mdReqId, const std::vector<SimQuote> &quotes);
/// MSGTYPE_USERRESPONSE with FLDTAG_USERREQUESTID and FLDTAG_USERSTATUSTEXT.
transport::FieldGroup userResponse(const std::string &userRequestId, const std::string &statusText);

} // namespace ztg::sim
