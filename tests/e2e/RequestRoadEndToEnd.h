#pragma once
// End-to-end fixture of the request's road: the session of the session fixture logged
// in as "alice" over loopback against the simulated server, with a recording response
// listener subscribed, and rules that make the server answer a request id.
#include "SimMessages.h"
#include "e2e/SessionEndToEnd.h"
#include "session/ResponseRecorder.h"
#include "transport/FrameCodec.h"
#include "transport/IFixDefs.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace ztg::test {

class RequestRoadEndToEnd : public SessionEndToEnd
{
protected:
    void SetUp() override
    {
        // The listeners must meet the connection the transport reports with.
        factory.passThrough = true;
        SessionEndToEnd::SetUp();
        // The login's own commission requests are answered and settled before the host
        // listens, so what it hears and what the server logs are the test's alone.
        for (const char *code : {"159", "160"}) {
            sim::SimRule commissions;
            commissions.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
            commissions.commandCode = code;
            commissions.answer = [](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, "0;"); };
            server->addRule(std::move(commissions));
        }
        ASSERT_TRUE(loginAndWait("alice"));
        ASSERT_TRUE(eventually([&] { return session->commissionController().getStatus() == CommissionStatusReady; }));
        server->clearLog();
        session->subscribeResponse(responses.get());
    }

    void TearDown() override
    {
        SessionEndToEnd::TearDown();
        EXPECT_EQ(referencesOn(responses.get()), 1) << "the session gave its response listener back";
    }

    /// The server answers the command of that id (every time it comes) with answer.
    void answer(const std::string &requestId, std::function<transport::FieldGroup(const sim::SimRequest &)> answer)
    {
        sim::SimRule rule;
        rule.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        rule.requestId = requestId;
        rule.answer = std::move(answer);
        server->addRule(std::move(rule));
    }
    void answerQel(const std::string &requestId, const std::string &qelText)
    {
        answer(requestId, [qelText](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, qelText); });
    }

    /// Every return of the trading link loads the commission rules again: whether that
    /// load's answers have come and been heard since the log was last cleared.
    bool commissionsReloaded()
    {
        return eventually([&] {
            const std::vector<std::string> ids = commissionRequestIds();
            return ids.size() == 2 && session->commissionController().getStatus() == CommissionStatusReady &&
                   heardOfTheTest().size() + ids.size() == responses->count();
        });
    }
    /// What the host heard, less the answers to the commission requests the server logged.
    std::vector<std::string> heardOfTheTest()
    {
        const std::vector<std::string> ids = commissionRequestIds();
        std::vector<std::string> lines = responses->heard();
        std::erase_if(lines, [&](const std::string &line) {
            return std::any_of(ids.begin(), ids.end(),
                               [&](const std::string &id) { return line.rfind("completed " + id + " ", 0) == 0; });
        });
        return lines;
    }

    /// Sends a DeleteOrder command (answered with a CommandResponse) of that id.
    void send(const char *requestId) { session->sendRequest(makeRef<CommandRequest>(requestId, 19).get()); }

    /// Pushes an update with that server time and waits until the host has heard it, so
    /// that everything the server sent before it has been handled.
    bool pushUpdateAt(const std::string &timestamp)
    {
        const std::size_t before = responses->count();
        server->push(sim::qelUpdateAt(timestamp, "OFFER;" + timestamp));
        return eventually([&] {
            for (const std::string &line : responses->heard())
                if (line == "updates HDR;" + timestamp + ";\nOFFER;" + timestamp)
                    return true;
            return false;
        }) && responses->count() > before;
    }

    std::vector<std::string> commissionRequestIds() const
    {
        std::vector<std::string> ids;
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            if (message.commandCode == "159" || message.commandCode == "160")
                ids.push_back(message.requestId);
        return ids;
    }

    /// The first message the server received that matches, once it has come.
    std::optional<sim::SimLoggedMessage> firstReceived(const std::function<bool(const sim::SimLoggedMessage &)> &matches)
    {
        std::optional<sim::SimLoggedMessage> found;
        eventually([&] {
            for (const sim::SimLoggedMessage &message : server->receivedMessages())
                if (matches(message)) {
                    found = message;
                    return true;
                }
            return false;
        });
        return found;
    }

    /// The bytes of a message's frame, as the wire carries it.
    static std::string frameOf(const transport::FieldGroup &message)
    {
        std::string bytes;
        transport::encodeFrame(transport::FrameKind::Message, message, bytes);
        return bytes;
    }

    Ref<ResponseRecorder> responses = makeRef<ResponseRecorder>();
};

} // namespace ztg::test
