/*
 * Checks the factory that turns a value map into a request, from looking up the command name to
 * splitting large batches. The tests use create, which builds a factory for one map, keeps its
 * error text in lastError and checks that a null result and a text occur together. The user kind
 * in the session decides between the trader and the dealer factory. Child maps become legs, and
 * large batches become chunks under a nested request, which some tests also encode and decode.
 * Tests of a single step call the factory's own methods on a request made by hand.
 */
#include "RequestDecoding.h"
#include "common/ForeignValueMap.h"
#include "common/MessageCatalogue.h"
#include "common/ValueMap.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/FakeFactorySession.h"
#include "protocols/FakeTransport.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/orders/OrderCommandTable.h"
#include "protocols/orders/OrderRequestFactory.h"
#include "protocols/qel/QelRequestFactory.h"
#include "protocols/messages/RequestEncoding.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/factories/RequestRulesRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ztg {
namespace {

using fake::FakeFactorySession;
using fake::FakeUserSession;
using Parameters = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::pair<int, const char *>>;

// The texts are set in the given order, so building a map from an empty list gives a map without a
// Command.
Ref<ValueMap> mapOf(const Strings &strings)
{
    Ref<ValueMap> map = makeRef<ValueMap>();
    for (const auto &[id, text] : strings)
        map->setString(id, text);
    return map;
}

/// A map of command with count child maps of the same command, child i with OrderID "i".
Ref<ValueMap> batchOf(const char *command, int count)
{
    Ref<ValueMap> map = mapOf({{param::Command, command}});
    // The temporary child may go at the end of the statement, since the parent keeps a reference
    // of its own. The number's text lives just as long, which covers the call that puts it into
    // the map.
    for (int i = 0; i < count; ++i)
        map->appendChild(mapOf({{param::Command, command}, {param::OrderID, std::to_string(i).c_str()}}).get());
    return map;
}

// Copies the names and values in sending order, so comparing two results also compares the order.
Parameters paramsOf(CommandRequest &request)
{
    Parameters params;
    for (const CommandRequest::Parameter &p : request.getParams())
        params.emplace_back(p.name, p.value);
    return params;
}

// Counts the legs one level down, which gives the chunk sizes of a nested batch: 101 orders give
// 50, 50 and 1.
std::vector<int> childCounts(CommandRequest &request)
{
    std::vector<int> counts;
    for (int i = 0; i < request.getChildrenCount(); ++i)
        counts.push_back(getChildCommandRequest(request, i)->getChildrenCount());
    return counts;
}

// Supplies a connection and a session for building requests without a server, and the rules and
// names that the factory looks up.
class OrderRequestFactoryTest : public fake::FakeTransportTest
{
protected:
    // Runs once before the first test of the suite. The registry is emptied before it is filled,
    // so rules from another suite in the same program do not stay in it.
    static void SetUpTestSuite()
    {
        RequestRulesRegistry::destroy();
        fillRequestRules();
        fillParameterNames();
    }

    template <class Factory = OrderRequestFactory>
    Ref<CommandRequest> create(ValueMap &map)
    {
        // A new factory for each call, so no error text of an earlier map is carried over. It ends
        // with this method, which is why its text is copied to lastError.
        Factory factory(&map, &connection, &session, names.get());
        Ref<CommandRequest> request = factory.createRequest();
        lastError = factory.getLastError();
        // Both sides are reduced to the same two words, so the check fails for a null result
        // without a text and also for a request that comes with one.
        EXPECT_EQ(request ? "" : "a text", lastError.empty() ? "" : "a text") << "a null result always says why";
        return request;
    }

    FakeFactorySession session;
    // Has to stay below session, because members are initialised in the order of their declaration
    // and this one is given the session's address.
    Ref<QelRequestFactory> names = makeRef<QelRequestFactory>(&connection, nullptr, &session);
    // The text of the latest create call, empty after a success.
    std::string lastError;
};

TEST(OrderCommandTable, NamesAreComparedWithoutLetterCaseAndBelongToOneFactory)
{
    // The spellings differ from the table's on purpose, as in createorder and CREATEOCO, so a
    // comparison that minds letter case would find nothing.
    const std::pair<const char *, int> trader[] = {
        {"createorder", 34}, {"CREATEOCO", 34}, {"JoinToExistingContingencyGroup", 131}, {"RefreshOrdersByAccount", 46},
        {"UpdateCommissions", 159}, {"sendmail", 49},
    };
    for (const auto &[name, code] : trader) {
        const OrderCommand *command = findOrderCommand(traderOrderCommands(), name);
        ASSERT_TRUE(command) << name;
        EXPECT_EQ(command->code, code) << name;
    }
    // The entry found carries the table's own spelling, not the one that was searched for.
    EXPECT_STREQ(findOrderCommand(traderOrderCommands(), "createorder")->name, "CreateOrder");
    // The same name has another code for dealers: 27 here against 46 in the traders' table.
    EXPECT_EQ(findOrderCommand(dealerOrderCommands(), "refreshordersbyaccount")->code, 27);
    EXPECT_EQ(findOrderCommand(dealerOrderCommands(), "SetTradingProperties")->code, 66);
    EXPECT_FALSE(findOrderCommand(traderOrderCommands(), "ResetMC")) << "a dealer command";
    EXPECT_FALSE(findOrderCommand(traderOrderCommands(), nullptr));
    // One letter short of CreateOrder: the start of a name is not a match.
    EXPECT_FALSE(findOrderCommand(traderOrderCommands(), "CreateOrde"));
    for (const OrderCommand &command : dealerOrderCommands())
        EXPECT_FALSE(command.special) << command.name << ": dealers have no special builders";
}

TEST_F(OrderRequestFactoryTest, TheCommandNameDecidesTheRequestOrTheRefusal)
{
    struct Case
    {
        Strings map;
        // Empty if the map is to be accepted; code and params count only then.
        std::string error;
        uint32_t code;
        Parameters params;
    };
    // A missing and an empty Command give the same text. A known name is matched without regard to
    // letter case, as acceptorder shows. UpdateCommissions and UpdateRollover are known commands
    // too, but they are refused with a text of their own because a value map cannot describe them.
    const Case cases[] = {
        {{}, "The required parameter 'Command' must be specified", 0, {}},
        {{{param::Command, ""}}, "The required parameter 'Command' must be specified", 0, {}},
        {{{param::Command, "Foo"}}, "Command 'Foo' does not exist.", 0, {}},
        {{{param::Command, "acceptorder"}, {param::OrderID, "O7"}}, "", 31, {{"OrderID", "O7"}}},
        {{{param::Command, "RefreshTradesByAccount"}, {param::AccountID, "A1"}}, "", 44, {{"AcctID", "A1"}}},
        {{{param::Command, "RefreshOrdersByAccount"}, {param::AccountID, "A1"}}, "", 46, {{"AcctID", "A1"}}},
        {{{param::Command, "ChangePassword"}}, "The required parameter 'Psw' must be specified", 0, {}},
        {{{param::Command, "UpdateCommissions"}}, "Command 'UpdateCommissions' cannot be built from a value map.", 0, {}},
        {{{param::Command, "UpdateRollover"}}, "Command 'UpdateRollover' cannot be built from a value map.", 0, {}},
    };
    for (const Case &c : cases) {
        const Ref<ValueMap> map = mapOf(c.map);
        const Ref<CommandRequest> request = create(*map);
        EXPECT_EQ(lastError, c.error);
        // The request is checked as well, so that an unexpected refusal is reported by the last
        // line of the loop instead of reading through a null reference.
        if (c.error.empty() && request) {
            EXPECT_EQ(request->getCommandCode(), c.code);
            EXPECT_EQ(paramsOf(*request), c.params);
        }
        EXPECT_EQ(!request, !c.error.empty()) << c.error;
    }
}

TEST_F(OrderRequestFactoryTest, OnlyTradersUseTheOrderFactoryAndOnlyDealersAndUnknownKindsTheDealerFactory)
{
    struct Case
    {
        // A plain number and not the enumeration, so that a case can use 7, a kind without a name.
        unsigned kind;
        std::string traderError;
        std::string dealerError;
    };
    // An empty text means that the factory accepts the kind. The number 7 is refused for the
    // trader factory, with the number itself in the text, but accepted by the dealer factory.
    // UserUndefined does have a name and is refused by both.
    const Case cases[] = {
        {UserTrader, "", "This command is not allowed for 'UserTrader' kind of user."},
        {UserCustomer, "This command is not allowed for 'UserCustomer' kind of user.",
         "This command is not allowed for 'UserCustomer' kind of user."},
        {UserDealer, "This command is not allowed for 'UserDealer' kind of user.", ""},
        {UserUndefined, "This command is not allowed for 'UserUndefined' kind of user.",
         "This command is not allowed for 'UserUndefined' kind of user."},
        {UserAdmin, "This command is not allowed for 'UserAdmin' kind of user.",
         "This command is not allowed for 'UserAdmin' kind of user."},
        {7, "This command is not allowed for '7' kind of user.", ""},
    };
    const Ref<ValueMap> map = mapOf({{param::Command, "AcceptOrder"}, {param::OrderID, "O1"}});
    for (const Case &c : cases) {
        session.tradeDesk->userKind = c.kind;
        // Each create call has to be followed by its own text check, since the next call
        // overwrites lastError.
        EXPECT_EQ(!create(*map), !c.traderError.empty()) << c.kind;
        EXPECT_EQ(lastError, c.traderError) << c.kind;
        EXPECT_EQ(!create<DealerOrderRequestFactory>(*map), !c.dealerError.empty()) << c.kind;
        EXPECT_EQ(lastError, c.dealerError) << c.kind;
    }
    // Comes after the loop because the loop sets the kind through the trade desk, which is gone
    // from here on.
    session.tradeDesk.reset();
    EXPECT_FALSE(create(*map));
    EXPECT_EQ(lastError, "The login has no trade desk yet.");
}

TEST_F(OrderRequestFactoryTest, DealerCommandsUseTheDealerCodesAndIgnoreChildMaps)
{
    session.tradeDesk->userKind = UserDealer;
    // The three children hold an OrderID each but no account. The account is therefore set on the
    // map itself, which is the only one the dealer factory reads.
    const Ref<ValueMap> map = batchOf("RefreshOrdersByAccount", 3);
    map->setString(param::AccountID, "A1");
    const Ref<CommandRequest> request = create<DealerOrderRequestFactory>(*map);
    ASSERT_TRUE(request) << lastError;
    EXPECT_EQ(request->getCommandCode(), 27u);
    EXPECT_EQ(request->getChildrenCount(), 0);

    // A command from the dealers' table that a value map cannot describe gets another text than a
    // name that is in no table, such as Foo below.
    const Ref<ValueMap> margin = mapOf({{param::Command, "UpdateMarginRequirements"}});
    EXPECT_FALSE(create<DealerOrderRequestFactory>(*margin));
    EXPECT_EQ(lastError, "Command 'UpdateMarginRequirements' cannot be built from a value map.");
    const Ref<ValueMap> traderOnly = mapOf({{param::Command, "Foo"}});
    EXPECT_FALSE(create<DealerOrderRequestFactory>(*traderOnly));
    EXPECT_EQ(lastError, "Command 'Foo' does not exist.");
}

TEST_F(OrderRequestFactoryTest, UpToFortyNineChildMapsMakeOneBatchAndFiftyOrMoreNestedChunksOfFifty)
{
    // Each count comes with the expected chunk sizes, and an empty list stands for one flat batch.
    // Fifty orders are already nested, with a single chunk of 50, while 49 are not. 120 orders
    // give 50, 50 and 20.
    const std::pair<int, std::vector<int>> cases[] = {{1, {}}, {49, {}}, {50, {50}}, {101, {50, 50, 1}}, {120, {50, 50, 20}}};
    for (const auto &[count, chunks] : cases) {
        const Ref<ValueMap> map = batchOf("AcceptOrder", count);
        const Ref<CommandRequest> request = create(*map);
        ASSERT_TRUE(request) << count << ": " << lastError;
        // In a flat batch the command code and the legs sit on the request itself, so the checks
        // for a nested one do not apply.
        if (chunks.empty()) {
            EXPECT_EQ(request->getCommandCode(), 31u);
            EXPECT_EQ(request->getChildrenCount(), count);
            continue;
        }
        // The outer request has a fixed id by which it can be told apart from a flat batch.
        EXPECT_STREQ(request->getRequestID(), NestedBatchRequest::kRequestID) << count;
        EXPECT_EQ(childCounts(*request), chunks) << count;
    }
}

TEST_F(OrderRequestFactoryTest, BatchLegsKeepTheirOrderTheirOwnIdsAndContingencyTypeZero)
{
    const Ref<ValueMap> map = batchOf("AcceptOrder", 101);
    const Ref<CommandRequest> nested = create(*map);
    ASSERT_TRUE(nested) << lastError;
    // A set drops duplicates, so its size at the end shows whether two requests shared an id.
    std::set<std::string> ids;
    // Runs on across the chunks and is not reset, so it equals the index of the child map in the
    // whole batch. Leg 0 of the second chunk has to be order 50.
    int order = 0;
    for (int chunk = 0; chunk < nested->getChildrenCount(); ++chunk) {
        const Ref<CommandRequest> batch = getChildCommandRequest(*nested, chunk);
        EXPECT_EQ(batch->getCommandCode(), 31u);
        ids.insert(batch->getRequestID());
        for (int i = 0; i < batch->getChildrenCount(); ++i, ++order) {
            const Ref<CommandRequest> leg = getChildCommandRequest(*batch, i);
            // Legs of a plain batch carry the type as well, with 0 because they belong to no
            // contingency group.
            EXPECT_EQ(paramsOf(*leg), (Parameters{{"OrderID", std::to_string(order)}, {"CONTINGENCY_TYPE", "0"}}));
            ids.insert(leg->getRequestID());
        }
    }
    EXPECT_EQ(order, 101);
    // The id of the outer nested request is not put into the set, so 3 and 101 make 104.
    EXPECT_EQ(ids.size(), 104u) << "three batches and 101 legs, each with an id of its own";
    // The chunks have the indexes 0 to 2, and asking for the one after them gives null.
    EXPECT_FALSE(getChildCommandRequest(*nested, 3));
}

TEST_F(OrderRequestFactoryTest, EachChunkOfANestedBatchIsSentAsOneBatchMessage)
{
    const Ref<ValueMap> map = batchOf("AcceptOrder", 101);
    const Ref<CommandRequest> nested = create(*map);
    ASSERT_TRUE(nested) << lastError;
    std::vector<size_t> legs;
    // The outer request is not sent itself. Each chunk is encoded alone and has to be a full batch
    // message with the command code on it.
    for (int chunk = 0; chunk < nested->getChildrenCount(); ++chunk) {
        const Ref<CommandRequest> batch = getChildCommandRequest(*nested, chunk);
        std::string unread;
        const OwnedFieldGroup message = sendRequestMessage(batch.get(), &connection, unread);
        ASSERT_TRUE(message);
        std::string error;
        const auto decoded = sim::decodeQelRequest(*message, &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_TRUE(decoded->isBatch());
        EXPECT_EQ(decoded->commandCode, 31);
        legs.push_back(decoded->children.size());
    }
    // The sizes are collected in sending order, so this compares the number of messages and their
    // order as well.
    EXPECT_EQ(legs, (std::vector<size_t>{50, 50, 1}));
}

TEST_F(OrderRequestFactoryTest, ABatchFailsAsAWholeWithTheReasonOfTheChildThatFailed)
{
    struct Case
    {
        int count;
        int failing;
        Strings failingMap;
        std::string error;
    };
    // The index in a text counts through the whole map and not within a chunk: 57 is reported as
    // 57 although it is the eighth order of the second chunk. A child without a command or with an
    // unknown one is reported without an index. EditOrder is a known command, so it fails for
    // being different from the batch's command.
    const Case cases[] = {
        {5, 3, {{param::Command, "AcceptOrder"}},
         "Cannot create child request with index=3: The required parameter 'OrderID' must be specified"},
        {101, 57, {{param::Command, "AcceptOrder"}},
         "Cannot create child request with index=57: The required parameter 'OrderID' must be specified"},
        {5, 2, {{param::OrderID, "X"}}, "The required parameter 'Command' must be specified"},
        {60, 55, {{param::Command, "EditOrder"}},
         "The child map with index=55 holds command 'EditOrder', which differs from its batch's command."},
        {5, 1, {{param::Command, "Bar"}}, "Command 'Bar' does not exist."},
    };
    for (const Case &c : cases) {
        const Ref<ValueMap> map = mapOf({{param::Command, "AcceptOrder"}});
        for (int i = 0; i < c.count; ++i) {
            // The temporary map lives until the end of the whole statement, so the pointer taken
            // from it is still valid when appendChild receives it.
            map->appendChild(i == c.failing ? mapOf(c.failingMap).get()
                                            : mapOf({{param::Command, "AcceptOrder"}, {param::OrderID, "1"}}).get());
        }
        // With 101 orders and a fault at 57 the first chunk is complete, yet nothing is returned,
        // so the caller cannot send one part of the batch by mistake.
        EXPECT_FALSE(create(*map)) << c.count << "/" << c.failing << ": no chunk is left out silently";
        EXPECT_EQ(lastError, c.error);
    }
}

// A plain batch of 51 orders would be split into 50 and 1. A group must stay together, so for
// CreateOCO and for a join the same size is an error.
TEST_F(OrderRequestFactoryTest, AContingencyGroupLargerThanOneChunkIsRefusedNotCut)
{
    const Ref<ValueMap> oco = batchOf("CreateOCO", 51);
    EXPECT_FALSE(create(*oco));
    EXPECT_EQ(lastError, "A contingency group of 51 orders cannot be sent: one group holds at most 50 orders.");

    const Ref<ValueMap> join = batchOf("JoinToExistingContingencyGroup", 60);
    // A type within the accepted range, so that the size is the only reason for the refusal that
    // is tested here.
    join->setInt(param::ContingencyGroupType, 1);
    EXPECT_FALSE(create(*join));
    EXPECT_EQ(lastError, "A contingency group of 60 orders cannot be sent: one group holds at most 50 orders.");
}

TEST_F(OrderRequestFactoryTest, AContingencyGroupTypeOutsideZeroToFourOrNotAnIntegerIsRefused)
{
    const char *rangeError = "ContingencyGroupType must be an integer from 0 to 4.";
    // The map has no children, so it cannot become a join even with a valid type. That is enough
    // here, since only the text for the type matters.
    const Ref<ValueMap> map = mapOf({{param::Command, "JoinToNewContingencyGroup"}});
    for (int type : {5, -1, 1000}) {
        map->setInt(param::ContingencyGroupType, type);
        EXPECT_FALSE(create(*map)) << type;
        EXPECT_EQ(lastError, rangeError) << type;
    }
    // The value 2 would be in range, but it is stored as a text and so is not accepted as an
    // integer.
    map->setString(param::ContingencyGroupType, "2");
    EXPECT_FALSE(create(*map));
    EXPECT_EQ(lastError, rangeError);
    // The two ends of the range. The result itself is ignored, because the checks after the one
    // for the type may still refuse the map.
    for (int type : {0, 4}) {
        map->setInt(param::ContingencyGroupType, type);
        create(*map);
        EXPECT_NE(lastError, rangeError) << type;
    }
    session.tradeDesk->userKind = UserDealer;
    // The dealer factory makes the same check, and a double is refused even when its value is
    // whole.
    map->setDouble(param::ContingencyGroupType, 1.0);
    EXPECT_FALSE(create<DealerOrderRequestFactory>(*map));
    EXPECT_EQ(lastError, rangeError);
}

TEST_F(OrderRequestFactoryTest, ChildMapsNestOnlyToTheDepthLimitSoAMapHoldingItselfIsRefused)
{
    const Ref<ValueMap> looped = mapOf({{param::Command, "AcceptOrder"}, {param::OrderID, "1"}});
    // The map is now its own child, so following the children would never end without a limit on
    // the depth.
    looped->appendChild(looped.get());
    EXPECT_FALSE(create(*looped));
    std::string expected = "Child maps may be nested at most 4 levels deep.";
    // Each level puts its own prefix in front of the text that comes up from below, so the limit's
    // text ends up behind one prefix per level passed.
    for (int level = 0; level < OrderRequestFactory::kMaxNestingDepth; ++level)
        expected = "Cannot create child request with index=0: " + expected;
    EXPECT_EQ(lastError, expected);
    // Without this the map would keep itself alive and never be released.
    looped->clear(); // the map's reference on itself

    // A chain exactly as deep as allowed is built, level by level.
    Ref<ValueMap> chain = mapOf({{param::Command, "AcceptOrder"}, {param::OrderID, "4"}});
    // The chain is built from the inside out: the leaf exists first, and each round wraps it in a
    // parent with the next lower OrderID, down to 0 at the top.
    for (int level = OrderRequestFactory::kMaxNestingDepth - 1; level >= 0; --level) {
        Ref<ValueMap> parent = mapOf({{param::Command, "AcceptOrder"}, {param::OrderID, std::to_string(level).c_str()}});
        parent->appendChild(chain.get());
        chain = parent;
    }
    Ref<CommandRequest> request = create(*chain);
    ASSERT_TRUE(request) << lastError;
    for (int level = 0; level < OrderRequestFactory::kMaxNestingDepth; ++level) {
        // Stops the test if a level is missing, since the next line would otherwise go on with a
        // null child.
        ASSERT_EQ(request->getChildrenCount(), 1) << level;
        request = getChildCommandRequest(*request, 0);
    }
    // The request reached at the end is the leaf with OrderID 4, which shows that no level was
    // skipped or merged.
    EXPECT_EQ(paramsOf(*request), (Parameters{{"OrderID", "4"}, {"CONTINGENCY_TYPE", "0"}}));
}

TEST_F(OrderRequestFactoryTest, RequestIdFailuresGiveTheTransportsTextOrAFixedOne)
{
    // The transport can throw with a text, throw without one or return null. Only the first has
    // something to pass on; the other two share the fixed text.
    const std::pair<FakeUserSession::RequestIdFailure, const char *> cases[] = {
        {FakeUserSession::RequestIdFailure::Throw, "no request id"},
        {FakeUserSession::RequestIdFailure::ThrowWithoutText, "Failed to get request ID"},
        {FakeUserSession::RequestIdFailure::Null, "Failed to get request ID"},
    };
    const Ref<ValueMap> map = mapOf({{param::Command, "AcceptOrder"}, {param::OrderID, "O1"}});
    for (const auto &[failure, text] : cases) {
        connection.requestIdFailure = failure;
        EXPECT_FALSE(create(*map));
        EXPECT_EQ(lastError, text);
    }
    // Built directly and not through create, which always passes the fixture's connection.
    OrderRequestFactory unconnected(map.get(), nullptr, &session, names.get());
    EXPECT_FALSE(unconnected.createRequest());
    EXPECT_EQ(unconnected.getLastError(), "There is no trading connection.");
}

TEST_F(OrderRequestFactoryTest, RequiredParametersTakeTheirAlternativeAndOptionalOnesArePickedWhenPresent)
{
    // The map gives a Symbol in place of the OfferID and NetQuantity in place of a TradeID, so the
    // required parameters can be met only through their alternatives.
    const Ref<ValueMap> map = mapOf({
        {param::Symbol, "EUR/USD"}, {param::AccountID, "A1"}, {param::NetQuantity, "Y"}, {param::BuySell, "B"},
        {param::Amount, "1000"}, {param::TimeInForce, "GTC"}, {82, "01052024"},
    });
    OrderRequestFactory factory(map.get(), &connection, &session, names.get());
    // The request is made without createRequest, so it holds only what the next two calls add to
    // it.
    const Ref<CommandRequest> request = factory.newCommandRequest(34);
    ASSERT_TRUE(request);
    ASSERT_TRUE(factory.applyRequired(*request, "CM")) << factory.getLastError();
    // Adds to the pairs that are already there, so TimeInForce, sent under the name GTC, and the
    // value of parameter 82, sent as EXPIRE_DT, come after the required ones.
    factory.applyOptional(*request, "OM");
    EXPECT_EQ(paramsOf(*request), (Parameters{{"Symbol", "EUR/USD"}, {"AcctID", "A1"}, {"NET_QTY_FLG", "Y"},
                                              {"BuySell", "B"}, {"Quantity", "1000"}, {"GTC", "GTC"},
                                              {"EXPIRE_DT", "01052024"}}));
    // A null text removes the value. BuySell has no alternative, so the same request now fails
    // with the name of what is missing.
    map->setString(param::BuySell, nullptr);
    EXPECT_FALSE(factory.applyRequired(*request, "OM"));
    EXPECT_EQ(factory.getLastError(), "The required parameter 'BuySell' must be specified");
    EXPECT_TRUE(factory.applyRequired(*request, "GetMarket")) << "a key without rules needs nothing";
}

TEST_F(OrderRequestFactoryTest, TheContingencyTypeMarksLegsAndTurnsOcoLegsOfAnOtoGroupIntoFour)
{
    // The map stays empty because the type is passed in as a number and the rest is read from the
    // request.
    const Ref<ValueMap> map = mapOf({});
    OrderRequestFactory factory(map.get(), &connection, &session, names.get());
    struct Case
    {
        // What the request already carries before the type is applied.
        Parameters before;
        int type;
        Parameters after;
    };
    // A request without a type takes the given one. Type 2 over an existing 1 gives 4, the mark of
    // an OCO leg inside an OTO group, while 2 over 2 and 1 over 1 stay as they are. In the last
    // case the name is in small letters and still counts as present: its value 3 is kept and no
    // second entry is added.
    const Case cases[] = {
        {{}, 0, {{"CONTINGENCY_TYPE", "0"}}},
        {{}, 2, {{"CONTINGENCY_TYPE", "2"}}},
        {{{"CONTINGENCY_TYPE", "1"}}, 2, {{"CONTINGENCY_TYPE", "4"}}},
        {{{"CONTINGENCY_TYPE", "2"}}, 2, {{"CONTINGENCY_TYPE", "2"}}},
        {{{"CONTINGENCY_TYPE", "1"}}, 1, {{"CONTINGENCY_TYPE", "1"}}},
        {{{"contingency_type", "3"}}, 1, {{"contingency_type", "3"}}},
    };
    for (const Case &c : cases) {
        const Ref<CommandRequest> request = makeRef<CommandRequest>("Q", 34);
        for (const auto &[name, value] : c.before)
            request->setParam(name.c_str(), value.c_str());
        factory.applyContingencyType(*request, c.type);
        EXPECT_EQ(paramsOf(*request), c.after) << c.type;
    }
}

TEST_F(OrderRequestFactoryTest, AHostRequestIdReplacesTheConnectionsUnlessEmptyReservedOrPending)
{
    // Stands for a request that still waits for its answer, so its id must not be given out twice.
    session.pendingIds.insert("P1");
    struct Case
    {
        // Null means that the host chose no id, which is different from an empty one: the first is
        // accepted and keeps R1, the second is an error.
        const char *hostId;
        std::string expectedId;
        std::string error;
    };
    const Case cases[] = {
        {nullptr, "R1", ""},
        {"H1", "H1", ""},
        {"", "R1", "The request ID chosen by the host (parameter -2) is empty."},
        {"nested", "R1", "The request ID 'nested' is reserved for nested batches."},
        {"P1", "R1", "The request ID 'P1' is already used by a request waiting for its answer."},
    };
    for (const Case &c : cases) {
        const Ref<ValueMap> map = mapOf({});
        // Set only when the case has an id, so that the first case runs with parameter -2 really
        // absent.
        if (c.hostId)
            map->setString(-2, c.hostId);
        OrderRequestFactory factory(map.get(), &connection, &session, names.get());
        Ref<CommandRequest> request = makeRef<CommandRequest>("R1", 34);
        // The request gets a parameter and a child so that the checks below can show that both
        // survive a change of the id. After a refusal they must be there as well, still under R1.
        request->setParam("Stage", "O");
        request->addChild(makeRef<CommandRequest>("leg", 34).detach());
        EXPECT_EQ(factory.applyHostRequestId(request), c.error.empty()) << c.hostId;
        EXPECT_EQ(factory.getLastError(), c.error);
        EXPECT_EQ(request->getRequestID(), c.expectedId);
        EXPECT_EQ(request->getCommandCode(), 34u);
        EXPECT_EQ(paramsOf(*request), (Parameters{{"Stage", "O"}}));
        EXPECT_EQ(request->getChildrenCount(), 1);
    }
}

TEST_F(OrderRequestFactoryTest, AMapTheLibraryDidNotMakeIsRefused)
{
    const Ref<fake::ForeignValueMap> foreign = makeRef<fake::ForeignValueMap>();
    // Built directly because create takes a ValueMap, which this map is not.
    OrderRequestFactory factory(foreign.get(), &connection, &session, names.get());
    // The map is refused at the start with a text of its own, even though it is empty and would
    // otherwise lack a Command.
    EXPECT_FALSE(factory.createRequest());
    EXPECT_EQ(factory.getLastError(), "The value map was not created by this library.");
}

} // namespace
} // namespace ztg
