#include "transport/FieldGroup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <memory>
#include <utility>

namespace ztg::transport {
namespace {

template <class T>
bool inRange(double value)
{
    return std::isfinite(value) && value >= static_cast<double>(std::numeric_limits<T>::min()) &&
           value < -static_cast<double>(std::numeric_limits<T>::min());
}

// A numeric field read as T: integers convert, a double converts when T holds it; text,
// lists and absent fields read as 0.
template <class T>
T numberAs(const FieldGroup::Field *field)
{
    if (!field)
        return 0;
    if (const auto *v = field->value.as<double>()) {
        if constexpr (std::is_floating_point_v<T>)
            return *v;
        else
            return inRange<T>(*v) ? static_cast<T>(*v) : 0;
    }
    int64_t whole = 0;
    if (const auto *v = field->value.as<int32_t>())
        whole = *v;
    else if (const auto *v = field->value.as<int64_t>())
        whole = *v;
    else
        return 0;
    if constexpr (std::is_integral_v<T>)
        if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max())
            return 0;
    return static_cast<T>(whole);
}

// The lean set path reads a host's tag and text with whole-word loads that may go past
// their ends, never past the page they start in (so never into one that may not be
// mapped); those bytes are not the program's objects, hence no sanitizer looks at them.
#define ZTG_READS_PAST_TEXT_END __attribute__((no_sanitize("address", "thread")))

constexpr uintptr_t kPageBytes = 4096; // the smallest page on x86-64

[[gnu::always_inline]] ZTG_READS_PAST_TEXT_END inline bool inOnePage(const char *at, size_t bytes)
{
    return (reinterpret_cast<uintptr_t>(at) & (kPageBytes - 1)) <= kPageBytes - bytes;
}

/// The size of the NUL-terminated text in the 16 bytes at head, or more than
/// FieldText::kInline when they hold no NUL: one compare of all 16.
[[gnu::always_inline]] inline size_t shortTextSize(const char *head)
{
    const __m128i all = _mm_loadu_si128(reinterpret_cast<const __m128i *>(head));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())));
    return static_cast<size_t>(__builtin_ctz(zeros | 0x10000u));
}

/// FieldTag::scanWord with one load of a word when it lies in tag's page.
[[gnu::always_inline]] ZTG_READS_PAST_TEXT_END inline uint64_t shortTagWord(const char *tag, size_t &size)
{
    if (!inOnePage(tag, sizeof(uint64_t))) [[unlikely]]
        return FieldTag::scanWord(tag, size);
    uint64_t bytes;
    __builtin_memcpy(&bytes, tag, sizeof bytes); // a plain load, in this function
    // The lowest marked byte is the first zero byte (a borrow marks only bytes above it).
    const uint64_t zeros = (bytes - 0x0101010101010101ull) & ~bytes & 0x8080808080808080ull;
    size = static_cast<size_t>(__builtin_ctzll(zeros | (uint64_t(1) << 63))) / 8;
    if (size > FieldTag::kInline)
        return 0;
    return (bytes & kTagWordBytes[size]) | kTagWordMarks[size];
}

} // namespace

FieldGroup::FieldGroup(SessionId sessionId)
    : m_sessionId(std::move(sessionId))
{
}

// Delegating, so that a copy failing half-way frees the fields copied so far.
FieldGroup::FieldGroup(const FieldGroup &other) : FieldGroup() { copyFrom(other); }

void FieldGroup::copyFrom(const FieldGroup &other)
{
    m_sessionId = other.m_sessionId;
    reserveFields(other.m_fields.size());
    for (const Field &field : other.fields())
        m_fields.emplaceBack(field.tag, field.value);
}

FieldGroup &FieldGroup::operator=(const FieldGroup &other)
{
    if (this != &other) {
        FieldGroup copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// A group whose fields another group's block holds is copied, not moved: the copy keeps
// nothing lent, so it outlives that block. Not noexcept then: the copy may throw.
FieldGroup::FieldGroup(FieldGroup &&other) noexcept(false)
{
    if (other.livesInAnotherBlock())
        *this = static_cast<const FieldGroup &>(other);
    else
        take(other);
}

FieldGroup &FieldGroup::operator=(FieldGroup &&other) noexcept(false)
{
    if (this == &other)
        return *this;
    if (other.livesInAnotherBlock())
        return *this = static_cast<const FieldGroup &>(other);
    // Taken before this group's fields go: other may be one of them, or inside one.
    FieldGroup taken;
    taken.take(other);
    clear();
    take(taken);
    return *this;
}

// The fields (and what they hold lent) go before the block they may live in.
void FieldGroup::take(FieldGroup &other) noexcept
{
    m_fields = std::move(other.m_fields);
    m_sessionId = std::move(other.m_sessionId);
}

void FieldGroup::clear() noexcept { m_fields.clear(); }

void FieldGroup::reserveFields(size_t count) { m_fields.reserveFirst(count); }

[[gnu::always_inline]] inline FieldGroup::TagKey::TagKey(std::string_view tag)
    : text(tag), word(tag.size() <= FieldTag::kInline ? FieldTag::inlineWord(tag) : 0)
{
}

[[gnu::always_inline]] inline FieldGroup::TagKey::TagKey(const char *tag)
{
    size_t size = 0;
    word = FieldTag::scanWord(tag, size);
    text = word ? std::string_view(tag, size) : std::string_view(tag);
}

const FieldGroup::Field *FieldGroup::find(const FieldTag &tag) const
{
    return m_fields.findIf([&tag](const Field &field) { return field.tag == tag; });
}

// Fields never move and the group hands them out for writing through its own sets.
// Inline in the sets: a short tag's walk is a compare and a step per field.
inline bool FieldGroup::mayHold(const TagKey &key) const
{
    const uint64_t *filter = m_fields.ownerWord();
    return !filter || *filter == 0 || (*filter & key.bit()) != 0;
}

// Each block as a plain range (findIf), without the iterator's per-field block check.
uint64_t FieldGroup::tagFilter() const
{
    uint64_t bits = 0;
    m_fields.findIf([&bits](const Field &field) {
        bits |= field.tag.bit();
        return false;
    });
    return bits;
}

template <class... Args>
FieldGroup::Field &FieldGroup::addField(const TagKey &key, Args &&...args)
{
    const bool plainSoFar = m_fields.plain() || m_fields.empty();
    Field &field = m_fields.emplaceBack(key.tag(), std::forward<Args>(args)...);
    if (plainSoFar)
        markOwning(field.plain() ? Owning::None : Owning::OnlyTheLast);
    if (uint64_t *filter = m_fields.ownerWord())
        *filter = *filter ? *filter | key.bit() : tagFilter();
    return field;
}

[[gnu::always_inline]] inline FieldGroup::Field *FieldGroup::find(const TagKey &key) const
{
    if (!mayHold(key))
        return nullptr;
    if (const uint64_t word = key.word) [[likely]]
        return m_fields.findIf([word](const Field &field) { return field.tag.word() == word; });
    return findLong(key.text);
}

FieldGroup::Field *FieldGroup::findLong(std::string_view tag) const
{
    return m_fields.findIf([tag](const Field &field) { return field.tag == tag; });
}

const FieldGroup::Field *FieldGroup::find(std::string_view tag) const { return find(TagKey(tag)); }

void FieldGroup::removeField(std::string_view tag)
{
    size_t index = 0;
    for (const Field &field : fields()) {
        if (field.tag == tag)
            break;
        ++index;
    }
    if (index == m_fields.size())
        return;
    for (; index + 1 < m_fields.size(); ++index)
        m_fields[index] = std::move(m_fields[index + 1]);
    m_fields.popBack();
}

// The value is built in its place, a new field's with its tag, without passing through
// an empty value first.
template <class T>
void FieldGroup::set(const TagKey &key, T &&value)
{
    if (Field *field = find(key)) {
        field->value.set(std::forward<T>(value));
        changed(*field);
        return;
    }
    addField(key, Value(std::forward<T>(value)));
}

void FieldGroup::setGroupList(const char *tag, const IFieldGroupList *list)
{
    if (!tag)
        return;
    if (!list) {
        removeField(tag);
        return;
    }
    if (const FieldGroupList *ours = asFieldGroupList(list))
        setGroupList(std::string_view(tag), std::make_unique<FieldGroupList>(*ours));
}

void FieldGroup::setGroupList(std::string_view tag, std::unique_ptr<FieldGroupList> list)
{
    set(TagKey(tag), std::move(list));
}

// A group without its filter yet holds one block of a few fields: a walk of their words.
// A group marked plain but for its last field (ChunkedArray::markLastOnly) adds through
// addField, which ends that mark. The filter takes the tag's bit as soon as the tag is
// known new, while that bit is at hand: the field made next cannot fail but for its
// block, and a bit too many would only cost a walk.
[[gnu::always_inline]] inline bool FieldGroup::lacksForAPlainSet(uint64_t word)
{
    if (m_fields.lastOnly()) [[unlikely]]
        return false;
    if (uint64_t *filter = m_fields.ownerWord()) {
        const uint64_t bit = FieldTag::bitOfWord(word);
        if (*filter == 0 || (*filter & bit) != 0)
            return false;
        *filter |= bit;
        return true;
    }
    return !m_fields.findIfUngrown([word](const Field &field) { return field.tag.word() == word; });
}

// Most sets add a short text under a new short tag: that case takes no lookup beyond the
// tag's word and no call, and leaves the rest to setStringAnyCase (or, when the field
// needs a new block, to setStringInNewBlock). The text is measured and copied with one
// 16-byte load when those bytes lie in its page, as most do.
ZTG_READS_PAST_TEXT_END void FieldGroup::setString(const char *tag, const char *text)
{
    if (tag && text && inOnePage(text, sizeof(FieldText))) [[likely]] {
        char head[sizeof(FieldText)]; // the text's first bytes and perhaps some behind it
        __builtin_memcpy(head, text, sizeof head);
        const size_t size = shortTextSize(head);
        size_t tagSize;
        const uint64_t word = size <= FieldText::kInline ? shortTagWord(tag, tagSize) : 0;
        if (word && lacksForAPlainSet(word)) [[likely]] {
            if (Field *slot = m_fields.slotWithRoom()) [[likely]] {
                std::construct_at(slot, FieldTag::fromInlineWord(word))->value.fillPaddedText(head, size);
                m_fields.appendMade();
                return;
            }
            return setStringInNewBlock(word, std::string_view(text, size));
        }
    }
    setStringAnyCase(tag, text);
}

// The walk that found the tag new was the last of an ungrown group: its filter, which the
// second block brings, is made here. A group's first field starts its plain mark, as
// addField does.
void FieldGroup::setStringInNewBlock(uint64_t word, std::string_view text)
{
    if (m_fields.empty())
        m_fields.markPlain();
    Field *slot = m_fields.slotMakingRoom();
    if (uint64_t *filter = m_fields.ownerWord(); filter && *filter == 0)
        *filter = tagFilter() | FieldTag::bitOfWord(word);
    std::construct_at(slot, FieldTag::fromInlineWord(word), text);
    m_fields.appendMade();
}

void FieldGroup::setStringAnyCase(const char *tag, const char *text)
{
    if (!tag)
        return;
    if (!text) {
        removeField(tag);
        return;
    }
    const TagKey key(tag);
    const std::string_view value(text);
    if (Field *field = find(key)) {
        // assign copes with text inside the field's own block; another kind of value (a
        // list, say, that holds the text) goes only after the new text is made.
        if (auto *old = field->value.as<FieldText>())
            old->assign(value.data(), value.size());
        else
            field->value.set(FieldText(value));
        changed(*field);
        return;
    }
    // Fields never move, so text (perhaps another field's) stays put while this one is added.
    addField(key, value);
}

const char *FieldGroup::getString(const char *tag) const
{
    const Field *field = tag ? find(tag) : nullptr;
    if (!field)
        return nullptr;
    const auto *text = field->value.as<FieldText>();
    return text ? text->c_str() : nullptr;
}

IFieldGroupList *FieldGroup::getGroupList(const char *tag) const
{
    const Field *field = tag ? find(tag) : nullptr;
    if (!field)
        return nullptr;
    return field->value.list();
}

template <class T>
void FieldGroup::setNumber(const char *tag, T number)
{
    if (tag)
        set(TagKey(tag), number);
}

void FieldGroup::setInt64(const char *tag, int64_t value) { setNumber(tag, value); }
void FieldGroup::setInt(const char *tag, int value) { setNumber(tag, static_cast<int32_t>(value)); }
void FieldGroup::setDouble(const char *tag, double value) { setNumber(tag, value); }

int64_t FieldGroup::getInt64(const char *tag) const { return numberAs<int64_t>(tag ? find(tag) : nullptr); }

int FieldGroup::getInt(const char *tag) const { return numberAs<int32_t>(tag ? find(tag) : nullptr); }

double FieldGroup::getDouble(const char *tag) const { return numberAs<double>(tag ? find(tag) : nullptr); }

const char *FieldGroup::getSessionID() const
{
    return m_sessionId.c_str();
}

int FieldGroup::getFieldCount() const { return static_cast<int>(m_fields.size()); }

const char *FieldGroup::getFieldTag(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_fields.size())
        return nullptr;
    return m_fields[static_cast<size_t>(index)].tag.c_str();
}

FieldKind FieldGroup::getFieldKind(const char *tag) const
{
    const Field *field = tag ? find(tag) : nullptr;
    return field ? field->value.kind() : FieldKind::None;
}

IFieldGroup *FieldGroup::clone() const { return std::make_unique<FieldGroup>(*this).release(); }

bool FieldGroup::sameContent(const FieldGroup &other) const
{
    if (m_fields.size() != other.m_fields.size())
        return false;
    auto theirs = other.m_fields.begin();
    for (const Field &a : m_fields) {
        const Field &b = *theirs;
        ++theirs;
        if (a.tag != b.tag || !a.value.sameContent(b.value))
            return false;
    }
    return true;
}

FieldGroupList::FieldGroupList(const FieldGroupList &other) { copyGroups(other); }

void FieldGroupList::copyGroups(const FieldGroupList &other)
{
    m_groups.reserveFirst(other.m_groups.size());
    for (const FieldGroup &group : other.m_groups)
        m_groups.emplaceBack(group);
}

// A list inside a decoded message's block is copied, as FieldGroup's move does.
FieldGroupList::FieldGroupList(FieldGroupList &&other) noexcept(false)
{
    if (other.m_groups.firstBlockLent())
        copyGroups(other);
    else
        m_groups = std::move(other.m_groups);
}

// Copied into the fields beside the new group; a copy that fails takes its group away.
void FieldGroupList::add(const IFieldGroup *group)
{
    const FieldGroup *ours = asFieldGroup(group);
    if (!ours)
        return;
    FieldGroup &copy = appendGroup();
    try {
        copy.copyFrom(*ours);
    } catch (...) {
        m_groups.popBack();
        throw;
    }
}

IFieldGroup *FieldGroupList::first()
{
    m_cursor = 0;
    return next();
}

// A group handed out may be changed: the list no longer knows its groups plain.
IFieldGroup *FieldGroupList::next()
{
    if (m_cursor >= m_groups.size())
        return nullptr;
    m_groups.dropPlain();
    return &m_groups[m_cursor++];
}

int FieldGroupList::size() const { return static_cast<int>(m_groups.size()); }

IFieldGroup *FieldGroupList::get(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_groups.size())
        return nullptr;
    m_groups.dropPlain();
    return &m_groups[static_cast<size_t>(index)];
}

IFieldGroupList *FieldGroupList::clone() const
{
    return std::make_unique<FieldGroupList>(*this).release();
}

FieldGroup &FieldGroupList::appendGroup()
{
    void *fields = nullptr;
    FieldGroup &group = m_groups.emplaceBackWithExtra(fields);
    if (fields)
        group.adoptFieldsForSets(fields, kFieldsBesideAGroup);
    return group;
}

void FieldGroupList::add(FieldGroup &&group) { m_groups.emplaceBack(std::move(group)); }

bool FieldGroupList::sameContent(const FieldGroupList &other) const
{
    if (m_groups.size() != other.m_groups.size())
        return false;
    auto theirs = other.m_groups.begin();
    for (const FieldGroup &group : m_groups) {
        if (!group.sameContent(*theirs))
            return false;
        ++theirs;
    }
    return true;
}

const FieldGroup *asFieldGroup(const IFieldGroup *group)
{
    return dynamic_cast<const FieldGroup *>(group);
}

const FieldGroupList *asFieldGroupList(const IFieldGroupList *list)
{
    return dynamic_cast<const FieldGroupList *>(list);
}

void addTaking(IFieldGroupList &list, IFieldGroup &group)
{
    auto *ourList = dynamic_cast<FieldGroupList *>(&list);
    auto *ourGroup = dynamic_cast<FieldGroup *>(&group);
    if (ourList && ourGroup)
        ourList->add(std::move(*ourGroup));
    else
        list.add(&group);
}

void setGroupListTaking(IFieldGroup &group, const char *tag, IFieldGroupList &list)
{
    auto *ourGroup = dynamic_cast<FieldGroup *>(&group);
    auto *ourList = dynamic_cast<FieldGroupList *>(&list);
    if (ourGroup && ourList && tag)
        ourGroup->setGroupList(std::string_view(tag), std::make_unique<FieldGroupList>(std::move(*ourList)));
    else
        group.setGroupList(tag, &list);
}

} // namespace ztg::transport
