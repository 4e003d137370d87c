#pragma once
// A repeating group: an ordered list of field groups (or of embedded messages, which are
// field groups that carry their own FLDTAG_MSGTYPE).
// Ownership: add keeps its own copy of the group, so the caller frees what it handed over
// at once. Groups returned by first/next/get belong to the list and stay valid until the
// list is changed (add) or freed.
// Threads: not locked; first/next move one cursor, so one thread at a time walks a list.
#include "transport/IFieldGroup.h"

namespace ztg::transport {

class IFieldGroupList
{
public:
    virtual ~IFieldGroupList() = default;

    /// Appends a copy of group; a null group is ignored.
    virtual void add(const IFieldGroup *group) = 0;
    /// The first group, or null for an empty list; restarts the walk.
    virtual IFieldGroup *first() = 0;
    /// The group after the one last returned by first/next; null at the end.
    virtual IFieldGroup *next() = 0;

    virtual int size() const = 0;
    /// The group at index, or null outside 0 .. size - 1.
    virtual IFieldGroup *get(int index) const = 0;

    /// A deep copy, owned by the caller.
    virtual IFieldGroupList *clone() const = 0;
};

} // namespace ztg::transport
