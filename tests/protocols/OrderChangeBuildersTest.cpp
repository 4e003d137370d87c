/*
 * Checks the requests built when existing orders are edited, deleted, taken out of or joined into
 * contingency groups, and when one order triggers others. A test fills a value map, hands it to
 * create or outcome from the shared fixture, and compares the resulting name and value pairs, in
 * order, with the expected list. A refusal appears either as a single error pair or as a null
 * request whose text is in lastError. Grouped requests are checked through their children, and the
 * OTO test also encodes its request and decodes the message again.
 */
#include "OrderBuilderFixture.h"
#include "RequestDecoding.h"
#include "protocols/messages/RequestEncoding.h"

#include <algorithm>

namespace ztg {
namespace {

using fake::mapOf;
using fake::Parameters;
using fake::paramsOf;
using fake::Strings;

// Builds the maps that several tests share and reads back the legs of a grouped request.
class OrderChangeTest : public fake::OrderBuilderTest
{
protected:
    /// The map of a join command with one child map per order (AccountID A1, the OrderID).
    static Ref<ValueMap> joinOf(const char *command, int type, std::initializer_list<const char *> orders)
    {
        Ref<ValueMap> map = mapOf({{param::Command, command}});
        // The type is set as an integer because the factory refuses a text here, even one such as
        // "2".
        map->setInt(param::ContingencyGroupType, type);
        // The children carry no Command. A join is built without one, while the common path of the
        // factory refuses such a map.
        for (const char *order : orders)
            map->appendChild(mapOf({{param::AccountID, "A1"}, {param::OrderID, order}}).get());
        return map;
    }

    // A complete market order, so that it builds as it stands and a test can break it by removing
    // one value.
    static Ref<ValueMap> marketOrder(const char *command = "CreateOrder")
    {
        return mapOf({{param::Command, command}, {param::OrderType, "OM"}, {param::OfferID, "1"},
                      {param::AccountID, "A1"}, {param::BuySell, "B"}, {param::Amount, "1000"}});
    }

    // Entry i belongs to child i, so comparing the whole result checks the number and the order of
    // the legs as well as their parameters.
    std::vector<Parameters> childParams(CommandRequest &request)
    {
        std::vector<Parameters> params;
        for (int i = 0; i < request.getChildrenCount(); ++i)
            params.push_back(paramsOf(*getChildCommandRequest(request, i)));
        return params;
    }
};

TEST_F(OrderChangeTest, EditsDeletesAndRemovalsSendTheirRulesAndPrices)
{
    struct Case
    {
        Strings map;
        // Either the parameters in sending order, or one pair named error with the text of the
        // refusal.
        Parameters expected;
    };
    // The edits give a price in one of three forms: Rate alone, RateMin with RateMax (sent as
    // Rate2 and Rate3), or a peg, where PegType "O" goes out as PEG_TYPE "0" and PegOffset "4" as
    // PRICE_OFFSET_PIPS "4". The edit with none of them is refused. Both joins are refused
    // although the map itself names an order and an account, because the orders to join are read
    // from child maps.
    const Case cases[] = {
        {{{param::Command, "EditOrder"}, {param::OrderID, "O1"}, {param::AccountID, "A1"}, {param::Rate, "1.3"}},
         {{"OrderID", "O1"}, {"AcctID", "A1"}, {"Rate", "1.3"}}},
        {{{param::Command, "EditOrder"}, {param::OrderID, "O1"}, {param::AccountID, "A1"}, {param::Amount, "5"},
          {param::RateMin, "1.1"}, {param::RateMax, "1.3"}},
         {{"OrderID", "O1"}, {"AcctID", "A1"}, {"Quantity", "5"}, {"Rate2", "1.1"}, {"Rate3", "1.3"}}},
        {{{param::Command, "EditOrder"}, {param::OrderID, "O1"}, {param::AccountID, "A1"}, {param::PegType, "O"},
          {param::PegOffset, "4"}},
         {{"OrderID", "O1"}, {"AcctID", "A1"}, {"PEG_TYPE", "0"}, {"PRICE_OFFSET_PIPS", "4"}}},
        {{{param::Command, "EditOrder"}, {param::OrderID, "O1"}, {param::AccountID, "A1"}},
         {{"error", "Either 'RateMin' or both 'PegType' and 'PegOffsetMin' must be specified."}}},
        {{{param::Command, "EditOrder"}, {param::AccountID, "A1"}, {param::Rate, "1.3"}},
         {{"error", "The required parameter 'OrderID' must be specified"}}},
        {{{param::Command, "DeleteOrder"}, {param::OrderID, "O1"}, {param::AccountID, "A1"}, {param::CustomID, "c"}},
         {{"OrderID", "O1"}, {"AcctID", "A1"}, {"QTXT", "c"}}},
        {{{param::Command, "RemoveFromContingencyGroup"}, {param::OrderID, "O1"}, {param::AccountID, "A1"}},
         {{"OrderID", "O1"}, {"AcctID", "A1"}}},
        {{{param::Command, "JoinToNewContingencyGroup"}, {param::OrderID, "O1"}, {param::AccountID, "A1"}},
         {{"error", "Command 'JoinToNewContingencyGroup' needs one child map for each order to join."}}},
        {{{param::Command, "JoinToExistingContingencyGroup"}, {param::ContingencyID, "77"}, {param::OrderID, "O1"},
          {param::AccountID, "A1"}},
         {{"error", "Command 'JoinToExistingContingencyGroup' needs one child map for each order to join."}}},
    };
    for (const Case &c : cases) {
        const Ref<ValueMap> map = mapOf(c.map);
        // The first entry of a case has to be its Command, since that text labels a failure.
        EXPECT_EQ(outcome(*map), c.expected) << c.map[0].second;
    }
}

TEST_F(OrderChangeTest, AJoinWithoutOrdersIsRefusedForDealersTooNeverSentAsARemoval)
{
    session.tradeDesk->userKind = UserDealer;
    const Ref<ValueMap> map = joinOf("JoinToNewContingencyGroup", 0, {"O1"});
    // With an order and an account on the map itself, it holds the same values as the removal in
    // the table above, so the refusal has to come from the join check. The child O1 does not help,
    // since the dealer factory ignores child maps.
    map->setString(param::OrderID, "O1");
    map->setString(param::AccountID, "A1");
    EXPECT_EQ(outcome<DealerOrderRequestFactory>(*map),
              (Parameters{{"error", "Command 'JoinToNewContingencyGroup' needs one child map for each order to join."}}));
}

TEST_F(OrderChangeTest, JoiningAGroupSendsOneRequestPerOrderWithTheGroupsIdAndType)
{
    // For type 2 the first order names the group: O1 gets no request of its own, and O2 and O3 are
    // sent with CONTINGENCY_ID O1. Three orders thus give two children.
    const Ref<ValueMap> joinNew = joinOf("JoinToNewContingencyGroup", 2, {"O1", "O2", "O3"});
    const Ref<CommandRequest> grouped = create(*joinNew);
    ASSERT_TRUE(grouped) << lastError;
    EXPECT_EQ(grouped->getCommandCode(), 131u);
    // The group's id and type travel on the legs, so the parent has no parameters.
    EXPECT_EQ(paramsOf(*grouped), Parameters{});
    EXPECT_EQ(childParams(*grouped),
              (std::vector<Parameters>{
                  {{"CONTINGENCY_TYPE", "2"}, {"AcctID", "A1"}, {"OrderID", "O2"}, {"CONTINGENCY_ID", "O1"}},
                  {{"CONTINGENCY_TYPE", "2"}, {"AcctID", "A1"}, {"OrderID", "O3"}, {"CONTINGENCY_ID", "O1"}}}));

    const Ref<ValueMap> joinExisting = joinOf("JoinToExistingContingencyGroup", 1, {"O1", "O2"});
    // An existing group already has its id, so no order is used up to name it: O1 gets a request
    // just as O2 does, both with id 77.
    joinExisting->setString(param::ContingencyID, "77");
    const Ref<CommandRequest> existing = create(*joinExisting);
    ASSERT_TRUE(existing) << lastError;
    EXPECT_EQ(childParams(*existing),
              (std::vector<Parameters>{
                  {{"CONTINGENCY_ID", "77"}, {"CONTINGENCY_TYPE", "1"}, {"AcctID", "A1"}, {"OrderID", "O1"}},
                  {{"CONTINGENCY_ID", "77"}, {"CONTINGENCY_TYPE", "1"}, {"AcctID", "A1"}, {"OrderID", "O2"}}}));

    // Type 1 differs from type 2 above: both orders get a request, and no CONTINGENCY_ID is sent.
    const Ref<ValueMap> oco = joinOf("JoinToNewContingencyGroup", 1, {"O1", "O2"});
    const Ref<CommandRequest> ocoGroup = create(*oco);
    ASSERT_TRUE(ocoGroup) << lastError;
    EXPECT_EQ(childParams(*ocoGroup),
              (std::vector<Parameters>{{{"CONTINGENCY_TYPE", "1"}, {"AcctID", "A1"}, {"OrderID", "O1"}},
                                       {{"CONTINGENCY_TYPE", "1"}, {"AcctID", "A1"}, {"OrderID", "O2"}}}));
}

// One incomplete child loses the whole join. The child for O1 is complete, yet the result is null
// and not a request for O1 alone.
TEST_F(OrderChangeTest, AJoinChildWithoutItsOrderFailsTheJoin)
{
    const Ref<ValueMap> map = joinOf("JoinToExistingContingencyGroup", 1, {"O1"});
    map->setString(param::ContingencyID, "77");
    map->appendChild(mapOf({{param::AccountID, "A1"}}).get());
    EXPECT_FALSE(create(*map));
    // The factory's common path then reads the child maps as orders of their own.
    EXPECT_EQ(lastError, "The required parameter 'Command' must be specified");
}

TEST_F(OrderChangeTest, AnOtoMarksEachWaitingOrderAndEachLegOfItsOcoWithThePrimary)
{
    // The first child is the primary order and the next one waits for it. Here the waiting child
    // is itself an OCO of two orders, which gives a tree of two levels.
    const Ref<ValueMap> map = mapOf({{param::Command, "CreateOTO"}});
    map->appendChild(marketOrder().get());
    const Ref<ValueMap> oco = mapOf({{param::Command, "CreateOCO"}});
    oco->appendChild(marketOrder().get());
    oco->appendChild(marketOrder().get());
    map->appendChild(oco.get());
    const Ref<CommandRequest> request = create(*map);
    ASSERT_TRUE(request) << lastError;
    ASSERT_EQ(request->getChildrenCount(), 2);
    // Copied into a string because the child is held only by a temporary reference here.
    const std::string primaryId = getChildCommandRequest(*request, 0)->getRequestID();
    EXPECT_FALSE(getChildCommandRequest(*request, 0)->hasParam("PRIMARY_QID"));
    const Ref<CommandRequest> ocoRequest = getChildCommandRequest(*request, 1);
    const Parameters tail = {{"CONTINGENCY_TYPE", "4"}, {"PRIMARY_QID", primaryId}};
    for (const Parameters &leg : childParams(*ocoRequest)) {
        // Stepping back two entries from the end is valid only if the leg has at least two.
        ASSERT_GE(leg.size(), 2u);
        EXPECT_EQ(Parameters(leg.end() - 2, leg.end()), tail);
    }
    // The OCO itself has type 2, while its legs show 4, the value that results when type 2 is
    // applied over the type 1 of an OCO leg.
    EXPECT_EQ(paramsOf(*ocoRequest), (Parameters{{"CONTINGENCY_TYPE", "2"}, {"PRIMARY_QID", primaryId}}));

    // What the server reads: one batch of the primary and the two legs, each leg under
    // the primary's id.
    std::string unread;
    const OwnedFieldGroup message = sendRequestMessage(request.get(), &connection, unread);
    ASSERT_TRUE(message);
    const auto decoded = sim::decodeQelRequest(*message);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->children.size(), 3u);
    // Index 0 is the primary, which carries no PRIMARY_QID, so the check starts with the first
    // leg.
    for (size_t i = 1; i < decoded->children.size(); ++i) {
        const std::vector<sim::DecodedParameter> &sent = decoded->children[i].parameters;
        // Exactly one match is required, so a parameter sent twice fails just as a missing one
        // does.
        const auto has = [&sent](const char *name, const std::string &value) {
            return std::count(sent.begin(), sent.end(), sim::DecodedParameter{name, value}) == 1;
        };
        EXPECT_TRUE(has("CONTINGENCY_TYPE", "4")) << i;
        EXPECT_TRUE(has("PRIMARY_QID", primaryId)) << i;
    }
}

TEST_F(OrderChangeTest, AnOtoFailsAsAWholeWhenAnOrderFailsAndIsEmptyWithoutOrders)
{
    const Ref<ValueMap> map = mapOf({{param::Command, "CreateOTO"}});
    map->appendChild(marketOrder().get());
    map->appendChild(marketOrder().get());
    const Ref<ValueMap> broken = marketOrder();
    // A null text removes the amount, which makes the third child, index 2, the only faulty one.
    broken->setString(param::Amount, nullptr);
    map->appendChild(broken.get());
    EXPECT_FALSE(create(*map));
    EXPECT_EQ(lastError, "Cannot create child request with index=2: The required parameter 'Amount' must be specified");

    // An OTO without children is no error: it gives a request with code 34 but without parameters
    // or legs.
    const Ref<ValueMap> empty = mapOf({{param::Command, "CreateOTO"}});
    const Ref<CommandRequest> request = create(*empty);
    ASSERT_TRUE(request) << lastError;
    EXPECT_EQ(request->getCommandCode(), 34u);
    EXPECT_EQ(paramsOf(*request), Parameters{});
    EXPECT_EQ(request->getChildrenCount(), 0);
}

} // namespace
} // namespace ztg
