// The XML protocols' request factory, reader factories and providers over fakes: the
// commands they know by name, the price history and its blank-padded dates, the
// login-time documents read into the trade desk, and the answers that become responses.
#include "common/ThreadSafeAddRef.h"
#include "protocols/FakeFactorySession.h"
#include "protocols/FakeTransport.h"
#include "protocols/XmlRecordFakes.h"
#include "protocols/factories/ProtocolChoice.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/responses/CommandResponseImpl.h"
#include "protocols/responses/ResponseCreation.h"
#include "protocols/rtmp/CRTMPTradeSessionRequest.h"
#include "protocols/rtmp/RTMPCommandRequest.h"
#include "protocols/rtmp/RTMPInitRequest.h"
#include "protocols/rtmp/RTMPRequestFactory.h"
#include "protocols/rtmp/XmlProtocolProvider.h"
#include "records/properties/SystemProperties.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

using transport::IFixDefs;

// Members are built in declaration order and the constructor body runs last, so the factory
// already holds the session's address when EUR/USD is added to that session's instruments table.
// Lookups in these tests therefore depend on the table as it is at the time of the request.
class XmlRequestFactoryTest : public fake::FakeTransportTest
{
protected:
    XmlRequestFactoryTest() { session.tradeDesk->tablesManager->instrumentsTable->add("1", "EUR/USD"); }

    // Takes over the reference that comes with a factory result, without adding another, so the
    // request is released when the Ref goes. A null result becomes an empty Ref, which is what the
    // refusal checks test.
    Ref<IZTGRequest> take(IZTGRequest *request) { return Ref<IZTGRequest>::adopt(request); }
    // Both the collection and the timeframe arrive with a reference for the caller. The collection
    // is released on return, and the timeframe lives on through its own reference.
    Ref<IZTGTimeframe> timeframe(const char *id)
    {
        const auto timeframes = Ref<IZTGTimeframeCollection>::adopt(factory->getTimeFrameCollection());
        return Ref<IZTGTimeframe>::adopt(timeframes->getByID(id));
    }
    // Unwraps a request down to its XML message. The result is a plain reference into the object
    // that `keep` owns, so the caller must hold `keep` for as long as it uses the message. A
    // request or message of another class makes the cast throw std::bad_cast, which fails the
    // test.
    static CRTMPTradeSessionRequest &xmlOf(IZTGRequest *request, Ref<AFixObject> &keep)
    {
        keep = Ref<AFixObject>::adopt(dynamic_cast<FixRequest &>(*request).getMessage());
        return dynamic_cast<CRTMPTradeSessionRequest &>(*keep);
    }

    // Must stay declared before the factory, whose initializer takes its address; in reverse order
    // the factory would also outlive the session on destruction.
    fake::FakeFactorySession session;
    Ref<RTMPRequestFactory> factory = makeRef<RTMPRequestFactory>(&connection, &session);
};

TEST_F(XmlRequestFactoryTest, CommandsAreKnownByNameAndOnlyOffersCanBeRefreshed)
{
    // Codes 9 and 139 share one name, so the name alone does not tell which of the two a request
    // was made for.
    EXPECT_EQ(factory->commandNames(),
              (std::map<int, std::string>{{3, "GetSystemRules"}, {9, "SubscrList"}, {139, "SubscrList"}}));
    const Ref<IZTGRequest> properties = take(factory->createCommandRequest(3));
    ASSERT_TRUE(properties);
    EXPECT_STREQ(properties->getRequestID(), "R1");
    EXPECT_STREQ(dynamic_cast<RTMPCommandRequest &>(*properties).getCommandName(), "GetSystemRules");

    // A refresh of the offers is the command with code 9, not 139, although both are sent under
    // the same name. The code is checked as well as the name for that reason.
    const Ref<IZTGRequest> offers = take(factory->createRefreshTableRequest(Offers));
    ASSERT_TRUE(offers);
    EXPECT_STREQ(dynamic_cast<RTMPCommandRequest &>(*offers).getCommandName(), "SubscrList");
    EXPECT_EQ(dynamic_cast<RTMPCommandRequest &>(*offers).getCommandCode(), 9u);

    for (const ZTGTableType table : {Accounts, Orders, Trades, ClosedTrades, Messages, Summary})
        EXPECT_FALSE(take(factory->createRefreshTableRequest(table))) << table;
    EXPECT_FALSE(take(factory->createCommandRequest(5)));
    EXPECT_FALSE(factory->createValueMap());
    EXPECT_FALSE(take(factory->createRefreshTableRequestByAccount(Offers, "A1")));
    EXPECT_FALSE(take(factory->createCommandRequestByAccount(9, "A1")));
    // The refusals above leave no text behind: for an unsupported table, code or account variant
    // the null result is the only sign the caller gets.
    EXPECT_STREQ(factory->getLastError(), "");
}

// Instrument and timeframe are valid here, so the failing request id is the only cause left for
// the nulls. The exception thrown by the connection must not leave the factory, on the command
// path or on the price history path.
TEST_F(XmlRequestFactoryTest, ARefusedRequestIdGivesNullWithoutAText)
{
    connection.requestIdFailure = fake::FakeUserSession::RequestIdFailure::Throw;
    EXPECT_FALSE(take(factory->createCommandRequest(139)));
    const Ref<IZTGTimeframe> h4 = timeframe("H4");
    EXPECT_FALSE(take(factory->createMarketDataSnapshotRequest("EUR/USD", h4.get(), 10)));
    EXPECT_STREQ(factory->getLastError(), "");
}

// The id is drawn once and has to agree in two places: the request that the host sees and the
// RequestId field inside the message. An answer could not be matched to its request if they
// differed.
TEST_F(XmlRequestFactoryTest, APriceHistoryNamesInstrumentPeriodAndFormatUnderItsOwnRequestId)
{
    const Ref<IZTGTimeframe> h4 = timeframe("H4");
    const Ref<IZTGRequest> request = take(factory->createMarketDataSnapshotRequest("EUR/USD", h4.get(), 300));
    ASSERT_TRUE(request);
    Ref<AFixObject> keep;
    CRTMPTradeSessionRequest &message = xmlOf(request.get(), keep);
    EXPECT_EQ(message.getType(), RTMPChartSessionRequestClass);
    EXPECT_EQ(message.getCommand(), "GetPriceHistory");
    EXPECT_EQ(message.getCommandIDText(), "GetPriceHistory");
    EXPECT_STREQ(request->getRequestID(), "R1");
    EXPECT_EQ(message.requestId(), "R1");
    // The whole map is compared, so an additional field fails the test too. The H4 timeframe
    // travels as Period "5", the bar count of 300 does not appear among the fields, and no date is
    // present until the time fill is called.
    EXPECT_EQ(message.getFields(), (CTradeSessionRequest::FieldMap{{"Instrument", "EUR/USD"},
                                                                   {"Period", "5"},
                                                                   {"RequestId", "R1"},
                                                                   {"RespFmt", "amf3"},
                                                                   {"SessionId", "S1"}}));
}

// Two kinds of refusal are told apart: a null argument leaves a text that names the parameter,
// while an instrument missing from the table gives null with an empty text.
TEST_F(XmlRequestFactoryTest, APriceHistoryRefusesMissingArgumentsAndUnknownInstruments)
{
    const Ref<IZTGTimeframe> h4 = timeframe("H4");
    EXPECT_FALSE(take(factory->createMarketDataSnapshotRequest(nullptr, h4.get(), 1)));
    EXPECT_THAT(factory->getLastError(), ::testing::HasSubstr("'const char *instrument'"));
    EXPECT_FALSE(take(factory->createMarketDataSnapshotRequest("EUR/USD", nullptr, 1)));
    EXPECT_THAT(factory->getLastError(), ::testing::HasSubstr("'IZTGTimeframe *timeframe'"));
    EXPECT_FALSE(take(factory->createMarketDataSnapshotRequest("GBP/USD", h4.get(), 1)));
    // The call before this one had left a text about the timeframe, so the empty string also shows
    // that an old error does not survive the next request.
    EXPECT_STREQ(factory->getLastError(), "");
    session.chartSessionMode = 0;
    EXPECT_TRUE(take(factory->createMarketDataSnapshotRequest("EUR/USD", h4.get(), 1)))
        << "no chart-session check is made";
}

TEST_F(XmlRequestFactoryTest, TheTimeFillWritesBlankPaddedDatesOnlyForWhatIsGiven)
{
    const Ref<IZTGTimeframe> h4 = timeframe("H4");
    const Ref<IZTGRequest> request = take(factory->createMarketDataSnapshotRequest("EUR/USD", h4.get(), 300));
    ASSERT_TRUE(request);
    Ref<AFixObject> keep;
    CRTMPTradeSessionRequest &message = xmlOf(request.get(), keep);

    // A start of 0 means "not given" and weekends are false, so only DateTo is written. Day 45382
    // is 31 March 2024 and the fraction .961909722 is 83109 seconds, or 23:05:09. Month, day,
    // hour, minute and second each take two places with a blank in front, hence " 3" and "31" run
    // together as " 331".
    factory->fillMarketDataSnapshotRequestTime(request.get(), 0, 45382.961909722, false, 0);
    EXPECT_EQ(message.getField("DateTo"), "2024 331-23: 5: 9");
    const CTradeSessionRequest::FieldMap fields = message.getFields();
    EXPECT_EQ(fields.count("DateFrom"), 0u);
    EXPECT_EQ(fields.count("IncludeWeekends"), 0u);

    // The second fill gives the start and leaves the end at 0. Day 45296 is 5 January 2024 and
    // .395833333 of a day is 9:30, while the DateTo of the first fill has to stay: a zero skips
    // the field and does not clear it.
    factory->fillMarketDataSnapshotRequestTime(request.get(), 45296.395833333, 0, true, 1);
    EXPECT_EQ(message.getField("DateFrom"), "2024 1 5- 9:30: 0");
    EXPECT_EQ(message.getField("IncludeWeekends"), "true");
    EXPECT_EQ(message.getField("DateTo"), "2024 331-23: 5: 9");

    const Ref<IZTGRequest> command = take(factory->createCommandRequest(3));
    factory->fillMarketDataSnapshotRequestTime(command.get(), 1, 2, true, 0); // not a price history: nothing
    // Nothing is checked after these two calls; the test passes if they return normally for a
    // request of another kind and for null.
    factory->fillMarketDataSnapshotRequestTime(nullptr, 1, 2, true, 0);
}

/// A trade desk with real system properties, an optional table manager, and the
/// symbol-subscription flag it was given.
class XmlTradeDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return UserTrader; }
    ICommonTableManager *getTablesManager() override { return tables.share(); }
    SystemPropertiesStore *getSystemProperties() override { return properties.share(); }
    void setSymbolSubscriptionEnabled(bool enabled) override { symbolSubscription = enabled; }

    // Gives "(absent)" for a property that was never stored, so that a test can tell it from one
    // stored with an empty value.
    std::string property(const char *name)
    {
        const char *value = properties ? properties->findProperty(name) : nullptr;
        return value ? value : "(absent)";
    }

    // Tests set this to null to get a desk without a table manager; they must do so before the
    // responses are processed.
    Ref<fake::XmlTableManager> tables = makeRef<fake::XmlTableManager>();
    Ref<SystemProperties> properties = makeRef<SystemProperties>();
    // Empty until the protocol sets the flag, which keeps "never set" apart from "set to false".
    std::optional<bool> symbolSubscription;
};

// Each test gets a new desk, but several calls of `process` within one test fill the same desk, so
// properties and the subscription flag carry over from one call to the next.
class XmlProviderTest : public fake::FakeTransportTest
{
protected:
    // The provider is chosen by the session property, so the name has to be stored in the
    // connection before the provider is created.
    Ref<IProtocolProvider> provider(const char *name)
    {
        connection.sessionProperties["TransportProvider"] = name;
        return createProtocolProvider(&connection, &session);
    }
    // Kinds and texts are matched by index: the document at position i answers the request of kind
    // i. Their order is also the order in which the documents are handled, which some of the tests
    // rely on.
    void process(const char *name, const std::vector<int> &kinds, const std::vector<const char *> &texts)
    {
        provider(name)->processInitialResponses(desk.get(), kinds, texts);
    }

    fake::FakeFactorySession session;
    Ref<XmlTradeDesk> desk = makeRef<XmlTradeDesk>();
};

// Kind 3 pairs with the request that starts the session and kind 139 with the subscription. The
// kinds come back in a parallel vector because the later processing needs them to know how to read
// each answer.
TEST_F(XmlProviderTest, BothXmlProtocolsStartTheSessionThenSubscribeToTheInstruments)
{
    for (const char *name : {"RTMP", "RTMP2"}) {
        std::vector<IZTGRequest *> requests;
        std::vector<int> kinds;
        provider(name)->createInitialRequests(&requests, &kinds);
        EXPECT_EQ(kinds, (std::vector<int>{3, 139})) << name;
        // Stops the test before the indexing below if a request is missing.
        ASSERT_EQ(requests.size(), 2u) << name;
        EXPECT_TRUE(dynamic_cast<RTMPInitRequest *>(requests[0])) << name;
        auto *subscription = dynamic_cast<RTMPCommandRequest *>(requests[1]);
        ASSERT_TRUE(subscription) << name;
        EXPECT_STREQ(subscription->getCommandName(), "SubscrList");
        // The vector holds raw pointers, each with a reference for the caller, so they have to be
        // released by hand.
        for (IZTGRequest *request : requests)
            request->release();
    }
}

// The bare "&" in the value is not well-formed XML, yet it is kept as it stands while "&lt;" is
// decoded. A permission sent by the server wins over its default: DP_81 stays "N" here, although
// it becomes "Y" when no document supplies it.
TEST_F(XmlProviderTest, RtmpPropertiesKeepBareAmpersandsAndEntitiesAndGainThePermissionDefaults)
{
    // Without a table manager the walk ends at the instruments. Kind 3 comes first here, so the
    // properties are already stored by then.
    desk->tables = nullptr;
    process("RTMP", {3, 139},
            {R"(<SysConfigMsg><Prop name="Text" value="a &lt; b & c"/><Prop name="DP_81" value="N"/>
                <Prop name="RTMP_SYMBOL_SUBSCR_ENABLED" value="y"/></SysConfigMsg>)",
             R"(<Instruments><Pair ZELQSymId="1" Symbol="EUR/USD"/></Instruments>)"});
    EXPECT_EQ(desk->property("Text"), "a < b & c");
    EXPECT_EQ(desk->property("DP_81"), "N");
    EXPECT_EQ(desk->property("DP_157"), "N");
    EXPECT_EQ(desk->property("TP_138"), "N");
    // Not every permission gets a default; this one stays missing unless the server sends it.
    EXPECT_EQ(desk->property("CP_103"), "(absent)");
    EXPECT_EQ(desk->symbolSubscription, true) << "\"y\" in any letter case";
}

// The whole value has to be the single letter, so "Yes" does not count, and a missing property
// sets the flag to false. The desk is shared by all cases; with the "Y" case first, the false of
// the "Yes" case has to overwrite a true.
TEST_F(XmlProviderTest, RtmpSymbolSubscriptionIsOnlyForExactlyY)
{
    const std::pair<const char *, bool> cases[] = {
        {R"(<Prop name="RTMP_SYMBOL_SUBSCR_ENABLED" value="Y"/>)", true},
        {R"(<Prop name="RTMP_SYMBOL_SUBSCR_ENABLED" value="Yes"/>)", false},
        {R"(<Prop name="RTMP_SYMBOL_SUBSCR_ENABLED" value=""/>)", false},
        {R"(<Prop name="OTHER" value="Y"/>)", false},
    };
    for (const auto &[document, enabled] : cases) {
        const std::string text = std::string("<SysConfigMsg>") + document + "</SysConfigMsg>";
        // Only the pointer is passed on, so `text` has to live until the call returns.
        process("RTMP", {3}, {text.c_str()});
        EXPECT_EQ(desk->symbolSubscription, enabled) << document;
    }
}

TEST_F(XmlProviderTest, RtmpInstrumentsNeedATableManagerAndARefusedDocumentReadsNothing)
{
    // The second document declares an entity in a DOCTYPE and is refused as a whole, so its
    // property never reaches the desk. The instruments before it are unaffected.
    process("RTMP", {139, 3},
            {R"(<Instruments><Pair ZELQSymId="1" Symbol="EUR/USD"/></Instruments>)",
             R"(<!DOCTYPE SysConfigMsg [<!ENTITY e "expanded">]><SysConfigMsg><Prop name="E" value="&e;"/></SysConfigMsg>)"});
    ASSERT_EQ(desk->tables->instruments->updates.size(), 1u);
    EXPECT_EQ(desk->tables->instruments->updates[0]->Instr, "EUR/USD");
    EXPECT_EQ(desk->property("E"), "(absent)") << "no entity of a refused document is read or expanded";
    // The permission defaults are filled in even though the document itself was refused.
    EXPECT_EQ(desk->property("DP_81"), "Y");

    // The same kinds in the same order, now on a desk without tables: the instruments come first
    // and end the walk, so the good properties document behind them is not read.
    Ref<XmlTradeDesk> withoutTables = makeRef<XmlTradeDesk>();
    withoutTables->tables = nullptr;
    provider("RTMP")->processInitialResponses(withoutTables.get(), {139, 3},
                                              {"<Pair/>", R"(<SysConfigMsg><Prop name="A" value="1"/></SysConfigMsg>)"});
    EXPECT_EQ(withoutTables->property("A"), "(absent)") << "the walk stops at the instruments";
}

// Kinds 5 and 9 report the state of the accounts and offers tables. An empty but complete document
// counts as refreshed with no rows, while the offers document breaks off inside its second element
// and counts as failed.
TEST_F(XmlProviderTest, Rtmp2FillsTheTablesWhichBecomeRefreshedOrFailed)
{
    process("RTMP2", {139, 3, 5, 9},
            {R"(<r><Instruments OfferID="7" Instr="EUR/USD"/></r>)",
             R"(<r><SystemRules name="BASE_CRNCY" value="EUR"/><SystemRules name="BASE_UNIT_SIZE" value="1000"/>
                <SystemRules name="Amp" value="a &amp; b"/></r>)",
             "<r></r>", R"(<r><Offers OfferID="7" Bid="1.1"/><Offers OfferID="8")"});
    ASSERT_EQ(desk->tables->instruments->updates.size(), 1u);
    EXPECT_EQ(desk->property("BASE_CRNCY"), "EUR");
    EXPECT_EQ(desk->property("Amp"), "a & b");
    EXPECT_EQ(desk->property("DP_89"), "N");
    // Two of the rules are passed on to the table manager besides being stored as properties, with
    // the unit size turned from text into a number.
    EXPECT_EQ(desk->tables->baseCurrency, "EUR");
    EXPECT_EQ(desk->tables->baseUnitSize, 1000);
    EXPECT_FALSE(desk->symbolSubscription.has_value());
    EXPECT_TRUE(desk->tables->accounts.accounts.empty());
    ASSERT_EQ(desk->tables->offers.offers.size(), 1u) << "the offer before the truncation";
    // The whole map is compared, so the instruments and the system rules must not set a status of
    // their own.
    EXPECT_EQ(desk->tables->statuses,
              (std::map<ZTGTableType, ZTGTableStatus>{{Accounts, Refreshed}, {Offers, Failed}}));
}

// Stricter than RTMP, which still reads properties that come before the instruments: here not even
// the permission defaults are stored, so the table manager has to be there before the first
// document.
TEST_F(XmlProviderTest, Rtmp2WithoutATableManagerReadsNothingAtAll)
{
    desk->tables = nullptr;
    process("RTMP2", {3}, {R"(<r><SystemRules name="A" value="1"/></r>)"});
    EXPECT_EQ(desk->property("A"), "(absent)");
    EXPECT_EQ(desk->property("DP_81"), "(absent)");
}

// The same answer object is used with two requests, because the response type comes from the
// request and not from the message: command 9 gives GetOffers, a chart-session request gives
// MarketDataSnapshot. The text is passed through unparsed in both cases.
TEST(XmlAnswers, ACommandAnswerCarriesItsDocumentUncheckedAndAPriceHistoryItsOwnType)
{
    fake::FakeFieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQRTMPRESPONSE);
    message.setString(IFixDefs::FLDTAG_TESTREQID, "R9");
    message.setString(IFixDefs::FLDTAG_TEXT, "<Offers/>");
    // The request id of such an answer is read from the TESTREQID field.
    EXPECT_STREQ(AFixObject::getRequestId(&message), "R9");
    const Ref<AFixObject> answer = Ref<AFixObject>::adopt(AFixObject::fromMessage(&message));
    ASSERT_TRUE(answer);

    const auto offers = makeRef<RTMPCommandRequest>("R9", 9, "SubscrList");
    ErrorText error;
    const Ref<Response> response = createResponseForRequest(offers.get(), error, answer.get());
    ASSERT_TRUE(response) << error;
    EXPECT_EQ(response->getType(), GetOffers);
    EXPECT_EQ(response->getData(), "<Offers/>");
    auto *command = dynamic_cast<CommandResponseImpl *>(response.get());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->getCommandCode(), 9u);

    const auto history = makeRef<FixRequest>("R9", makeRef<CRTMPChartSessionRequest>().get());
    const Ref<Response> bars = createResponseForRequest(history.get(), error, answer.get());
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->getType(), MarketDataSnapshot);
    EXPECT_EQ(bars->getData(), "<Offers/>");
    EXPECT_EQ(error, "");
}

/// The offers reader the table manager makes, and what fills it.
class ReaderMakingManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
public:
    // Points the caller at the recording offers and counts the call. The returned pointer is just
    // the non-null address of the counter, so it can be tested for null but not used as a reader.
    IZTGOffersTableResponseReader *createOffersReader(OfferRecordTarget *&target) override
    {
        target = &offers;
        ++readers;
        return reinterpret_cast<IZTGOffersTableResponseReader *>(&readers);
    }
    fake::RecordingOffers offers;
    int readers = 0;
};

// One document holds an offer in each protocol's spelling, and both factories share one manager.
// RTMP takes the Pair element and RTMP2 the Offers element, so two passes give two offers in call
// order; a factory reading the other's element would change the count.
TEST(XmlReaderFactories, AGetOffersAnswerFillsTheManagersReaderWithTheProtocolsOffers)
{
    const auto manager = makeRef<ReaderMakingManager>();
    const Ref<ResponseReaderFactory> rtmp = createResponseReaderFactoryByProvider("RTMP", "S1");
    const Ref<ResponseReaderFactory> rtmp2 = createResponseReaderFactoryByProvider("RTMP2", "S1");
    const auto answer = makeRef<Response>("R1", GetOffers, R"(<r><Pair ZELQSymId="1" BidPx="1.5"/><Offers OfferID="2"/></r>)");
    EXPECT_FALSE(rtmp->createOffersTableReader(answer.get())) << "no reader without a table manager";
    rtmp->setTablesManager(manager.get());
    rtmp2->setTablesManager(manager.get());
    EXPECT_TRUE(rtmp->createOffersTableReader(answer.get()));
    EXPECT_TRUE(rtmp2->createOffersTableReader(answer.get()));
    ASSERT_EQ(manager->offers.offers.size(), 2u);
    EXPECT_EQ(manager->offers.offers[0].OfferID, "1");
    EXPECT_DOUBLE_EQ(manager->offers.offers[0].rawBid, 1.5);
    EXPECT_EQ(manager->offers.offers[1].OfferID, "2");

    const auto accounts = makeRef<Response>("R2", GetAccounts, "<r/>");
    EXPECT_FALSE(rtmp->createOffersTableReader(accounts.get()));
    EXPECT_FALSE(rtmp2->createAccountsTableReader(accounts.get())) << "this manager makes no accounts reader";
    // Still two: neither the call without a manager nor the accounts answer asked for an offers
    // reader.
    EXPECT_EQ(manager->readers, 2);
    double serverTime = 0;
    EXPECT_FALSE(rtmp->getServerTime(answer.get(), &serverTime));
    EXPECT_FALSE(rtmp2->isServerTimeResponse(answer.get()));
    EXPECT_FALSE(rtmp->processAccountsPropertiesResponse(answer.get()));
    rtmp->setTablesManager(nullptr);
    rtmp2->setTablesManager(nullptr);
}

} // namespace
} // namespace ztg
