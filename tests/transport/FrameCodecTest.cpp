// The frame codec: exact round trips, and defensive decoding of malformed frames.
#include "FrameSamples.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>


namespace ztg::transport {
namespace {

using namespace testing;

// Ties the tests to one session id, "S1", and drops the frame kind, which they don't check. out,
// error and consumed belong to the caller, so a test can walk from one frame to the next or hand
// in a group already in use.
DecodeResult decode(const std::string &bytes, FieldGroup &out, std::string &error, size_t &consumed,
                    uint32_t limit = kDefaultMaxFrameBytes)
{
    FrameKind kind;
    // The id goes when this helper returns, while tests read "S1" from the group afterwards: the
    // decoded message has to keep it without this variable.
    auto id = SessionId("S1");
    return decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), limit, id, kind, out,
                       consumed, error);
}

TEST(FrameCodecTest, RoundTripKeepsKindsOrderAndAbsentVersusEmpty)
{
    const FieldGroup message = sampleMessage();
    std::string bytes;
    encodeFrame(FrameKind::Message, message, bytes);
    // encodeFrame appends, so the buffer now holds two frames back to back, and the first decode
    // must stop at the end of its own.
    encodeFrame(FrameKind::Control, FieldGroup(), bytes); // a second frame behind it

    FieldGroup decoded;
    std::string error;
    size_t consumed = 0;
    ASSERT_EQ(decode(bytes, decoded, error, consumed), DecodeResult::Frame) << error;
    EXPECT_TRUE(decoded.sameContent(message));
    EXPECT_STREQ(decoded.getString(IFixDefs::FLDTAG_TEXT), "");
    EXPECT_EQ(decoded.getString("absent"), nullptr);
    EXPECT_EQ(decoded.getFieldKind("int64"), FieldKind::Int64);
    EXPECT_STREQ(decoded.getSessionID(), "S1");
    // The middle group of the list is asked, since the session id has to reach embedded groups as
    // well as the message itself.
    EXPECT_STREQ(decoded.getGroupList(IFixDefs::FLDTAG_EMBMSG)->get(1)->getSessionID(), "S1");

    FieldGroup second;
    // consumed is where the first frame ended. substr makes its copy before decode writes the new
    // value into the same variable.
    ASSERT_EQ(decode(bytes.substr(consumed), second, error, consumed), DecodeResult::Frame);
    EXPECT_EQ(second.getFieldCount(), 0);
}

TEST(FrameCodecTest, FramesOfEverySizeRoundTripBehindBytesAlreadyThere)
{
    // The encoder grows its output as it goes: frames around and far past its first room,
    // with texts on either side of the inline size, written behind other bytes.
    for (const size_t textBytes : {0, 15, 16, 300, 600, 5000}) {
        // The largest frame here, 200 texts of 5000 bytes, is about 1 MB and stays well below the
        // default limit of 16777216.
        for (const int fields : {1, 20, 200}) {
            SCOPED_TRACE(std::to_string(fields) + " fields of " + std::to_string(textBytes) + " bytes");
            FieldGroup message;
            // Neighbouring fields are filled with different letters, so texts put under the wrong
            // tag would fail the comparison below.
            for (int i = 0; i < fields; ++i)
                message.setString(std::to_string(i).c_str(), std::string(textBytes, char('a' + i % 26)).c_str());
            message.setDouble("d", 0.5);
            std::string bytes = "kept";
            encodeFrame(FrameKind::Message, message, bytes);
            ASSERT_EQ(bytes.substr(0, 4), "kept");
            FieldGroup decoded;
            std::string error;
            size_t consumed = 0;
            ASSERT_EQ(decode(bytes.substr(4), decoded, error, consumed), DecodeResult::Frame) << error;
            // The bytes in front are cut off before decoding, so consumed counts the frame alone.
            EXPECT_EQ(consumed, bytes.size() - 4);
            EXPECT_TRUE(decoded.sameContent(message));
        }
    }
}

TEST(FrameCodecTest, ABufferKeptFromFrameToFrameGetsTheBytesAFreshOneDoes)
{
    // The encoder writes into the room a kept buffer already has: frames larger and
    // smaller than the last, behind bytes already there or not.
    std::string kept;
    // The sizes go up and down on purpose: the frame with a text of 20 bytes is written where one
    // of 40000 lay, so a stale byte or a length left from the larger frame would show.
    for (const size_t textBytes : {3000, 10, 0, 40000, 20, 600}) {
        for (const bool behind : {false, true}) {
            SCOPED_TRACE(std::to_string(textBytes) + (behind ? " behind bytes" : ""));
            FieldGroup message = sampleMessage();
            message.setString("text", std::string(textBytes, 'k').c_str());
            std::string fresh;
            encodeFrame(FrameKind::Message, message, fresh);
            kept.assign(behind ? 7 : 0, 'b'); // keeps its room
            encodeFrame(FrameKind::Message, message, kept);
            EXPECT_EQ(kept.substr(0, behind ? 7 : 0), std::string(behind ? 7 : 0, 'b'));
            // Compared byte for byte with the fresh encoding, which is stricter than decoding both
            // and comparing their content.
            EXPECT_EQ(kept.substr(behind ? 7 : 0), fresh);
        }
    }
}

/// A small message whose decoded parts take more than twice its frame's bytes at the
/// place the shape says, or fit within them.
struct BlockShape
{
    const char *name;
    std::function<void(FieldGroup &)> fill;
};

// Adds a list of groups under tag and returns its first group for the caller to fill; the others
// stay empty. With groups = 3 the loop appends two more, and one group is made even for 0 or 1.
// The reference is taken before the later appends, so appendGroup has to leave earlier groups in
// place.
FieldGroup &groupIn(FieldGroup &message, const char *tag, int groups)
{
    auto list = std::make_unique<FieldGroupList>();
    FieldGroup &first = list->appendGroup();
    for (int i = 1; i < groups; ++i)
        list->appendGroup();
    message.setGroupList(tag, std::move(list)); // moved whole: its groups stay where they are
    return first;
}

// Small frames whose parts grow differently when decoded. An empty group, for one, is a single
// byte in the frame, its field count of zero, but a whole group in memory. Lists that the test
// should also copy out of the message must carry the tag "L", which it looks for.
const BlockShape kBlockShapes[] = {
    {"fits", [](FieldGroup &m) { m.setString("35", "U1"); m.setString("58", std::string(40, 't').c_str()); }},
    {"ints past the block", [](FieldGroup &m) { for (int i = 0; i < 30; ++i) m.setInt(std::to_string(i).c_str(), i); }},
    {"empty groups past the block", [](FieldGroup &m) { m.setString("35", "U1"); groupIn(m, "L", 40); }},
    {"a long text once the block is full",
     [](FieldGroup &m) {
         // The ints go first to use up the block's room, so the text of 20 bytes, too long for the
         // inline size, has to find its place afterwards.
         for (int i = 0; i < 12; ++i)
             m.setInt(std::to_string(i).c_str(), i);
         m.setString("58", std::string(20, 'x').c_str());
     }},
    {"groups whose fields and long texts run past the block",
     [](FieldGroup &m) {
         auto list = std::make_unique<FieldGroupList>();
         for (int i = 0; i < 20; ++i) {
             FieldGroup &row = list->appendGroup();
             // Each row gets its own letter, 'a' to 't', so a text handed to the wrong row is
             // noticed.
             row.setString("a", std::string(40, static_cast<char>('a' + i)).c_str());
             row.setString("b", "1");
         }
         m.setGroupList("L", std::move(list));
     }},
    {"groups of ints inside a nested list",
     [](FieldGroup &m) {
         FieldGroup &first = groupIn(m, "L", 3);
         // The first of the three groups gets ten lists, "M0" to "M9", each with one group holding
         // an int and one empty group.
         for (int i = 0; i < 10; ++i)
             groupIn(first, ("M" + std::to_string(i)).c_str(), 2).setInt("n", i);
         // A long text back on the top level, read after the nested lists, checks that the decoder
         // returns to the outer group with its place intact.
         m.setString("after", std::string(30, 'y').c_str());
     }},
};

TEST(FrameCodecTest, MessagesWithinOrPastTwiceTheirFrameRoundTripOnEveryLevel)
{
    for (const BlockShape &shape : kBlockShapes) {
        SCOPED_TRACE(shape.name);
        FieldGroup message;
        shape.fill(message);
        auto bytes = std::make_unique<std::string>();
        encodeFrame(FrameKind::Message, message, *bytes);
        FieldGroup decoded;
        std::string error;
        size_t consumed = 0;
        ASSERT_EQ(decode(*bytes, decoded, error, consumed), DecodeResult::Frame) << error;
        EXPECT_EQ(consumed, bytes->size());
        // A message that outgrows its block is still a plain success, so no reason may be left
        // behind.
        EXPECT_EQ(error, "");
        bytes.reset(); // nothing decoded may point into the frame
        EXPECT_TRUE(decoded.sameContent(message));
        // Shapes without a list "L" end here; the others also check the last group, the likeliest
        // to lie past the block.
        if (const IFieldGroupList *list = decoded.getGroupList("L")) {
            EXPECT_STREQ(list->get(list->size() - 1)->getSessionID(), "S1");
            // The copy is made while the message still lives. It must own its fields, nested lists
            // and session id, as the next line drops what it was copied from.
            FieldGroup kept(*asFieldGroup(list->get(0)));
            decoded = FieldGroup(); // the message's block goes
            EXPECT_STREQ(kept.getSessionID(), "S1");
            // Compared with the message that was encoded, because the decoded one is gone by now.
            EXPECT_TRUE(kept.sameContent(*asFieldGroup(message.getGroupList("L")->get(0))));
        }
    }
}

TEST(FrameCodecTest, AFaultPastTwiceTheFrameGivesItsReason)
{
    // Ints take more than twice their bytes, so the fault lies past the first block's room.
    std::string ints;
    // Each int takes 5 or 6 bytes: a size byte, a tag such as "i3" or "i12", the kind and a
    // one-byte value, since 2 * 29 = 58 still fits in seven bits. All thirty take 170 bytes.
    for (int i = 0; i < 30; ++i)
        ints += text("i" + std::to_string(i)) + '\x02' + varint(2 * i);
    // Each fault is the 31st field and is counted as such, so the field count is right and only
    // the fault itself can be the reason. The second one ends at its kind byte, which must be
    // refused before a value is looked for.
    for (const auto &[fault, reason] : {std::pair<std::string, std::string>{text("i3") + '\x02' + varint(0), "appears twice"},
                                        {text("k") + '\x09', "unknown field kind 9"},
                                        {text("t") + '\x01' + text(std::string("a\0b", 3)), "NUL byte inside text"}}) {
        FieldGroup decoded;
        std::string error;
        size_t consumed = 0;
        EXPECT_EQ(decode(message(varint(31) + ints + fault), decoded, error, consumed), DecodeResult::Malformed) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

// A frame that has not fully arrived is not a fault, wherever it is cut, even inside the length or
// a text. A text counts as truncated only when it runs past a body that is complete, as in
// malformedFrames.
TEST(FrameCodecTest, EveryPrefixOfAFrameAsksForMore)
{
    std::string bytes;
    encodeFrame(FrameKind::Message, sampleMessage(), bytes);
    for (size_t size = 0; size < bytes.size(); ++size) {
        FieldGroup decoded;
        std::string error;
        size_t consumed = 0;
        ASSERT_EQ(decode(bytes.substr(0, size), decoded, error, consumed), DecodeResult::NeedMore) << size;
    }
}

// Runs with the default limit, which the "oversized" case names in its reason. Reasons are
// searched for within the error, so the words around them may change.
TEST(FrameCodecTest, MalformedFramesAreRefusedWithTheirReason)
{
    for (const Malformed &c : malformedFrames()) {
        FieldGroup decoded;
        std::string error;
        size_t consumed = 0;
        EXPECT_EQ(decode(c.bytes, decoded, error, consumed), DecodeResult::Malformed) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// The accepting side of the bound; malformedFrames holds the refused side, one level deeper.
TEST(FrameCodecTest, NestingUpToTheLimitIsAccepted)
{
    FieldGroup decoded;
    std::string error;
    size_t consumed = 0;
    EXPECT_EQ(decode(message(nested(kMaxNestingDepth)), decoded, error, consumed), DecodeResult::Frame) << error;
}

TEST(FrameCodecTest, FrameSizeLimitIsASetting)
{
    std::string bytes;
    encodeFrame(FrameKind::Message, sampleMessage(), bytes);
    FieldGroup decoded;
    std::string error;
    size_t consumed = 0;
    // The sample's two doubles alone fill 16 bytes, so its body is certainly over this limit. The
    // whole frame is there, yet it must be refused for its size.
    EXPECT_EQ(decode(bytes, decoded, error, consumed, 16), DecodeResult::Malformed);
    EXPECT_NE(error.find("exceeds the limit of 16"), std::string::npos) << error;
}

TEST(FrameCodecTest, AGroupAlreadyInUseHoldsOnlyTheDecodedMessage)
{
    std::string bytes;
    encodeFrame(FrameKind::Message, sampleMessage(), bytes);
    // Three states a group can be in before decoding: holding a field, emptied but still with
    // storage, and carrying another session id. None may show through afterwards.
    const std::function<void(FieldGroup &)> uses[] = {
        [](FieldGroup &g) { g.setString("left", "over"); },
        [](FieldGroup &g) { // no fields left, but the block they lay in
            g.setGroupList("gone", std::make_unique<FieldGroupList>());
            g.setGroupList("gone", static_cast<const IFieldGroupList *>(nullptr));
        },
        [](FieldGroup &g) { g.setSessionId(SessionId("other")); },
    };
    for (const auto &use : uses) {
        FieldGroup decoded;
        use(decoded);
        std::string error;
        size_t consumed = 0;
        ASSERT_EQ(decode(bytes, decoded, error, consumed), DecodeResult::Frame) << error;
        EXPECT_TRUE(decoded.sameContent(sampleMessage()));
        EXPECT_STREQ(decoded.getSessionID(), "S1");
        ASSERT_EQ(decode(bytes, decoded, error, consumed), DecodeResult::Frame) << error; // and once more
        EXPECT_TRUE(decoded.sameContent(sampleMessage()));
    }
}

TEST(FrameCodecTest, ADecodedMessageOutlivesItsFrameBytes)
{
    auto bytes = std::make_unique<std::string>();
    encodeFrame(FrameKind::Message, sampleMessage(), *bytes);
    FieldGroup decoded;
    std::string error;
    size_t consumed = 0;
    ASSERT_EQ(decode(*bytes, decoded, error, consumed), DecodeResult::Frame) << error;
    bytes.reset(); // freed, so reading a text still in it would be caught
    EXPECT_TRUE(decoded.sameContent(sampleMessage()));
    EXPECT_STREQ(decoded.getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    // Reaches two lists down, into the last child, since texts at that depth must be as
    // independent of the frame as those on top.
    const IFieldGroup *child = decoded.getGroupList(IFixDefs::FLDTAG_EMBMSG)->get(2);
    EXPECT_STREQ(child->getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM)->get(0)->getString(IFixDefs::FLDTAG_ZELQPARAMNAME), "QID");
}

} // namespace
} // namespace ztg::transport
