#pragma once
// The field group of our connection library: the one implementation of IFieldGroup and
// IFieldGroupList, which the frame codec reads and writes directly.
// A group is one block of fields in the order of their first setting, exactly as many as a
// decoded group holds, so that the many small groups of a large table cost little beside
// their frame bytes (see FrameCodec.h). Beside it a 64-bit filter holds one bit per tag
// set: a tag whose bit is clear is absent without a look at the block, so building a
// message appends each new tag at once, and only a tag that shares a bit is compared.
// Lists keep their groups in a vector: a group handed out stays valid until its list is
// changed.
// Not locked: one thread at a time (see IFieldGroup.h).
#include "transport/FieldText.h"
#include "transport/IFieldGroup.h"
#include "transport/IFieldGroupList.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ztg::transport {

class FieldGroupList;

class FieldGroup final : public IFieldGroup
{
public:
    /// Index order follows FieldKind (None, Text, Int, Int64, Double, GroupList).
    using Value = std::variant<std::monostate, FieldText, int32_t, int64_t, double,
                               std::unique_ptr<FieldGroupList>>;
    struct Field
    {
        FieldText tag;
        Value value;
    };

    FieldGroup() = default;
    explicit FieldGroup(std::shared_ptr<const std::string> sessionId);
    FieldGroup(const FieldGroup &other);
    FieldGroup &operator=(const FieldGroup &other);
    FieldGroup(FieldGroup &&other) noexcept;
    FieldGroup &operator=(FieldGroup &&other) noexcept;
    ~FieldGroup() override;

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
    using Fields = std::span<const Field>;
    Fields fields() const { return {m_fields, m_count}; }
    /// Appends without looking for an existing field of that tag (the decoder checks
    /// duplicates itself).
    Field &appendField(std::string_view tag, Value value);
    /// Makes room for count fields in all (a decoded group's exact size).
    void reserveFields(size_t count);
    /// The filter bit of a tag; tags with different bits differ.
    static uint64_t tagBit(std::string_view tag);
    const Field *find(std::string_view tag) const;
    void setSessionId(std::shared_ptr<const std::string> sessionId);
    const std::shared_ptr<const std::string> &sessionId() const { return m_sessionId; }
    /// Moves a whole list in under tag (no copy).
    void setGroupList(std::string_view tag, std::unique_ptr<FieldGroupList> list);
    /// Structural equality: same tags, kinds and values in the same order.
    bool sameContent(const FieldGroup &other) const;

private:
    template <class Assign>
    void set(std::string_view tag, Assign assign);
    template <class T>
    void setNumber(const char *tag, T number);
    Field *findMutable(std::string_view tag);
    void removeField(std::string_view tag);
    void grow();
    void clear() noexcept;

    Field *m_fields = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint64_t m_tagBits = 0; // tagBit of every field's tag
    std::shared_ptr<const std::string> m_sessionId;
};

class FieldGroupList final : public IFieldGroupList
{
public:
    FieldGroupList() = default;
    FieldGroupList(const FieldGroupList &other);
    FieldGroupList(FieldGroupList &&other) noexcept;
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
    void reserve(size_t count) { m_groups.reserve(count); }
    const std::vector<FieldGroup> &groups() const { return m_groups; }
    bool sameContent(const FieldGroupList &other) const;

private:
    void makeRoom();

    // mutable: the list is handed out from const groups, and walking it moves the cursor.
    mutable std::vector<FieldGroup> m_groups;
    size_t m_cursor = 0;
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
