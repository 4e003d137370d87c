// What a decoded frame costs in memory: every heap block the decoder makes is counted
// (with what the allocator spends beside it), for frames of 15 MiB of the shapes that cost
// the most per byte. A frame is either decoded within its bound or refused with the
// reason; its memory is given back once the message goes.
#include "FrameSamples.h"
#include "HeapLiveBytes.h"

#include "transport/BlockCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace ztg::transport {
namespace {

using namespace testing;

constexpr size_t kFrameBytes = 15u * 1024u * 1024u;

/// A message whose one list holds as many copies of row as fit in kFrameBytes.
std::string rowsFrame(const std::function<void(FieldGroup &)> &row)
{
    FieldGroup one;
    row(one);
    std::string rowBytes;
    encodeFrame(FrameKind::Message, one, rowBytes);
    const size_t perRow = rowBytes.size() - kFrameHeaderBytes - 2;
    const size_t rows = (kFrameBytes - 16) / perRow;
    std::string group = varint(1) + text("L") + '\x05' + varint(rows);
    group.reserve(group.size() + rows * perRow);
    for (size_t i = 0; i < rows; ++i)
        group.append(rowBytes, kFrameHeaderBytes + 2, perRow);
    return message(group);
}

struct Shape
{
    const char *name;
    std::function<std::string()> frame;
    bool ordinary; // a message the server sends: it must be decoded, not refused
};

const Shape kShapes[] = {
    {"one long text", [] { return message(varint(1) + text("58") + '\x01' + text(std::string(kFrameBytes - 16, 'x'))); },
     true},
    {"rows of ten fields",
     [] {
         return rowsFrame([](FieldGroup &row) {
             fillTableRow(row);
             row.setString("35", "P");
             row.setInt("54", 1);
             row.setString("58", "");
         });
     },
     true},
    {"rows of two texts",
     [] {
         return rowsFrame([](FieldGroup &row) {
             row.setString("name", "QID");
             row.setString("value", "12");
         });
     },
     true},
    {"rows of one int", [] { return rowsFrame([](FieldGroup &row) { row.setInt("38", 1); }); }, false},
    {"empty rows", [] { return rowsFrame([](FieldGroup &) {}); }, false},
    {"rows of one empty list",
     [] { return rowsFrame([](FieldGroup &row) { row.setGroupList("L", std::make_unique<FieldGroupList>()); }); },
     false},
};

class FrameCodecMemoryTest : public ::testing::TestWithParam<Shape>
{
};

TEST_P(FrameCodecMemoryTest, AFrameDecodesWithinItsBoundOrIsRefusedAndItsMemoryIsGivenBack)
{
    const std::string bytes = GetParam().frame();
    ASSERT_LE(bytes.size(), kDefaultMaxFrameBytes);
    ASSERT_GT(bytes.size(), kFrameBytes - 64);
    const auto frameBytes = static_cast<long long>(bytes.size());
    const auto id = SessionId("S1");
    const long long before = g_liveBytes.load();
    long long decoded = 0;
    DecodeResult result;
    std::string error;
    {
        FrameKind kind;
        FieldGroup out;
        size_t consumed = 0;
        result = decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), kDefaultMaxFrameBytes, id,
                             kind, out, consumed, error);
        decoded = g_liveBytes.load() - before;
    }
    const long long after = g_liveBytes.load() - before;
    if (GetParam().ordinary) {
        ASSERT_EQ(result, DecodeResult::Frame) << error;
    }
    if (result == DecodeResult::Frame) {
        EXPECT_LE(decoded, kDecodedBytesPerFrameByte * frameBytes + static_cast<long long>(kDecodedBytesBase))
            << decoded / frameBytes << " bytes per frame byte";
    } else {
        EXPECT_EQ(error, "frame decodes to more than " + std::to_string(kDecodedBytesPerFrameByte) +
                             " bytes per frame byte");
    }
    std::printf("%s: %s, %.2f bytes per frame byte\n", GetParam().name, result == DecodeResult::Frame ? "decoded" : "refused",
                static_cast<double>(decoded) / static_cast<double>(frameBytes));
    EXPECT_LE(after, 4096) << "kept after the message went";
}

/// Decodes bytes, one whole message's frame, into out: the reason when it is no such
/// frame, else nothing. (An assertion here would count gtest's own heap blocks.)
std::string decodeWhole(const std::string &bytes, const SessionId &id, FieldGroup &out)
{
    FrameKind kind;
    size_t consumed = 0;
    std::string error;
    const DecodeResult result = decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                            kDefaultMaxFrameBytes, id, kind, out, consumed, error);
    return result == DecodeResult::Frame ? std::string() : "not a frame: " + error;
}

TEST(FrameCodecMemoryTest, ARequestOfTwentyFieldsAndTenGroupsHoldsAtMostTwiceItsFrame)
{
    FieldGroup request;
    for (int i = 0; i < 20; ++i)
        request.setString(std::to_string(9100 + i).c_str(), ("value-" + std::to_string(i * 7919)).c_str());
    auto params = std::make_unique<FieldGroupList>();
    for (int g = 0; g < 10; ++g) {
        FieldGroup &param = params->appendGroup();
        param.setString("9012", ("Param" + std::to_string(g)).c_str());
        param.setString("9013", ("value-" + std::to_string(g * 7919)).c_str());
    }
    request.setGroupList("9011", std::move(params));
    std::string bytes;
    encodeFrame(FrameKind::Message, request, bytes);
    const auto id = SessionId("S1");
    BlockCache::emptyThisThread(); // the message's block comes from the heap, counted
    const long long before = g_liveBytes.load();
    FieldGroup out;
    ASSERT_EQ(decodeWhole(bytes, id, out), "");
    // One block: twice the frame at most, and the allocator's word in front of it.
    EXPECT_LE(g_liveBytes.load() - before, static_cast<long long>(2 * bytes.size() + sizeof(size_t)));
    EXPECT_TRUE(out.sameContent(request));
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameCodecMemoryTest, ::testing::ValuesIn(kShapes), [](const auto &info) {
    std::string name = info.param.name;
    for (char &c : name)
        if (c == ' ')
            c = '_';
    return name;
});


/// How a host reaches a group of a decoded list to change it.
struct GroupReach
{
    const char *name;
    std::function<IFieldGroup *(IFieldGroupList &)> reach;
};

const GroupReach kGroupReaches[] = {
    {"get", [](IFieldGroupList &list) { return list.get(1); }},
    {"first", [](IFieldGroupList &list) { return list.first(); }},
    {"next", [](IFieldGroupList &list) {
         list.first();
         return list.next();
     }},
};

// A decoded list of plain groups goes without a walk of them; a group the host changes
// through the list still frees what it gained (a long text, a block of more fields).
TEST(FrameCodecMemoryTest, AGroupOfADecodedListChangedThroughTheListFreesWhatItGained)
{
    FieldGroup message;
    message.setString("35", "R");
    auto rows = std::make_unique<FieldGroupList>();
    for (const char *name : {"first", "second"})
        rows->appendGroup().setString("name", name);
    message.setGroupList("rows", std::move(rows));
    std::string bytes;
    encodeFrame(FrameKind::Message, message, bytes);
    const auto id = SessionId("S1");
    for (const GroupReach &way : kGroupReaches) {
        SCOPED_TRACE(way.name);
        BlockCache::emptyThisThread();
        const long long before = g_liveBytes.load();
        {
            FieldGroup out;
            ASSERT_EQ(decodeWhole(bytes, id, out), "");
            IFieldGroup *group = way.reach(*out.getGroupList("rows"));
            ASSERT_NE(group, nullptr);
            group->setString("long", "a text far too long to lie inside its field");
            for (int i = 0; i < 20; ++i)
                group->setInt(std::to_string(100 + i).c_str(), i);
            EXPECT_STREQ(group->getString("long"), "a text far too long to lie inside its field");
        }
        BlockCache::emptyThisThread();
        EXPECT_EQ(g_liveBytes.load(), before);
    }
}

// A list's groups whose fields all lie in the message's block go without a walk of them;
// a group with a tag too long to lie inside its field owns that tag's block, whether its
// fields are checked for repeats in a row (up to 64) or sorted (more).
TEST(FrameCodecMemoryTest, ListGroupsWithLongTagsGiveBackTheirTagsWhateverTheirSize)
{
    struct Case
    {
        int fields;
        size_t tagBytes;
    };
    const Case cases[] = {{3, 7}, {64, 7}, {65, 6}, {65, 7}, {65, 40}, {200, 7}};
    const auto id = SessionId("S1");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.fields) + " fields, a tag of " + std::to_string(c.tagBytes));
        FieldGroup message;
        message.setString("35", "R");
        auto rows = std::make_unique<FieldGroupList>();
        for (int g = 0; g < 2; ++g) {
            FieldGroup &row = rows->appendGroup();
            row.setInt(std::string(c.tagBytes, static_cast<char>('a' + g)).c_str(), g);
            for (int i = 1; i < c.fields; ++i)
                row.setInt(std::to_string(i).c_str(), i);
        }
        message.setGroupList("rows", std::move(rows));
        std::string bytes;
        encodeFrame(FrameKind::Message, message, bytes);
        BlockCache::emptyThisThread();
        const long long before = g_liveBytes.load();
        {
            FieldGroup out;
            ASSERT_EQ(decodeWhole(bytes, id, out), "");
            EXPECT_TRUE(out.sameContent(message));
        }
        BlockCache::emptyThisThread();
        EXPECT_EQ(g_liveBytes.load(), before);
    }
}

} // namespace
} // namespace ztg::transport
