/*
 * Makes test input in two ways: by filling groups for the encoder, and by joining bytes by hand,
 * which also gives frames no encoder should write. By hand, a group is a field count followed by
 * fields, each a tag, a kind byte and a value; message puts version and kind before it, and frame
 * puts the length before those. The functions share no state and build their result anew on each
 * call, so a test may change what it gets.
 */
#pragma once
// Frames the transport tests share: a message with every kind of field, nested lists and
// embedded messages, and a table of malformed frames with the reason each must give.
#include "transport/FrameCodec.h"
#include "transport/IFixDefs.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ztg::transport::testing {

inline FieldGroup sampleMessage()
{
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    message.setString(IFixDefs::FLDTAG_TEXT, "");               // empty, not absent
    // The literal is split before the "e" because a hex escape takes every hex digit that follows,
    // and "\x9fe" would not fit in a char.
    message.setString("utf8", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac");
    message.setInt("int", std::numeric_limits<int>::min());
    message.setInt64("int64", std::numeric_limits<int64_t>::max());
    message.setDouble("double", -0.0);
    // NaN is not equal to itself under ==, so a round trip of this message passes only if
    // sameContent compares doubles in another way.
    message.setDouble("nan", std::nan(""));
    auto embedded = std::make_unique<FieldGroupList>();
    for (int i = 0; i < 3; ++i) {
        FieldGroup &child = embedded->appendGroup();
        child.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
        // Only the last of the three children is marked as the end.
        child.setInt(IFixDefs::FLDTAG_ZELQCONTINUOUSFLAG, i == 2 ? IFixDefs::ZELQCONTINUOUS_END : IFixDefs::ZELQCONTINUOUS_PACKET);
        auto params = std::make_unique<FieldGroupList>();
        params->appendGroup().setString(IFixDefs::FLDTAG_ZELQPARAMNAME, "QID");
        child.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, std::move(params));
    }
    message.setGroupList(IFixDefs::FLDTAG_EMBMSG, std::move(embedded));
    // A list without groups is still a field, and must not come back as an absent one.
    message.setGroupList("empty list", std::make_unique<FieldGroupList>());
    return message;
}

/// One row of a large table: short texts and numbers under short tags.
inline void fillTableRow(FieldGroup &row)
{
    // Seven fields. The memory test adds three to make its rows of ten, so a field more or less
    // here changes that shape.
    row.setString("55", "EUR/USD");
    row.setString("1", "00123456");
    row.setInt("38", 10000);
    row.setDouble("44", 1.08345);
    row.setDouble("99", 1.08301);
    // Too large for 32 bits, so it needs the 64-bit kind.
    row.setInt64("60", 1767225600123);
    row.setString("15", "USD");
}

// Writes seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes
// ac 02, and 0 is a single zero byte. The largest 64-bit value takes ten bytes, which makes eleven
// an overlong number.
inline std::string varint(uint64_t v)
{
    std::string out;
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
    return out;
}

// The size is in bytes and counts NULs, so text("35") is 02 33 35.
inline std::string text(const std::string &t) { return varint(t.size()) + t; }

/// A frame around body (version and kind first).
inline std::string frame(const std::string &body)
{
    // The length goes lowest byte first and leaves out its own four bytes: a body of 300 bytes
    // starts with 2c 01 00 00.
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>(body.size() >> (8 * i));
    return out + body;
}

inline std::string message(const std::string &group) { return frame(std::string("\x01\x01", 2) + group); }

// Built from the inside out: each turn wraps the group in a list "L" of one group, adding five
// bytes. Depth 0 is a group without fields, and depth 1 is 01 01 4c 05 01 00.
inline std::string nested(int depth)
{
    std::string group = varint(0);
    for (int i = 0; i < depth; ++i)
        group = varint(1) + text("L") + '\x05' + varint(1) + group;
    return group;
}

struct Malformed
{
    const char *name;
    std::string bytes;
    // A part of the error text, not the whole of it.
    const char *reason;
};

inline std::vector<Malformed> malformedFrames()
{
    // Stops after the kind byte, so a case using it must supply the text's size and bytes.
    const std::string oneText = varint(1) + text("35") + '\x01';
    // "oversized" is a bare length of 16777217, one over the limit, and must be refused without
    // waiting for a body. The 300000 empty groups take a byte each, so their count fits the frame
    // and only the memory bound stops them. Strings holding a NUL are given their size, as a
    // literal would otherwise end there, and "12\0" stands apart from "45" because "\045" would be
    // read as one octal escape.
    return {
        {"oversized", std::string("\x01\x00\x00\x01", 4), "exceeds the limit of 16777216"},
        {"header only", frame("\x01"), "too short"},
        {"other version", frame(std::string("\x02\x01", 2) + varint(0)), "unsupported frame version 2"},
        {"unknown frame kind", frame(std::string("\x01\x07", 2) + varint(0)), "unknown frame kind 7"},
        {"unknown field kind", message(varint(1) + text("35") + '\x09' + varint(0)), "unknown field kind 9"},
        {"truncated text", message(oneText + varint(50) + "ab"), "truncated text"},
        {"text past the frame", message(varint(1) + text("35") + '\x01' + varint(9) + "abc"), "truncated text"},
        {"truncated double", message(varint(1) + text("d") + '\x04' + "1234"), "truncated double"},
        {"empty tag", message(varint(1) + text("") + '\x01' + text("x")), "empty tag"},
        {"duplicate tag", message(varint(2) + text("35") + '\x01' + text("a") + text("35") + '\x01' + text("b")),
         "appears twice"},
        {"NUL in text", message(varint(1) + text("35") + '\x01' + text(std::string("a\0b", 3))), "NUL byte"},
        {"NUL in a tag with bytes behind it", message(varint(1) + text(std::string("3\0", 2)) + '\x01' + text("x")),
         "NUL byte inside tag"},
        {"NUL ending a seven-byte text with bytes behind it",
         message(varint(2) + text("a") + '\x01' + text(std::string("abcdef\0", 7)) + text("b") + '\x01' + text("12345678")),
         "NUL byte inside text"},
        {"NUL as a whole one-byte text", message(varint(1) + text("a") + '\x01' + text(std::string(1, '\0'))),
         "NUL byte inside text"},
        {"NUL in the middle of a five-byte tag", message(varint(1) + text(std::string("12\0" "45", 5)) + '\x01' + text("x")),
         "NUL byte inside tag"},
        {"NUL opening a three-byte text", message(varint(1) + text("a") + '\x01' + text(std::string("\0" "bc", 3))),
         "NUL byte inside text"},
        {"int out of range", message(varint(1) + text("i") + '\x02' + varint(uint64_t(1) << 33)), "out of range"},
        {"overlong number", message(varint(1) + text("i") + '\x03' + std::string(11, '\xff')), "overlong number"},
        {"field count beyond the frame", message(varint(1000000)), "exceeds the frame"},
        {"group count beyond the frame", message(varint(1) + text("L") + '\x05' + varint(1000000)), "exceeds the frame"},
        {"nested too deep", message(nested(kMaxNestingDepth + 1)), "nested deeper than 16"},
        {"many empty groups", message(varint(1) + text("L") + '\x05' + varint(300000) + std::string(300000, '\0')),
         "bytes per frame byte"},
        {"bytes after the message", message(varint(0) + "zz"), "2 bytes left"},
    };
}

} // namespace ztg::transport::testing
