#pragma once
// The responses of one connection's pushes, made as createResponseFromMessage makes them,
// but a table-updates response that nobody holds any more (the listeners of the last push
// let it go) is refilled for the next push instead of made anew: a push then takes no
// block for its response or its text. A response that a listener kept is never touched
// again; the next push gets a new one.
// One thread at a time (the receive thread, under the message listener's dispatch lock);
// the responses it hands out may be held and released on any thread.
#include "common/Ref.h"
#include "protocols/qel/QelTableUpdatesResponse.h"
#include "protocols/responses/Response.h"
#include "transport/IFieldGroup.h"

namespace ztg {

class UpdateResponseRecycler
{
public:
    /// The response of message (see createResponseFromMessage); null for null.
    Ref<Response> responseOf(transport::IFieldGroup *message);

private:
    Ref<QelTableUpdatesResponse> m_spare; // the last table-updates response handed out
};

} // namespace ztg
