// The trade desk, the login rules, the QEL provider's login-time processing and the trade
// desk initializer, over a fake trading connection that holds login results.
#include "protocols/FakeTransport.h"
#include "protocols/factories/ProtocolChoice.h"
#include "protocols/factories/RequestFactoryBase.h"
#include "session/LoginRules.h"
#include "session/SessionTradeDesk.h"
#include "session/TradeDeskInitializer.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace ztg {
namespace {

using Changes = std::vector<std::pair<std::string, std::string>>;

// Copies each name and value into strings, so the recorded changes do not depend on the caller's
// pointers after the call.
class RecordingPropertiesListener final : public TThreadSafeAddRefImpl<IZTGSystemPropertiesListener>
{
public:
    void onPropertyChanged(const char *name, const char *value) override { changes.emplace_back(name, value); }
    Changes changes;
};

// The first line of a result set is its header, so a bare "h" will do; each later line is
// NAME;VALUE;. The desk hands out its properties with a reference for the caller, which adopt
// takes over and releases.
Ref<SessionTradeDesk> deskWith(const char *resultSet)
{
    Ref<SessionTradeDesk> desk = makeRef<SessionTradeDesk>(UserTrader);
    Ref<SystemPropertiesStore>::adopt(desk->getSystemProperties())->loadResultSet(resultSet);
    return desk;
}

// Turns a missing property into "(absent)", which keeps it apart from one that is present with an
// empty value. The text is copied while the store is still referenced.
std::string property(SessionTradeDesk &desk, const char *name)
{
    const auto properties = Ref<SystemPropertiesStore>::adopt(desk.getSystemProperties());
    const char *value = properties->findProperty(name);
    return value ? value : "(absent)";
}

TEST(TradeDesk, APushedChangeSetsItsDerivedSettingAndNotifiesUnderTheNameReceived)
{
    // Each row changes one property and names the setting derived from it. BID gives Y and ASK
    // gives N, but an empty CALC_HIGH_BY also gives Y; currency and precision are copied over
    // unchanged.
    const struct
    {
        const char *name;
        const char *value;
        const char *derived;
        const char *derivedValue;
    } cases[] = {
        {"DEALER_CALC_LOW_BY", "BID", "CalcLowByBid", "Y"},
        {"CALC_LOW_BY", "ASK", "CalcLowByBid", "N"},
        {"CALC_HIGH_BY", "BID", "CalcHiByBid", "Y"},
        {"CALC_HIGH_BY", "ASK", "CalcHiByBid", "N"},
        {"CALC_HIGH_BY", "", "CalcHiByBid", "Y"},
        {"BASE_CRNCY", "EUR", "AccountCurrency", "EUR"},
        {"DEALER_BASE_CRNCY_PRECISION", "3", "BaseCurrencyPrecision", "3"},
    };
    for (const auto &c : cases) {
        // A fresh desk for each case keeps earlier changes out. The derived settings are loaded
        // with "?" because a change only updates a derived setting that already exists, and "?"
        // differs from every expected value, so a setting left untouched fails the check.
        const Ref<SessionTradeDesk> desk =
            deskWith("h\nDEALER_CALC_LOW_BY;ASK;\nCALC_LOW_BY;BID;\nCALC_HIGH_BY;x;\nBASE_CRNCY;USD;\n"
                     "DEALER_BASE_CRNCY_PRECISION;2;\nCalcLowByBid;?;\nCalcHiByBid;?;\nAccountCurrency;?;\n"
                     "BaseCurrencyPrecision;?;\n");
        const auto listener = makeRef<RecordingPropertiesListener>();
        desk->addListener(listener.get());
        desk->addListener(listener.get());
        desk->onSystemPropertyChanged(c.name, c.value);
        EXPECT_EQ(property(*desk, c.derived), c.derivedValue) << c.name << "=" << c.value;
        EXPECT_EQ(property(*desk, c.name), c.value);
        // Exactly one entry is expected: the derived setting changes silently, and the listener
        // hears only the name that was passed in, with or without the DEALER_ prefix.
        EXPECT_EQ(listener->changes, (Changes{{c.name, c.value}})) << "a listener added twice hears it once";
        desk->removeListener(listener.get());
    }
}

TEST(TradeDesk, AChangeOfAnUnknownPropertyDoesNothingAndDerivedSettingsAreNeverAdded)
{
    const Ref<SessionTradeDesk> desk = deskWith("h\nCALC_LOW_BY;ASK;\n");
    const auto listener = makeRef<RecordingPropertiesListener>();
    desk->addListener(listener.get());
    desk->onSystemPropertyChanged("UNKNOWN", "1");
    desk->onSystemPropertyChanged(nullptr, "1");
    EXPECT_TRUE(listener->changes.empty());
    // CALC_LOW_BY is loaded, so this change is stored and announced, but CalcLowByBid was not
    // loaded and must stay absent.
    desk->onSystemPropertyChanged("CALC_LOW_BY", "BID");
    EXPECT_EQ(property(*desk, "CalcLowByBid"), "(absent)");
    desk->removeListener(listener.get());
    desk->onSystemPropertyChanged("CALC_LOW_BY", "ASK");
    // Only the BID change is recorded; the later ASK came after the listener was removed.
    EXPECT_EQ(listener->changes, (Changes{{"CALC_LOW_BY", "BID"}}));
    desk->removeListener(listener.get()); // never there any more: nothing happens
}

TEST(TradeDesk, MarketOpenFollowsItsPropertyAndKeepsItsValueWithoutIt)
{
    const Ref<SessionTradeDesk> desk = deskWith("h\nMARKET_OPEN;Y;\n");
    EXPECT_FALSE(desk->isMarketOpen());
    // Loading the properties does not open the market by itself: the flag stays false until it is
    // read here. Later changes of MARKET_OPEN then update it without another read.
    desk->readMarketOpen();
    EXPECT_TRUE(desk->isMarketOpen());
    desk->onSystemPropertyChanged("MARKET_OPEN", "N");
    EXPECT_FALSE(desk->isMarketOpen());
    // The new result set takes the place of the old one, so MARKET_OPEN is gone and the change
    // below concerns an unknown property. The flag keeps the false it got from "N".
    Ref<SystemPropertiesStore>::adopt(desk->getSystemProperties())->loadResultSet("h\nOTHER;1;\n");
    desk->onSystemPropertyChanged("MARKET_OPEN", "Y");
    EXPECT_FALSE(desk->isMarketOpen()) << "no MARKET_OPEN: unchanged";
}

TEST(LoginRules, TheLoginsResultsBecomeResponsesWithAnEmptyRequestId)
{
    fake::FakeUserSession connection;
    // Login results are keyed by command code as text: 3 becomes the system settings response, 5
    // the accounts and 9 the offers.
    connection.extraLoginData = {{"3", "0;P;\nA;1;\n"}, {"5", "0;ACCT;\n"}, {"9", "0;OFFER;\n"}};
    const Ref<LoginRules> rules = LoginRules::fill(&connection, {Offers, Accounts});
    for (const ZTGTableType table : {Orders, Trades, ClosedTrades, Messages, Summary})
        EXPECT_FALSE(rules->isTableLoadedByDefault(table)) << table;
    ASSERT_TRUE(rules->isTableLoadedByDefault(Offers) && rules->isTableLoadedByDefault(Accounts));
    // The getters return a reference that belongs to the caller, so each response is adopted to be
    // released at the end of the test.
    const auto accounts = Ref<IZTGResponse>::adopt(rules->getTableRefreshResponse(Accounts));
    const auto offers = Ref<IZTGResponse>::adopt(rules->getTableRefreshResponse(Offers));
    const auto settings = Ref<IZTGResponse>::adopt(rules->getSystemSettingsResponse());
    EXPECT_EQ(accounts->getType(), GetAccounts);
    EXPECT_EQ(offers->getType(), GetOffers);
    EXPECT_EQ(settings->getType(), GetSystemProperties);
    for (IZTGResponse *response : {accounts.get(), offers.get(), settings.get()})
        EXPECT_STREQ(response->getRequestID(), "");
    EXPECT_EQ(rules->getPermissionChecker(), nullptr);
    EXPECT_EQ(rules->getTradingSettingsProvider(), nullptr);

    // A table counts on its result, not just on being asked for: Offers is still in the list given
    // to fill, but without result 9 its response is null, while Accounts is unaffected.
    connection.extraLoginData.erase("9");
    const Ref<LoginRules> withoutOffers = LoginRules::fill(&connection, {Offers, Accounts});
    EXPECT_EQ(withoutOffers->getTableRefreshResponse(Offers), nullptr);
    EXPECT_TRUE(withoutOffers->isTableLoadedByDefault(Accounts));
}

// The provider is built from the connection's address, so connection must stay declared first:
// members are initialised in order and destroyed in reverse, which lets the connection outlive the
// provider.
class QelProvider : public ::testing::Test
{
protected:
    fake::FakeUserSession connection;
    Ref<IProtocolProvider> provider = createProtocolProvider(&connection, nullptr);
};

TEST_F(QelProvider, NamesTheSystemPropertiesAndInstrumentsRequests)
{
    std::vector<int> kinds;
    // With a null request list only the command codes are reported, and no request is handed out
    // that would need releasing.
    provider->createInitialRequests(nullptr, &kinds);
    EXPECT_THAT(kinds, ::testing::ElementsAre(3, 139));
    std::vector<IZTGRequest *> requests;
    kinds.clear();
    provider->createInitialRequests(&requests, &kinds);
    EXPECT_THAT(kinds, ::testing::ElementsAre(3, 139));
    ASSERT_EQ(requests.size(), 2u);
    // The list holds plain pointers that each carry a reference for the caller; the temporary Ref
    // adopts it and releases it at once.
    for (IZTGRequest *request : requests)
        Ref<IZTGRequest>::adopt(request);
}

TEST_F(QelProvider, ReadsTheSystemPropertiesAndTheirUnchangedFieldTextThenStopsWithoutTableManager)
{
    const Ref<SessionTradeDesk> desk = makeRef<SessionTradeDesk>(UserTrader);
    // Codes and texts are matched by position: the second text belongs to code 3 and is read as
    // system properties, while "ignored" belongs to 42 and has no effect on what is checked.
    provider->processInitialResponses(desk.get(), {42, 3, 139, 5, 9},
                                      {"ignored", "0;P;\nNON_CHANGED_VALUE;~;\nBASE_CRNCY;EUR;\n", "", "", ""});
    EXPECT_EQ(property(*desk, "BASE_CRNCY"), "EUR");
    EXPECT_STREQ(provider->getNonChangedValue(), "~");

    // The first text has the property with an empty value, the second lacks it; neither may
    // overwrite the "~" read earlier.
    for (const char *text : {"0;P;\nNON_CHANGED_VALUE;;\n", "0;P;\nOTHER;1;\n"}) {
        provider->processInitialResponses(desk.get(), {3}, {text});
        EXPECT_STREQ(provider->getNonChangedValue(), "~") << "absent or empty keeps the text: " << text;
    }
    // A null desk must be accepted; the test only needs this call to return.
    provider->processInitialResponses(nullptr, {3}, {"0;P;\n"});
}

TEST(TradeDeskInitializer, BuildsTheTradeDeskAtOnceWhenEveryLoginResultIsThere)
{
    fake::FakeUserSession connection;
    connection.userKind = UserCustomer;
    connection.extraLoginData = {{"3", "0;P;\nQUERYDEPTH_h4;500;\n"}};
    const Ref<IProtocolProvider> provider = createProtocolProvider(&connection, nullptr);
    TradeDeskInitializer initializer(provider);
    // The results are added step by step: code 3 alone is too little, 3 and 139 suffice without a
    // table manager, and with one the same two still fail. A failed attempt returns an empty Ref
    // and does not prevent a later one with the same initializer.
    EXPECT_FALSE(initializer.createTradeDesk(&connection, No)) << "no instruments result";
    connection.extraLoginData["139"] = "0;INSTRMT;\n";
    EXPECT_FALSE(initializer.createTradeDesk(&connection, Yes)) << "the table manager needs 5 and 9 too";
    const Ref<SessionTradeDesk> desk = initializer.createTradeDesk(&connection, No);
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->getUserKind(), static_cast<unsigned>(UserCustomer));
    EXPECT_EQ(property(*desk, "QUERYDEPTH_h4"), "500");
    const auto requests = Ref<RequestFactoryBase>::adopt(provider->getRequestFactory());
    // Building the desk also carries the QUERYDEPTH_h4 property over to the provider's request
    // factory, where it becomes the query depth of timeframe H4.
    const auto h4 = Ref<IZTGTimeframe>::adopt(requests->getTimeFrames()->getByID("H4"));
    EXPECT_EQ(h4->getQueryDepth(), 500);
}

} // namespace
} // namespace ztg
