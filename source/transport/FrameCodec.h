#pragma once
// The wire form of a field group on a byte stream: one frame per message.
//
//   frame   := length:u32le  version:u8  kind:u8  group      (length counts from version)
//   group   := fieldCount:varint  field*
//   field   := tagLength:varint  tag  valueKind:u8  value
//   value   := text:    length:varint bytes
//            | int:     zigzag varint (32-bit range)
//            | int64:   zigzag varint
//            | double:  8 bytes, IEEE 754, little endian
//            | list:    groupCount:varint group*
//
// valueKind numbers are FieldKind's. Decoding is defensive: a frame above the size limit,
// another version or kind, a truncated or overlong part, an unknown value kind, a tag
// given twice in one group, a NUL byte inside a tag or text, lists nested deeper than
// kMaxNestingDepth, bytes left after the group, or a message that would take more heap
// than kDecodedBytesPerFrameByte per frame byte plus kDecodedBytesBase (long runs of empty
// or one-number groups) make the frame malformed, with a reason.
// Pure functions: any thread.
#include "transport/FieldGroup.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ztg::transport {

/// What a frame carries: the connection's own control messages, or an application message.
enum class FrameKind : uint8_t
{
    Control = 0,
    Message = 1
};

constexpr uint8_t kFrameVersion = 1;
constexpr size_t kFrameHeaderBytes = 4;
constexpr int kMaxNestingDepth = 16;
constexpr uint32_t kDefaultMaxFrameBytes = 16u * 1024u * 1024u;
/// A decoded message takes at most this much heap per byte of its frame, plus
/// kDecodedBytesBase; every block counts, with what the allocator spends beside it.
constexpr size_t kDecodedBytesPerFrameByte = 8;
constexpr size_t kDecodedBytesBase = 64 * 1024;

/// Appends one frame holding group to out.
void encodeFrame(FrameKind kind, const FieldGroup &group, std::string &out);

enum class DecodeResult
{
    Frame,     // a whole frame was decoded
    NeedMore,  // the bytes end inside a frame (or its header)
    Malformed  // the frame breaks the rules above; error says how
};

/// Decodes the frame at the start of [data, data + size). On Frame, consumed is the
/// frame's size and kind/group hold it (group gets sessionId on every level). On
/// Malformed, error holds the reason. maxFrameBytes limits length.
DecodeResult decodeFrame(const uint8_t *data, size_t size, uint32_t maxFrameBytes,
                         const SessionId &sessionId, FrameKind &kind,
                         FieldGroup &group, size_t &consumed, std::string &error);

} // namespace ztg::transport
