#pragma once
// The envelope in which a QEL request is handed to the sender: its build is the build of
// the request it carries, after which it takes over that request's id (which the build
// may just have created). It holds a reference on the request, so the request lives as
// long as the envelope whatever the order of release. Never parsed. Threads: see
// AFixObject.
#include "common/Ref.h"
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"

namespace ztg {

class CZELQCommand final : public AFixObject
{
public:
    int getType() const override { return ZELQCommandClass; }
    /// Null without a connection or a request; otherwise what the request builds
    /// (exceptions of that build pass on).
    OwnedFieldGroup build(transport::IUserSession *connection) override;
    bool parse(transport::IFieldGroup *) override { return false; }

    /// Takes a reference on request (null clears it).
    void setRequest(AFixObject *request) { m_request = Ref<AFixObject>::share(request); }
    AFixObject *getRequest() const { return m_request.get(); }

private:
    Ref<AFixObject> m_request;
};

} // namespace ztg
