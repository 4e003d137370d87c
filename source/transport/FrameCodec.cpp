#include "transport/FrameCodec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace ztg::transport {
namespace {

// ---- writing ------------------------------------------------------------------------
// Two passes: the exact size first, then the bytes through a plain pointer, so that the
// output grows once and no write checks its capacity.

size_t varintSize(uint64_t value)
{
    size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

uint64_t zigzag(int64_t value)
{
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t unzigzag(uint64_t value)
{
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

size_t groupSize(const FieldGroup &group);

size_t valueSize(const FieldGroup::Value &value)
{
    switch (value.kind()) {
    case FieldKind::Text: {
        const size_t n = value.as<FieldText>()->size();
        return varintSize(n) + n;
    }
    case FieldKind::Int:
        return varintSize(zigzag(*value.as<int32_t>()));
    case FieldKind::Int64:
        return varintSize(zigzag(*value.as<int64_t>()));
    case FieldKind::Double:
        return 8;
    case FieldKind::GroupList: {
        const auto &groups = value.list()->groups();
        size_t n = varintSize(groups.size());
        for (const FieldGroup &group : groups)
            n += groupSize(group);
        return n;
    }
    case FieldKind::None:
        break;
    }
    return 0;
}

size_t groupSize(const FieldGroup &group)
{
    size_t n = varintSize(group.fields().size());
    for (const FieldGroup::Field &field : group.fields())
        n += varintSize(field.tag.size()) + field.tag.size() + 1 + valueSize(field.value);
    return n;
}

class Writer
{
public:
    explicit Writer(char *at) : m_at(at) {}

    void byte(uint8_t b) { *m_at++ = static_cast<char>(b); }

    void varint(uint64_t value)
    {
        while (value >= 0x80) {
            *m_at++ = static_cast<char>(value | 0x80);
            value >>= 7;
        }
        *m_at++ = static_cast<char>(value);
    }

    /// A text or a tag; a short one is copied as its whole object (inside which it lies):
    /// one fixed move, not a call. The output has room behind the last one.
    template <class Text>
    void text(const Text &t)
    {
        const size_t n = t.size();
        varint(n);
        if (n <= Text::kInline)
            std::memcpy(m_at, t.c_str(), sizeof(Text));
        else
            std::memcpy(m_at, t.c_str(), n);
        m_at += n;
    }

    void group(const FieldGroup &g)
    {
        varint(g.fields().size());
        for (const FieldGroup::Field &field : g.fields()) {
            text(field.tag);
            value(field.value);
        }
    }

    void value(const FieldGroup::Value &v)
    {
        const FieldKind kind = v.kind();
        byte(static_cast<uint8_t>(kind));
        switch (kind) {
        case FieldKind::Text:
            text(*v.as<FieldText>());
            break;
        case FieldKind::Int:
            varint(zigzag(*v.as<int32_t>()));
            break;
        case FieldKind::Int64:
            varint(zigzag(*v.as<int64_t>()));
            break;
        case FieldKind::Double: {
            uint64_t bits;
            std::memcpy(&bits, v.as<double>(), sizeof bits);
            for (int i = 0; i < 8; ++i)
                byte(static_cast<uint8_t>(bits >> (8 * i)));
            break;
        }
        case FieldKind::GroupList: {
            const auto &groups = v.list()->groups();
            varint(groups.size());
            for (const FieldGroup &g : groups)
                group(g);
            break;
        }
        case FieldKind::None:
            break;
        }
    }

private:
    char *m_at;
};

// ---- reading ------------------------------------------------------------------------

/// The size of a decoded message's one block: the first block of every group's fields,
/// every list object and the first block of its groups, then the long texts. A plain
/// walk that checks only what keeps it inside the bytes; the decoder checks the rest,
/// and decodes without a block where this walk gives up.
class BlockSizer
{
public:
    BlockSizer(const uint8_t *data, size_t size) : m_pos(data), m_end(data + size) {}

    size_t blockBytes() const { return m_blocks; }
    size_t textBytes() const { return m_texts; }
    size_t messageFields() const { return m_messageFields; }

    bool group(int depth)
    {
        uint64_t count;
        if (!varint(count) || count > remaining())
            return false;
        if (depth == 0)
            m_messageFields = count;
        if (count > 0)
            m_blocks += FieldGroup::Fields::blockBytes(count);
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t tagLength;
            if (!varint(tagLength) || !skip(tagLength) || !skip(1) || !value(m_pos[-1], depth))
                return false;
        }
        return true;
    }

private:
    size_t remaining() const { return static_cast<size_t>(m_end - m_pos); }

    bool skip(uint64_t bytes)
    {
        if (bytes > remaining())
            return false;
        m_pos += bytes;
        return true;
    }

    bool varint(uint64_t &out)
    {
        if (m_pos != m_end && *m_pos < 0x80) [[likely]] {
            out = *m_pos++;
            return true;
        }
        out = 0;
        for (int shift = 0; shift < 64 && m_pos != m_end; shift += 7) {
            const uint8_t byte = *m_pos++;
            out |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }

    bool value(uint8_t kind, int depth)
    {
        uint64_t n;
        switch (static_cast<FieldKind>(kind)) {
        case FieldKind::Text:
            if (!varint(n) || !skip(n))
                return false;
            if (n > FieldText::kInline)
                m_texts += n + 1;
            return true;
        case FieldKind::Int:
        case FieldKind::Int64:
            return varint(n);
        case FieldKind::Double:
            return skip(8);
        case FieldKind::GroupList:
            if (depth >= kMaxNestingDepth || !varint(n) || n > remaining())
                return false;
            m_blocks += sizeof(FieldGroupList);
            if (n > 0)
                m_blocks += FieldGroupList::Groups::blockBytes(n);
            for (uint64_t i = 0; i < n; ++i)
                if (!group(depth + 1))
                    return false;
            return true;
        default:
            return false;
        }
    }

    const uint8_t *m_pos;
    const uint8_t *m_end;
    size_t m_blocks = 0;
    size_t m_texts = 0;
    size_t m_messageFields = 0;
};

/// A decoded message's block behind the message's own fields, handed out front to back:
/// first blocks and list objects, then texts.
/// Without a block (or past its end, which the sizer rules out) parts come from the heap.
class BlockParts
{
public:
    BlockParts() = default;
    BlockParts(char *block, size_t blockBytes, size_t textBytes)
        : m_at(block), m_textsAt(block + blockBytes), m_end(block + blockBytes + textBytes)
    {
    }

    void fields(FieldGroup &group, size_t count)
    {
        if (void *memory = take(FieldGroup::Fields::blockBytes(count)))
            group.adoptFields(memory, count);
        else
            group.reserveFields(count);
    }

    /// Whether the groups are in the block.
    bool groups(FieldGroupList &list, size_t count)
    {
        if (void *memory = take(FieldGroupList::Groups::blockBytes(count))) {
            list.adoptGroups(memory, count);
            return true;
        }
        list.reserve(count);
        return false;
    }

    FieldGroupList &list(FieldGroup::Value &value)
    {
        static_assert(sizeof(FieldGroupList) % alignof(FieldGroupList) == 0);
        if (void *memory = take(sizeof(FieldGroupList)))
            return value.lendList(memory);
        value.set(std::make_unique<FieldGroupList>());
        return *value.list();
    }

    /// Fills out, a field just appended, with t: a long text copied into the block and lent.
    void text(FieldGroup::Value &out, std::string_view t)
    {
        if (t.size() <= FieldText::kInline || t.size() >= static_cast<size_t>(m_end - m_textsAt)) {
            out.fillText(t);
            return;
        }
        char *copy = m_textsAt;
        std::memcpy(copy, t.data(), t.size());
        copy[t.size()] = '\0';
        m_textsAt += t.size() + 1;
        out.fillLentText(copy, t.size());
    }

private:
    void *take(size_t bytes)
    {
        if (bytes > static_cast<size_t>(m_textsAt - m_at))
            return nullptr;
        return std::exchange(m_at, m_at + bytes);
    }

    char *m_at = nullptr;      // the next first block
    char *m_textsAt = nullptr; // the next text; first blocks end here
    char *m_end = nullptr;
};

/// One of 64 bits for a tag, so that a group being decoded compares a tag with its fields
/// only when an earlier tag had the same bit. A long tag's bits come from its size and
/// its first, middle and last bytes.
uint64_t tagBit(const FieldTag &tag)
{
    uint64_t word = tag.word();
    if (tag.size() > FieldTag::kInline) {
        const std::string_view t = tag.view();
        const size_t n = t.size();
        word = static_cast<uint8_t>(t[n - 1]) | static_cast<uint64_t>(static_cast<uint8_t>(t[n / 2])) << 8 |
               static_cast<uint64_t>(static_cast<uint8_t>(t[0])) << 16 | static_cast<uint64_t>(n) << 24;
    }
    return uint64_t(1) << ((word * 0x9E3779B97F4A7C15ull) >> 58);
}

bool wordHasNul(uint64_t word) { return (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull; }

/// Whether bytes holds a zero byte, eight bytes at a time; the last word overlaps the
/// one before it, so a text of 8 bytes or more has no byte-by-byte tail, and a shorter
/// one (a tag, a code) is two overlapping loads in one word whose other bytes are not zero.
[[gnu::always_inline]] inline bool hasNul(const char *bytes, size_t size)
{
    constexpr uint64_t kFill = 0x0101010100000000ull;
    if (size < 8) {
        if (size >= 4)
            return wordHasNul(loadWord<uint32_t>(bytes) | uint64_t(loadWord<uint32_t>(bytes + size - 4)) << 32);
        if (size >= 2)
            return wordHasNul(loadWord<uint16_t>(bytes) | uint64_t(loadWord<uint16_t>(bytes + size - 2)) << 16 | kFill);
        return size == 1 && bytes[0] == '\0';
    }
    for (size_t i = 0; i + 8 < size; i += 8)
        if (wordHasNul(loadWord<uint64_t>(bytes + i)))
            return true;
    return wordHasNul(loadWord<uint64_t>(bytes + size - 8));
}

class Reader
{
public:
    Reader(const uint8_t *data, size_t size, const SessionId &sessionId,
           std::string &error)
        : m_pos(data), m_end(data + size), m_sessionId(sessionId), m_error(error),
          m_budget(kDecodedBytesPerFrameByte * size + kDecodedBytesBase)
    {
    }

    /// Gives message one block for all its parts, when the frame's size walk succeeds
    /// within the budget: the message's fields at its front, the other parts behind.
    void lendBlock(FieldGroup &message)
    {
        BlockSizer sizer(m_pos, remaining());
        if (!sizer.group(0) || sizer.messageFields() == 0)
            return;
        const size_t bytes = sizer.blockBytes() + sizer.textBytes();
        if (bytes > m_budget)
            return;
        const size_t own = FieldGroup::Fields::blockBytes(sizer.messageFields());
        char *rest = message.adoptMessageBlock(sizer.messageFields(), bytes - own);
        m_parts = BlockParts(rest, sizer.blockBytes() - own, sizer.textBytes());
        m_messageBlock = true;
    }

    /// inBlock: out lies in the message's block, which the message outlives; it borrows
    /// the message's session id then (SessionId::lendFrom), saving two atomic operations.
    bool group(FieldGroup &out, int depth, bool inBlock = false)
    {
        uint64_t count;
        if (!varint(count, "field count"))
            return false;
        // Every field takes at least four bytes, so a larger count cannot be honest.
        if (count > remaining() / 4)
            return fail("field count " + std::to_string(count) + " exceeds the frame");
        if (count > 0 && !spend(heapBlockCost(count * sizeof(FieldGroup::Field))))
            return false;
        if (inBlock)
            out.lendSessionId(m_sessionId);
        else
            out.setSessionId(m_sessionId);
        if (count > 0 && !(depth == 0 && m_messageBlock))
            m_parts.fields(out, count);
        // Small groups look a tag up in the group only when its bit repeats (tagBit);
        // large ones sort their tags afterwards, so that a hostile frame cannot make the
        // check quadratic. The sorted copy is counted while it lives.
        constexpr uint64_t kSmallGroup = 64;
        const bool small = count <= kSmallGroup;
        const size_t sortedCost = small ? 0 : heapBlockCost(count * sizeof(std::string_view));
        if (!spend(sortedCost))
            return false;
        std::vector<std::string_view> sorted;
        if (!small)
            sorted.reserve(count);
        uint64_t seen = 0; // tagBit of every tag so far
        for (uint64_t i = 0; i < count; ++i) {
            std::string_view tag;
            if (!text(tag, "tag"))
                return false;
            if (tag.empty())
                return fail("empty tag");
            if (!spendText(tag.size()))
                return false;
            FieldGroup::Field *field = nullptr;
            if (small) {
                FieldTag name(tag);
                const uint64_t bit = tagBit(name);
                if ((seen & bit) && out.find(name))
                    return duplicateTag(tag);
                seen |= bit;
                field = &out.appendField(std::move(name));
            } else {
                sorted.push_back(tag);
                field = &out.appendField(tag);
            }
            if (!value(field->value, depth))
                return false;
        }
        if (!small) {
            std::sort(sorted.begin(), sorted.end());
            if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end())
                return duplicateTag(*twice);
            m_budget += sortedCost;
        }
        return true;
    }

    bool atEnd() const { return m_pos == m_end; }
    size_t remaining() const { return static_cast<size_t>(m_end - m_pos); }

    /// What the heap spends on a block of size bytes: the size word in front of it,
    /// rounded up to 16 bytes, 32 at the least.
    static size_t heapBlockCost(size_t bytes) { return std::max<size_t>(32, (bytes + 8 + 15) & ~size_t(15)); }

    /// A text of size bytes: inside its field, or a heap block of its own.
    bool spendText(size_t size) { return size <= FieldText::kInline || spend(heapBlockCost(size + 1)); }

    [[gnu::noinline, gnu::cold]] bool duplicateTag(std::string_view tag)
    {
        return fail("tag '" + std::string(tag) + "' appears twice in one group");
    }

    /// Counts memory the decoded message will take, so that a small frame of many empty
    /// groups cannot make a huge message.
    bool spend(size_t bytes)
    {
        if (bytes > m_budget) [[unlikely]]
            return fail("frame decodes to more than " + std::to_string(kDecodedBytesPerFrameByte) +
                        " bytes per frame byte");
        m_budget -= bytes;
        return true;
    }

    [[gnu::noinline, gnu::cold]] bool fail(std::string reason)
    {
        m_error = std::move(reason);
        return false;
    }

    [[gnu::noinline, gnu::cold]] bool fail(const char *prefix, const char *what)
    {
        return fail(std::string(prefix) + what);
    }

private:
    // Most numbers are lengths below 128: one byte, decided inline.
    bool varint(uint64_t &out, const char *what)
    {
        if (m_pos != m_end && *m_pos < 0x80) [[likely]] {
            out = *m_pos++;
            return true;
        }
        return longVarint(out, what);
    }

    [[gnu::noinline]] bool longVarint(uint64_t &out, const char *what)
    {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos == m_end)
                return fail("truncated ", what);
            const uint8_t byte = *m_pos++;
            if (shift == 63 && byte > 1)
                return fail("overlong number in ", what);
            value |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) {
                out = value;
                return true;
            }
        }
        return fail("overlong number in ", what);
    }

    bool text(std::string_view &out, const char *what)
    {
        uint64_t length;
        if (!varint(length, what))
            return false;
        if (length > remaining()) [[unlikely]]
            return fail("truncated ", what);
        out = std::string_view(reinterpret_cast<const char *>(m_pos), static_cast<size_t>(length));
        m_pos += length;
        if (hasNul(out.data(), out.size())) [[unlikely]]
            return fail("NUL byte inside ", what);
        return true;
    }

    /// out is a field just appended, without content.
    bool value(FieldGroup::Value &out, int depth)
    {
        if (m_pos == m_end)
            return fail("truncated field kind");
        const uint8_t kind = *m_pos++;
        switch (static_cast<FieldKind>(kind)) {
        case FieldKind::Text: {
            std::string_view t;
            if (!text(t, "text") || !spendText(t.size()))
                return false;
            m_parts.text(out, t);
            return true;
        }
        case FieldKind::Int: {
            uint64_t raw;
            if (!varint(raw, "int"))
                return false;
            const int64_t v = unzigzag(raw);
            if (v < INT32_MIN || v > INT32_MAX)
                return fail("int field out of range");
            out.fill(static_cast<int32_t>(v));
            return true;
        }
        case FieldKind::Int64: {
            uint64_t raw;
            if (!varint(raw, "int64"))
                return false;
            out.fill(unzigzag(raw));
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
            out.fill(d);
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
        // The list's own heap object counts too: a frame of empty lists is all of those.
        if (!spend(heapBlockCost(sizeof(FieldGroupList))) ||
            (count > 0 && !spend(heapBlockCost(count * sizeof(FieldGroup)))))
            return false;
        FieldGroupList &groups = m_parts.list(out);
        const bool inBlock = count > 0 && m_parts.groups(groups, count);
        for (uint64_t i = 0; i < count; ++i)
            if (!group(groups.appendGroup(), depth + 1, inBlock))
                return false;
        return true;
    }

    const uint8_t *m_pos;
    const uint8_t *m_end;
    const SessionId &m_sessionId;
    std::string &m_error;
    size_t m_budget;
    BlockParts m_parts;
    bool m_messageBlock = false; // the message's own fields are the block's front
};

uint32_t readLength(const uint8_t *data)
{
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

} // namespace

void encodeFrame(FrameKind kind, const FieldGroup &group, std::string &out)
{
    const size_t length = 2 + groupSize(group);
    const size_t start = out.size();
    // Room for the last short text's whole object, taken off again at the end.
    out.resize(start + kFrameHeaderBytes + length + sizeof(FieldText));
    Writer writer(out.data() + start);
    for (size_t i = 0; i < kFrameHeaderBytes; ++i)
        writer.byte(static_cast<uint8_t>(length >> (8 * i)));
    writer.byte(kFrameVersion);
    writer.byte(static_cast<uint8_t>(kind));
    writer.group(group);
    out.resize(start + kFrameHeaderBytes + length);
}

DecodeResult decodeFrame(const uint8_t *data, size_t size, uint32_t maxFrameBytes,
                         const SessionId &sessionId, FrameKind &kind,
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
    reader.lendBlock(group);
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
