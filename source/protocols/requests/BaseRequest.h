#pragma once
// Common base of the library's requests: the id, the reference count and the time-out
// state. Born with one reference, owned by its creator; destroyed by the release that
// reaches 0. The id is fixed at construction, so any thread may read it.
#include "IZTGRequest.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Performance.h"
#include "protocols/requests/RequestTimeout.h"

#include <string>

namespace ztg {

class BaseRequest : public IZTGRequest,
                    public CThreadSafeAddRefImpl,
                    public platform::Performance,
                    public RequestTimeout
{
public:
    /// Copies the id; a null id is stored as "".
    explicit BaseRequest(const char *requestID);

    ZTG_FORWARD_ADDREF

    const char *getRequestID() override { return m_requestID.c_str(); }
    int getChildrenCount() override { return 0; }
    IZTGRequest *getChildRequest(int index) override { return nullptr; }

protected:
    ~BaseRequest() override = default;

private:
    const std::string m_requestID;
};

} // namespace ztg
