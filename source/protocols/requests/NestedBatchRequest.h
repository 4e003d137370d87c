#pragma once
// A container of requests that are sent one by one in its place: the sender recognises
// its id "nested" and sends each child instead. Command code 0, no parameters. Same
// threading and ownership as CommandRequest.
#include "protocols/requests/CommandRequest.h"

namespace ztg {

class NestedBatchRequest : public CommandRequest
{
public:
    static constexpr const char *kRequestID = "nested";

    NestedBatchRequest();

protected:
    ~NestedBatchRequest() override = default;
};

/// Whether request is such a container (by its reserved id); false for null.
bool isNestedBatch(IZTGRequest *request);

} // namespace ztg
