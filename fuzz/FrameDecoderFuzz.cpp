// libFuzzer target of the frame decoder: any byte stream is decoded frame after frame as
// a connection reads it; every frame that decodes must encode back to a frame that
// decodes to the same content, and reading it must not fault.
#include "transport/FrameCodec.h"

#include <cstdlib>

namespace {

using namespace ztg::transport;

void touch(IFieldGroup &group, int depth)
{
    for (int i = 0; i < group.getFieldCount(); ++i) {
        const char *tag = group.getFieldTag(i);
        group.getString(tag);
        group.getInt(tag);
        group.getInt64(tag);
        group.getDouble(tag);
        if (IFieldGroupList *list = group.getGroupList(tag))
            for (IFieldGroup *child = list->first(); child; child = list->next())
                touch(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A small limit, so that the fuzzer also meets the oversized case often.
    constexpr uint32_t kLimit = 1 << 16;
    const auto sessionId = SessionId("fuzz");
    size_t offset = 0;
    while (offset < size) {
        FrameKind kind;
        FieldGroup group;
        size_t consumed = 0;
        std::string error;
        const DecodeResult result =
            decodeFrame(data + offset, size - offset, kLimit, sessionId, kind, group, consumed, error);
        if (result != DecodeResult::Frame)
            break;
        touch(group, 0);
        std::string again;
        encodeFrame(kind, group, again);
        FieldGroup back;
        FrameKind backKind;
        size_t backConsumed = 0;
        if (decodeFrame(reinterpret_cast<const uint8_t *>(again.data()), again.size(), UINT32_MAX, sessionId,
                        backKind, back, backConsumed, error) != DecodeResult::Frame ||
            backKind != kind || backConsumed != again.size() || !back.sameContent(group))
            std::abort();
        offset += consumed;
    }
    return 0;
}
