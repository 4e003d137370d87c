#pragma once
// A request to a server: what the host hands to IZTGSession::sendRequest and what the
// answer is matched to, by its id.
// The request factories create requests with one reference, owned by the caller. Once
// handed out a request is not changed, so any thread may read it; addRef/release are
// thread-safe. getChildRequest returns the child with a reference taken for the caller.
#include "IAddRef.h"

class ZTG_API IZTGRequest : public IAddRef
{
public:
    IZTGRequest(const IZTGRequest &);
    IZTGRequest(IZTGRequest &&);
    IZTGRequest &operator=(const IZTGRequest &);
    IZTGRequest &operator=(IZTGRequest &&);
    ~IZTGRequest() override;

    /// The request id; never null (a request without an id gives "").
    virtual const char *getRequestID() = 0;
    /// Number of child requests (a batch's legs); 0 for a plain request.
    virtual int getChildrenCount() = 0;
    /// The child at index (0 to getChildrenCount() - 1) with a reference for the caller;
    /// null for an index out of range.
    virtual IZTGRequest *getChildRequest(int index) = 0;

protected:
    IZTGRequest();
};
