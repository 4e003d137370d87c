// Logins of the XML protocols against the simulated server: the login-time documents read
// from the login results, or from the answers to the session start and the subscription
// list when the results are withheld; a refreshed Offers table answered over the XML
// answer message; a pushed trading-session status that reaches no listener.
#include "IZTGResponseReaderFactory.h"
#include "IZTGTableManager.h"
#include "IZTGTableResponseReaders.h"
#include "RequestDecoding.h"
#include "SimMessages.h"
#include "SimXmlDocuments.h"
#include "e2e/SessionEndToEnd.h"
#include "protocols/responses/Response.h"
#include "session/ResponseRecorder.h"
#include "tables/TablesManagerFixture.h"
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

// Shared ground for the XML protocol tests. SetUp and adjustData prepare the simulator, then a
// test may still change the running server through withhold or addRule before it logs in. Derived
// fixtures change the protocol through protocol() and the login documents through adjustXmlData,
// and keep the rest.
class XmlProtocolLogin : public SessionEndToEnd
{
protected:
    void SetUp() override
    {
        // The listeners must meet the connection the transport reports with.
        factory.passThrough = true;
        // Called after the flag is set, so that whatever the base builds through the factory
        // already finds passThrough on.
        SessionEndToEnd::SetUp();
    }

    // Goes into the TransportProvider session property in adjustData, so one override moves a
    // whole fixture to another protocol.
    virtual const char *protocol() const { return "RTMP"; }

    void adjustData(sim::SimData &data) override
    {
        data.sessionProperties.emplace_back("TransportProvider", protocol());
        // Both characters need escaping in XML, so reading this value back unchanged shows that it
        // was escaped once and unescaped once.
        data.systemProperties.emplace_back("Note", "a < b & c");
        // The non-zero bid_adj tells the protocols apart: a bid of 1.1 reads as 1.1002 where the
        // adjustment is added and stays 1.1 where the price is final.
        data.instruments.push_back({"EUR/USD", {{"id", "1"}, {"precision", "5"}, {"bid_adj", "0.0002"}}});
        data.offers.push_back({"1", {{"instrument", "EUR/USD"}, {"bid", "1.1"}, {"ask", "1.2"}}});
        // Runs last, so an override sees the properties, instrument and offer above and can render
        // documents from them.
        adjustXmlData(data);
    }
    virtual void adjustXmlData(sim::SimData &) {}

    // Null when the login does not complete, so callers assert the result before they ask it for a
    // table.
    Ref<IZTGTableManager> loginWithTables()
    {
        // The table manager is asked for before the login, which is when the tables begin to load.
        session->useTableManager(Yes, managerListener.get());
        if (!loginAndWait("alice"))
            return nullptr;
        return Ref<IZTGTableManager>::adopt(session->getTableManager());
    }

    // A missing desk, store or property all give "(absent)", while an empty value stays "". An
    // expected "(absent)" therefore proves little alone, and the tests pair it with a property
    // that must be present. The text is copied out before the references to desk and store are
    // dropped.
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
        // An XML message that does not decode is skipped, so an empty list means no readable
        // command came.
        std::vector<std::string> commands;
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            if (message.type == IFixDefs::MSGTYPE_ZELQXMLMESSAGE)
                if (const auto command = sim::decodeXmlCommand(*message.message))
                    commands.push_back(command->command);
        return commands;
    }

    // Kept by the fixture because the session is handed a bare pointer to it.
    Ref<testing::RecordingManagerListener> managerListener = makeRef<testing::RecordingManagerListener>();

    // Replaces the account's whole set of withheld codes, so codes from an earlier call do not add
    // up. It has to come before the login whose results it holds back.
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
    // The fixtures below supply the properties document under "3" and the subscription list under
    // "139", so both have to be fetched by command here.
    withhold({"3", "139"});
    ASSERT_TRUE(loginAndWait("alice")) << ::testing::PrintToString(host->events());
    EXPECT_THAT(xmlCommandsReceived(), ElementsAre("SessionInitMsg", "SubscrList"));
    // Note exists only in the server's data, so it shows that the answer was read; DP_81 reads "Y"
    // from the defaults too.
    EXPECT_EQ(property("Note"), "a < b & c");
    EXPECT_EQ(property("DP_81"), "Y");

    // Subscribed after the login, so the answers that completed the login are not among the lines
    // compared below.
    auto responses = makeRef<ResponseRecorder>();
    session->subscribeResponse(responses.get());
    const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    const auto refresh = Ref<IZTGRequest>::adopt(requests->createRefreshTableRequest(Offers));
    ASSERT_TRUE(refresh);
    session->sendRequest(refresh.get());
    ASSERT_TRUE(responses->waitFor(1));
    session->unsubscribeResponse(responses.get());
    // The expected line is the outcome, the request id, the GetOffers code and the start of the
    // document. Matching just the start leaves the later attributes of the pair open, while
    // ElementsAre still demands a single response.
    const std::string expected = std::string("completed ") + refresh->getRequestID() + " " + std::to_string(GetOffers) +
                                 " <SubscrList><Pair ZELQSymId=\"1\" Symbol=\"EUR/USD\"";
    EXPECT_THAT(responses->heard(), ElementsAre(StartsWith(expected)));
}

TEST_F(XmlProtocolLogin, TheOffersTableLoadsFromTheSubscriptionListAnswer)
{
    const Ref<IZTGTableManager> tables = loginWithTables();
    ASSERT_TRUE(tables) << ::testing::PrintToString(host->events());
    const auto offers = Ref<IZTGOffersTable>::adopt(static_cast<IZTGOffersTable *>(tables->getTable(Offers)));
    // The offers come by a separate answer that may arrive after the login has completed, hence
    // the wait.
    ASSERT_TRUE(server->waitUntil([&] { return offers->getStatus() == Refreshed; }));
    ASSERT_EQ(offers->size(), 1) << "the answer is the protocol's document, not a QEL result set";
    IZTGOfferTableRow *row = nullptr;
    ASSERT_TRUE(offers->findRow("1", row));
    EXPECT_DOUBLE_EQ(Ref<IZTGOfferTableRow>::adopt(row)->getBid(), 1.1 + 0.0002) << "a raw price takes the adjustment";
}

TEST_F(XmlProtocolLogin, ATruncatedSubscriptionListAnswerFailsTheOffersLoad)
{
    sim::SimRule truncated;
    // Matches by message type alone, so whichever XML command is sent gets the cut document.
    truncated.messageType = IFixDefs::MSGTYPE_ZELQXMLMESSAGE;
    truncated.answer = [](const sim::SimRequest &r) {
        const auto command = sim::decodeXmlCommand(*r.message);
        // The request's own id is echoed so that the answer can be matched to it; a command that
        // does not decode gets an empty id.
        return sim::rtmpResponse(command ? command->requestId.value_or("") : "",
                                 R"(<SubscrList><Pair ZELQSymId="1" BidPx="1.3"/><Pa)");
    };
    server->addRule(std::move(truncated));
    const Ref<IZTGTableManager> tables = loginWithTables();
    // The login itself still completes; the cut answer costs just the table.
    ASSERT_TRUE(tables);
    const auto offers = Ref<IZTGTable>::adopt(tables->getTable(Offers));
    EXPECT_TRUE(server->waitUntil([&] { return offers->getStatus() == Failed; })) << offers->getStatus();
}

class RefusedPropertiesDocument : public XmlProtocolLogin
{
protected:
    void adjustXmlData(sim::SimData &data) override
    {
        // The document is well formed and uses the entity it declares, so a reader that expanded
        // it would report E as "expanded".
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

TEST_F(Rtmp2Login, FillsTheOffersAndAccountsTablesFromItsLoginResults)
{
    const Ref<IZTGTableManager> tables = loginWithTables();
    ASSERT_TRUE(tables) << ::testing::PrintToString(host->events());
    const auto offers = Ref<IZTGOffersTable>::adopt(static_cast<IZTGOffersTable *>(tables->getTable(Offers)));
    // Checked without waiting, unlike the RTMP test: these rows come with the login results, so
    // the table must be loaded once the login is done.
    EXPECT_EQ(offers->getStatus(), Refreshed);
    ASSERT_EQ(offers->size(), 1);
    IZTGOfferTableRow *row = nullptr;
    ASSERT_TRUE(offers->findRow("1", row));
    const Ref<IZTGOfferTableRow> offer = Ref<IZTGOfferTableRow>::adopt(row);
    EXPECT_STREQ(offer->getInstrument(), "EUR/USD");
    EXPECT_DOUBLE_EQ(offer->getBid(), 1.1) << "a final price: no bid adjustment";

    const auto accounts = Ref<IZTGAccountsTable>::adopt(static_cast<IZTGAccountsTable *>(tables->getTable(Accounts)));
    EXPECT_EQ(accounts->getStatus(), Refreshed);
    ASSERT_EQ(accounts->size(), 1);
    const Ref<IZTGAccountTableRow> account = Ref<IZTGAccountTableRow>::adopt(accounts->getRow(0));
    ASSERT_TRUE(account);
    EXPECT_STREQ(account->getAccountName(), "alice");
    EXPECT_EQ(account->getBaseUnitSize(), 1000);
}

TEST_F(Rtmp2Login, TheSessionsReadersGiveTheRowsOfAnOffersAnswer)
{
    ASSERT_TRUE(loginAndWait("alice"));
    const auto readers = Ref<IZTGResponseReaderFactory>::adopt(session->getResponseReaderFactory());
    ASSERT_TRUE(readers);
    std::string answer;
    // changeData serves here as the way to reach the server's data; the lambda assigns nothing to
    // it and just renders the answer.
    server->changeData([&](sim::SimData &data) {
        answer = *sim::xmlCommandAnswer(data, sim::SimProtocol::Rtmp2, {}, nullptr, "SubscrList");
    });
    // The response is built by hand, so the reader is tested on the text alone, with no request
    // sent.
    const auto offersAnswer = makeRef<Response>("R1", GetOffers, answer.c_str());
    const auto offers =
        Ref<IZTGOffersTableResponseReader>::adopt(readers->createOffersTableReader(offersAnswer.get()));
    ASSERT_TRUE(offers);
    ASSERT_EQ(offers->size(), 1);
    const Ref<IZTGOfferRow> offer = Ref<IZTGOfferRow>::adopt(offers->getRow(0));
    EXPECT_STREQ(offer->getOfferID(), "1");
    EXPECT_DOUBLE_EQ(offer->getAsk(), 1.2);

    const auto accountsAnswer = makeRef<Response>("R2", GetAccounts,
                                                  R"(<AccountsList><Accounts AccountID="7" Balance="12.5"/></AccountsList>)");
    const auto accounts =
        Ref<IZTGAccountsTableResponseReader>::adopt(readers->createAccountsTableReader(accountsAnswer.get()));
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->size(), 1);
    const Ref<IZTGAccountRow> account = Ref<IZTGAccountRow>::adopt(accounts->getRow(0));
    EXPECT_STREQ(account->getAccountID(), "7");
    EXPECT_DOUBLE_EQ(account->getBalance(), 12.5);
}

class Rtmp2TruncatedOffers : public Rtmp2Login
{
protected:
    void adjustXmlData(sim::SimData &data) override
    {
        // Renders the result the simulator would give for a code, from the data adjustData has
        // just filled.
        const auto result = [&](const char *code) {
            return *sim::xmlLoginResult(data, sim::SimProtocol::Rtmp2, data.systemProperties, nullptr, code);
        };
        // The assignment replaces the whole list, so the intact results are put back beside the
        // cut offers document under "9".
        data.extraLoginData = {
            {"3", result("3")},
            {"139", result("139")},
            {"5", result("5")},
            {"9", R"(<OffersList><Offers OfferID="1" Bid="1.1"/><Off)"},
        };
    }
};

TEST_F(Rtmp2TruncatedOffers, LeavesTheOffersTableFailed)
{
    const Ref<IZTGTableManager> tables = loginWithTables();
    ASSERT_TRUE(tables);
    const auto offers = Ref<IZTGTable>::adopt(tables->getTable(Offers));
    // One complete offer precedes the cut, and it must not make the table count as loaded.
    EXPECT_EQ(offers->getStatus(), Failed);
}

TEST_F(XmlProtocolLogin, APushedTradingSessionStatusReachesNoListener)
{
    ASSERT_TRUE(loginAndWait("alice"));
    auto responses = makeRef<ResponseRecorder>();
    session->subscribeResponse(responses.get());
    server->push(sim::tradingSessionStatus("T1", 3, {"EUR/USD", "USD/JPY"}));
    // Silence cannot be waited for, so a message that listeners do hear is pushed second. Once it
    // arrives, the status before it has had its turn, and a single recorded line shows that it was
    // not passed on.
    server->push(sim::qelMessage("after the status"));
    ASSERT_TRUE(responses->waitFor(1));
    session->unsubscribeResponse(responses.get());
    EXPECT_THAT(responses->heard(), ElementsAre(HasSubstr("after the status")));
    EXPECT_EQ(session->getSessionStatus(), Connected);
}

} // namespace
} // namespace ztg::test
