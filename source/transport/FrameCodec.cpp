#include "transport/FrameCodec.h"

#include "transport/BlockCache.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <emmintrin.h>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace ztg::transport {
namespace {

// ---- writing ------------------------------------------------------------------------
// One pass through a plain pointer: each field first makes sure of room for the most it
// can write (its tag and text, and a fixed amount beside them), so that a byte or a
// number never checks the output's end; the frame's length goes in at the end.

uint64_t zigzag(int64_t value)
{
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t unzigzag(uint64_t value)
{
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

/// Where the next byte goes and the end of the room for it. The writing loops keep it in
/// locals: their byte stores could otherwise change a cursor held in memory, as far as
/// the compiler can tell, so that it would reload the cursor after every one.
struct Room
{
    char *at;
    char *end;
};

class Writer
{
public:
    /// Writes behind what out holds, which it leaves in place.
    explicit Writer(std::string &out) : m_out(out), m_start(out.size())
    {
        // A buffer kept for frame after frame lends its room (up to a bound, as the string
        // clears what it lends): a frame like the last one grows nothing on the way.
        const size_t room = std::clamp(out.capacity() - m_start, kFirstRoom, kMostFirstRoom);
        m_room = grow({out.data() + m_start, out.data() + m_start}, room);
    }

    /// The bytes written so far.
    size_t written() const { return static_cast<size_t>(m_room.at - (m_out.data() + m_start)); }

    /// Puts a 4-byte little-endian number at offset of the bytes written.
    void patch(size_t offset, uint32_t value)
    {
        const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                               static_cast<char>(value >> 24)};
        std::memcpy(m_out.data() + m_start + offset, bytes, sizeof bytes);
    }

    /// Ends the output after the bytes written.
    void finish() { m_out.resize(m_start + written()); }

    /// The frame's header with its length left 0, in the first room (which has room for it).
    void header(FrameKind kind)
    {
        const char bytes[kFrameHeaderBytes + 2] = {0, 0, 0, 0, static_cast<char>(kFrameVersion), static_cast<char>(kind)};
        std::memcpy(m_room.at, bytes, sizeof bytes);
        m_room.at += sizeof bytes;
    }

    void group(const FieldGroup &g)
    {
        Room r = m_room;
        fields(r, g);
        m_room = r;
    }

private:
    static constexpr size_t kFirstRoom = 512;
    static constexpr size_t kMostFirstRoom = 16 * 1024;
    static constexpr size_t kNumberBytes = 10;
    /// Beside a field's tag and text bytes: the tag's and the value's length or number, the
    /// kind, and the short tag and text objects that are copied whole.
    static constexpr size_t kFieldRoom = 2 * kNumberBytes + 1 + sizeof(FieldTag) + sizeof(FieldText);

    /// The groups of a list, each written by the same inline loop with the room in locals.
    [[gnu::noinline]] void list(const FieldGroupList::Groups &groups)
    {
        Room r = m_room;
        for (const FieldGroup &g : groups)
            fields(r, g);
        m_room = r;
    }

    [[gnu::always_inline]] void fields(Room &r, const FieldGroup &g)
    {
        ensure(r, kNumberBytes);
        varint(r, g.fields().size());
        for (const FieldGroup::Field &field : g.fields()) {
            // Most fields: a short tag and a short text, each one length byte and a move.
            // All is read before the first byte is written (a byte store could change the
            // field, as far as the compiler can tell). A value's last byte is its text's
            // size code (FieldValue.h): kInline less the size of a text inside, whose bytes
            // are the value's first.
            const auto *textBytes = reinterpret_cast<const char *>(&field.value);
            const auto code = static_cast<uint8_t>(textBytes[FieldText::kInline]);
            if (code <= FieldText::kInline && field.tag.inside()) [[likely]] {
                const uint64_t tagWord = field.tag.word();
                const size_t tagSize = field.tag.size();
                const size_t textSize = FieldText::kInline - code;
                char text[sizeof(FieldText)];
                std::memcpy(text, textBytes, sizeof text);
                assert(field.value.insideText() && textSize == field.value.insideText()->size());
                ensure(r, kFieldRoom);
                r.at[0] = static_cast<char>(tagSize);
                std::memcpy(r.at + 1, &tagWord, sizeof tagWord);
                r.at += 1 + tagSize;
                r.at[0] = static_cast<char>(FieldKind::Text);
                r.at[1] = static_cast<char>(textSize);
                std::memcpy(r.at + 2, text, sizeof text);
                r.at += 2 + textSize;
                continue;
            }
            const FieldText *text = field.value.as<FieldText>();
            ensure(r, kFieldRoom + field.tag.size() + (text ? text->size() : 0));
            writeText(r, field.tag);
            value(r, field.value);
        }
    }

    [[gnu::always_inline]] void ensure(Room &r, size_t bytes)
    {
        if (static_cast<size_t>(r.end - r.at) < bytes) [[unlikely]]
            r = grow(r, bytes);
    }

    /// Room for at least bytes more, doubling what the frame has.
    [[gnu::noinline]] Room grow(Room r, size_t bytes)
    {
        const size_t at = static_cast<size_t>(r.at - m_out.data());
        m_out.resize(at + std::max(bytes, at - m_start));
        return {m_out.data() + at, m_out.data() + m_out.size()};
    }

    [[gnu::always_inline]] static void varint(Room &r, uint64_t value)
    {
        while (value >= 0x80) {
            *r.at++ = static_cast<char>(value | 0x80);
            value >>= 7;
        }
        *r.at++ = static_cast<char>(value);
    }

    /// A text or a tag; a short one is copied as its whole object (inside which it lies):
    /// one fixed move, not a call. The room for it counts the whole object.
    template <class Text>
    [[gnu::always_inline]] static void writeText(Room &r, const Text &t)
    {
        const size_t n = t.size();
        varint(r, n);
        if (n <= Text::kInline)
            std::memcpy(r.at, t.c_str(), sizeof(Text));
        else
            std::memcpy(r.at, t.c_str(), n);
        r.at += n;
    }

    [[gnu::always_inline]] void value(Room &r, const FieldGroup::Value &v)
    {
        const FieldKind kind = v.kind();
        *r.at++ = static_cast<char>(kind);
        switch (kind) {
        case FieldKind::Text:
            writeText(r, *v.as<FieldText>());
            break;
        case FieldKind::Int:
            varint(r, zigzag(*v.as<int32_t>()));
            break;
        case FieldKind::Int64:
            varint(r, zigzag(*v.as<int64_t>()));
            break;
        case FieldKind::Double: {
            uint64_t bits;
            std::memcpy(&bits, v.as<double>(), sizeof bits);
            for (int i = 0; i < 8; ++i)
                *r.at++ = static_cast<char>(bits >> (8 * i));
            break;
        }
        case FieldKind::GroupList: {
            const auto &groups = v.list()->groups();
            varint(r, groups.size());
            // The groups write on through the member; this loop takes up where they end.
            m_room = r;
            list(groups);
            r = m_room;
            break;
        }
        case FieldKind::None:
            break;
        }
    }

    std::string &m_out;
    const size_t m_start;
    Room m_room;
};

// ---- reading ------------------------------------------------------------------------

/// A read position and the end of the bytes. The reading loops copy it into locals, which
/// stay in registers: the stores that fill a decoded field are byte stores, which the
/// compiler must assume may change any object in memory, a member cursor included.
struct Cursor
{
    const uint8_t *pos;
    const uint8_t *end;

    size_t remaining() const { return static_cast<size_t>(end - pos); }
};

/// A number of more than one byte: its value and how many bytes it took, 0 when the bytes
/// end inside it and kOverlong when it runs past 64 bits.
struct LongNumber
{
    static constexpr size_t kOverlong = ~size_t(0);
    uint64_t value;
    size_t length;
};

// Out of line and by value, so that no cursor's address leaves its loop.
[[gnu::noinline]] LongNumber readLongNumber(const uint8_t *pos, const uint8_t *end)
{
    uint64_t value = 0;
    const uint8_t *at = pos;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at == end)
            return {0, 0};
        const uint8_t byte = *at++;
        if (shift == 63 && byte > 1)
            return {0, LongNumber::kOverlong};
        value |= static_cast<uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return {value, static_cast<size_t>(at - pos)};
    }
    return {0, LongNumber::kOverlong};
}

/// Most numbers are lengths below 128: one byte, decided inline.
[[gnu::always_inline]] inline bool oneByteNumber(Cursor &c, uint64_t &out)
{
    if (c.pos != c.end && *c.pos < 0x80) [[likely]] {
        out = *c.pos++;
        return true;
    }
    return false;
}

/// The size of a decoded message's one block: the first block of every group's fields,
/// every list object and the first block of its groups, then the long texts. A plain
/// walk that checks only what keeps it inside the bytes; the decoder checks the rest,
/// and decodes without a block where this walk gives up.
class BlockSizer
{
public:
    BlockSizer(const uint8_t *data, size_t size) : m_cursor{data, data + size} {}

    size_t blockBytes() const { return m_blocks; }
    size_t textBytes() const { return m_texts; }
    size_t messageFields() const { return m_messageFields; }

    bool message()
    {
        Cursor c = m_cursor;
        uint64_t count = 0;
        if (!number(c, count))
            return false;
        m_messageFields = count;
        m_cursor = c;
        return fields(count, 0);
    }

private:
    bool group(int depth)
    {
        uint64_t count = 0;
        return number(m_cursor, count) && fields(count, depth);
    }

    bool fields(uint64_t count, int depth)
    {
        if (count > m_cursor.remaining())
            return false;
        if (count > 0)
            m_blocks += FieldGroup::Fields::blockBytes(count);
        Cursor c = m_cursor;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t tagLength = 0;
            if (!number(c, tagLength) || tagLength >= c.remaining())
                return false;
            c.pos += tagLength;
            const uint8_t kind = *c.pos++;
            if (static_cast<FieldKind>(kind) == FieldKind::GroupList) {
                m_cursor = c;
                if (!list(depth))
                    return false;
                c = m_cursor;
            } else if (!value(c, kind)) {
                return false;
            }
        }
        m_cursor = c;
        return true;
    }

    static bool number(Cursor &c, uint64_t &out)
    {
        if (oneByteNumber(c, out))
            return true;
        const LongNumber read = readLongNumber(c.pos, c.end);
        if (read.length == 0 || read.length == LongNumber::kOverlong)
            return false;
        out = read.value;
        c.pos += read.length;
        return true;
    }

    bool value(Cursor &c, uint8_t kind)
    {
        uint64_t n = 0;
        switch (static_cast<FieldKind>(kind)) {
        case FieldKind::Text:
            if (!number(c, n) || n > c.remaining())
                return false;
            c.pos += n;
            if (n > FieldText::kInline)
                m_texts += n + 1;
            return true;
        case FieldKind::Int:
        case FieldKind::Int64:
            return number(c, n);
        case FieldKind::Double:
            if (c.remaining() < 8)
                return false;
            c.pos += 8;
            return true;
        default:
            return false;
        }
    }

    bool list(int depth)
    {
        uint64_t n = 0;
        if (depth >= kMaxNestingDepth || !number(m_cursor, n) || n > m_cursor.remaining())
            return false;
        m_blocks += sizeof(FieldGroupList);
        if (n > 0)
            m_blocks += FieldGroupList::Groups::blockBytes(n);
        for (uint64_t i = 0; i < n; ++i)
            if (!group(depth + 1))
                return false;
        return true;
    }

    Cursor m_cursor;
    size_t m_blocks = 0;
    size_t m_texts = 0;
    size_t m_messageFields = 0;
};

/// A decoded message's block behind the message's own fields: first blocks and list
/// objects from its front, long texts from its back.
/// Without a block (or past its room, which the sizer rules out) parts come from the
/// heap. A block sized from a bound rather than by the sizer may run short: the parts go
/// on coming from the heap, and ranShort() tells the decoder to decode again with a
/// block of the exact size.
class BlockParts
{
public:
    BlockParts() = default;
    BlockParts(char *block, size_t bytes, bool bounded) : m_at(block), m_textsEnd(block + bytes), m_bounded(bounded) {}

    bool ranShort() const { return m_short; }
    /// Whether every part so far came from the block.
    bool allInBlock() const { return !m_missed; }

    /// A first block of count fields from the block, or null.
    void *fieldBlock(size_t count) { return take(FieldGroup::Fields::blockBytes(count)); }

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
    [[gnu::always_inline]] void text(FieldGroup::Value &out, std::string_view t)
    {
        if (t.size() <= FieldText::kInline) {
            out.fillText(t);
            return;
        }
        if (t.size() >= room()) [[unlikely]] {
            noteShort();
            out.fillText(t);
            return;
        }
        m_textsEnd -= t.size() + 1;
        std::memcpy(m_textsEnd, t.data(), t.size());
        m_textsEnd[t.size()] = '\0';
        out.fillLentText(m_textsEnd, t.size());
    }

private:
    size_t room() const { return static_cast<size_t>(m_textsEnd - m_at); }

    void *take(size_t bytes)
    {
        if (bytes > room()) [[unlikely]] {
            noteShort();
            return nullptr;
        }
        return std::exchange(m_at, m_at + bytes);
    }

    void noteShort()
    {
        m_short = m_short || m_bounded;
        m_missed = true;
    }

    char *m_at = nullptr;       // the next first block or list object
    char *m_textsEnd = nullptr; // texts lie from here to the block's end
    bool m_bounded = false;
    bool m_short = false;
    bool m_missed = false;
};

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

/// Whether the first size bytes of the 16 at bytes hold a zero byte: one compare of all 16.
[[gnu::always_inline]] inline bool nulWithin16(const char *bytes, size_t size)
{
    const __m128i all = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())));
    return (zeros & ((1u << size) - 1)) != 0;
}

/// For a tag of each size up to FieldTag::kInline: a 1 in every byte of a word above its
/// own, so that wordHasNul looks at the tag's bytes alone.
constexpr auto kAboveTagBytes = [] {
    std::array<uint64_t, FieldTag::kInline + 1> fill{};
    for (size_t size = 0; size < fill.size(); ++size)
        fill[size] = 0x0101010101010101ull & ~kTagWordBytes[size];
    return fill;
}();

/// The word of the tag of n bytes (1 to FieldTag::kInline) at bytes, behind which a word
/// may be read: three table look-ups; 0 when a NUL byte lies inside it.
[[gnu::always_inline]] inline uint64_t readTagWord(const char *bytes, size_t n)
{
    const uint64_t word = loadWord<uint64_t>(bytes) & kTagWordBytes[n];
    if (wordHasNul(word | kAboveTagBytes[n])) [[unlikely]]
        return 0;
    return word | kTagWordMarks[n];
}

/// The count fields of a group made in place, in a row from its first field's place
/// (FieldGroup::firstFieldSlot), and counted into the group when the filler goes, so that
/// the place stays in a register while they are made. Only for a group whose first block
/// holds them.
class FieldFiller
{
public:
    FieldFiller(FieldGroup &group, FieldGroup::Field *first, size_t count)
        : m_group(group), m_first(first), m_next(first), m_end(first + count)
    {
    }
    FieldFiller(const FieldFiller &) = delete;
    FieldFiller &operator=(const FieldFiller &) = delete;
    ~FieldFiller() { m_group.fieldsMade(count(), m_owning); }

    const FieldGroup::Field *made() const { return m_first; }
    size_t count() const { return static_cast<size_t>(m_next - m_first); }
    bool full() const { return m_next == m_end; }

    /// A new field of the tag inside whose word is given, without content.
    [[gnu::always_inline]] FieldGroup::Value &make(uint64_t word) noexcept
    {
        return std::construct_at(m_next++, FieldTag::fromInlineWord(word))->value;
    }
    [[gnu::always_inline]] FieldGroup::Value &make(FieldTag &&tag) noexcept
    {
        return std::construct_at(m_next++, std::move(tag))->value;
    }
    /// A new field of the tag inside whose word is given and a short text with readable
    /// bytes behind it (FieldText::Padded), made whole: no empty value first.
    [[gnu::always_inline]] void makeText(uint64_t word, const char *text, size_t size) noexcept
    {
        // Read before the tag is stored, which could change them as far as the compiler
        // can tell: one load of the bytes, not two.
        char bytes[sizeof(FieldText)];
        std::memcpy(bytes, text, sizeof bytes);
        std::construct_at(m_next++, FieldTag::fromInlineWord(word), FieldText::Padded{}, bytes, size);
    }
    /// The caller's word that every field made needs no destructor (Field::plain): the
    /// group is then torn down without a walk of them.
    void endPlain() noexcept { m_owning = FieldGroup::Owning::None; }
    /// The same for every field but the last: only that one is destroyed.
    void endPlainButLast() noexcept { m_owning = FieldGroup::Owning::OnlyTheLast; }

private:
    FieldGroup &m_group;
    FieldGroup::Field *const m_first;
    FieldGroup::Field *m_next;
    FieldGroup::Field *const m_end;
    FieldGroup::Owning m_owning = FieldGroup::Owning::Some;
};

class Reader
{
public:
    Reader(const uint8_t *data, size_t size, const SessionId &sessionId,
           std::string &error)
        : m_cursor{data, data + size}, m_sessionId(sessionId), m_error(error),
          m_budget(kDecodedBytesPerFrameByte * size + kDecodedBytesBase)
    {
    }

    /// Gives message one block for all its parts, as large as a block of twice the
    /// frame's bytes can be, sized without a walk of the frame; false when the frame is
    /// too large for that or its own fields alone would not fit. The parts then may run
    /// short (ranShort). frameBytes counts the whole frame, its header included.
    bool lendBoundedBlock(FieldGroup &message, size_t frameBytes)
    {
        Cursor c = m_cursor;
        uint64_t count = 0;
        if (frameBytes > kBoundedFrameBytes || !oneByteNumber(c, count) || count == 0)
            return false;
        // The largest request whose heap block, with the allocator's word and its rounding
        // to 16 bytes, stays within twice the frame; and within that, the largest of a
        // class the thread's block cache keeps.
        const size_t bytes = BlockCache::roomWithin(((2 * frameBytes + 8) & ~size_t(15)) - 8);
        const size_t own = FieldGroup::Fields::kOwningHeadBytes + FieldGroup::Fields::blockBytes(count);
        if (own > bytes)
            return false;
        char *rest = message.adoptMessageBlock(count, bytes - own);
        m_parts = BlockParts(rest, bytes - own, true);
        m_messageBlock = true;
        return true;
    }

    /// Gives message one block of exactly its parts, when the frame's size walk succeeds
    /// within the budget: the message's fields at its front, the other parts behind.
    void lendSizedBlock(FieldGroup &message)
    {
        BlockSizer sizer(m_cursor.pos, m_cursor.remaining());
        if (!sizer.message() || sizer.messageFields() == 0)
            return;
        const size_t bytes = sizer.blockBytes() + sizer.textBytes();
        if (bytes > m_budget)
            return;
        const size_t own = FieldGroup::Fields::blockBytes(sizer.messageFields());
        char *rest = message.adoptMessageBlock(sizer.messageFields(), bytes - own);
        m_parts = BlockParts(rest, bytes - own, false);
        m_messageBlock = true;
    }

    /// Whether a bounded block was too small: the message is to be decoded again.
    bool ranShort() const { return m_parts.ranShort(); }

    /// The message's own fields, into out (without fields).
    bool message(FieldGroup &out)
    {
        Cursor c = m_cursor;
        size_t budget = m_budget;
        uint64_t count = 0;
        bool read = fieldCount(c, budget, count);
        if (read) {
            out.setSessionId(m_sessionId);
            // The message's block holds its fields at its front.
            if (count > 0 && !m_messageBlock)
                giveFields(out, count);
            read = fields(c, budget, out, out.firstFieldSlot(), count, 0);
        }
        m_cursor = c;
        m_budget = budget;
        return read;
    }

    bool atEnd() const { return m_cursor.pos == m_cursor.end; }
    size_t remaining() const { return m_cursor.remaining(); }

private:
    /// What the heap spends on a block of size bytes: the size word in front of it,
    /// rounded up to 16 bytes, 32 at the least.
    static size_t heapBlockCost(size_t bytes) { return std::max<size_t>(32, (bytes + 8 + 15) & ~size_t(15)); }

    /// Frames up to this size get a block of twice their bytes without a size walk; a
    /// larger one would hold too much beside what it needs.
    static constexpr size_t kBoundedFrameBytes = 4096;

    /// A group's field count, checked against the bytes and spent from the budget.
    [[gnu::always_inline]] bool fieldCount(Cursor &c, size_t &budget, uint64_t &count)
    {
        if (!number(c, count, "field count"))
            return false;
        // Every field takes at least four bytes, so a larger count cannot be honest.
        if (count > c.remaining() / 4) [[unlikely]]
            return failCount("field count ", count);
        return count == 0 || spend(budget, heapBlockCost(count * sizeof(FieldGroup::Field)));
    }

    /// Gives group (without fields) its first block of count fields: from the parts when
    /// they have room, else its own.
    void giveFields(FieldGroup &group, size_t count)
    {
        if (void *memory = m_parts.fieldBlock(count))
            group.adoptFields(memory, count);
        else
            group.reserveFields(count);
    }

    /// A group of a list, made at the appender's place and read whole. inBlock: the group
    /// lies in the message's block, which the message outlives; it is made with the
    /// message's session id lent (SessionId::Lent), saving two atomic operations, and with
    /// its fields' block when the parts give it one.
    [[gnu::always_inline]] bool group(Cursor &c, size_t &budget, FieldGroupList::Groups::Appender &appender,
                                      int depth, bool inBlock)
    {
        uint64_t count = 0;
        if (!fieldCount(c, budget, count))
            return false;
        if (inBlock) {
            if (void *memory = count > 0 ? m_parts.fieldBlock(count) : nullptr) [[likely]] {
                FieldGroup &out = appender.emplaceBack(SessionId::Lent{}, m_sessionId, memory, count);
                return fields(c, budget, out, static_cast<FieldGroup::Field *>(memory), count, depth);
            }
        }
        FieldGroup &out =
            inBlock ? appender.emplaceBack(SessionId::Lent{}, m_sessionId) : appender.emplaceBack(m_sessionId);
        if (count > 0)
            giveFields(out, count);
        return fields(c, budget, out, out.firstFieldSlot(), count, depth);
    }

    /// The count fields of out, whose first block (holding them) begins at first.
    [[gnu::always_inline]] bool fields(Cursor &c, size_t &budget, FieldGroup &out, FieldGroup::Field *first,
                                       uint64_t count, int depth)
    {
        // Small groups look a tag up in the group only when its bit repeats (FieldTag::bit);
        // large ones sort their tags afterwards, so that a hostile frame cannot make the
        // check quadratic.
        constexpr uint64_t kSmallGroup = 64;
        if (count > kSmallGroup) [[unlikely]] {
            m_cursor = c;
            m_budget = budget;
            const bool read = largeGroupFields(out, count, depth);
            c = m_cursor;
            budget = m_budget;
            return read;
        }
        // The group's first block holds exactly its count: its fields are made there in
        // a row, where a repeat is looked for.
        FieldFiller filler(out, first, count);
        const size_t ownedBefore = m_ownedMade;
        uint64_t seen = 0; // the bit of every tag so far
        while (!filler.full()) {
            // Most fields: a short tag and a short text, read with no check of the bytes'
            // end beside the one here; any other field takes the general path below.
            if (c.remaining() >= kQuickFieldBytes) [[likely]] {
                const uint8_t *at = c.pos;
                const size_t n = at[0];
                const auto *tagBytes = reinterpret_cast<const char *>(at + 1);
                const uint64_t word = n - 1 < FieldTag::kInline ? readTagWord(tagBytes, n) : 0;
                if (word != 0) [[likely]] {
                    const uint64_t bit = FieldTag::bitOfWord(word);
                    if ((seen & bit) && repeats(filler.made(), filler.count(), word)) [[unlikely]]
                        return duplicateTag(word);
                    seen |= bit;
                    c.pos = at + 1 + n;
                    const size_t t = c.pos[1];
                    if (static_cast<FieldKind>(c.pos[0]) == FieldKind::Text && t <= FieldText::kInline &&
                        !nulWithin16(reinterpret_cast<const char *>(c.pos + 2), t)) [[likely]] {
                        filler.makeText(word, reinterpret_cast<const char *>(c.pos + 2), t);
                        c.pos += 2 + t;
                        continue;
                    }
                    if (!value(c, budget, filler.make(word), depth))
                        return false;
                    continue;
                }
            }
            std::string_view tag;
            FieldTag name;
            if (!shortTag(c, tag, name) && !tagOfField(c, budget, tag, name))
                return false;
            const uint64_t bit = name.bit();
            if ((seen & bit) && repeats(filler.made(), filler.count(), name)) [[unlikely]]
                return duplicateTag(tag);
            seen |= bit;
            if (!value(c, budget, filler.make(std::move(name)), depth))
                return false;
        }
        if (m_ownedMade == ownedBefore)
            filler.endPlain();
        else if (count != 0 && filler.made()[count - 1].value.list() && m_ownedBeforeList == ownedBefore)
            filler.endPlainButLast();
        return true;
    }

    /// A field's first bytes are read without a check of the frame's end when this many
    /// are there: a tag's length, its word, the kind, a text's length and its 16 bytes.
    static constexpr size_t kQuickFieldBytes = 1 + sizeof(uint64_t) + 1 + 1 + sizeof(FieldText);

    [[gnu::noinline]] bool duplicateTag(uint64_t word)
    {
        return duplicateTag(FieldTag::fromInlineWord(word).view());
    }

    /// Whether one of the count fields at made has the tag whose word is given (a tag
    /// inside its object; a longer one's word is never such a word).
    [[gnu::noinline]] static bool repeats(const FieldGroup::Field *made, size_t count, uint64_t word)
    {
        return std::any_of(made, made + count, [word](const FieldGroup::Field &field) { return field.tag.word() == word; });
    }

    /// Whether one of the count fields at made is named name.
    [[gnu::noinline]] static bool repeats(const FieldGroup::Field *made, size_t count, const FieldTag &name)
    {
        return std::any_of(made, made + count, [&name](const FieldGroup::Field &field) { return field.tag == name; });
    }

    /// The fields of a large group, whose tags are checked for repeats in a sorted copy,
    /// counted while it lives.
    [[gnu::noinline]] bool largeGroupFields(FieldGroup &out, uint64_t count, int depth)
    {
        Cursor c = m_cursor;
        size_t budget = m_budget;
        const size_t sortedCost = heapBlockCost(count * sizeof(std::string_view));
        if (!spend(budget, sortedCost))
            return false;
        std::vector<std::string_view> sorted;
        sorted.reserve(count);
        FieldGroup::Fields::Appender appender = out.fieldAppender();
        for (uint64_t i = 0; i < count; ++i) {
            std::string_view tag;
            if (!tagOfField(c, budget, tag))
                return false;
            sorted.push_back(tag);
            // A long tag owns a heap block: the group is then no plain one.
            m_ownedMade += tag.size() > FieldTag::kInline;
            if (!value(c, budget, appender.emplaceBack(madeTag(tag)).value, depth))
                return false;
        }
        std::sort(sorted.begin(), sorted.end());
        if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end())
            return duplicateTag(*twice);
        m_cursor = c;
        m_budget = budget + sortedCost;
        return true;
    }

    /// A tag of 1 to FieldTag::kInline bytes with a word's bytes readable from its start:
    /// its word is one load, checked for NUL bytes whole. False, with nothing read, for
    /// any other (tagOfField reads it).
    [[gnu::always_inline]] bool shortTag(Cursor &c, std::string_view &tag, FieldTag &name)
    {
        const size_t n = c.remaining() > sizeof(uint64_t) ? *c.pos : 0;
        if (n - 1 >= FieldTag::kInline)
            return false;
        const char *bytes = reinterpret_cast<const char *>(c.pos + 1);
        const uint64_t word = readTagWord(bytes, n);
        if (word == 0) [[unlikely]]
            return false;
        name = FieldTag::fromInlineWord(word);
        tag = std::string_view(bytes, n);
        c.pos += 1 + n;
        return true;
    }

    [[gnu::always_inline]] bool tagOfField(Cursor &c, size_t &budget, std::string_view &tag, FieldTag &name)
    {
        if (!tagOfField(c, budget, tag))
            return false;
        name = madeTag(tag);
        m_ownedMade += tag.size() > FieldTag::kInline;
        return true;
    }

    [[gnu::always_inline]] bool tagOfField(Cursor &c, size_t &budget, std::string_view &tag)
    {
        if (!text(c, tag, "tag"))
            return false;
        if (tag.empty()) [[unlikely]]
            return fail("empty tag");
        return spendText(budget, tag.size());
    }

    [[gnu::always_inline]] static FieldTag madeTag(std::string_view tag)
    {
        return tag.size() <= FieldTag::kInline ? FieldTag::fromInlineWord(FieldTag::inlineWord(tag)) : longTag(tag);
    }

    /// A tag too long to lie inside its object, made out of line: most are short.
    [[gnu::noinline]] static FieldTag longTag(std::string_view tag) { return FieldTag(tag); }

    /// A text of size bytes: inside its field, or a heap block of its own.
    [[gnu::always_inline]] bool spendText(size_t &budget, size_t size)
    {
        return size <= FieldText::kInline || spend(budget, heapBlockCost(size + 1));
    }

    /// Counts memory the decoded message will take, so that a small frame of many empty
    /// groups cannot make a huge message.
    [[gnu::always_inline]] bool spend(size_t &budget, size_t bytes)
    {
        if (bytes > budget) [[unlikely]]
            return failBudget();
        budget -= bytes;
        return true;
    }

    [[gnu::always_inline]] bool number(Cursor &c, uint64_t &out, const char *what)
    {
        if (oneByteNumber(c, out))
            return true;
        const LongNumber read = readLongNumber(c.pos, c.end);
        if (read.length == 0) [[unlikely]]
            return fail("truncated ", what);
        if (read.length == LongNumber::kOverlong) [[unlikely]]
            return fail("overlong number in ", what);
        out = read.value;
        c.pos += read.length;
        return true;
    }

    [[gnu::always_inline]] bool text(Cursor &c, std::string_view &out, const char *what)
    {
        uint64_t length = 0;
        if (!number(c, length, what))
            return false;
        if (length > c.remaining()) [[unlikely]]
            return fail("truncated ", what);
        out = std::string_view(reinterpret_cast<const char *>(c.pos), static_cast<size_t>(length));
        c.pos += length;
        if (hasNul(out.data(), out.size())) [[unlikely]]
            return fail("NUL byte inside ", what);
        return true;
    }

    /// out is a field just appended, without content.
    [[gnu::always_inline]] bool value(Cursor &c, size_t &budget, FieldGroup::Value &out, int depth)
    {
        if (c.pos == c.end) [[unlikely]]
            return fail("truncated field kind");
        const uint8_t kind = *c.pos++;
        uint64_t raw = 0;
        switch (static_cast<FieldKind>(kind)) {
        case FieldKind::Text: {
            // A short text with its object's bytes readable: one move and one NUL check.
            const size_t n = c.remaining() > sizeof(FieldText) ? *c.pos : FieldText::kInline + 1;
            if (n <= FieldText::kInline && !nulWithin16(reinterpret_cast<const char *>(c.pos + 1), n)) [[likely]] {
                out.fillPaddedText(reinterpret_cast<const char *>(c.pos + 1), n);
                c.pos += 1 + n;
                return true;
            }
            std::string_view t;
            if (!text(c, t, "text") || !spendText(budget, t.size()))
                return false;
            m_parts.text(out, t);
            m_ownedMade += !out.ownsNothing();
            return true;
        }
        case FieldKind::Int: {
            if (!number(c, raw, "int"))
                return false;
            const int64_t v = unzigzag(raw);
            if (v < INT32_MIN || v > INT32_MAX) [[unlikely]]
                return fail("int field out of range");
            out.fill(static_cast<int32_t>(v));
            return true;
        }
        case FieldKind::Int64:
            if (!number(c, raw, "int64"))
                return false;
            out.fill(unzigzag(raw));
            return true;
        case FieldKind::Double: {
            if (c.remaining() < 8) [[unlikely]]
                return fail("truncated double");
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<uint64_t>(c.pos[i]) << (8 * i);
            c.pos += 8;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            out.fill(d);
            return true;
        }
        case FieldKind::GroupList: {
            // The list reads on through the members; this loop takes up where it ends.
            m_cursor = c;
            m_budget = budget;
            const bool read = list(out, depth);
            c = m_cursor;
            budget = m_budget;
            return read;
        }
        default:
            return failKind(kind);
        }
    }

    bool list(FieldGroup::Value &out, int depth)
    {
        if (depth >= kMaxNestingDepth)
            return fail("groups nested deeper than " + std::to_string(kMaxNestingDepth));
        uint64_t count = 0;
        if (!number(m_cursor, count, "group count"))
            return false;
        if (count > remaining())
            return failCount("group count ", count);
        // The list's own heap object counts too: a frame of empty lists is all of those.
        if (!spend(m_budget, heapBlockCost(sizeof(FieldGroupList))) ||
            (count > 0 && !spend(m_budget, heapBlockCost(count * sizeof(FieldGroup)))))
            return false;
        FieldGroupList &groups = m_parts.list(out);
        const size_t ownedBefore = m_ownedMade++;
        const bool inBlock = count > 0 && m_parts.groups(groups, count);
        // The groups' block holds exactly count: each group is made in its place, and
        // read with the cursor in locals across the whole list.
        FieldGroupList::Groups::Appender appender = groups.groupAppender();
        Cursor c = m_cursor;
        size_t budget = m_budget;
        bool read = true;
        // A block that runs short is seen when the message ends: the parts come from the
        // heap meanwhile.
        for (uint64_t i = 0; i < count && read; ++i)
            read = group(c, budget, appender, depth + 1, inBlock);
        m_cursor = c;
        m_budget = budget;
        m_ownedBeforeList = ownedBefore;
        // Groups whose fields are all plain and lent, as are their ids, need no
        // destructor: the list then goes without a walk of them.
        if (read && inBlock && m_ownedMade == ownedBefore + 1 && m_parts.allInBlock())
            groups.markGroupsPlain();
        return read;
    }

    // The failures are out of line, each making its text from plain values, so that the
    // loops above keep only a call on their rare paths. Not marked cold: GCC then moves
    // the reading loop itself into the cold part of the function.
    [[gnu::noinline]] bool fail(std::string reason)
    {
        m_error = std::move(reason);
        return false;
    }

    [[gnu::noinline]] bool fail(const char *prefix, const char *what)
    {
        return fail(std::string(prefix) + what);
    }

    [[gnu::noinline]] bool failCount(const char *what, uint64_t count)
    {
        return fail(what + std::to_string(count) + " exceeds the frame");
    }

    [[gnu::noinline]] bool failBudget()
    {
        return fail("frame decodes to more than " + std::to_string(kDecodedBytesPerFrameByte) +
                    " bytes per frame byte");
    }

    [[gnu::noinline]] bool failKind(uint8_t kind)
    {
        return fail("unknown field kind " + std::to_string(kind));
    }

    [[gnu::noinline]] bool duplicateTag(std::string_view tag)
    {
        return fail("tag '" + std::string(tag) + "' appears twice in one group");
    }

    Cursor m_cursor;
    const SessionId &m_sessionId;
    std::string &m_error;
    size_t m_budget;
    BlockParts m_parts;
    bool m_messageBlock = false; // the message's own fields are the block's front
    // How many fields that need destroying (not FieldGroup::Field::plain) were made so far:
    // a group whose reading adds none ends plain.
    size_t m_ownedMade = 0;
    // m_ownedMade when the list read last began: when a group's last field is a list, the
    // fields before it made none if this is the count from the group's start.
    size_t m_ownedBeforeList = 0;
};

uint32_t readLength(const uint8_t *data)
{
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

/// The message the reader is at, with nothing after it.
DecodeResult readMessage(Reader &reader, FieldGroup &group, std::string &error)
{
    if (!reader.message(group))
        return DecodeResult::Malformed;
    if (!reader.atEnd()) {
        error = std::to_string(reader.remaining()) + " bytes left after the message";
        return DecodeResult::Malformed;
    }
    return DecodeResult::Frame;
}

/// Makes group one without fields or a block of them, as the reader fills it; a group
/// handed in is most often a new one, which is left as it is (its id is set anew).
void emptyGroup(FieldGroup &group)
{
    if (!group.fields().empty() || group.fields().slotWithRoom() != nullptr)
        group = FieldGroup();
}

/// The message in [bytes, bytes + size): in a block of twice the frame's bytes when it
/// fits there, else in a block the sizer makes exact.
DecodeResult decodeMessage(const uint8_t *bytes, size_t size, size_t frameBytes, const SessionId &sessionId,
                           FieldGroup &group, std::string &error)
{
    {
        Reader reader(bytes, size, sessionId, error);
        emptyGroup(group);
        if (reader.lendBoundedBlock(group, frameBytes)) {
            const DecodeResult result = readMessage(reader, group, error);
            if (!reader.ranShort())
                return result;
            error.clear();
        }
    }
    Reader reader(bytes, size, sessionId, error);
    group = FieldGroup();
    reader.lendSizedBlock(group);
    return readMessage(reader, group, error);
}

} // namespace

void encodeFrame(FrameKind kind, const FieldGroup &group, std::string &out)
{
    Writer writer(out);
    writer.header(kind); // the length goes in at the end
    writer.group(group);
    writer.patch(0, static_cast<uint32_t>(writer.written() - kFrameHeaderBytes));
    writer.finish();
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
    const size_t frameBytes = kFrameHeaderBytes + length;
    const DecodeResult result = decodeMessage(body + 2, length - 2, frameBytes, sessionId, group, error);
    if (result == DecodeResult::Frame)
        consumed = frameBytes;
    return result;
}

} // namespace ztg::transport
