#pragma once
// Base of the message objects: the library's own classes between its requests and
// responses and the transport's field-group messages. Each class knows one kind of
// message: build writes the object as a new message for a connection, parse fills the
// object from a received one. fromMessage and getRequestId serve the receiving side.
//
// Ownership: an object is born with one reference for its creator and destroyed by the
// release that reaches 0 (addRef/release are atomic). build hands its message to the
// caller (freed on scope exit by OwnedFieldGroup); build and parse leave the count alone.
// Threads: an object is filled by one thread before it is shared; afterwards it is only
// read, and only its reference count changes concurrently. No locks.
// Failures: build lets a GenericException of the transport pass to its caller; parse
// answers false for a message it does not accept. Absent fields never throw.
#include "common/IAddRefKtwb.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/requests/OwnedFieldGroup.h"
#include "transport/IFieldGroup.h"
#include "transport/IUserSession.h"

#include <string>

namespace ztg {

class AFixObject : public TThreadSafeAddRefImpl<IAddRefKtwb>
{
public:
    /// The class id (MessageClassId).
    virtual int getType() const = 0;
    /// A new message for connection; null for classes that are never sent or when there
    /// is nothing to send.
    virtual OwnedFieldGroup build(transport::IUserSession *connection) = 0;
    /// True when the object now holds the message's content.
    virtual bool parse(transport::IFieldGroup *message) = 0;

    /// The request id the object carries; empty at creation.
    const std::string &requestId() const { return m_requestId; }
    /// A null id gives "".
    void assignRequestId(const char *requestId) { m_requestId = requestId ? requestId : ""; }

    /// A new parsed object for a received message (one reference, for the caller), or
    /// null for a type that becomes no object or a message the object refuses.
    static AFixObject *fromMessage(transport::IFieldGroup *message);
    /// The request id of a received message, a text owned by the message (valid while it
    /// lives); "" (owned by the library) when its type carries none or the field is absent.
    static const char *getRequestId(transport::IFieldGroup *message);

protected:
    // The connection's factory's products, owned; each throws GenericException when the
    // factory makes nothing, so a half-built message is never sent.
    static OwnedFieldGroup newMessage(transport::IUserSession &connection, const char *messageType);
    static OwnedFieldGroup newGroup(transport::IUserSession &connection);
    static OwnedFieldGroupList newGroupList(transport::IUserSession &connection);

private:
    std::string m_requestId;
};

} // namespace ztg
