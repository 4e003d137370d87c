/*
 * Builds a rule whose answer copies the whole request and changes the message type alone, so the
 * other fields return as sent.
 */
#include "SimEchoRule.h"

#include "transport/IFixDefs.h"

namespace ztg::sim {

SimRule echoRule()
{
    SimRule echo;
    echo.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
    echo.answer = [](const SimRequest &request) {
        transport::FieldGroup answer = *request.message;
        answer.setString(transport::IFixDefs::FLDTAG_MSGTYPE, transport::IFixDefs::MSGTYPE_ZELQRESPONSE);
        return answer;
    };
    return echo;
}

} // namespace ztg::sim
