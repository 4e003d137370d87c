#pragma once
// End-to-end fixture of the session over the simulated server with its sample data
// (sim/data/sample.sim), logged in as the sample's "demo" account.
#include "SampleLogin.h"
#include "SimMessages.h"
#include "e2e/SessionEndToEnd.h"
#include "transport/IFixDefs.h"

#include <functional>
#include <vector>

namespace ztg::test {

class SampleDataEndToEnd : public SessionEndToEnd
{
protected:
    void SetUp() override
    {
        // The listeners must meet the connection the transport reports with.
        factory.passThrough = true;
        SessionEndToEnd::SetUp();
    }

    /// A QEL request of that command code gets the result-set text as its answer.
    static void answer(sim::SimData &data, const char *command, const std::string &text)
    {
        data.rules.push_back(commandAnswer(command, text));
    }
    /// The rule that answers a QEL request of that command code with the text.
    static sim::SimRule commandAnswer(const char *command, const std::string &text)
    {
        sim::SimRule rule;
        rule.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        rule.commandCode = command;
        rule.answer = [text](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, text); };
        return rule;
    }

    void adjustData(sim::SimData &data) override { data = sim::SimData::load(sim::sampleDataDirectory() + "/sample.sim"); }

    bool loginDemo()
    {
        return session->login(m_demo.user.c_str(), m_demo.password.c_str(), server->url().c_str(),
                              m_demo.connection.c_str());
    }
    /// The QEL requests of that command code the server received, embedded ones included,
    /// in the order they came.
    std::vector<sim::DecodedQelRequest> qelCommands(int code) const
    {
        std::vector<sim::DecodedQelRequest> found;
        for (const sim::SimLoggedMessage &message : server->receivedMessages()) {
            if (!message.qelRequest)
                continue;
            if (!message.qelRequest->isBatch() && message.qelRequest->commandCode == code)
                found.push_back(*message.qelRequest);
            for (const sim::DecodedQelRequest &child : message.qelRequest->children)
                if (child.commandCode == code)
                    found.push_back(child);
        }
        return found;
    }
    /// Changes the demo account for the next login.
    void changeDemo(const std::function<void(sim::SimAccount &)> &change)
    {
        server->changeData([&](sim::SimData &data) { change(data.accounts["demo"]); });
    }

private:
    const sim::SampleLogin m_demo = sim::sampleLogin("demo");
};

} // namespace ztg::test
