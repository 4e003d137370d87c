/*
 * Checks how a value map for a new order becomes a request: which parameters each order type sends
 * and in what order, and which text explains a refusal. Most tests start from one complete market
 * buy made by orderOf, change a few values and compare the result of outcome with a list of pairs,
 * where a refusal is a single pair named error. Market entry orders also depend on the prices in
 * the fixture's tables, so their tests vary the rate and then break the tables step by step. The
 * last tests cover a request id chosen by the host and the dealer factory, which builds single
 * orders only.
 */
#include "OrderBuilderFixture.h"

namespace ztg {
namespace {

using fake::mapOf;
using fake::Parameters;
using fake::Strings;

/// A buy of 1000 on account A1 and OfferID 1, of the order type, with the extra values
/// (a null text removes a value of the base).
Ref<ValueMap> orderOf(const char *type, const Strings &extra = {})
{
    Ref<ValueMap> map = mapOf({{param::Command, "CreateOrder"}, {param::OrderType, type}, {param::OfferID, "1"},
                               {param::AccountID, "A1"}, {param::BuySell, "B"}, {param::Amount, "1000"}});
    // The extra values are applied after the base, so an id that occurs in both ends up with the
    // extra text, or without a value if that text is null. Ids without a name, such as -2 and -3,
    // take the same way into the map.
    for (const auto &[id, text] : extra)
        map->setString(id, text);
    return map;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class OrderCreationTest : public fake::OrderBuilderTest
{
};

// What a plain market buy sends. It has no OrderType entry, and since the pairs are compared as a
// list, their order counts too.
const Parameters kOpenMarket = {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"}, {"Quantity", "1000"}};

TEST_F(OrderCreationTest, EachOrderTypeSendsItsStageItsParametersInOrderAndItsOrderTypeText)
{
    struct Case
    {
        const char *type;
        // Applied over the base order, so a case names only what differs from a market buy.
        Strings extra;
        Parameters expected;
    };
    // The first two cases show that the letter case of the type and of BuySell does not matter. CM
    // sends Stage "O" with NET_QTY_FLG, but once a TradeID is given it sends Stage "C" with the
    // TradeID and leaves the flag out. PegType "M" becomes "1" and "O" becomes "0". Side depends
    // on the direction as well as the type: a buying S sends "1" and a buying L "-1", while the
    // selling LE sends "1".
    const Case cases[] = {
        {"OM", {}, kOpenMarket},
        {"om", {{param::BuySell, "b"}}, kOpenMarket},
        {"O", {{param::Rate, "1.3"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"}, {"Quantity", "1000"}, {"Rate", "1.3"},
          {"OrderType", "OpenLimit"}}},
        {"OR", {{param::RateMin, "1.1"}, {param::RateMax, "1.3"}},
         {{"Stage", "O"}, {"Rate2", "1.1"}, {"Rate3", "1.3"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"},
          {"Quantity", "1000"}, {"OrderType", "OpenLimit"}}},
        {"CM", {{param::NetQuantity, "Y"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"NET_QTY_FLG", "Y"}, {"BuySell", "B"},
          {"Quantity", "1000"}}},
        {"CM", {{param::NetQuantity, "y"}, {param::TradeID, "T1"}},
         {{"Stage", "C"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"TradeID", "T1"}, {"BuySell", "B"}, {"Quantity", "1000"}}},
        {"CL", {{param::TradeID, "T1"}, {param::Rate, "1.3"}},
         {{"Stage", "C"}, {"Rate", "1.3"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"TradeID", "T1"}, {"BuySell", "B"},
          {"Quantity", "1000"}}},
        {"SE", {{param::Rate, "1.3"}, {param::TrailStep, "5"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"}, {"Quantity", "1000"}, {"Rate", "1.3"},
          {"Side", "1"}, {"TrailUpdatePips", "5"}}},
        {"LE", {{param::Rate, "1.1"}, {param::BuySell, "s"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "S"}, {"Quantity", "1000"}, {"Rate", "1.1"},
          {"Side", "1"}}},
        {"RE", {{param::RateMin, "1.1"}, {param::RateMax, "1.3"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"}, {"Quantity", "1000"}, {"Side", "1"},
          {"Rate2", "1.1"}, {"Rate3", "1.3"}, {"OrderType", "RangeEntry"}}},
        {"RTE", {{param::TrailStep, "3"}, {param::PegType, "M"}, {param::PegOffsetMin, "-5"}, {param::PegOffsetMax, "5"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"}, {"Quantity", "1000"},
          {"TrailUpdatePips", "3"}, {"Side", "1"}, {"PEG_TYPE", "1"}, {"PRICE_OFFSET_PIPS2", "-5"},
          {"PRICE_OFFSET_PIPS3", "5"}, {"OrderType", "RangeTrailingEntry"}}},
        {"S", {{param::TradeID, "T1"}, {param::Rate, "1.0"}},
         {{"Stage", "C"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"TradeID", "T1"}, {"BuySell", "B"}, {"Quantity", "1000"},
          {"Side", "1"}, {"Rate", "1.0"}}},
        {"L", {{param::TradeID, "T1"}, {param::PegType, "O"}, {param::PegOffset, "20"}},
         {{"Stage", "C"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"TradeID", "T1"}, {"BuySell", "B"}, {"Quantity", "1000"},
          {"Side", "-1"}, {"PEG_TYPE", "0"}, {"PRICE_OFFSET_PIPS", "20"}}},
        {"OM", {{param::PegTypeStop, "M"}, {param::PegOffsetStop, "10"}, {param::RateLimit, "1.4"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"}, {"Quantity", "1000"}, {"PEG_TYPES", "1"},
          {"PRICE_OFFSET_PIPS_S", "10"}, {"RateL", "1.4"}}},
        {"OM", {{param::RateStop, "1.0"}, {param::TrailStepStop, "7"}, {param::CustomID, "mine"}, {-3, "party"}},
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "A1"}, {"BuySell", "B"}, {"Quantity", "1000"},
          {"QTXT", "mine"}, {"TrailUpdatePipsS", "7"}, {"RateS", "1.0"}, {"Parties", "party"}}},
    };
    for (const Case &c : cases) {
        const Ref<ValueMap> map = orderOf(c.type, c.extra);
        EXPECT_EQ(outcome(*map), c.expected) << c.type;
    }
}

// The rate's type in the map decides its text: the double 1.2 is sent with six decimals as
// 1.200000, the integer 2 as plain 2.
TEST_F(OrderCreationTest, ALimitRateGivenAsADoubleOrAnIntegerIsSentAsThatRate)
{
    const Ref<ValueMap> map = orderOf("OL");
    map->setDouble(param::Rate, 1.2);
    EXPECT_EQ(outcome(*map), (Parameters{{"Stage", "O"}, {"Rate", "1.200000"}, {"OfferID", "1"}, {"AcctID", "A1"},
                                         {"BuySell", "B"}, {"Quantity", "1000"}, {"OrderType", "OpenLimit"}}));
    // This replaces the double under the same id, so the map now holds only the integer rate.
    map->setInt(param::Rate, 2);
    // Rate is the second pair of this order type, directly after Stage.
    EXPECT_EQ(outcome(*map)[1], (std::pair<std::string, std::string>{"Rate", "2"}));
}

TEST_F(OrderCreationTest, RefusedOrdersSayWhichCheckFailed)
{
    struct Case
    {
        const char *type;
        Strings extra;
        std::string error;
    };
    // An empty order type counts as missing, while an unknown one is quoted in the text. OfferIDs
    // 2 and 9 are refused with the same words, so the text does not tell the two apart.
    // PegTypeStop has to be a capital letter: "m" is refused here although a small "b" or "s" is
    // accepted for BuySell. A trailing stop step alone is not enough, since it needs a stop given
    // as a rate or a peg.
    const Case cases[] = {
        {"", {}, "The required parameter 'OrderType' must be specified"},
        {"ZZ", {}, "Order type 'ZZ' does not exist."},
        {"OM", {{param::OfferID, "2"}}, "Instrument is not available for trading."},
        {"OM", {{param::OfferID, "9"}}, "Instrument is not available for trading."},
        {"OM", {{param::OfferID, nullptr}}, "OfferID or Symbol is absent."},
        {"OM", {{param::OfferID, nullptr}, {param::Symbol, "GBP/XYZ"}}, "OfferID or Symbol is absent."},
        {"OM", {{param::RateStop, "1.0"}, {param::PegTypeStop, "O"}},
         "Either 'RateStop' or both 'PegTypeStop' and 'PegOffsetStop' must be specified."},
        {"OM", {{param::PegTypeStop, "X"}, {param::PegOffsetStop, "10"}}, "The 'X' must be either O or M."},
        {"OM", {{param::PegTypeStop, "m"}, {param::PegOffsetStop, "10"}}, "The 'm' must be either O or M."},
        {"OM", {{param::PegTypeStop, "O"}}, "'PegOffsetStop' must be specified."},
        {"OM", {{param::PegOffsetLimit, "4"}}, "'PegTypeLimit' must be specified."},
        {"OM", {{param::TrailStepStop, "7"}},
         "Either 'RateStop' or both 'PegTypeStop' and 'PegOffsetStop' must be specified for using TrailStepStop "
         "parameters."},
        {"OL", {}, "The required parameter 'Rate' must be specified"},
        {"OR", {{param::RateMin, "1.1"}}, "The required parameter 'RateMax' must be specified"},
        {"RE", {}, "Either 'RateMin' or both 'PegType' and 'PegOffsetMin' must be specified."},
        {"S", {{param::TradeID, "T1"}}, "Either 'Rate' or both 'PegType' and 'PegOffset' must be specified."},
        {"OM", {{param::Amount, nullptr}}, "The required parameter 'Amount' must be specified"},
        {"LE", {{param::Rate, "1.1"}, {param::BuySell, nullptr}}, "The required parameter 'BuySell' must be specified"},
        {"OM", {{param::BuySell, "X"}}, "BuySell must be 'B' (buy) or 'S' (sell), not 'X'."},
        {"SE", {{param::BuySell, "Buy"}, {param::Rate, "1.3"}}, "BuySell must be 'B' (buy) or 'S' (sell), not 'Buy'."},
        {"OM", {{param::BuySell, ""}}, "BuySell must be 'B' (buy) or 'S' (sell), not ''."},
    };
    for (const Case &c : cases) {
        const Ref<ValueMap> map = orderOf(c.type, c.extra);
        // Comparing with a list of one pair also shows that no parameters come along with the
        // error.
        EXPECT_EQ(outcome(*map), (Parameters{{"error", c.error}})) << c.type;
    }
}

TEST_F(OrderCreationTest, ASymbolResolvesTheOfferIdIntoTheRequestNotIntoTheHostsMap)
{
    // The null text takes the OfferID out of the base, which leaves the symbol as the only way to
    // find the instrument.
    const Ref<ValueMap> map = orderOf("OM", {{param::OfferID, nullptr}, {param::Symbol, "EUR/USD"}});
    EXPECT_EQ(outcome(*map), kOpenMarket);
    // The host may use its map again, so the id that was looked up must not be left behind in it,
    // neither here nor after the refusal below.
    EXPECT_FALSE(map->getValue(param::OfferID));

    const Ref<ValueMap> closed = orderOf("OM", {{param::OfferID, nullptr}, {param::Symbol, "USD/JPY"}});
    EXPECT_EQ(outcome(*closed), (Parameters{{"error", "Instrument is not available for trading."}}));
    EXPECT_FALSE(closed->getValue(param::OfferID));
}

TEST_F(OrderCreationTest, MarketEntryIsAStopBeyondTheMarketAndALimitInsideIt)
{
    struct Case
    {
        const char *side;
        double rate;
        // The sign combines stop or limit with the direction: a stop is "1" for a buy and "-1" for
        // a sell, and a limit is the reverse.
        const char *sideParam;
    };
    // Bid 1.1, ask 1.2: a buy is a stop from the ask up, a sell a stop from the bid down.
    const Case cases[] = {
        {"B", 1.25, "1"}, {"B", 1.2, "1"}, {"B", 1.15, "-1"}, {"S", 1.1, "-1"}, {"S", 1.05, "-1"}, {"s", 1.15, "1"},
    };
    for (const Case &c : cases) {
        // The boundaries belong to the stop: a buy at 1.2, equal to the ask, gives "1", and a sell
        // at 1.1, equal to the bid, gives "-1". Between the two prices both directions are limits,
        // so at 1.15 a buy gives "-1" and a sell "1".
        const Ref<ValueMap> map = orderOf("E", {{param::BuySell, c.side}});
        map->setDouble(param::Rate, c.rate);
        const Parameters params = outcome(*map);
        // A refusal would be a single pair, so the size check stops here and prints its text. The
        // seven pairs are the five of the market order, Rate and Side.
        ASSERT_EQ(params.size(), 7u) << c.side << c.rate << ": " << params[0].second;
        EXPECT_EQ(params.back(), (std::pair<std::string, std::string>{"Side", c.sideParam})) << c.side << c.rate;
    }
    // An integer rate has to take part in the price comparison as a number too, not only a double.
    const Ref<ValueMap> integerRate = orderOf("E");
    integerRate->setInt(param::Rate, 2);
    EXPECT_EQ(outcome(*integerRate).back(), (std::pair<std::string, std::string>{"Side", "1"}))
        << "an Integer rate of 2 is above the ask";
}

TEST_F(OrderCreationTest, MarketEntryNeedsTheTablesTheOfferAndARate)
{
    const Ref<ValueMap> map = orderOf("E", {{param::Rate, "1.3"}});
    const Ref<ValueMap> withoutRate = orderOf("E");
    const Ref<ValueMap> booleanRate = orderOf("E");
    booleanRate->setBoolean(param::Rate, true);
    // The two faulty rates are tried while the tables are still intact, so the tables cannot be
    // the cause of these refusals.
    EXPECT_EQ(outcome(*withoutRate), (Parameters{{"error", "The required parameter 'Rate' must be specified"}}));
    EXPECT_EQ(outcome(*booleanRate), (Parameters{{"error", "The value of 'Rate' is not a number."}}));

    // The faults build on each other from here on. First the key stays and its record is null,
    // then the key is gone as well, and at the end the table mode is No. That last text appears
    // although the offer is missing too, so the mode is checked before the offer.
    tables().offersTable->offers["1"].reset();
    EXPECT_EQ(outcome(*map), (Parameters{{"error", "Offer's record with OfferID=1 is NULL."}}));
    tables().offersTable->offers.clear();
    EXPECT_EQ(outcome(*map), (Parameters{{"error", "Offer's record with OfferID=1 is not found."}}));
    tables().mode = No;
    EXPECT_EQ(outcome(*map), (Parameters{{"error", "TableManager is not using (mode = 'No')."}}));
}

TEST_F(OrderCreationTest, AHostRequestIdReplacesTheConnectionsId)
{
    // Parameter -2 is the request id chosen by the host.
    const Ref<ValueMap> map = orderOf("OM", {{-2, "host-7"}});
    const Ref<CommandRequest> request = create(*map);
    ASSERT_TRUE(request) << lastError;
    EXPECT_STREQ(request->getRequestID(), "host-7");
    // The chosen id changes only the id of the request and is not sent as a parameter.
    EXPECT_EQ(fake::paramsOf(*request), kOpenMarket);
}

TEST_F(OrderCreationTest, DealersCreateSingleOrdersWhateverTheirChildMaps)
{
    session.tradeDesk->userKind = UserDealer;
    // For a trader this command with a child map would make a group. The dealer factory reads only
    // the values of the map itself, so the result is one order with code 34.
    const Ref<ValueMap> map = orderOf("OM", {{param::Command, "CreateOTO"}});
    map->appendChild(orderOf("OM").get());
    const Ref<CommandRequest> request = create<DealerOrderRequestFactory>(*map);
    ASSERT_TRUE(request) << lastError;
    EXPECT_EQ(request->getCommandCode(), 34u);
    EXPECT_EQ(request->getChildrenCount(), 0);
    EXPECT_EQ(fake::paramsOf(*request), kOpenMarket);
}

} // namespace
} // namespace ztg
