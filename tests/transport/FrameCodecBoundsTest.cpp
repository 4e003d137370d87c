// The frame codec at its bounds: a frame of exactly the size limit is read and one byte
// more is refused; a tag given twice is caught in a small group and in one of more than
// 64 fields, wherever the second one stands, and long tags alike in the bytes the
// duplicate check looks at first are told apart by the rest.
#include "FrameSamples.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg::transport {
namespace {

using namespace testing;

DecodeResult decode(const std::string &bytes, std::string &error, uint32_t limit = kDefaultMaxFrameBytes)
{
    FrameKind kind;
    FieldGroup out;
    size_t consumed = 0;
    auto id = SessionId("S1");
    return decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), limit, id, kind, out,
                       consumed, error);
}

std::string tagOf(int index)
{
    std::string tag = "t";
    tag.append(std::to_string(index));
    return tag;
}

/// A group of count text fields tagged "t0", "t1", ...; the field at `repeat` (when not
/// negative) takes the tag of the field at `original` instead.
std::string groupOfTexts(int count, int original = -1, int repeat = -1)
{
    std::string group = varint(static_cast<uint64_t>(count));
    for (int i = 0; i < count; ++i)
        group.append(text(tagOf(i == repeat ? original : i))).append(1, '\x01').append(text("v"));
    return group;
}

TEST(FrameCodecBounds, AFrameOfExactlyTheLimitIsReadAndOneByteMoreIsRefused)
{
    const std::string bytes = message(groupOfTexts(3));
    const uint32_t length = static_cast<uint32_t>(bytes.size() - kFrameHeaderBytes);
    std::string error;
    EXPECT_EQ(decode(bytes, error, length), DecodeResult::Frame) << error;
    EXPECT_EQ(decode(bytes, error, length - 1), DecodeResult::Malformed);
    EXPECT_EQ(error, "frame of " + std::to_string(length) + " bytes exceeds the limit of " + std::to_string(length - 1));
}

TEST(FrameCodecBounds, ATagGivenTwiceIsRefusedInGroupsOfEverySize)
{
    const struct
    {
        int count;
        int original;
        int repeat;
    } cases[] = {{2, 0, 1}, {64, 0, 63}, {64, 10, 40}, {65, 0, 64}, {65, 63, 64}, {200, 5, 199}, {200, 150, 151}};
    for (const auto &c : cases) {
        std::string error;
        EXPECT_EQ(decode(message(groupOfTexts(c.count, c.original, c.repeat)), error), DecodeResult::Malformed)
            << c.count << " fields, " << c.repeat << " repeats " << c.original;
        std::string expected = "tag '";
        expected.append(tagOf(c.original)).append("' appears twice in one group");
        EXPECT_EQ(error, expected);
    }
    for (int count : {64, 65, 200}) {
        std::string error;
        EXPECT_EQ(decode(message(groupOfTexts(count)), error), DecodeResult::Frame) << count << ": " << error;
    }
}

TEST(FrameCodecBounds, LongTagsAreToldApartByEveryByte)
{
    // Same size, first, middle and last bytes: only a full comparison tells them apart.
    const struct
    {
        const char *first;
        const char *second;
        DecodeResult result;
    } cases[] = {{"abcdefghijk", "abXdefghijk", DecodeResult::Frame},
                 {"abcdefghijk", "abcdefghijk", DecodeResult::Malformed},
                 {"abcdefg", "abcdefX", DecodeResult::Frame}};
    for (const auto &c : cases) {
        const std::string group = varint(2) + text(c.first) + '\x01' + text("v") + text(c.second) + '\x01' + text("w");
        std::string error;
        EXPECT_EQ(decode(message(group), error), c.result) << c.first << " / " << c.second << ": " << error;
    }
}

} // namespace
} // namespace ztg::transport
