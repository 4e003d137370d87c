#pragma once
// The field group of our connection library: the one implementation of IFieldGroup and
// IFieldGroupList, which the frame codec reads and writes directly.
// A group keeps its fields in the order of their first setting in blocks that never move
// (ChunkedArray.h): a decoded group is one block of exactly its fields, so that the many
// small groups of a large table cost little beside their frame bytes (see FrameCodec.h),
// and a text read from a group stays where it is while the group grows. A tag is looked
// up by comparing one word per field for a tag of up to 6 bytes (FieldTag.h), a short
// walk for the groups of a message; the group keeps nothing else, so a group is 32 bytes.
// A group that grows past its first block keeps a 64-bit filter of its tags (FieldTag::bit)
// in its second block's head (ChunkedArray::ownerWord), so that setting a new tag in a
// larger group skips the walk; 0 there means not known yet, and the filter is made whole
// at the next set that adds a field.
// Lists keep their groups in never-moving blocks too: adding to a list copies no group.
// A list's blocks hold the first few fields of each group built in them as well
// (FieldGroupList::kFieldsBesideAGroup), lent to it, so that a group of a few fields added
// to a list costs no block of its own.
// A field is 24 bytes: its tag's word and a FieldValue.
// A group whose fields are all plain (Field::plain: a tag inside, a value that owns
// nothing) says so in its array (ChunkedArray::markPlain), so that its teardown skips the
// walk of its fields, and a group of a list that also lent it its block does nothing at
// all: the sets keep that mark true, and the decoder gives it to the groups it fills. A
// group whose fields are plain but for its last (a message whose list comes last) says
// that instead (ChunkedArray::markLastOnly), and its teardown destroys only that field.
// A decoded message is one heap block: at its front the message's own fields, then the
// first block of every other group's fields, every list object and the first block of its
// groups, and the long texts, lent to them (FieldText::lent, FieldValue::lendList). The
// message (the group the decoder filled) owns that block through its fields; a group or
// list inside it that is moved out is copied instead, so that it keeps nothing lent.
// Not locked: one thread at a time (see IFieldGroup.h).
#include "transport/ChunkedArray.h"
#include "transport/FieldTag.h"
#include "transport/FieldText.h"
#include "transport/FieldValue.h"
#include "transport/IFieldGroup.h"
#include "transport/IFieldGroupList.h"
#include "transport/SessionId.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ztg::transport {

class FieldGroupList;

class FieldGroup final : public IFieldGroup
{
public:
    using Value = FieldValue;
    struct Field
    {
        explicit Field(FieldTag name) noexcept : tag(std::move(name)) {}
        Field(FieldTag name, Value content) noexcept : tag(std::move(name)), value(std::move(content)) {}
        Field(FieldTag name, std::string_view text) : tag(std::move(name)), value(text) {}
        Field(FieldTag name, FieldText::Padded padded, const char *text, size_t size) noexcept
            : tag(std::move(name)), value(padded, text, size)
        {
        }

        /// Whether the field may be dropped as plain bytes (ChunkedArray::markPlain).
        bool plain() const { return tag.inside() && value.ownsNothing(); }

        FieldTag tag;
        Value value;
    };
    static_assert(sizeof(Field) == 24);

    FieldGroup() = default;
    explicit FieldGroup(SessionId sessionId);
    /// A group inside a decoded message's block, which the message outlives: owner's id
    /// lent (SessionId::Lent; the message holds it counted), and a first block of count
    /// fields (at least one) lent from that block, as adoptFields does.
    FieldGroup(SessionId::Lent lent, const SessionId &owner, void *fields, size_t count) noexcept
        : m_sessionId(lent, owner), m_fields(fields, count)
    {
    }
    /// The same without fields lent (they are reserveFields' or none).
    FieldGroup(SessionId::Lent lent, const SessionId &owner) noexcept : m_sessionId(lent, owner) {}
    FieldGroup(const FieldGroup &other);
    FieldGroup &operator=(const FieldGroup &other);
    FieldGroup(FieldGroup &&other) noexcept(false);
    FieldGroup &operator=(FieldGroup &&other) noexcept(false);
    ~FieldGroup() override = default;

    void setGroupList(const char *tag, const IFieldGroupList *list) override;
    void setString(const char *tag, const char *text) override;
    const char *getString(const char *tag) const override;
    IFieldGroupList *getGroupList(const char *tag) const override;
    void setInt64(const char *tag, int64_t value) override;
    int64_t getInt64(const char *tag) const override;
    void setInt(const char *tag, int value) override;
    int getInt(const char *tag) const override;
    void setDouble(const char *tag, double value) override;
    double getDouble(const char *tag) const override;
    const char *getSessionID() const override;
    int getFieldCount() const override;
    const char *getFieldTag(int index) const override;
    FieldKind getFieldKind(const char *tag) const override;
    IFieldGroup *clone() const override;

    // For the codec and the server: direct access without per-call conversions.
    // A group built field by field starts with room for 8: most messages a host builds
    // hold 5 to 20 fields, which then take two blocks rather than three.
    using Fields = ChunkedArray<Field, 0, 8>;
    const Fields &fields() const { return m_fields; }
    /// Appends fields without looking for existing ones (the decoder checks repeats
    /// itself), in the first block while it has room (a decoded group's exact block).
    /// Only for a group without fields, all of whose fields are added this way: the
    /// appender keeps no tag filter. The group's fields are read only after the
    /// appender's sync() or its end.
    Fields::Appender fieldAppender() { return Fields::Appender(m_fields); }
    /// Makes the first block hold count fields (a decoded group's exact size); only for
    /// a group without fields.
    void reserveFields(size_t count);
    /// The same with a first block lent from the message's one block (adoptMessageBlock):
    /// memory holds Fields::blockBytes(count) bytes.
    void adoptFields(void *memory, size_t count) { m_fields.adoptFirst(memory, count); }
    /// adoptFields for a group whose fields come from its sets: it starts plain
    /// (ChunkedArray::markPlain), its teardown without a walk while it stays so.
    void adoptFieldsForSets(void *memory, size_t count)
    {
        adoptFields(memory, count);
        m_fields.markPlain();
    }
    /// For a decoder that fills the exact first block (reserveFields, adoptFields,
    /// adoptMessageBlock) of a group without fields: the place of its first field, where
    /// fields are made in a row and then counted by fieldsMade, so that the place can
    /// stay in a register while they are made.
    Field *firstFieldSlot() { return m_fields.slotWithRoom(); }
    /// Which of a group's fields need destroying (Field::plain says which need not): some,
    /// only the last (ChunkedArray::markLastOnly: a message whose list comes last), none
    /// (ChunkedArray::markPlain).
    enum class Owning : uint8_t
    {
        Some,
        OnlyTheLast,
        None,
    };
    /// owning: which of the fields made need destroying, marked in the group's array.
    void fieldsMade(size_t count, Owning owning) noexcept
    {
        m_fields.appendMade(count);
        markOwning(owning);
    }
    /// Makes this group, without fields, the owner of a decoded message's one block: its
    /// first block of count fields, followed by restBytes for the message's other parts,
    /// which are lent to them. Returns those. The block goes after this group's fields.
    char *adoptMessageBlock(size_t count, size_t restBytes) { return m_fields.allocateOwning(count, restBytes); }
    const Field *find(std::string_view tag) const;
    const Field *find(const FieldTag &tag) const;
    void setSessionId(SessionId sessionId) { m_sessionId = std::move(sessionId); }
    /// Makes this group, without fields, a copy of other (in fields it may have been lent).
    void copyFrom(const FieldGroup &other);
    const SessionId &sessionId() const { return m_sessionId; }
    /// Moves a whole list in under tag (no copy).
    void setGroupList(std::string_view tag, std::unique_ptr<FieldGroupList> list);
    /// Structural equality: same tags, kinds and values in the same order.
    bool sameContent(const FieldGroup &other) const;

private:
    /// A tag looked up: its text and its word when it fits inside a FieldTag (else 0);
    /// made once per call.
    struct TagKey
    {
        explicit TagKey(std::string_view tag);
        explicit TagKey(const char *tag);
        FieldTag tag() const { return word ? FieldTag::fromInlineWord(word) : FieldTag(text); }
        uint64_t bit() const { return word ? FieldTag::bitOfWord(word) : FieldTag::bitOfLong(text); }
        std::string_view text;
        uint64_t word;
    };
    template <class T>
    void set(const TagKey &key, T &&value);
    /// Whether the group surely lacks the tag inside whose word is given and may take a
    /// plain field of it now; if so, its tag filter has the tag already, and the field
    /// must follow.
    bool lacksForAPlainSet(uint64_t word);
    /// The lean setString's field of a new tag and a short text when every block is full
    /// (or there is none yet).
    [[gnu::noinline]] void setStringInNewBlock(uint64_t word, std::string_view text);
    /// setString for every case, the lean path's rarer ones among them.
    [[gnu::noinline]] void setStringAnyCase(const char *tag, const char *text);
    Field *find(const TagKey &key) const;
    /// Whether the tag filter lets key through (or there is none).
    bool mayHold(const TagKey &key) const;
    /// Appends a new field of key's tag, keeping the tag filter.
    template <class... Args>
    Field &addField(const TagKey &key, Args &&...args);
    uint64_t tagFilter() const;
    [[gnu::noinline]] Field *findLong(std::string_view tag) const;
    template <class T>
    void setNumber(const char *tag, T number);
    void removeField(std::string_view tag);
    void markOwning(Owning owning) noexcept
    {
        if (owning == Owning::None)
            m_fields.markPlain();
        else if (owning == Owning::OnlyTheLast)
            m_fields.markLastOnly();
    }
    /// Keeps the group's plain (or last-only) mark true after field changed in its place.
    void changed(const Field &field) noexcept
    {
        if (!field.plain())
            m_fields.dropPlain();
    }
    void clear() noexcept;
    /// Whether this group's fields live in a block another group owns.
    bool livesInAnotherBlock() const { return m_fields.firstBlockLent(); }
    void take(FieldGroup &other) noexcept;

    // The id first, so that it goes last: the fields (lists of groups that lend it) before it.
    SessionId m_sessionId;
    Fields m_fields;

};

static_assert(sizeof(FieldGroup) == 32);

class FieldGroupList final : public IFieldGroupList
{
public:
    FieldGroupList() = default;
    FieldGroupList(const FieldGroupList &other);
    FieldGroupList(FieldGroupList &&other) noexcept(false);
    FieldGroupList &operator=(const FieldGroupList &) = delete;

    void add(const IFieldGroup *group) override;
    IFieldGroup *first() override;
    IFieldGroup *next() override;
    int size() const override;
    IFieldGroup *get(int index) const override;
    IFieldGroupList *clone() const override;

    /// Appends a new empty group and returns it (for the decoder and builders).
    FieldGroup &appendGroup();
    /// Appends group itself, taking its fields.
    void add(FieldGroup &&group);
    /// Makes room for count groups (a decoded list's exact size); only for an empty list.
    void reserve(size_t count) { m_groups.reserveFirst(count); }
    /// The same in memory lent from a decoded message's block (FieldGroup::adoptFields).
    void adoptGroups(void *memory, size_t count) { m_groups.adoptFirst(memory, count); }
    /// The decoder's word that no group needs its destructor run (its fields plain and
    /// lent, its id lent): the list goes without a walk of them (ChunkedArray::markPlain).
    /// Handing a group out to be changed (first, next, get) ends it.
    void markGroupsPlain() noexcept { m_groups.markPlain(); }

    // Three: a list's second block (8 groups with their fields, ChunkedArray's head and
    // link) then takes 856 bytes, within what the heap hands out from its per-thread cache
    // (up to 1,032 bytes); with four it took 1,048, several times the instructions a block.
    static constexpr size_t kFieldsBesideAGroup = 3;
    using Groups = ChunkedArray<FieldGroup, FieldGroup::Fields::blockBytes(kFieldsBesideAGroup)>;
    const Groups &groups() const { return m_groups; }
    bool sameContent(const FieldGroupList &other) const;

private:
    void copyGroups(const FieldGroupList &other);

    // mutable: the list is handed out from const groups, and walking it moves the cursor.
    mutable Groups m_groups;
    size_t m_cursor = 0;

public:
    /// Appends empty groups in place while the first block has room (a decoded list's
    /// exact block), as FieldGroup::fieldAppender does; no group gets fields lent.
    Groups::Appender groupAppender() { return Groups::Appender(m_groups); }
};

/// The FieldGroup behind an IFieldGroup made by this library, or null for another kind.
const FieldGroup *asFieldGroup(const IFieldGroup *group);
const FieldGroupList *asFieldGroupList(const IFieldGroupList *list);

/// Builders that are done with what they hand over: the group (or list) is moved in when
/// both sides are this library's, and copied otherwise; either way the source may only be
/// freed afterwards.
void addTaking(IFieldGroupList &list, IFieldGroup &group);
void setGroupListTaking(IFieldGroup &group, const char *tag, IFieldGroupList &list);

} // namespace ztg::transport
