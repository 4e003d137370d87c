#pragma once
// Common base of the library's requests: the id, the reference count, the deadline
// (a RequestTimeout the request holds), and the request's kind and expected answer type (fixed per class). Born with one reference, owned by its creator; destroyed by the release that
// reaches 0. The id is fixed at construction, so any thread may read it.
#include "IZTGRequest.h"
#include "IZTGResponse.h"
#include "common/ThreadSafeAddRef.h"
#include "common/logging/LoggedRequest.h"
#include "platform/Performance.h"
#include "protocols/requests/RequestTimeout.h"

#include <string>

namespace ztg {

/// What a request is: which message carries it and how its answer is read.
enum class RequestKind
{
    Other,
    Command,        // CommandRequest: a QEL command
    RtmpCommand,    // RTMPCommandRequest: an RTMP command
    RtmpInit,       // RTMPInitRequest
    CarriedMessage  // FixRequest: a ready message object
};

class BaseRequest : public IZTGRequest,
                    public CThreadSafeAddRefImpl,
                    public platform::Performance,
                    public LoggedRequest
{
public:
    /// Copies the id; a null id is stored as "".
    explicit BaseRequest(const char *requestID);

    ZTG_FORWARD_ADDREF

    const char *getRequestID() override { return m_requestID.c_str(); }
    int getChildrenCount() override { return 0; }
    IZTGRequest *getChildRequest(int index) override { return nullptr; }

    virtual RequestKind kind() const { return RequestKind::Other; }
    /// The type of the answer it expects; kResponseTypeUnknown when none is known.
    virtual ZTGResponseType responseType() const;

    /// Commands are logged with their parameters, carried messages by id, others not.
    Layout logLayout() const override;

    /// The request's deadline, in server time (see RequestTimeout for its threads).
    RequestTimeout &timeout() { return m_timeout; }
    const RequestTimeout &timeout() const { return m_timeout; }

protected:
    ~BaseRequest() override = default;

private:
    const std::string m_requestID;
    RequestTimeout m_timeout;
};

/// The library's own request behind request; null for null or for a request the host
/// made itself (any class may implement IZTGRequest).
BaseRequest *ownRequest(IZTGRequest *request);

} // namespace ztg
