/*
 * Builds the field groups the simulated server sends as application messages. A builder starts
 * from message(), directly or through qelMessage, which sets the type; it then adds the id that
 * ties an answer to its request, where there is one, and its texts or lists. A nested list is
 * filled first, through the references appendGroup returns, and then moved into its parent. The
 * builders keep no state and send nothing; SimServer delivers the groups they return.
 */
#include "SimMessages.h"

#include "transport/IFixDefs.h"

namespace ztg::sim {

using transport::FieldGroup;
using transport::FieldGroupList;
using transport::IFixDefs;

namespace {
FieldGroup message(const char *type)
{
    FieldGroup group;
    group.setString(IFixDefs::FLDTAG_MSGTYPE, type);
    return group;
}

void addParam(FieldGroupList &list, const std::string &name, const std::string &value)
{
    FieldGroup &param = list.appendGroup();
    param.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, name.c_str());
    param.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, value.c_str());
}
} // namespace

FieldGroup qelResponse(const std::string &requestId, const std::string &qelText, const TextPairs &params)
{
    FieldGroup response = message(IFixDefs::MSGTYPE_ZELQRESPONSE);
    response.setString(IFixDefs::FLDTAG_TESTREQID, requestId.c_str());
    auto list = std::make_unique<FieldGroupList>();
    // Added before the loop, so the QEL text stays first whatever params holds.
    addParam(*list, "QEL", qelText);
    for (const auto &[name, value] : params)
        addParam(*list, name, value);
    response.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, std::move(list));
    return response;
}

FieldGroup level2Snapshot(const std::string &mdReqId, const std::vector<SimQuote> &quotes)
{
    FieldGroup snapshot = message(IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH);
    snapshot.setString(IFixDefs::FLDTAG_MDREQID, mdReqId.c_str());
    auto list = std::make_unique<FieldGroupList>();
    for (const SimQuote &quote : quotes) {
        FieldGroup &group = list->appendGroup();
        group.setInt(IFixDefs::FLDTAG_ZELQSYMID, quote.symbolId);
        group.setDouble(IFixDefs::FLDTAG_ZELQMDQUOTEDATETIME, quote.utcSeconds);
        // The volume's field is tagged with the volume entry type's text.
        group.setInt(IFixDefs::MDENTRYTYPE_VOLUME, quote.volume);
        // Absent entries leave the field out, while an empty vector still sends a list with no
        // groups, so a test can produce both cases.
        if (!quote.entries)
            continue;
        auto entries = std::make_unique<FieldGroupList>();
        for (const SimPriceEntry &entry : *quote.entries) {
            FieldGroup &item = entries->appendGroup();
            item.setString(IFixDefs::FLDTAG_MDENTRYTYPE, entry.type);
            item.setDouble(IFixDefs::FLDTAG_MDENTRYPX, entry.price);
            item.setDouble(IFixDefs::FLDTAG_ZELQMDENTRYAMOUNT, entry.amount);
            if (!entry.quoteCondition.empty())
                item.setString(IFixDefs::FLDTAG_QUOTECONDITION, entry.quoteCondition.c_str());
            if (!entry.originator.empty())
                item.setString(IFixDefs::FLDTAG_MDENTRYORIGINATOR, entry.originator.c_str());
        }
        group.setGroupList(IFixDefs::FLDTAG_ZELQMDENTRYLIST, std::move(entries));
    }
    snapshot.setGroupList(IFixDefs::FLDTAG_ZELQMDQUOTES, std::move(list));
    return snapshot;
}

FieldGroup requestReject(const std::string &requestId, const std::string &text)
{
    FieldGroup reject = message(IFixDefs::MSGTYPE_ZELQREQUESTREJECT);
    reject.setString(IFixDefs::FLDTAG_TESTREQID, requestId.c_str());
    reject.setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return reject;
}

FieldGroup requestRejectWithDetails(const std::string &requestId, const std::string &details)
{
    FieldGroup reject = message(IFixDefs::MSGTYPE_ZELQREQUESTREJECT);
    reject.setString(IFixDefs::FLDTAG_TESTREQID, requestId.c_str());
    reject.setString(IFixDefs::FLDTAG_ZELQERRORDETAILS, details.c_str());
    return reject;
}

FieldGroup marketDataRequestReject(const std::string &mdReqId, const char *reason, const std::string &text)
{
    FieldGroup reject = message(IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);
    reject.setString(IFixDefs::FLDTAG_MDREQID, mdReqId.c_str());
    reject.setString(IFixDefs::FLDTAG_MDREQREJREASON, reason);
    if (!text.empty())
        reject.setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return reject;
}

FieldGroup qelUpdateAt(const std::string &timestamp, const std::string &rows)
{
    // The rows must bring their own line ends, since nothing is added after them: a timestamp T
    // with rows "A;1;\n" gives "HDR;T;\nA;1;\n", and empty rows give the header alone.
    return qelMessage("HDR;" + timestamp + ";\n" + rows);
}

// No request id is set, because a push answers nothing; SimServer uses it for timed pushes and for
// the session start document.
FieldGroup qelMessage(const std::string &text)
{
    FieldGroup push = message(IFixDefs::MSGTYPE_QELMESSAGE);
    push.setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return push;
}

// SimServer sends either a fresh token or an error text through this one status field, so a reader
// must look at the text to tell success from refusal.
FieldGroup userResponse(const std::string &userRequestId, const std::string &statusText)
{
    FieldGroup response = message(IFixDefs::MSGTYPE_USERRESPONSE);
    response.setString(IFixDefs::FLDTAG_USERREQUESTID, userRequestId.c_str());
    response.setString(IFixDefs::FLDTAG_USERSTATUSTEXT, statusText.c_str());
    return response;
}

// Ties the document to its request by id; the id may be empty, as SimServer passes "" when the XML
// command had none.
FieldGroup rtmpResponse(const std::string &requestId, const std::string &document)
{
    FieldGroup response = message(IFixDefs::MSGTYPE_ZELQRTMPRESPONSE);
    response.setString(IFixDefs::FLDTAG_TESTREQID, requestId.c_str());
    response.setString(IFixDefs::FLDTAG_TEXT, document.c_str());
    return response;
}

FieldGroup tradingSessionStatus(const std::string &requestId, int status, const std::vector<std::string> &symbols)
{
    FieldGroup pushed = message(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    pushed.setString(IFixDefs::FLDTAG_TRADSESREQID, requestId.c_str());
    // The status goes out through setInt64, unlike the symbol id and volume of level2Snapshot,
    // which use setInt.
    pushed.setInt64(IFixDefs::FLDTAG_TRADSESSTATUS, status);
    auto list = std::make_unique<FieldGroupList>();
    // The symbols keep their order and repeats, and no symbols give an empty list rather than no
    // list.
    for (const std::string &symbol : symbols)
        list->appendGroup().setString(IFixDefs::FLDTAG_SYMBOL, symbol.c_str());
    pushed.setGroupList(IFixDefs::FLDTAG_NORELATEDSYM, std::move(list));
    return pushed;
}

} // namespace ztg::sim
