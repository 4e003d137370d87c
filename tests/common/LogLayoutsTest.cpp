// The request, response and update records: their exact texts, gates, record levels and
// loggers, the masking of secret parameters and the "C" locale of their numbers.
#include "common/LogReaderFakes.h"
#include "common/LogRecordCapture.h"
#include "common/logging/LogLayouts.h"
#include "common/logging/SecretParameters.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/responses/CommandResponseImpl.h"
#include "protocols/responses/MarketDataSnapshotResponse.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <locale>
#include <sstream>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// These three build the expected records, so that a comparison covers the logger's name and the
// level along with the text. Failures go to the same logger as valid responses and differ from
// them by level.
LogRecord request(const std::string &text) { return {"requestLogger", kInfoLogLevel, text}; }
LogRecord response(const std::string &text) { return {"responseLogger", kInfoLogLevel, text}; }
LogRecord failure(const std::string &text) { return {"responseLogger", kErrorLogLevel, text}; }

Ref<Response> plainResponse(ZTGResponseType type, const char *id = "")
{
    return makeRef<Response>(id, type, "");
}

// What "%f" gives, with room for any double.
std::string printfFixed(double value)
{
    // The largest double has 309 digits before the point; with a sign, the point, six decimals and
    // the terminator that is 318 characters, so 400 are enough.
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

std::string rowText(IZTGRow *row)
{
    // Writes the columns straight into a local stream, so the row tests need neither a logger
    // configuration nor the capture fixture.
    std::ostringstream text;
    logRowColumns(text, row);
    return text.str();
}

// Adds nothing to the capture fixture; it gives the tests their group name and serves as the base
// of the update tests.
class LogLayouts : public LogRecordCapture
{
};

// A request class of the host's own, which the library cannot read.
class HostRequest final : public TThreadSafeAddRefImpl<IZTGRequest>
{
public:
    // A recognisable id: if the library did log such a request, "host" would turn up in the
    // captured records.
    const char *getRequestID() override { return "host"; }
    int getChildrenCount() override { return 0; }
    IZTGRequest *getChildRequest(int) override { return nullptr; }
};

// ---- Requests ---------------------------------------------------------------------------

TEST_F(LogLayouts, ACommandWithChildrenIsOneRecordWithItsChildrenIndentedByTenBlanks)
{
    openRecordsAt(0);
    auto parent = makeRef<CommandRequest>("r1", 5);
    auto first = makeRef<CommandRequest>("c1", 6);
    first->setParam("OfferID", "1");
    auto grandchild = makeRef<CommandRequest>("g1", 8);
    first->addChild(grandchild.detach());
    parent->addChild(first.detach());
    parent->addChild(makeRef<CommandRequest>("c2", 7).detach());
    logRequest(parent.get());
    // The walk is depth first: c1, then its child g1, then c2. Each child opens with its own
    // <children> line. The indent does not grow with depth, so g1 stands at ten blanks just like
    // c1. A command without parameters has no [parameters] line.
    EXPECT_THAT(records(), ElementsAre(request("Send command:\n{\n"
                                               "     commandID = 5\n"
                                               "     requestID = r1\n"
                                               "          <children>\n"
                                               "          commandID = 6\n"
                                               "          requestID = c1\n"
                                               "          [parameters]\n"
                                               "          OfferID = 1\n"
                                               "          <children>\n"
                                               "          commandID = 8\n"
                                               "          requestID = g1\n"
                                               "          <children>\n"
                                               "          commandID = 7\n"
                                               "          requestID = c2\n"
                                               "}\n")));
}

TEST_F(LogLayouts, TheStreamFormAccumulatesTheRecordInTheCallersStream)
{
    openRecordsAt(0);
    auto command = makeRef<CommandRequest>("r2", 19);
    command->setParam("OrderID", "77");
    std::ostringstream text;
    logRequest(text, command.get(), 0);
    const std::string expected = "Send command:\n{\n     commandID = 19\n     requestID = r2\n"
                                 "     [parameters]\n     OrderID = 77\n}\n";
    // The caller's stream holds the complete text after the call, and the same text has also been
    // written as one record, so the caller need not log it again.
    EXPECT_EQ(text.str(), expected);
    EXPECT_THAT(records(), ElementsAre(request(expected)));
}

TEST_F(LogLayouts, ACarriedMessageIsLoggedByItsIdAndAHostsOwnRequestNotAtAll)
{
    openRecordsAt(0);
    // The carried message is null here and the record still comes out, since only the id is
    // written. Two calls leave one record because the host's own request is skipped without an
    // error. Each temporary Ref lives until its statement ends, which keeps the raw pointer valid
    // during the call.
    logRequest(makeRef<FixRequest>("md-1", nullptr).get());
    logRequest(makeRef<HostRequest>().get());
    EXPECT_THAT(records(), ElementsAre(request("Send request:\n{\n     requestID = md-1\n}\n")));
}

TEST_F(LogLayouts, ThePasswordOfChangePasswordIsMasked)
{
    openRecordsAt(0);
    auto change = makeRef<CommandRequest>("r7", 39);
    // The value has seven characters and the mask eight, so the record does not give away the
    // length. The parameter's name stays readable.
    change->setParam("Psw", "newPw-1");
    logRequest(change.get());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_THAT(records()[0].text, EndsWith("     [parameters]\n     Psw = ********\n}\n"));
    // Searches the whole record, since the check on its end would miss the password if it also
    // appeared further up.
    EXPECT_EQ(records()[0].text.find("newPw-1"), std::string::npos);
}

TEST(SecretParameters, NamesOfPasswordsPinsAndTokensInAnyCaseAreSecret)
{
    // "OldPassword" and "ssoTOKEN" show that a word also counts inside a longer name and in any
    // case. "Psw" is stricter: "psw" and "Pswd2" in the list below are plain, so its case and its
    // full length matter.
    for (const char *secret : {"Psw", "password", "OldPassword", "PASSWORD", "PIN", "pinCode", "Token", "ssoTOKEN"})
        EXPECT_TRUE(isSecretParameterName(secret)) << secret;
    for (const char *plain : {"OfferID", "psw", "Pswd2", "AcctID", "", "tok", "pi"})
        EXPECT_FALSE(isSecretParameterName(plain)) << plain;
    // A null name is accepted and counts as plain, so a caller need not test for it first.
    EXPECT_FALSE(isSecretParameterName(nullptr));
}

// ---- Responses and rejects ---------------------------------------------------------------

TEST_F(LogLayouts, AnAnswerToACommandNamesItsCodeIdAndType)
{
    openRecordsAt(0);
    // The answer's own data, "0;", does not appear in the record; only the command code, the id
    // and the type do.
    logResponse(makeRef<CommandResponseImpl>("9", GetLastOrderUpdate, "0;", 117).get(), nullptr, "9", "");
    EXPECT_THAT(records(), ElementsAre(response("Receive valid response:\n{\n     commandID = 117\n"
                                                "     requestID = 9\n     responseType = GetLastOrderUpdate\n}\n")));
}

TEST_F(LogLayouts, RejectsFailuresAndTimeOutsAreErrorRecords)
{
    openRecordsAt(0);
    logRejectResponse("41", "Description=bad");
    // A time-out has no response object, so null is passed and the id must come from the third
    // argument. The error text makes this an error record.
    logResponse(nullptr, nullptr, "42", "Timeout (30000 ms) was elapsed (30001 ms) for request ID = '42'.");
    EXPECT_THAT(records(),
                ElementsAre(failure("Receive reject response:\n{\n     errorMessage = Description=bad\n"
                                    "     requestID = 41\n}\n"),
                            failure("Receive error response:\n{\n     errorMessage = Timeout (30000 ms) was elapsed "
                                    "(30001 ms) for request ID = '42'.\n     requestID = 42\n}\n")));
}

// Holds the response by reference count, so it lives from the building of the table until it has
// been logged.
struct TypeLineCase
{
    Ref<Response> answer;
    const char *expected;
};

TEST_F(LogLayouts, TheTypeLineNamesTheTypeAndASnapshotAddsItsText)
{
    openRecordsAt(0);
    // An empty id still gets its line, with nothing after the equals sign. The second case shows a
    // type that is written as ResponseUnknown. The last two share a type: a plain Response has no
    // snapshot text to give and yields "Error", while the snapshot class adds its text without an
    // indent.
    const TypeLineCase cases[] = {
        {plainResponse(TablesUpdates), "Receive valid response:\n{\n     requestID = \n"
                                       "     responseType = TablesUpdates\n}\n"},
        {plainResponse(Level2MarketDataSnapshot, "x"), "Receive valid response:\n{\n     requestID = x\n"
                                                       "     responseType = ResponseUnknown\n}\n"},
        {plainResponse(MarketDataSnapshot, "s"), "Receive valid response:\n{\n     requestID = s\n"
                                                 "     responseType = MarketDataSnapshot\n     Error\n}\n"},
        {makeRef<MarketDataSnapshotResponse>("s", "BARS;1", MarketDataSnapshotResponse::LastMinute{}, "EUR/USD", 1),
         "Receive valid response:\n{\n     requestID = s\n     responseType = MarketDataSnapshot\nBARS;1\n}\n"},
    };
    for (const TypeLineCase &c : cases)
        logResponse(c.answer.get(), nullptr, c.answer->getRequestID(), "");
    const std::vector<LogRecord> written = records();
    // Must stop the test on a mismatch, because the loop below uses the record's index to read the
    // table of cases.
    ASSERT_EQ(written.size(), std::size(cases));
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i], response(cases[i].expected));
}

TEST_F(LogLayouts, ATableAnswerWritesEachRowNumberedFromOne)
{
    openRecordsAt(0);
    auto readers = makeRef<FakeLogReaders>();
    // The offer ids run from 1 to 3 like the expected row numbers, so a row written out of order
    // or counted from zero shows up in the text.
    for (int offer = 1; offer <= 3; ++offer)
        readers->tableRows[GetOffers].push_back(rowOf({{"OfferID", String, std::to_string(offer)}}));
    logResponse(plainResponse(GetOffers, "t").get(), readers.get(), "t", "");
    logResponse(plainResponse(GetTrades, "u").get(), readers.get(), "u", ""); // no reader: no rows
    EXPECT_THAT(records(), ElementsAre(response("Receive valid response:\n{\n     requestID = t\n"
                                                "     responseType = GetOffers\n"
                                                "\n     <row 1>\n     [columns]\n     OfferID = 1\n"
                                                "\n     <row 2>\n     [columns]\n     OfferID = 2\n"
                                                "\n     <row 3>\n     [columns]\n     OfferID = 3\n}\n"),
                                       response("Receive valid response:\n{\n     requestID = u\n"
                                                "     responseType = GetTrades\n}\n")));
}

// ---- Rows -------------------------------------------------------------------------------

TEST(RowColumns, EachCellIsWrittenByItsColumnsType)
{
    // Each value must have the C++ type that its column type calls for, because the cell is handed
    // out as an untyped pointer. The string is built explicitly, since a bare literal may convert
    // to the variant's bool under older library rules.
    auto row = rowOf({{"Amount", Integer, int32_t{-1200000}},
                      {"Rate", Double, 1.5},
                      {"Huge", Double, 1e300},
                      {"Name", String, std::string("EUR/USD")},
                      {"Time", Date, 44927.75}, // 1 January 2023, 18:00
                      {"Big", Date, 1200000.0},
                      {"Open", Boolean, true},
                      {"Closed", Boolean, false}});
    // A Double has six fixed decimals, however large it is. A Date is written as a plain number
    // with six significant digits: 44927.75 becomes 44927.8 and 1200000 becomes 1.2e+06. Booleans
    // are 1 and 0.
    EXPECT_EQ(rowText(row.get()), "     [columns]\n"
                                  "     Amount = -1200000\n"
                                  "     Rate = 1.500000\n"
                                  "     Huge = " + printfFixed(1e300) + "\n"
                                  "     Name = EUR/USD\n"
                                  "     Time = 44927.8\n"
                                  "     Big = 1.2e+06\n"
                                  "     Open = 1\n"
                                  "     Closed = 0\n");
}

TEST(RowColumns, ARowWithoutColumnsWritesNothing)
{
    // Not even the [columns] heading is written, and a null row is treated like one without
    // columns.
    EXPECT_EQ(rowText(rowOf({}).get()), "");
    EXPECT_EQ(rowText(nullptr), "");
}

// A host locale that writes "1.234.567,5": the records must not follow it.
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 asks for groups of three digits, which turns 1234567 into
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(LogLayouts, NumbersUseTheCLocaleWhateverLocaleTheHostSet)
{
    openRecordsAt(0);
    // A stream takes the global locale when it is constructed, so the streams made during the
    // calls below would pick up this facet unless told otherwise. The locale object owns the facet
    // and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    auto readers = makeRef<FakeLogReaders>();
    // The values are long enough to be grouped and two of them have a fraction, so a separator or
    // decimal comma from the host's locale would be visible.
    readers->tableRows[GetOrders].push_back(
        rowOf({{"Amount", Integer, int32_t{1234567}}, {"Rate", Double, 1234.5}, {"Time", Date, 45296.5}}));
    logResponse(plainResponse(GetOrders, "n").get(), readers.get(), "n", "");
    logResponse(makeRef<CommandResponseImpl>("m", CommandResponse, "", 1234567).get(), nullptr, "m", "");
    // Put back before the checks, so that neither their messages nor the later tests run under the
    // changed locale.
    std::locale::global(previous);
    EXPECT_THAT(records(), ElementsAre(response("Receive valid response:\n{\n     requestID = n\n"
                                                "     responseType = GetOrders\n\n     <row 1>\n     [columns]\n"
                                                "     Amount = 1234567\n     Rate = 1234.500000\n"
                                                "     Time = 45296.5\n}\n"),
                                       response("Receive valid response:\n{\n     commandID = 1234567\n"
                                                "     requestID = m\n     responseType = CommandResponse\n}\n")));
}

// ---- Updates ----------------------------------------------------------------------------

class LogUpdates : public LogLayouts
{
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the capture must be set up by this explicit
        // call.
        LogLayouts::SetUp();
        readers->serverTime = 45296.3958347569; // 5 January 2024, 9:30:00.123
        // One entry for each path through the update records: kind 0 is an insert, 1 an update and
        // 2 a delete, while -1 is unknown as a kind and as a table. The Summary entry is a known
        // table for which no record is expected at either level.
        readers->updates = std::vector<FakeUpdate>{
            {Offers, 1, rowOf({{"Bid", Double, 1.1}})},
            {Orders, -1, rowOf({{"OrderID", String, std::string("bad")}})},
            {Orders, 0, rowOf({{"OrderID", String, std::string("O1")}, {"Huge", Double, 1e300}})},
            {-1, 2, rowOf({})},
            {Summary, 1, rowOf({{"Sum", Double, 1.0}})},
            {Trades, 2, rowOf({{"TradeID", String, std::string("T1")}})},
        };
    }

    // Passes the fixture's readers both as the source of the updates and as the counter, so a test
    // can see whether the push was read at all.
    void logPush() { logUpdate(plainResponse(TablesUpdates).get(), readers.get()); }

    Ref<FakeLogReaders> readers = makeRef<FakeLogReaders>();
};

const std::string kOrderInsert = "Receive Order update response:\n{\n     Insert\n     [columns]\n     OrderID = O1\n"
                                 "     Huge = " + printfFixed(1e300) + "\n}\n";
const std::string kTradeDelete = "Receive Trade update response:\n{\n     Delete\n     [columns]\n     TradeID = T1\n}\n";

TEST_F(LogUpdates, AtLevelTwoEveryUpdateIsWrittenBetweenTheMarkers)
{
    openRecordsAt(2);
    logPush();
    // Six updates give five records between the two markers, because Summary is passed over in
    // silence. The time's parts are not padded: 9:30:00.123 on 5 January becomes 9:30:0'123
    // 5.1.2024, with the day first.
    EXPECT_THAT(records(),
                ElementsAre(response("Begin logging Updates, ServerTime = 9:30:0'123 5.1.2024\n"),
                            response("Receive Offer update response:\n{\n     Update\n     [columns]\n"
                                     "     Bid = 1.100000\n}\n"),
                            response("TableUpdateTypeUnknown, while receive update response\n"),
                            response(kOrderInsert), response("TableUnknown, while receive update response\n"),
                            response(kTradeDelete), response("End logging Updates\n")));
}

TEST_F(LogUpdates, AtLevelOneOffersAndMarkersAreLeftOut)
{
    openRecordsAt(1);
    logPush();
    // Entries with an unknown kind or table are still reported at this level, so of the six
    // updates only Offers and Summary leave no trace.
    EXPECT_THAT(records(), ElementsAre(response("TableUpdateTypeUnknown, while receive update response\n"),
                                       response(kOrderInsert),
                                       response("TableUnknown, while receive update response\n"),
                                       response(kTradeDelete)));
}

TEST_F(LogUpdates, BelowLevelOneNoReaderIsAskedFor)
{
    openRecordsAt(0);
    logPush();
    logUpdate(nullptr, readers.get());
    EXPECT_THAT(records(), IsEmpty());
    // The level is checked before a reader is created, so a push costs no parsing when its updates
    // would not be written. The null response above is accepted as well.
    EXPECT_EQ(readers->asked.load(), 0);
}

TEST_F(LogUpdates, WithTheRecordsClosedNothingIsFormatted)
{
    // The level alone would let the updates through, so a count of zero shows that the closed
    // logger is also checked before a reader is asked for.
    folder.configure("log4cplus.rootLogger=TRACE\nztg.globalLoggingLevel=2\n"); // no disable override
    logPush();
    logRequest(makeRef<CommandRequest>("r", 1).get());
    logRejectResponse("r", "x");
    EXPECT_EQ(readers->asked.load(), 0);
}

TEST_F(LogUpdates, APriceUpdateIsOneRecordBetweenItsOwnMarkersAtLevelTwo)
{
    openRecordsAt(2);
    // With no updates the factory returns a null updates reader, and the push is then logged as
    // market data instead.
    readers->updates.reset();
    FakeMarketData data;
    data.dateTime = 44931.379896354; // 5 January 2023, 09:07:03.045
    // An interval of -1 is written as "custom period" and not as a number.
    data.interval = -1;
    data.askHigh = 1200000;
    // The readers keep a copy, so the fields have to be changed before this assignment.
    readers->marketData = data;
    logPush();
    // Here the date has the month first, unlike the server time of the table updates, and the
    // milliseconds are not padded either: 09:07:03.045 becomes 9:7:3'45. Prices use six
    // significant digits, hence 1.2e+06 for the high.
    EXPECT_THAT(records(), ElementsAre(response("Begin logging Update\n"),
                                       response("Receive MarketData response:\n{\n QuoteID=Q1\n"
                                                " Instrument={EUR/USD,1}\n DateTime=1/5/2023 9:7:3'45\n"
                                                " AskLow=1.1\n AskHigh=1.2e+06\n AskOpen=1.15\n AskClose=1.17\n"
                                                " BidLow=1\n BidHigh=1.19\n BidOpen=1.14\n BidClose=1.16\n"
                                                " Low=1\n High=1.2\n Interval=custom period\n Complete=1\n"
                                                " MDReqID=MD1\n TradingSessionID=S1\n TradingSessionSubID=SUB\n"
                                                " ContinuousFlag=0\n BidId=B1\n BidQuoteCondition=A\n"
                                                " BidQuoteType=1\n BidExpireDateTime=0\n AskId=A1\n"
                                                " AskQuoteCondition=B\n AskQuoteType=2\n AskExpireDateTime=0\n}\n"),
                                       response("End logging Update\n")));
}

} // namespace
} // namespace ztg::test
