// The least sending until the communicator's own (with the pending-request registry,
// the request log and the choice of connection) is in the tree: a nested batch sends its
// children, every other request its encoded message over the trading connection.
#include "session/CommunicatorSending.h"

#include "common/Ref.h"
#include "protocols/BaseRequest.h"
#include "protocols/NestedBatchRequest.h"
#include "protocols/RequestEncoding.h"
#include "session/ServerCommunicator.h"

#include <cstring>

namespace ztg {
namespace {

void sendOver(transport::IUserSession &trading, IZTGRequest *request)
{
    if (std::strcmp(request->getRequestID(), NestedBatchRequest::kRequestID) == 0) {
        for (int i = 0; i < request->getChildrenCount(); ++i)
            if (Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(i)))
                sendOver(trading, child.get());
        return;
    }
    if (OwnedFieldGroup message = sendRequestMessage(dynamic_cast<BaseRequest *>(request), &trading))
        trading.sendMessage(message.get());
}

} // namespace

void sendThroughCommunicator(ServerCommunicator &communicator, IZTGRequest *request)
{
    const Ref<transport::IUserSession> trading = communicator.getTradeSession();
    if (!trading || !request)
        return;
    const Ref<IZTGRequest> held = Ref<IZTGRequest>::share(request);
    sendOver(*trading, request);
}

} // namespace ztg
