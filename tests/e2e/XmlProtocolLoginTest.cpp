// Logins of the XML protocols against the simulated server: the login-time documents read
// from the login results, or from the answers to the session start and the subscription
// list when the results are withheld; a refreshed Offers table answered over the XML
// answer message; a pushed trading-session status that reaches no listener.
#include "RequestDecoding.h"
#include "SimMessages.h"
#include "e2e/SessionEndToEnd.h"
#include "session/ResponseRecorder.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using transport::IFixDefs;

class XmlProtocolLogin : public SessionEndToEnd
{
protected:
    void SetUp() override
    {
        // The listeners must meet the connection the transport reports with.
        factory.passThrough = true;
        SessionEndToEnd::SetUp();
    }

    virtual const char *protocol() const { return "RTMP"; }

    void adjustData(sim::SimData &data) override
    {
        data.sessionProperties.emplace_back("TransportProvider", protocol());
        data.systemProperties.emplace_back("Note", "a < b & c");
        data.instruments.push_back({"EUR/USD", {{"id", "1"}, {"precision", "5"}, {"bid_adj", "0.0002"}}});
        data.offers.push_back({"1", {{"instrument", "EUR/USD"}, {"bid", "1.1"}, {"ask", "1.2"}}});
        adjustXmlData(data);
    }
    virtual void adjustXmlData(sim::SimData &) {}

    std::string property(const char *name)
    {
        const Ref<TradeDesk> desk = Ref<TradeDesk>::adopt(session->getTradeDesk());
        const Ref<SystemPropertiesStore> store =
            Ref<SystemPropertiesStore>::adopt(desk ? desk->getSystemProperties() : nullptr);
        const char *value = store ? store->findProperty(name) : nullptr;
        return value ? value : "(absent)";
    }

    /// The XML commands the server received, by element name, in order.
    std::vector<std::string> xmlCommandsReceived() const
    {
        std::vector<std::string> commands;
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            if (message.type == IFixDefs::MSGTYPE_ZELQXMLMESSAGE)
                if (const auto command = sim::decodeXmlCommand(*message.message))
                    commands.push_back(command->command);
        return commands;
    }

    void withhold(std::set<std::string> codes)
    {
        server->changeData([&](sim::SimData &data) { data.accounts["alice"].withheldExtra = std::move(codes); });
    }
};

TEST_F(XmlProtocolLogin, AnRtmpLoginReadsItsPropertiesFromTheLoginResults)
{
    ASSERT_TRUE(loginAndWait("alice")) << ::testing::PrintToString(host->events());
    EXPECT_TRUE(xmlCommandsReceived().empty()) << "every result came with the login";
    EXPECT_EQ(property("Note"), "a < b & c") << "sent as \"a &lt; b & c\"";
    EXPECT_EQ(property("DP_157"), "N");
    EXPECT_EQ(property("TP_138"), "N");
    EXPECT_EQ(property("CP_103"), "(absent)");
    EXPECT_EQ(property("BASE_CRNCY"), "USD");
}

TEST_F(XmlProtocolLogin, WithTheResultsWithheldTheSessionStartAndTheSubscriptionListAreAnswered)
{
    withhold({"3", "139"});
    ASSERT_TRUE(loginAndWait("alice")) << ::testing::PrintToString(host->events());
    EXPECT_THAT(xmlCommandsReceived(), ElementsAre("SessionInitMsg", "SubscrList"));
    EXPECT_EQ(property("Note"), "a < b & c");
    EXPECT_EQ(property("DP_81"), "Y");

    auto responses = makeRef<ResponseRecorder>();
    session->subscribeResponse(responses.get());
    const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    const auto refresh = Ref<IZTGRequest>::adopt(requests->createRefreshTableRequest(Offers));
    ASSERT_TRUE(refresh);
    session->sendRequest(refresh.get());
    ASSERT_TRUE(responses->waitFor(1));
    session->unsubscribeResponse(responses.get());
    const std::string expected = std::string("completed ") + refresh->getRequestID() + " " + std::to_string(GetOffers) +
                                 " <SubscrList><Pair ZELQSymId=\"1\" Symbol=\"EUR/USD\"";
    EXPECT_THAT(responses->heard(), ElementsAre(StartsWith(expected)));
}

class RefusedPropertiesDocument : public XmlProtocolLogin
{
protected:
    void adjustXmlData(sim::SimData &data) override
    {
        data.extraLoginData = {
            {"3", R"(<!DOCTYPE SysConfigMsg [<!ENTITY e "expanded">]><SysConfigMsg><Prop name="E" value="&e;"/></SysConfigMsg>)"},
            {"139", "<SubscrList/>"},
        };
    }
};

TEST_F(RefusedPropertiesDocument, ReadsNothingOfADocumentThatDeclaresEntities)
{
    ASSERT_TRUE(loginAndWait("alice"));
    EXPECT_EQ(property("E"), "(absent)");
    EXPECT_EQ(property("DP_81"), "Y") << "the defaults still stand";
}

class Rtmp2Login : public XmlProtocolLogin
{
protected:
    const char *protocol() const override { return "rtmp2"; }
};

TEST_F(Rtmp2Login, CompletesFromItsLoginResultsAndReadsItsPropertiesIntoTheTradeDesk)
{
    ASSERT_TRUE(loginAndWait("alice")) << ::testing::PrintToString(host->events());
    EXPECT_TRUE(xmlCommandsReceived().empty());
    EXPECT_EQ(property("Note"), "a < b & c");
}

TEST_F(XmlProtocolLogin, APushedTradingSessionStatusReachesNoListener)
{
    ASSERT_TRUE(loginAndWait("alice"));
    auto responses = makeRef<ResponseRecorder>();
    session->subscribeResponse(responses.get());
    server->push(sim::tradingSessionStatus("T1", 3, {"EUR/USD", "USD/JPY"}));
    server->push(sim::qelMessage("after the status"));
    ASSERT_TRUE(responses->waitFor(1));
    session->unsubscribeResponse(responses.get());
    EXPECT_THAT(responses->heard(), ElementsAre(HasSubstr("after the status")));
    EXPECT_EQ(session->getSessionStatus(), Connected);
}

} // namespace
} // namespace ztg::test
