/*
 * Sorts the messages that arrive during login into answers and pushes by whether they carry a
 * request id. An answer is matched with its registered request and reported to the target as
 * completed or failed; a push is reported as a table update if a response can be made of it.
 */
#include "session/InitMessageListener.h"

#include "protocols/responses/ResponseCreation.h"
#include "session/MessageClassification.h"

#include <string>

namespace ztg {

void InitMessageListener::onMessage(transport::IUserSession *, transport::IFieldGroup *message)
{
    try {
        const char *requestId = AFixObject::getRequestId(message);
        if (requestId && *requestId)
            handleAnswer(requestId, message);
        else
            handlePush(message);
    } catch (...) {
        // The transport's thread must go on; the message is given up.
    }
}

void InitMessageListener::handleAnswer(const char *requestId, transport::IFieldGroup *message)
{
    // An id for which the registry has no request is dropped without a report.
    const Ref<IZTGRequest> request = m_registry.take(requestId);
    if (!request)
        return;
    const std::string id = requestId;
    std::string errorText;
    Ref<Response> response;
    if (const Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(message))) {
        if (classifyMessage(message) == MessageClass::Reject)
            errorText = getRejectText(object.get());
        else
            response = createResponseForRequest(request.get(), errorText, object.get());
    }
    // A message that could not be parsed also ends as a failure, with an empty error text.
    if (response)
        m_target->onRequestCompleted(id.c_str(), response.get());
    else
        m_target->onRequestFailed(id.c_str(), errorText.c_str());
}

void InitMessageListener::handlePush(transport::IFieldGroup *message)
{
    if (const Ref<Response> response = createResponseFromMessage(message))
        m_target->onTablesUpdates(response.get());
}

} // namespace ztg
