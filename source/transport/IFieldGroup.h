#pragma once
// A field group: one message, or one group inside a repeating group of a message.
// Fields are addressed by tag texts (IFixDefs::FLDTAG_...) and keep the order in which
// they were first set; setting a tag again replaces its value and kind in place.
// A field holds one kind of value: text, int, int64, double or a group list.
// Absent is not empty: getString gives null for an absent field and "" for an empty one.
//
// Ownership: a group made by IMessageFactory belongs to its creator, who frees it with
// ConnectionManagerEx::freeObject. setGroupList keeps its own copy of the list it is
// given. Texts and lists read from a group belong to it and stay valid until the field is
// set again or the group is freed.
// Threads: a group is not locked; one thread at a time may use it (list cursors too).
#include <cstdint>

namespace ztg::transport {

class IFieldGroupList;

/// The kind of value a field holds; None for an absent field.
enum class FieldKind : uint8_t
{
    None = 0,
    Text = 1,
    Int = 2,
    Int64 = 3,
    Double = 4,
    GroupList = 5
};

class IFieldGroup
{
public:
    virtual ~IFieldGroup() = default;

    /// Attaches a copy of list under tag; a null list removes the field.
    virtual void setGroupList(const char *tag, const IFieldGroupList *list) = 0;
    /// Sets a text field; a null text removes the field (it reads as absent again).
    virtual void setString(const char *tag, const char *text) = 0;
    /// The text of a text field; null when the field is absent or holds another kind.
    virtual const char *getString(const char *tag) const = 0;
    /// The list of a group-list field, owned by this group; null when absent.
    virtual IFieldGroupList *getGroupList(const char *tag) const = 0;

    virtual void setInt64(const char *tag, int64_t value) = 0;
    /// Numeric getters read any numeric field (int, int64 or double, converted);
    /// an absent field or one of another kind reads as 0.
    virtual int64_t getInt64(const char *tag) const = 0;
    virtual void setInt(const char *tag, int value) = 0;
    /// An int64 or double value outside the int range reads as 0.
    virtual int getInt(const char *tag) const = 0;
    virtual void setDouble(const char *tag, double value) = 0;
    virtual double getDouble(const char *tag) const = 0;

    /// The identifier of the connection a received message came from, or the one given
    /// to IMessageFactory::createMessage; "" for a group that has none.
    virtual const char *getSessionID() const = 0;

    /// Field walk in order, for logs and tests: count, tag at index, kind of a tag.
    virtual int getFieldCount() const = 0;
    /// Null for an index outside 0 .. count - 1.
    virtual const char *getFieldTag(int index) const = 0;
    virtual FieldKind getFieldKind(const char *tag) const = 0;

    /// A deep copy, owned by the caller (freed with ConnectionManagerEx::freeObject).
    virtual IFieldGroup *clone() const = 0;
};

} // namespace ztg::transport
