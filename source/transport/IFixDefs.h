/*
 * Gives both ends one vocabulary for building and reading field groups; it holds constants only
 * and runs no code. A MSGTYPE_ text is the value stored under FLDTAG_MSGTYPE, the FLDTAG_ texts
 * address fields through the IFieldGroup setters and getters, and the remaining sets are values or
 * masks. A value has a meaning only together with its field: the text "0" is a bid, an unknown
 * symbol or a snapshot request depending on the tag it was read from. Changing a constant changes
 * what the two ends exchange, so both must be rebuilt together.
 */
#pragma once
// Message types, field tags and enumerated field values of the messages exchanged with
// the trading servers. The server side (sim/) includes this same header, so both ends
// agree by construction. Message types and field tags are texts, compared byte for byte;
// CHANNEL_ values are bit flags; the ZELQCONTINUOUS_ and USERREQUESTTYPE_ values are ints.
// Callers never look inside these values: they pass them on and compare received texts
// with them.

namespace ztg::transport {

// The members are static constexpr, hence implicitly inline since C++17, and need no definition in
// a source file. The texts are plain pointers: == between one of them and a received text compares
// addresses, so compare with strcmp or through std::string.
struct IFixDefs
{
    // Message types (the value of FLDTAG_MSGTYPE).
    static constexpr const char *MSGTYPE_MARKETDATAREQUEST = "V";
    static constexpr const char *MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH = "W";
    static constexpr const char *MSGTYPE_MARKETDATAREQUESTREJECT = "Y";
    // Case matters in message types: this one and the next are lower-case letters, and folding
    // case would turn them into different FIX types.
    static constexpr const char *MSGTYPE_TRADINGSESSIONSTATUSREQUEST = "g";
    static constexpr const char *MSGTYPE_TRADINGSESSIONSTATUS = "h";
    static constexpr const char *MSGTYPE_USERREQUEST = "BE";
    static constexpr const char *MSGTYPE_USERRESPONSE = "BF";
    // FIX leaves message types that begin with "U" to private agreement between the two ends, so a
    // general FIX decoder will not know the types from here to "U10".
    static constexpr const char *MSGTYPE_ZELQREQUEST = "U1";
    static constexpr const char *MSGTYPE_ZELQRESPONSE = "U2";
    static constexpr const char *MSGTYPE_ZELQREQUESTREJECT = "U3";
    static constexpr const char *MSGTYPE_ZELQREQUESTBATCH = "U4";
    static constexpr const char *MSGTYPE_ZELQRESPONSEBATCH = "U5";
    static constexpr const char *MSGTYPE_QELMESSAGE = "U6";
    static constexpr const char *MSGTYPE_ZELQXMLMESSAGE = "U7";
    static constexpr const char *MSGTYPE_ZELQRTMPRESPONSE = "U8";
    static constexpr const char *MSGTYPE_ZELQRTMPOBJECTRESPONSE = "U9";
    // "U1" is a prefix of this text. A test for MSGTYPE_ZELQREQUEST must therefore compare the
    // whole text, since a prefix test would also take this type.
    static constexpr const char *MSGTYPE_ZELQRTMPMARKETDATASNAPSHOT = "U10";

    // Field tags.
    static constexpr const char *FLDTAG_MSGTYPE = "35";
    static constexpr const char *FLDTAG_CURRENCY = "15";
    static constexpr const char *FLDTAG_SYMBOL = "55";
    static constexpr const char *FLDTAG_TEXT = "58";
    static constexpr const char *FLDTAG_TRANSACTTIME = "60";
    static constexpr const char *FLDTAG_SETTLTYPE = "63";
    static constexpr const char *FLDTAG_TESTREQID = "112";
    // In FIX the tags 146, 267 and 386 announce a repeating group by its number of entries. When a
    // field holds a group list here, getInt on it reads 0, not that number; the count comes from
    // size() of the list getGroupList returns.
    static constexpr const char *FLDTAG_NORELATEDSYM = "146";
    // In FIX the requester chooses this id and the answers repeat it, which is how a snapshot or a
    // reject is matched to its request.
    static constexpr const char *FLDTAG_MDREQID = "262";
    static constexpr const char *FLDTAG_SUBSCRIPTIONREQUESTTYPE = "263";
    static constexpr const char *FLDTAG_MARKETDEPTH = "264";
    static constexpr const char *FLDTAG_MDUPDATETYPE = "265";
    static constexpr const char *FLDTAG_NOMDENTRYTYPES = "267";
    static constexpr const char *FLDTAG_MDENTRYTYPE = "269";
    static constexpr const char *FLDTAG_MDENTRYPX = "270";
    static constexpr const char *FLDTAG_QUOTECONDITION = "276";
    static constexpr const char *FLDTAG_MDREQREJREASON = "281";
    static constexpr const char *FLDTAG_MDENTRYORIGINATOR = "282";
    static constexpr const char *FLDTAG_TRADSESREQID = "335";
    static constexpr const char *FLDTAG_TRADINGSESSIONID = "336";
    static constexpr const char *FLDTAG_TRADSESMODE = "339";
    static constexpr const char *FLDTAG_TRADSESSTATUS = "340";
    static constexpr const char *FLDTAG_TRADSESSTARTTIME = "341";
    static constexpr const char *FLDTAG_TRADSESOPENTIME = "342";
    static constexpr const char *FLDTAG_TRADSESCLOSETIME = "344";
    // In FIX this field names the type of another message being referred to, so its value comes
    // from the MSGTYPE_ set, while the message's own type stays under FLDTAG_MSGTYPE.
    static constexpr const char *FLDTAG_REFMSGTYPE = "372";
    static constexpr const char *FLDTAG_NOTRADINGSESSIONS = "386";
    static constexpr const char *FLDTAG_USERNAME = "553";
    static constexpr const char *FLDTAG_PASSWORD = "554";
    static constexpr const char *FLDTAG_ROUNDLOT = "561";
    static constexpr const char *FLDTAG_TRADSESSTATUSREJREASON = "567";
    static constexpr const char *FLDTAG_TRADINGSESSIONSUBID = "625";
    static constexpr const char *FLDTAG_USERREQUESTID = "923";
    static constexpr const char *FLDTAG_USERREQUESTTYPE = "924";
    static constexpr const char *FLDTAG_NEWPASSWORD = "925";
    static constexpr const char *FLDTAG_USERSTATUSTEXT = "927";
    static constexpr const char *FLDTAG_ENCRYPTEDNEWPASSWORD = "1404";
    // The tags from here on lie in the range FIX leaves to private use. A new one needs a number
    // no other field has: setting a tag again replaces its value, so two names sharing a number
    // would overwrite each other within one group.
    static constexpr const char *FLDTAG_OPENTOKEN = "9001";
    static constexpr const char *FLDTAG_RESPONSE_FORMAT = "9002";
    static constexpr const char *FLDTAG_EMBMSG = "9003";
    static constexpr const char *FLDTAG_BATCHREQUEST_BATCHRESPONSE = "9004";
    static constexpr const char *FLDTAG_LAST_MINUTE = "9005";
    static constexpr const char *FLDTAG_LAST_MINUTE_VOLUME = "9006";
    static constexpr const char *FLDTAG_ZELQCOMMANDID = "9010";
    static constexpr const char *FLDTAG_ZELQNOPARAM = "9011";
    static constexpr const char *FLDTAG_ZELQPARAMNAME = "9012";
    static constexpr const char *FLDTAG_ZELQPARAMVALUE = "9013";
    static constexpr const char *FLDTAG_ZELQCONTINUOUSFLAG = "9014";
    static constexpr const char *FLDTAG_ZELQREQUESTREJECT = "9015";
    static constexpr const char *FLDTAG_ZELQERRORDETAILS = "9016";
    static constexpr const char *FLDTAG_ZELQTIMINGINTERVAL = "9017";
    static constexpr const char *FLDTAG_ZELQSTARTDATE = "9018";
    static constexpr const char *FLDTAG_ZELQSTARTTIME = "9019";
    static constexpr const char *FLDTAG_ZELQENDDATE = "9020";
    static constexpr const char *FLDTAG_ZELQENDTIME = "9021";
    static constexpr const char *FLDTAG_ZELQNOSNAPSHOT = "9022";
    static constexpr const char *FLDTAG_ZELQINCLUDEWEEKENDS = "9023";
    static constexpr const char *FLDTAG_ZELQCANDLEOPENPRICETYPE = "9024";
    static constexpr const char *FLDTAG_ZELQMDQUOTES = "9025";
    static constexpr const char *FLDTAG_ZELQMDQUOTEDATETIME = "9026";
    static constexpr const char *FLDTAG_ZELQMDENTRYLIST = "9027";
    static constexpr const char *FLDTAG_ZELQMDENTRYAMOUNT = "9028";
    static constexpr const char *FLDTAG_ZELQSYMID = "9029";
    static constexpr const char *FLDTAG_ZELQSYMPRECISION = "9030";
    static constexpr const char *FLDTAG_ZELQSERVERTIMEZONE = "9031";

    // Market-data entry types (texts).
    static constexpr const char *MDENTRYTYPE_BID = "0";
    static constexpr const char *MDENTRYTYPE_ASK = "1";
    static constexpr const char *MDENTRYTYPE_HIGH = "7";
    static constexpr const char *MDENTRYTYPE_LOW = "8";
    static constexpr const char *MDENTRYTYPE_VOLUME = "B";
    // The two-letter entry types are not standard FIX values. Four of them begin with "B", which
    // alone is MDENTRYTYPE_VOLUME, so a test of the first character would take a bid open for a
    // volume.
    static constexpr const char *MDENTRYTYPE_BIDOPEN = "BO";
    static constexpr const char *MDENTRYTYPE_BIDCLOSE = "BC";
    static constexpr const char *MDENTRYTYPE_BIDHIGH = "BH";
    static constexpr const char *MDENTRYTYPE_BIDLOW = "BL";
    static constexpr const char *MDENTRYTYPE_ASKOPEN = "AO";
    static constexpr const char *MDENTRYTYPE_ASKCLOSE = "AC";
    static constexpr const char *MDENTRYTYPE_ASKHIGH = "AH";
    static constexpr const char *MDENTRYTYPE_ASKLOW = "AL";

    // Market-data request reject reasons (texts).
    static constexpr const char *MDREQREJREASON_UNKNOWNSYMBOL = "0";
    static constexpr const char *MDREQREJREASON_DUPLICATEDMDREQID = "1";
    static constexpr const char *MDREQREJREASON_PERMISSIONS = "3";
    static constexpr const char *MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE = "4";
    static constexpr const char *MDREQREJREASON_MDENTRYTYPE = "8";
    static constexpr const char *MDREQREJREASON_TRADINGSESSIONID = "9";
    // This reason is a letter, so the set cannot be read as decimal numbers; the values are also
    // not contiguous, with no constant here for "2" or for "5" to "7".
    static constexpr const char *MDREQREJREASON_UNSUPPORTEDSCOPE = "A";

    // Subscription request types (texts).
    static constexpr const char *SUBSCRIPTIONREQUESTTYPE_SNAPSHOT = "0";
    // Being a text, this must be read with getString. getInt gives 0 for a text field, so a
    // subscribe request read that way would look like the number of a snapshot request.
    static constexpr const char *SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE = "1";
    static constexpr const char *SUBSCRIPTIONREQUESTTYPE_UNSUBSCRIBE = "2";

    // Continuation flag of the requests embedded in a batch (ints).
    static constexpr int ZELQCONTINUOUS_PACKET = 1;
    // Both flag values differ from 0, which is what getInt returns for an absent field, so a
    // request without the flag can be told from either of them.
    static constexpr int ZELQCONTINUOUS_END = 2;

    // User request types (ints).
    static constexpr int USERREQUESTTYPE_OBTAINTOKEN = 100;

    // Channels a connection can exclude (IUserSession::excludeChannels), as bit flags.
    static constexpr int CHANNEL_TRADING_DATA = 0x0001;
    // Each channel has a bit of its own, so masks are joined with |: market data and security
    // status give 0x0002 | 0x0008 = 0x000A for excludeChannels.
    static constexpr int CHANNEL_MARKET_DATA = 0x0002;
    static constexpr int CHANNEL_COLLATERAL_REPORT = 0x0004;
    static constexpr int CHANNEL_SECURITY_STATUS = 0x0008;
    static constexpr int CHANNEL_POSITION_REPORT = 0x0010;
    static constexpr int CHANNEL_TRADING_SESSION_STATUS = 0x0020;
    static constexpr int CHANNEL_EXECUTION_REPORT = 0x0040;
    static constexpr int CHANNEL_NEWS = 0x0080;
    static constexpr int CHANNEL_EMAIL = 0x0100;
    // The highest bit in use; all ten flags together make 0x03FF, and a further channel would take
    // 0x0400.
    static constexpr int CHANNEL_RFQ = 0x0200;
};

} // namespace ztg::transport
