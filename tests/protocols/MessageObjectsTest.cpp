/*
 * Received messages are followed from their type text to a parsed object, along with the helpers
 * used on the way: finding the request id, looking up texts and converting FIX dates to OLE dates.
 * The message type selects both the field that holds the id and the table row whose function
 * creates the object, which then accepts or refuses the message in parse. A missing or unusable
 * input gives an empty text, a null object, index -1 or date 0.0, according to the helper. A probe
 * class with counters of its own checks who owns the created object.
 */
#include "protocols/requests/AFixObject.h"
#include "protocols/requests/FixDateTime.h"
#include "protocols/messages/ReceivedMessageKinds.h"
#include "protocols/messages/TextLookup.h"
#include "protocols/FakeTransport.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ztg {
namespace {

using fake::FakeFieldGroup;
using transport::IFixDefs;

// A received message of type carrying a different id in each of the three id fields.
FakeFieldGroup messageWithIds(const char *type)
{
    // The three ids differ, so reading the wrong field shows up as the wrong text and not as a
    // chance match.
    FakeFieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, type);
    message.setString(IFixDefs::FLDTAG_TESTREQID, "test-id");
    message.setString(IFixDefs::FLDTAG_TRADSESREQID, "session-id");
    message.setString(IFixDefs::FLDTAG_MDREQID, "md-id");
    return message;
}

TEST(AFixObjectRequestId, EachMessageTypeYieldsTheFieldThatCarriesItsId)
{
    // The last three rows expect an empty text although all three id fields are filled: without a
    // known id field for the type, none of them is tried as a substitute.
    const struct
    {
        const char *type;
        const char *expected;
    } cases[] = {
        {IFixDefs::MSGTYPE_ZELQREQUEST, "test-id"},
        {IFixDefs::MSGTYPE_ZELQREQUESTREJECT, "test-id"},
        {IFixDefs::MSGTYPE_ZELQRESPONSE, "test-id"},
        {IFixDefs::MSGTYPE_ZELQRTMPRESPONSE, "test-id"},
        {IFixDefs::MSGTYPE_ZELQRTMPOBJECTRESPONSE, "test-id"},
        {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, "session-id"},
        {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, "session-id"},
        {IFixDefs::MSGTYPE_MARKETDATAREQUEST, "md-id"},
        {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, "md-id"},
        {IFixDefs::MSGTYPE_ZELQREQUESTBATCH, "md-id"},
        {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, "md-id"},
        {IFixDefs::MSGTYPE_QELMESSAGE, ""},
        {IFixDefs::MSGTYPE_ZELQRESPONSEBATCH, ""},
        {"unknown", ""},
    };
    for (const auto &c : cases) {
        FakeFieldGroup message = messageWithIds(c.type);
        EXPECT_STREQ(AFixObject::getRequestId(&message), c.expected) << c.type;
    }
}

TEST(AFixObjectRequestId, AbsentFieldTypeOrMessageGiveTheEmptyText)
{
    FakeFieldGroup withoutId;
    withoutId.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQRESPONSE);
    EXPECT_STREQ(AFixObject::getRequestId(&withoutId), "");

    // An id alone is not enough, because the type decides which field is read.
    FakeFieldGroup withoutType;
    withoutType.setString(IFixDefs::FLDTAG_TESTREQID, "test-id");
    EXPECT_STREQ(AFixObject::getRequestId(&withoutType), "");
    EXPECT_STREQ(AFixObject::getRequestId(nullptr), "");
}

TEST(AFixObjectFromMessage, TypesWithoutAnObjectClassGiveNull)
{
    // The first two types do yield a request id, so having an id field does not imply having an
    // object class.
    for (const char *type : {IFixDefs::MSGTYPE_ZELQREQUESTBATCH, IFixDefs::MSGTYPE_ZELQREQUEST, "unknown"}) {
        FakeFieldGroup message = messageWithIds(type);
        EXPECT_EQ(AFixObject::fromMessage(&message), nullptr) << type;
    }
    EXPECT_EQ(AFixObject::fromMessage(nullptr), nullptr);
}

// The search takes the first row that matches, so the order of the table is part of its behaviour
// and is compared as a whole.
TEST(AFixObjectFromMessage, TheTableListsTheReceivedTypesInTheirOrderOfComparison)
{
    std::vector<std::string> types;
    for (const ReceivedMessageKind &kind : receivedMessageKinds())
        types.emplace_back(kind.messageType);
    EXPECT_EQ(types, (std::vector<std::string>{
                         IFixDefs::MSGTYPE_QELMESSAGE, IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH,
                         IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS,
                         IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, IFixDefs::MSGTYPE_MARKETDATAREQUEST,
                         IFixDefs::MSGTYPE_ZELQRESPONSE, IFixDefs::MSGTYPE_ZELQREQUESTREJECT,
                         IFixDefs::MSGTYPE_ZELQRESPONSEBATCH, IFixDefs::MSGTYPE_ZELQRTMPRESPONSE}));
}

// An object that accepts a message when it carries FLDTAG_TEXT, and counts the living.
class ProbeObject final : public AFixObject
{
public:
    // Both counters are shared by all probes. s_created never goes down, so the exact count
    // expected below holds only while no other test has created a probe before it.
    static inline int s_alive = 0;
    static inline int s_created = 0;
    ProbeObject() { ++s_alive, ++s_created; }
    ~ProbeObject() override { --s_alive; }

    int getType() const override { return 99; }
    OwnedFieldGroup build(transport::IUserSession *) override { return nullptr; }
    // The pointer itself is the answer: a text that is present accepts the message, even an empty
    // one, and null refuses it.
    bool parse(transport::IFieldGroup *message) override { return message->getString(IFixDefs::FLDTAG_TEXT); }
};

AFixObject *createProbe() { return new ProbeObject; }
// Stands for a creating function that fails, so the lookup has to cope with null before it calls
// parse.
AFixObject *createNothing() { return nullptr; }

TEST(AFixObjectFromMessage, TheFirstMatchingTypeIsParsedAndARefusedParseReleasesTheObject)
{
    // "T" appears twice, and its second row creates nothing. Getting an object for "T" therefore
    // proves that the first row won.
    constexpr ReceivedMessageKind kinds[] = {{"T", createProbe}, {"T", createNothing}, {"N", createNothing}};
    FakeFieldGroup accepted;
    accepted.setString(IFixDefs::FLDTAG_MSGTYPE, "T");
    accepted.setString(IFixDefs::FLDTAG_TEXT, "content");
    FakeFieldGroup refused;
    refused.setString(IFixDefs::FLDTAG_MSGTYPE, "T");
    FakeFieldGroup notCreated;
    notCreated.setString(IFixDefs::FLDTAG_MSGTYPE, "N");

    Ref<AFixObject> object = Ref<AFixObject>::adopt(createFromMessage(&accepted, kinds));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getType(), 99);
    // addRef returns the new count, so 2 means it was 1 before. The release on the next line
    // undoes this extra reference; without it the reset below would not destroy the object.
    EXPECT_EQ(object->addRef(), 2) << "born with one reference, for the caller";
    object->release();

    EXPECT_EQ(createFromMessage(&refused, kinds), nullptr);
    EXPECT_EQ(createFromMessage(&notCreated, kinds), nullptr);
    // One probe for the accepted message and one for the refused one. The refused object was
    // really created, so it also had to be released.
    EXPECT_EQ(ProbeObject::s_created, 2);
    // Drops the last reference to the accepted probe. A living count of 0 afterwards shows that
    // the refused one is gone too.
    object.reset();
    EXPECT_EQ(ProbeObject::s_alive, 0);
}

TEST(TextLookup, NoCaseLookupUpperCasesBothSidesWhileExactLookupComparesBytes)
{
    const std::vector<std::string> names{"Amount", "QTXT", "Rate"};
    EXPECT_EQ(findTextNoCase(names, "qtxt"), 1);
    EXPECT_EQ(findTextIndex(names, "qtxt"), -1);
    EXPECT_EQ(findTextIndex(names, "QTXT"), 1);
    // Whole texts are compared: neither a longer text nor a mere beginning of a name, such as
    // "RAT" for "Rate", is a match.
    EXPECT_EQ(findTextNoCase(names, "AMOUNTS"), -1);
    EXPECT_EQ(findTextNoCase(names, "RAT"), -1);
    EXPECT_EQ(findTextNoCase(names, nullptr), -1);

    const char *const constants[] = {"0", "1", "2"};
    EXPECT_EQ(findTextIndex(constants, "2"), 2);
    EXPECT_EQ(findTextIndex(constants, "3"), -1);
    EXPECT_EQ(findTextIndex(constants, nullptr), -1);
}

// 45296 is the OLE day of 2024-01-05, and nine and a half hours are 9.5 / 24 of a day.
constexpr double kJan5At0930 = 45296.0 + 9.5 / 24.0;

TEST(FixDateTime, DateAndTimeTextsReadIntoOleDates)
{
    // An unusable date makes the whole result 0.0, however good the time is. A time that is
    // missing or too short counts as midnight, but one of full length with an impossible hour,
    // such as 25, spoils the date as well. Fractions of a second are ignored.
    const struct
    {
        const char *date;
        const char *time;
        double expected;
    } cases[] = {
        {"20240105", "09:30:00", kJan5At0930},
        {"20240105", nullptr, 45296.0},
        {nullptr, "09:30:00", 0.0},
        {"2024 1 5", " 9:30:00", kJan5At0930}, // blank-padded pieces read as atoi reads them
        {"20240105", "09:30:00.123", kJan5At0930},
        {"2024010", "09:30:00", 0.0},  // a date shorter than its layout is absent
        {"20240105", "09:30", 45296.0}, // so is a shorter time: midnight
        {"", "", 0.0},
        {"20241305", "09:30:00", 0.0}, // month 13 makes no date
        {"20240100", "09:30:00", 0.0},
        {"2024010X", "09:30:00", 0.0}, // the day reads as 0
        {"20240105", "25:00:00", 0.0},
    };
    for (const auto &c : cases) {
        // The tolerance of 1e-9 days is less than a tenth of a millisecond, so an error of one
        // second would be noticed.
        EXPECT_NEAR(fixDateTimeToOleDate(c.date, c.time), c.expected, 1e-9)
            << (c.date ? c.date : "null") << " " << (c.time ? c.time : "null");
    }
}

// The date fills the first eight characters and the time starts after the separator, at index 9.
// "20240105-" ends just before that and so reads as midnight.
TEST(FixDateTime, CombinedTimestampReadsItsTimeOnlyWhenTheTextReachesIt)
{
    EXPECT_NEAR(fixTimestampToOleDate("20240105-09:30:00"), kJan5At0930, 1e-9);
    EXPECT_NEAR(fixTimestampToOleDate("2024 1 5- 9:30:00"), kJan5At0930, 1e-9);
    EXPECT_NEAR(fixTimestampToOleDate("20240105"), 45296.0, 1e-9);
    EXPECT_NEAR(fixTimestampToOleDate("20240105-"), 45296.0, 1e-9);
    EXPECT_EQ(fixTimestampToOleDate(nullptr), 0.0);
}

TEST(FixDateTime, UtcSecondsAreTruncatedToWholeSeconds)
{
    // The 0.7 seconds would add about 8e-6 days, far more than the tolerance, so this passes only
    // if they are dropped.
    EXPECT_NEAR(utcSecondsToOleDate(1704447000.7), 45296.3958333333, 1e-9);
    EXPECT_NEAR(utcSecondsToOleDate(1704447000.7), kJan5At0930, 1e-9);
    EXPECT_NEAR(utcSecondsToOleDate(1.0), 25569.0 + 1.0 / 86400.0, 1e-12);
    // 0.5 is cut to 0 seconds, and 0 or less means no date: the result is 0.0, not 25569.0 for the
    // start of 1970.
    EXPECT_EQ(utcSecondsToOleDate(0.5), 0.0);
    EXPECT_EQ(utcSecondsToOleDate(-5.0), 0.0);
    // Casting NaN or infinity to an integer is undefined in C++, so such values must be turned
    // away before any cast.
    EXPECT_EQ(utcSecondsToOleDate(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(utcSecondsToOleDate(std::numeric_limits<double>::infinity()), 0.0);
}

} // namespace
} // namespace ztg
