#include "transport/FrameCodec.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace ztg::transport {
namespace {

// ---- writing ------------------------------------------------------------------------

void putVarint(std::string &out, uint64_t value)
{
    char bytes[10];
    size_t n = 0;
    while (value >= 0x80) {
        bytes[n++] = static_cast<char>(value | 0x80);
        value >>= 7;
    }
    bytes[n++] = static_cast<char>(value);
    out.append(bytes, n);
}

uint64_t zigzag(int64_t value)
{
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t unzigzag(uint64_t value)
{
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

void putText(std::string &out, std::string_view text)
{
    putVarint(out, text.size());
    out.append(text);
}

void putGroup(std::string &out, const FieldGroup &group);

void putValue(std::string &out, const FieldGroup::Value &value)
{
    out.push_back(static_cast<char>(value.index()));
    switch (static_cast<FieldKind>(value.index())) {
    case FieldKind::Text:
        putText(out, std::get<std::string>(value));
        break;
    case FieldKind::Int:
        putVarint(out, zigzag(std::get<int32_t>(value)));
        break;
    case FieldKind::Int64:
        putVarint(out, zigzag(std::get<int64_t>(value)));
        break;
    case FieldKind::Double: {
        uint64_t bits;
        const double d = std::get<double>(value);
        std::memcpy(&bits, &d, sizeof bits);
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>(bits >> (8 * i));
        out.append(bytes, 8);
        break;
    }
    case FieldKind::GroupList: {
        const auto &groups = std::get<std::unique_ptr<FieldGroupList>>(value)->groups();
        putVarint(out, groups.size());
        for (const FieldGroup &group : groups)
            putGroup(out, group);
        break;
    }
    case FieldKind::None:
        break;
    }
}

void putGroup(std::string &out, const FieldGroup &group)
{
    const auto &fields = group.fields();
    putVarint(out, fields.size());
    for (const FieldGroup::Field &field : fields) {
        putText(out, field.tag);
        putValue(out, field.value);
    }
}

// ---- reading ------------------------------------------------------------------------

class Reader
{
public:
    Reader(const uint8_t *data, size_t size, const std::shared_ptr<const std::string> &sessionId,
           std::string &error)
        : m_pos(data), m_end(data + size), m_sessionId(sessionId), m_error(error)
    {
    }

    bool group(FieldGroup &out, int depth)
    {
        uint64_t count;
        if (!varint(count, "field count"))
            return false;
        // Every field takes at least four bytes, so a larger count cannot be honest.
        if (count > remaining() / 4)
            return fail("field count " + std::to_string(count) + " exceeds the frame");
        out.setSessionId(m_sessionId);
        out.reserveFields(count);
        std::unordered_set<std::string_view> seen;
        const bool manyFields = count > 32;
        for (uint64_t i = 0; i < count; ++i) {
            std::string_view tag;
            if (!text(tag, "tag"))
                return false;
            if (tag.empty())
                return fail("empty tag");
            const bool duplicate =
                manyFields ? !seen.insert(tag).second : out.find(tag) != nullptr;
            if (duplicate)
                return fail("tag '" + std::string(tag) + "' appears twice in one group");
            FieldGroup::Field &field = out.appendField(tag, std::monostate{});
            if (!value(field.value, depth))
                return false;
        }
        return true;
    }

    bool atEnd() const { return m_pos == m_end; }
    size_t remaining() const { return static_cast<size_t>(m_end - m_pos); }

    bool fail(std::string reason)
    {
        m_error = std::move(reason);
        return false;
    }

private:
    bool varint(uint64_t &out, const char *what)
    {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos == m_end)
                return fail(std::string("truncated ") + what);
            const uint8_t byte = *m_pos++;
            if (shift == 63 && byte > 1)
                return fail(std::string("overlong number in ") + what);
            value |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) {
                out = value;
                return true;
            }
        }
        return fail(std::string("overlong number in ") + what);
    }

    bool text(std::string_view &out, const char *what)
    {
        uint64_t length;
        if (!varint(length, what))
            return false;
        if (length > remaining())
            return fail(std::string("truncated ") + what);
        out = std::string_view(reinterpret_cast<const char *>(m_pos), static_cast<size_t>(length));
        m_pos += length;
        if (out.find('\0') != std::string_view::npos)
            return fail(std::string("NUL byte inside ") + what);
        return true;
    }

    bool value(FieldGroup::Value &out, int depth)
    {
        if (m_pos == m_end)
            return fail("truncated field kind");
        const uint8_t kind = *m_pos++;
        switch (static_cast<FieldKind>(kind)) {
        case FieldKind::Text: {
            std::string_view t;
            if (!text(t, "text"))
                return false;
            out.emplace<std::string>(t);
            return true;
        }
        case FieldKind::Int: {
            uint64_t raw;
            if (!varint(raw, "int"))
                return false;
            const int64_t v = unzigzag(raw);
            if (v < INT32_MIN || v > INT32_MAX)
                return fail("int field out of range");
            out.emplace<int32_t>(static_cast<int32_t>(v));
            return true;
        }
        case FieldKind::Int64: {
            uint64_t raw;
            if (!varint(raw, "int64"))
                return false;
            out.emplace<int64_t>(unzigzag(raw));
            return true;
        }
        case FieldKind::Double: {
            if (remaining() < 8)
                return fail("truncated double");
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<uint64_t>(m_pos[i]) << (8 * i);
            m_pos += 8;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            out.emplace<double>(d);
            return true;
        }
        case FieldKind::GroupList:
            return list(out, depth);
        default:
            return fail("unknown field kind " + std::to_string(kind));
        }
    }

    bool list(FieldGroup::Value &out, int depth)
    {
        if (depth >= kMaxNestingDepth)
            return fail("groups nested deeper than " + std::to_string(kMaxNestingDepth));
        uint64_t count;
        if (!varint(count, "group count"))
            return false;
        if (count > remaining())
            return fail("group count " + std::to_string(count) + " exceeds the frame");
        auto groups = std::make_unique<FieldGroupList>();
        for (uint64_t i = 0; i < count; ++i)
            if (!group(groups->appendGroup(), depth + 1))
                return false;
        out = std::move(groups);
        return true;
    }

    const uint8_t *m_pos;
    const uint8_t *m_end;
    const std::shared_ptr<const std::string> &m_sessionId;
    std::string &m_error;
};

uint32_t readLength(const uint8_t *data)
{
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

} // namespace

void encodeFrame(FrameKind kind, const FieldGroup &group, std::string &out)
{
    const size_t start = out.size();
    out.append(kFrameHeaderBytes, '\0');
    out.push_back(static_cast<char>(kFrameVersion));
    out.push_back(static_cast<char>(kind));
    putGroup(out, group);
    const auto length = static_cast<uint32_t>(out.size() - start - kFrameHeaderBytes);
    for (size_t i = 0; i < kFrameHeaderBytes; ++i)
        out[start + i] = static_cast<char>(length >> (8 * i));
}

DecodeResult decodeFrame(const uint8_t *data, size_t size, uint32_t maxFrameBytes,
                         const std::shared_ptr<const std::string> &sessionId, FrameKind &kind,
                         FieldGroup &group, size_t &consumed, std::string &error)
{
    if (size < kFrameHeaderBytes)
        return DecodeResult::NeedMore;
    const uint32_t length = readLength(data);
    if (length > maxFrameBytes) {
        error = "frame of " + std::to_string(length) + " bytes exceeds the limit of " +
                std::to_string(maxFrameBytes);
        return DecodeResult::Malformed;
    }
    if (length < 2) {
        error = "frame too short for its header";
        return DecodeResult::Malformed;
    }
    if (size - kFrameHeaderBytes < length)
        return DecodeResult::NeedMore;
    const uint8_t *body = data + kFrameHeaderBytes;
    if (body[0] != kFrameVersion) {
        error = "unsupported frame version " + std::to_string(body[0]);
        return DecodeResult::Malformed;
    }
    if (body[1] != static_cast<uint8_t>(FrameKind::Control) &&
        body[1] != static_cast<uint8_t>(FrameKind::Message)) {
        error = "unknown frame kind " + std::to_string(body[1]);
        return DecodeResult::Malformed;
    }
    kind = static_cast<FrameKind>(body[1]);
    group = FieldGroup();
    Reader reader(body + 2, length - 2, sessionId, error);
    if (!reader.group(group, 0))
        return DecodeResult::Malformed;
    if (!reader.atEnd()) {
        error = std::to_string(reader.remaining()) + " bytes left after the message";
        return DecodeResult::Malformed;
    }
    consumed = kFrameHeaderBytes + length;
    return DecodeResult::Frame;
}

} // namespace ztg::transport
