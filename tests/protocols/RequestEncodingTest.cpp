/*
 * Turns requests into transport messages with sendRequestMessage and reads them back with the sim
 * decoders, so the checks are made on what a receiver would find. Requests built by command() or
 * treeOfLegs() go through sendQel or sendXml, which encode, decode and report a failure of either
 * step. The refusal tests call sendRequestMessage directly and expect a null message, in several
 * cases with a reason in the failure argument. The last tests look at PartyLiaison, which writes
 * the bracketed party block of a QEL command; its firm identifier is shared by the whole process,
 * so a fixture puts the default back after each test.
 */
#include "RequestDecoding.h"
#include "protocols/qel/CZQELTradeSessionRequest.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/FakeTransport.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/orders/PartyLiaison.h"
#include "protocols/rtmp/RTMPCommandRequest.h"
#include "protocols/rtmp/RTMPInitRequest.h"
#include "protocols/messages/RequestEncoding.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

using sim::DecodedParameter;
using sim::DecodedQelRequest;
using fake::FakeUserSession;
using transport::IFixDefs;
using Parameters = std::vector<DecodedParameter>;

// The parameters go in through setParam, so their order is kept but a name repeated in the same
// letter case would replace the earlier value instead of adding a second entry.
Ref<CommandRequest> command(const char *id, uint32_t code, const Parameters &params)
{
    Ref<CommandRequest> request = makeRef<CommandRequest>(id, code);
    for (const DecodedParameter &p : params)
        request->setParam(p.name.c_str(), p.value.c_str());
    return request;
}

// Converts to the decoder's parameter type so that one == compares names, values and order, which
// is how tests prove that encoding left the request as it was.
Parameters paramsOf(const CommandRequest &request)
{
    Parameters params;
    for (const CommandRequest::Parameter &p : request.getParams())
        params.push_back({p.name, p.value});
    return params;
}

// A leg tree: root with children 1, 2 (with grandchildren 1 and 2) and 3.
Ref<CommandRequest> treeOfLegs()
{
    // The codes 10 to 15 all differ, so a test can tell whose code a leg was sent with.
    Ref<CommandRequest> root = command("root", 10, {{"Root", "r"}});
    // addChild takes over the reference it is given, hence detach(): the parent becomes the owner
    // and releases the child later.
    root->addChild(command("child-1", 11, {{"Leg", "1"}, {"Parties", "p1"}}).detach());
    // This node has both a parameter and children. Its Leg value "2" must not show up in the
    // batch, because only the leaves become legs.
    Ref<CommandRequest> second = command("child-2", 12, {{"Leg", "2"}});
    second->addChild(command("grandchild-1", 13, {{"Leg", "2.1"}}).detach());
    second->addChild(command("grandchild-2", 14, {{"Leg", "2.2"}}).detach());
    root->addChild(second.detach());
    root->addChild(command("child-3", 15, {{"Leg", "3"}}).detach());
    return root;
}

class RequestEncoding : public fake::FakeTransportTest
{
protected:
    // Encodes and decodes in one step. If either fails the test is marked as failed and an empty
    // result comes back, so the caller's comparisons still run instead of reading through a null
    // message.
    DecodedQelRequest sendQel(BaseRequest *request)
    {
        std::string failure;
        const OwnedFieldGroup message = sendRequestMessage(request, &connection, failure);
        if (!message) {
            // The ASSERT_ macros return without a value and so cannot be used in a function with a
            // result; the failure is recorded here and the return is written out.
            ADD_FAILURE() << "nothing built: " << failure;
            return {};
        }
        std::string error;
        const auto decoded = sim::decodeQelRequest(*message, &error);
        EXPECT_TRUE(decoded) << error;
        return decoded.value_or(DecodedQelRequest{});
    }

    // The counterpart of sendQel for requests that travel as an XML command; the reason for a
    // failed build is not shown here, only the decoder's error.
    sim::DecodedXmlCommand sendXml(BaseRequest *request)
    {
        std::string unread;
        const OwnedFieldGroup message = sendRequestMessage(request, &connection, unread);
        if (!message) {
            ADD_FAILURE() << "nothing built";
            return {};
        }
        std::string error;
        const auto decoded = sim::decodeXmlCommand(*message, &error);
        EXPECT_TRUE(decoded) << error;
        return decoded.value_or(sim::DecodedXmlCommand{});
    }
};

TEST_F(RequestEncoding, QelCommandArrivesWithItsParametersThenQidThenThePartyBlock)
{
    // QTXT with the value "!=" does not arrive as a parameter. Of the three given, A and B remain
    // in order, then QID repeats the request id and the party block closes the list.
    const Ref<CommandRequest> request = command("Q1", 34, {{"A", "1"}, {"QTXT", "!="}, {"B", "2"}});
    const DecodedQelRequest sent = sendQel(request.get());
    EXPECT_EQ(sent.messageType, IFixDefs::MSGTYPE_ZELQREQUEST);
    EXPECT_EQ(sent.commandCode, 34);
    EXPECT_EQ(sent.requestId, "Q1");
    EXPECT_EQ(sent.parameters,
              (Parameters{{"A", "1"}, {"B", "2"}, {"QID", "Q1"}, {"Parties", "[firm.test,C,13,Korvane,4]"}}));
}

TEST_F(RequestEncoding, ASingleCommandArrivesAsTheMessageItsMessageObjectBuilds)
{
    // A single command's message is made from its parameters directly: it must be the
    // message object's, field for field, whatever names, markers and parties it holds.
    const Parameters cases[] = {
        {},
        {{"A", "1"}, {"B", "2"}},
        {{"QTXT", "!="}, {"B", "2"}},
        {{"QTXT", "text"}, {"QTXT2", "!="}},
        {{"qtxt", "!="}, {"B", "2"}},
        {{"a", "1"}, {"A", "2"}, {"b", "3"}},
        {{"Parties", "desk-7"}, {"PARTIES", "x"}, {"Amount", "10"}},
        {{"Amount", "10"}, {"Parties", ""}},
        {{"QID", "mine"}, {"Long name of a parameter", "a value longer than any short text"}},
    };
    // The cases cover an empty list, "!=" under QTXT, QTXT2 and lower-case qtxt, names that differ
    // only in case, Parties filled, empty and in capitals, and a QID supplied by the caller. Each
    // is encoded in both ways and compared.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Ref<CommandRequest> request = command("Q7", 34, cases[i]);
        const DecodedQelRequest sent = sendQel(request.get());
        // Serves both steps below: first the reason why no object was built, then the decoder's
        // error.
        std::string failure;
        // The command code is an argument of its own here, so it has to repeat the request's 34
        // for the two messages to agree.
        const Ref<CZQELTradeSessionRequest> object = buildQelRequestMessage(request.get(), 34, failure);
        ASSERT_TRUE(object) << failure;
        const OwnedFieldGroup built = object->build(&connection);
        const auto expected = sim::decodeQelRequest(*built, &failure);
        ASSERT_TRUE(expected) << failure;
        EXPECT_EQ(sent.messageType, expected->messageType) << "case " << i;
        EXPECT_EQ(sent.commandCode, expected->commandCode) << "case " << i;
        EXPECT_EQ(sent.requestId, expected->requestId) << "case " << i;
        EXPECT_EQ(sent.tradingSessionId, expected->tradingSessionId) << "case " << i;
        EXPECT_EQ(sent.tradingSessionSubId, expected->tradingSessionSubId) << "case " << i;
        EXPECT_EQ(sent.parameters, expected->parameters) << "case " << i;
        // Checked after both encodings, so neither of them may remove or reorder parameters on the
        // request.
        EXPECT_EQ(paramsOf(*request), cases[i]) << "the request keeps its parameters, case " << i;
    }
}

TEST_F(RequestEncoding, ASingleCommandWithoutIdTakesANewOneFromTheConnection)
{
    // An empty id is the signal to ask the connection for one. The new id goes into the message
    // only, so sending this request again would ask for another.
    const Ref<CommandRequest> request = command("", 34, {{"A", "1"}});
    const DecodedQelRequest sent = sendQel(request.get());
    EXPECT_FALSE(sent.requestId.empty());
    EXPECT_EQ(sent.qid, sent.requestId);
    EXPECT_STREQ(request->getRequestID(), "") << "the request itself is left as it was";
}

TEST_F(RequestEncoding, ThePartiesParameterBecomesTheLastPartyElementAndStaysOnTheRequest)
{
    const Ref<CommandRequest> request = command("Q1", 34, {{"Parties", "x"}, {"Amount", "10"}});
    // Encoding twice shows that the value is read and not taken away: if the first pass removed
    // Parties from the request, the second block would lack its "x".
    for (int encoding = 0; encoding < 2; ++encoding) {
        const DecodedQelRequest sent = sendQel(request.get());
        EXPECT_EQ(sent.parties, "[firm.test,C,13,Korvane,4,x]") << "encoding " << encoding;
        EXPECT_EQ(sent.parameters, (Parameters{{"Amount", "10"}, {"QID", "Q1"}, {"Parties", sent.parties}}));
    }
    EXPECT_EQ(paramsOf(*request), (Parameters{{"Parties", "x"}, {"Amount", "10"}}));
}

TEST_F(RequestEncoding, AParameterNamedPartiesInAnotherCaseIsAnOrdinaryField)
{
    // The name is matched by exact case. PARTIES therefore keeps its place among the parameters,
    // and the block has five elements instead of a sixth one holding "x".
    const Ref<CommandRequest> request = command("Q1", 34, {{"PARTIES", "x"}});
    const DecodedQelRequest sent = sendQel(request.get());
    EXPECT_EQ(sent.parameters,
              (Parameters{{"PARTIES", "x"}, {"QID", "Q1"}, {"Parties", "[firm.test,C,13,Korvane,4]"}}));
}

TEST_F(RequestEncoding, APartyValueThatWouldAddPartyElementsIsRefusedAndNothingIsBuilt)
{
    // The block is a comma-separated list in brackets, so "a,b" would read as two elements and
    // "a]" would close it early. Blanks and control characters are refused as well, and a refusal
    // stops the build instead of dropping the value.
    for (const char *value : {"a,b", "a]", "[a", "a b", "a\tb", "a\nb", "\x7f"}) {
        const Ref<CommandRequest> request = command("Q1", 34, {{"Parties", value}, {"Amount", "10"}});
        std::string failure;
        EXPECT_EQ(sendRequestMessage(request.get(), &connection, failure), nullptr) << value;
        EXPECT_NE(failure.find("party block cannot carry"), std::string::npos) << failure;
        EXPECT_EQ(paramsOf(*request), (Parameters{{"Parties", value}, {"Amount", "10"}}));
    }
}

TEST_F(RequestEncoding, ARefusedPartyValueInALegLeavesTheWholeBatchUnbuilt)
{
    // The first leg is acceptable and comes before the bad one, so this also shows that a partly
    // built batch is not handed out. The failure names the leg by its id, which lets the caller
    // find it in the tree.
    const Ref<CommandRequest> root = command("root", 10, {});
    root->addChild(command("leg-1", 10, {}).detach());
    root->addChild(command("leg-2", 10, {{"Parties", "a,b"}}).detach());
    std::string failure;
    EXPECT_EQ(sendRequestMessage(root.get(), &connection, failure), nullptr);
    EXPECT_NE(failure.find("'leg-2'"), std::string::npos) << failure;
}

TEST_F(RequestEncoding, ATreeOfRequestsBecomesOneFlatBatchOfItsLeavesDepthFirstWithTheRootsCode)
{
    const Ref<CommandRequest> root = treeOfLegs();
    const DecodedQelRequest sent = sendQel(root.get());
    EXPECT_TRUE(sent.isBatch());
    EXPECT_EQ(sent.requestId, "root");
    EXPECT_EQ(sent.batchRequestId, "root");
    EXPECT_EQ(sent.commandCode, 10);
    // An assertion, because the loop below indexes the legs by position.
    ASSERT_EQ(sent.children.size(), 4u);
    // Depth first: child-1 is a leaf, child-2 is replaced by its two grandchildren at the same
    // place, and child-3 follows.
    const std::vector<std::string> ids{"child-1", "grandchild-1", "grandchild-2", "child-3"};
    const std::vector<std::string> legs{"1", "2.1", "2.2", "3"};
    for (size_t i = 0; i < ids.size(); ++i) {
        const DecodedQelRequest &leg = sent.children[i];
        EXPECT_EQ(leg.requestId, ids[i]);
        EXPECT_EQ(leg.commandCode, 10) << "the root's code, not the leg's own";
        EXPECT_EQ(leg.parameters.front(), (DecodedParameter{"Leg", legs[i]}));
        // Every leg but the last says that more follow. With four legs, indexes 0 to 2 carry the
        // packet flag and index 3 the end flag.
        EXPECT_EQ(leg.continuousFlag, i + 1 < ids.size() ? IFixDefs::ZELQCONTINUOUS_PACKET : IFixDefs::ZELQCONTINUOUS_END);
    }
    // The value p1 belongs to child-1 alone; the next leg's block must be back to five elements.
    EXPECT_EQ(sent.children[0].parties, "[firm.test,C,13,Korvane,4,p1]") << "each leg has its own party block";
    EXPECT_EQ(sent.children[1].parties, "[firm.test,C,13,Korvane,4]");
}

TEST_F(RequestEncoding, BatchOfThreeCarriesPacketPacketEndEachWithItsOwnId)
{
    // Neither the root nor its legs have an id, so four are requested from the connection and
    // their numbers reveal the order of the requests.
    const Ref<CommandRequest> root = command("", 21, {});
    for (int i = 0; i < 3; ++i)
        root->addChild(command("", 21, {{"Leg", std::to_string(i)}}).detach());
    const DecodedQelRequest sent = sendQel(root.get());
    ASSERT_EQ(sent.children.size(), 3u);
    EXPECT_EQ(sent.requestId, "R1") << "the batch takes its id before its legs";
    std::vector<int> flags;
    std::vector<std::string> ids;
    for (const DecodedQelRequest &leg : sent.children) {
        flags.push_back(leg.continuousFlag);
        ids.push_back(leg.requestId);
    }
    EXPECT_EQ(flags, (std::vector<int>{IFixDefs::ZELQCONTINUOUS_PACKET, IFixDefs::ZELQCONTINUOUS_PACKET,
                                       IFixDefs::ZELQCONTINUOUS_END}));
    // The root took R1, so the legs continue from R2 in the order in which they were added.
    EXPECT_EQ(ids, (std::vector<std::string>{"R2", "R3", "R4"}));
}

TEST_F(RequestEncoding, RtmpCommandCarriesItsIdTypeAndSessionButNoParameters)
{
    // Amount is set only to show that it is not sent: the decoded command has exactly four
    // attributes and an empty party text.
    const Ref<RTMPCommandRequest> request = makeRef<RTMPCommandRequest>("42", 34, "CreateOrder");
    request->setParam("Amount", "10");
    const sim::DecodedXmlCommand sent = sendXml(request.get());
    EXPECT_EQ(sent.command, "CreateOrder");
    EXPECT_EQ(sent.commandIdText, "Send");
    EXPECT_EQ(sent.requestId, "42");
    EXPECT_EQ(sent.type, "MSG");
    EXPECT_EQ(sent.sessionId, "S1");
    EXPECT_EQ(sent.parties, "");
    EXPECT_EQ(sent.attributes.size(), 4u);
}

TEST_F(RequestEncoding, RtmpSessionStartCarriesTheSessionOnly)
{
    const Ref<RTMPInitRequest> request = makeRef<RTMPInitRequest>();
    const sim::DecodedXmlCommand sent = sendXml(request.get());
    EXPECT_EQ(sent.command, "SessionInitMsg");
    EXPECT_EQ(sent.sessionId, "S1");
    // The id and the type must be absent, which is more than being empty.
    EXPECT_FALSE(sent.requestId);
    EXPECT_FALSE(sent.type);
}

// A carried message object that builds a message naming itself.
class CarriedMessage final : public AFixObject
{
public:
    int getType() const override { return 0; }
    // Needs a non-null connection, since the message is created through it.
    OwnedFieldGroup build(transport::IUserSession *connection) override
    {
        OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_MARKETDATAREQUEST);
        message->setString(IFixDefs::FLDTAG_MDREQID, "carried");
        return message;
    }
    bool parse(transport::IFieldGroup *) override { return false; }
};

TEST_F(RequestEncoding, FixRequestGivesWhatItsMessageObjectBuildsAndKeepsIt)
{
    // The FixRequest takes its own reference on the message object, so the test's one stays valid
    // beside it.
    const Ref<AFixObject> carried = makeRef<CarriedMessage>();
    const Ref<FixRequest> request = makeRef<FixRequest>("M1", carried.get());
    std::string unread;
    const OwnedFieldGroup message = sendRequestMessage(request.get(), &connection, unread);
    ASSERT_TRUE(message);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_MDREQID), "carried");
    // getMessage returns a reference that the caller has to release, so it is adopted here and not
    // shared once more.
    const Ref<AFixObject> held = Ref<AFixObject>::adopt(request->getMessage());
    EXPECT_EQ(held.get(), carried.get());
    // A FixRequest may hold no message object; encoding it then gives null. The temporary request
    // lives until the end of the statement, so the raw pointer is valid during the call.
    EXPECT_EQ(sendRequestMessage(makeRef<FixRequest>("M2", nullptr).get(), &connection, unread), nullptr);
}

TEST_F(RequestEncoding, ARequestOfNoEncodedKindOrWithoutConnectionGivesNothing)
{
    // A kind of request that the encoding has no branch for; it must be answered with null and a
    // reason.
    class OtherRequest final : public BaseRequest
    {
    public:
        OtherRequest() : BaseRequest("other") {}
    };
    std::string failure;
    EXPECT_EQ(sendRequestMessage(makeRef<OtherRequest>().get(), &connection, failure), nullptr);
    EXPECT_FALSE(failure.empty());
    std::string unread;
    // A missing connection or request also gives null and must not be dereferenced.
    EXPECT_EQ(sendRequestMessage(command("Q1", 1, {}).get(), nullptr, unread), nullptr);
    EXPECT_EQ(sendRequestMessage(nullptr, &connection, unread), nullptr);
}

TEST_F(RequestEncoding, ARequestWhoseIdCannotBeCreatedIsNotBuiltAndTheCallerLearnsWhy)
{
    // The connection can fail by returning null or by throwing. Both must reach the caller in the
    // same form, a null message with a reason, so the exception may not escape from
    // sendRequestMessage. The empty id in the request is what makes the encoding ask at all.
    for (const auto mode : {FakeUserSession::RequestIdFailure::Null, FakeUserSession::RequestIdFailure::Throw}) {
        connection.requestIdFailure = mode;
        std::string failure;
        EXPECT_EQ(sendRequestMessage(command("", 34, {{"A", "1"}}).get(), &connection, failure), nullptr);
        EXPECT_NE(failure.find("request id"), std::string::npos) << failure;
    }
}

TEST_F(RequestEncoding, ATransportFailureAtAnyStepOfABuildLeavesNothingBehind)
{
    const Ref<CommandRequest> tree = treeOfLegs();
    const Ref<RTMPCommandRequest> rtmp = makeRef<RTMPCommandRequest>("42", 34, "CreateOrder");
    // The casts give the list one element type, as the two pointers have different classes.
    for (BaseRequest *request : {static_cast<BaseRequest *>(tree.get()), static_cast<BaseRequest *>(rtmp.get())}) {
        // First a build without a failure, to learn how many factory calls this request takes. If
        // it takes five, the loop below repeats the build five times and lets call 1, 2 and so on
        // up to 5 fail.
        connection.factory.calls = 0;
        connection.factory.failOnCall = 0;
        std::string unread;
        ASSERT_TRUE(sendRequestMessage(request, &connection, unread));
        const int steps = connection.factory.calls;
        for (int failing = 1; failing <= steps; ++failing) {
            // The count has to restart for each run, because failOnCall is meant as a position
            // within this one build.
            connection.factory.calls = 0;
            connection.factory.failOnCall = failing;
            std::string failure;
            EXPECT_EQ(sendRequestMessage(request, &connection, failure), nullptr) << "step " << failing;
            EXPECT_NE(failure.find("injected failure"), std::string::npos) << failure;
            // Objects made before the failing step must have been freed by now. The message of the
            // successful first build was a temporary and is gone too, so the expected number is
            // zero.
            EXPECT_EQ(fake::g_liveTransportObjects, 0) << "step " << failing;
        }
    }
    // addRef returns the new count: one for the Ref in this test and one just taken. A larger
    // number would mean that a failed build kept a reference; the release below takes back the
    // extra one.
    EXPECT_EQ(tree->addRef(), 2) << "the encoding holds no reference on the request afterwards";
    tree->release();
}

class PartyLiaisonBlock : public ::testing::Test
{
protected:
    // Tests elsewhere in this document expect "firm.test" in their blocks, so a firm set by one
    // test must not remain for the next.
    void TearDown() override { PartyLiaison::setFirmPartyId(PartyLiaison::kDefaultFirmPartyId); }
};

TEST_F(PartyLiaisonBlock, TheBlockNamesFirmApplicationAndTheOptionalValue)
{
    const PartyLiaison liaison(kPartyApplicationName);
    // Null and empty both mean that there is no value: the sixth element is left out together with
    // its comma.
    EXPECT_EQ(liaison.buildParties(nullptr), "[firm.test,C,13,Korvane,4]");
    EXPECT_EQ(liaison.buildParties(""), "[firm.test,C,13,Korvane,4]");
    EXPECT_EQ(liaison.buildParties("x"), "[firm.test,C,13,Korvane,4,x]");
    EXPECT_EQ(liaison.buildParties("x"), "[firm.test,C,13,Korvane,4,x]") << "a second block is the same";
    EXPECT_EQ(liaison.buildParties("a,b"), "") << "a value that would add an element is refused";
}

TEST_F(PartyLiaisonBlock, TheFirmIdentifierIsASettingThatRefusesStructuralCharacters)
{
    EXPECT_TRUE(PartyLiaison::setFirmPartyId("broker.example"));
    // A refused identifier leaves the previous one in force, as the getter shows after three
    // refusals.
    EXPECT_FALSE(PartyLiaison::setFirmPartyId("a,b"));
    EXPECT_FALSE(PartyLiaison::setFirmPartyId(""));
    EXPECT_FALSE(PartyLiaison::setFirmPartyId(nullptr));
    EXPECT_EQ(PartyLiaison::getFirmPartyId(), "broker.example");
    // The firm is shared by all PartyLiaison objects, while the application name belongs to the
    // object.
    EXPECT_EQ(PartyLiaison("App").buildParties("v"), "[broker.example,C,13,App,4,v]");
}

TEST_F(PartyLiaisonBlock, EveryBlockAfterASetNamesTheNewFirmOnEveryThread)
{
    // A second thread that made blocks before each set, and makes one after it.
    std::mutex lock;
    std::condition_variable changed;
    // The round that the main thread wants a block for, or -1 to stop the other thread. It and
    // answered are read and written under the lock.
    int asked = 0;
    int answered = 0;
    std::string otherBlock;
    std::thread other([&] {
        const PartyLiaison liaison(kPartyApplicationName);
        // Written without the lock, which works because the main thread reads otherBlock only
        // after a round has been answered, and that happens later and under the lock.
        otherBlock = liaison.buildParties(nullptr);
        for (int round = 1;; ++round) {
            std::unique_lock guard(lock);
            // The condition is tested before sleeping and after each wake-up, so neither a
            // notification sent too early nor a spurious one upsets the rounds.
            changed.wait(guard, [&] { return asked < 0 || asked >= round; });
            if (asked < 0)
                return;
            otherBlock = liaison.buildParties(nullptr);
            answered = round;
            changed.notify_all();
        }
    });
    const PartyLiaison liaison(kPartyApplicationName);
    EXPECT_EQ(liaison.buildParties(nullptr), "[firm.test,C,13,Korvane,4]");
    // Each name differs in length from the one before, longer or shorter, and the second returns
    // to the starting firm, so leftovers of an earlier block would show.
    const char *firms[] = {"broker.example", "firm.test", "a.much.longer.firm.identifier.example", "x"};
    for (int round = 1; const char *firm : firms) {
        EXPECT_TRUE(PartyLiaison::setFirmPartyId(firm)); // not ASSERT: the other thread must still be joined
        const std::string expected = std::string("[") + firm + ",C,13,Korvane,4]";
        EXPECT_EQ(liaison.buildParties(nullptr), expected) << "this thread";
        std::unique_lock guard(lock);
        // The firm is set before the round is announced. In round 1 the other thread sees asked
        // become 1, builds its block with "broker.example" and sets answered to 1; only then is
        // the block compared.
        asked = round;
        changed.notify_all();
        // Waiting gives up the lock so that the other thread can take it, and holds it again on
        // return, which protects the read of otherBlock.
        changed.wait(guard, [&] { return answered == round; });
        EXPECT_EQ(otherBlock, expected) << "the other thread";
        ++round;
    }
    {
        const std::lock_guard guard(lock);
        // Ends the other thread's loop. It must be joined before this function returns, as it uses
        // the locals by reference and destroying a joinable std::thread ends the process.
        asked = -1;
    }
    changed.notify_all();
    other.join();
}

TEST(PartyValues, OnlyValuesWithoutStructuralOrControlCharactersAreAccepted)
{
    // The last value is UTF-8 text whose bytes are above 0x7f. Where char is signed these are
    // negative, so a plain "less than a space" test would wrongly refuse them.
    for (const char *accepted : {"x", "desk-7", "a.b@c", "\xc3\xa9t\xc3\xa9"})
        EXPECT_TRUE(PartyLiaison::isAcceptedPartyValue(accepted)) << accepted;
    for (const char *refused : {"", "a,b", "a]", "[a", "a b", "a\tb", "a\rb", "\x01", "\x7f"})
        EXPECT_FALSE(PartyLiaison::isAcceptedPartyValue(refused)) << refused;
    // Null and empty are not accepted values, although buildParties takes both to mean that no
    // value was given.
    EXPECT_FALSE(PartyLiaison::isAcceptedPartyValue(nullptr));
}

} // namespace
} // namespace ztg
