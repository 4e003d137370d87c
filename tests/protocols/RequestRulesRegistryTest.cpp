/*
 * Compares the filled RequestRulesRegistry with tables written out by hand: required, optional and
 * child-required ids per key, alternative ids, and the name of each id. The fixture rebuilds the
 * shared registry before each test, and the tests then walk through the keys and a range of ids,
 * so that an entry too many is found as well as a missing one. The last two tests cover how
 * entries are added and how the single instance is replaced.
 */
#include "protocols/factories/RequestRulesRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace ztg {
namespace {

using Ids = std::vector<int>;

// Every rules key, in the order the rules are written.
const char *const kKeys[] = {
    "OM", "O", "OR", "OL", "CM", "C", "CR", "CL", "RTE", "RE", "LE", "SE", "E", "L", "S", "EditOrder",
    "DeleteOrder", "JoinToNewContingencyGroup", "JoinToExistingContingencyGroup", "RemoveFromContingencyGroup",
    "SetSubscriptionStatus", "GetLastOrderUpdate", "RefreshOrdersByAccount", "RefreshTradesByAccount", "AcceptOrder",
    "RequoteOrder", "AcceptOrderByDealer", "ChangeOfferRate", "ShowAccountByLogin", "ShowAccountByName",
    "HideAccountByID", "ChangePassword", "ResetMC", "GetInterest", "SetInterest", "GetMarket", "SetMarket",
    "GetOfferProperties", "SetOfferProperties", "GetAccountProperties", "SetAccountProperties", "GetUserProperties",
    "GetTradingProperties", "SetTradingProperties", "DeactivateOrder", "SendMail",
};

// The expected content, by number. Keys absent from a map have no list in it.
const std::map<std::string, Ids> kRequired = {
    {"OM", {3, 2, 5, 6}}, {"O", {3, 2, 5, 6, 7}}, {"OR", {3, 2, 5, 6}}, {"OL", {3, 2, 5, 6}},
    {"CM", {3, 2, 4, 5, 6}}, {"C", {3, 2, 4, 5, 6, 7}}, {"CR", {3, 2, 5, 6, 4}}, {"CL", {3, 2, 4, 5, 6}},
    {"RTE", {3, 2, 5, 6, 11}}, {"RE", {3, 2, 5, 6}}, {"LE", {3, 2, 5, 6, 7}}, {"SE", {3, 2, 5, 6, 7}},
    {"E", {3, 2, 5, 6, 7}}, {"L", {3, 2, 4, 5, 6}}, {"S", {3, 2, 4, 5, 6}},
    {"EditOrder", {14, 2}}, {"DeleteOrder", {14, 2}},
    {"JoinToNewContingencyGroup", {28}}, {"JoinToExistingContingencyGroup", {25, 28}},
    {"RemoveFromContingencyGroup", {14, 2}}, {"SetSubscriptionStatus", {3, 26}},
    {"GetLastOrderUpdate", {31, 32, 30}}, {"RefreshOrdersByAccount", {2}}, {"RefreshTradesByAccount", {2}},
    {"AcceptOrder", {14}}, {"RequoteOrder", {14, 7, 37}}, {"AcceptOrderByDealer", {14, 7}},
    {"ChangeOfferRate", {3, 33, 34}}, {"ShowAccountByLogin", {35}}, {"ShowAccountByName", {36}},
    {"HideAccountByID", {2}}, {"ChangePassword", {39}}, {"ResetMC", {2}}, {"SetInterest", {3, 40, 41, 42}},
    {"SetMarket", {43, 44, 45}}, {"GetOfferProperties", {3}},
    {"SetOfferProperties", {3, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59}},
    {"GetAccountProperties", {60}},
    {"SetAccountProperties", {60, 46, 47, 61, 48, 62, 63, 64, 65, 79, 80, 81}},
    {"GetUserProperties", {66}},
    {"SetTradingProperties", {67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 42}},
    {"DeactivateOrder", {14}}, {"SendMail", {-100, -101, -102, -103, -104}},
};

// Id 82 occurs in several of these lists but has no entry in kNames, and the name test expects an
// empty text for it.
const std::map<std::string, Ids> kOptional = {
    {"OM", {12, 13, 27, 82}}, {"O", {12, 13, 27}}, {"OR", {12, 13, 27}}, {"OL", {12, 13, 27}},
    {"CM", {12, 13, 27}}, {"C", {12, 13, 27}}, {"CR", {21, 12, 13, 27}}, {"CL", {12, 13, 27}},
    {"RTE", {12, 13, 27, 28, 25, 82}}, {"RE", {12, 13, 27, 28, 25, 82}},
    {"LE", {11, 12, 13, 27, 28, 25, 82}}, {"SE", {11, 12, 13, 27, 28, 25, 82}},
    {"E", {11, 12, 13, 27, 28, 25}}, {"L", {12, 13, 27, 82}}, {"S", {11, 12, 13, 27, 82}},
    {"EditOrder", {6, 12, 13, 27, 11, 82}}, {"DeleteOrder", {13}}, {"SetSubscriptionStatus", {38}},
    {"SendMail", {-105, -106}},
};

// Kept apart from the required list of the same key: JoinToNewContingencyGroup has 28 in kRequired
// and 2 and 14 here.
const std::map<std::string, Ids> kChildRequired = {
    {"JoinToNewContingencyGroup", {2, 14}},
    {"JoinToExistingContingencyGroup", {2, 14}},
};

// (key, id) -> alternative id
const std::map<std::pair<std::string, int>, int> kAlternatives = {
    {{"OM", 3}, 38}, {{"O", 3}, 38}, {{"OR", 3}, 38}, {{"OL", 3}, 38},
    {{"CM", 3}, 38}, {{"CM", 4}, 21}, {{"CM", 6}, 21},
    {{"C", 3}, 38}, {{"C", 4}, 21}, {{"C", 6}, 21},
    {{"CR", 3}, 38}, {{"CR", 6}, 21}, {{"CR", 4}, 21},
    {{"CL", 3}, 38}, {{"CL", 4}, 21}, {{"CL", 6}, 21},
    {{"RTE", 3}, 38}, {{"RTE", 6}, 21}, {{"RE", 3}, 38}, {{"RE", 6}, 21},
    {{"LE", 3}, 38}, {{"LE", 6}, 21}, {{"SE", 3}, 38}, {{"SE", 6}, 21}, {{"E", 3}, 38}, {{"E", 6}, 21},
    {{"L", 3}, 38}, {{"S", 3}, 38},
    {{"SetTradingProperties", 42}, 78},
};

// Some numbers are left out on purpose of the comparison: 31 and 32 are in the label table below,
// and an id found in neither table must give an empty text.
const std::map<int, std::string> kNames = {
    {2, "AccountID"}, {3, "OfferID"}, {4, "TradeID"}, {5, "BuySell"}, {6, "Amount"}, {7, "Rate"}, {8, "RateStop"},
    {9, "RateLimit"}, {10, "TrailStepStop"}, {11, "TrailStep"}, {12, "TimeInForce"}, {13, "CustomID"},
    {14, "OrderID"}, {15, "PegOffsetStop"}, {16, "PegOffsetLimit"}, {17, "PegTypeStop"}, {18, "PegTypeLimit"},
    {19, "PegOffset"}, {20, "PegType"}, {21, "NetQuantity"}, {22, "OrderType"}, {23, "RateMin"}, {24, "RateMax"},
    {25, "ContingencyID"}, {26, "SubscriptionStatus"}, {27, "ClientRate"}, {28, "ContingencyGroupType"},
    {29, "PrimaryQID"}, {30, "AccountName"}, {33, "Bid"}, {34, "Ask"}, {35, "LoginID"}, {36, "ReportID"},
    {37, "Lifetime"}, {38, "Symbol"}, {39, "Psw"}, {40, "IntrBuy"}, {41, "IntrSel"}, {42, "IntrMult"},
    {43, "Status"}, {44, "IntrFlag"}, {45, "Msg"}, {46, "DealerIntFlg"}, {47, "AutoLimit"}, {48, "MrgnReq"},
    {49, "EntryMrgnReq"}, {50, "RateVariat"}, {51, "RfqLifetime"}, {52, "OrdrLifetime"}, {53, "SellIntr"},
    {54, "BuyIntr"}, {55, "Feed"}, {56, "FeedPrice"}, {57, "FeedAsk"}, {58, "FeedBid"}, {59, "PercentCost"},
    {60, "AcctID"}, {61, "IntrSign"}, {62, "MrgnReqEntry"}, {63, "OrderPriceFlg"}, {64, "MrgnEnabledFlg"},
    {65, "MrgnReqAware"}, {66, "Login"}, {67, "OrderPrice"}, {68, "SeatBelt"}, {69, "AutoMrgn"},
    {70, "CondDistance"}, {71, "CondDistanceE"}, {72, "MaxQuantity"}, {73, "PanicFlg"}, {74, "GoneToPeeFlg"},
    {75, "ManualPrices"}, {76, "CrossCurrency"}, {77, "PanicLevel"}, {78, "IntrMultNone"}, {79, "EqtyEnabledFlg"},
    {80, "EqtyStop"}, {81, "EqtyLimit"}, {83, "PegOffsetMin"}, {84, "PegOffsetMax"},
};

// Required ids without a name of their own, named so that a missing one is reported
// readably.
const std::map<int, std::string> kRequiredIdLabels = {
    {31, "FieldName"}, {32, "FieldValue"},
    {-100, "Type"}, {-101, "Subject"}, {-102, "Text"}, {-103, "To"}, {-104, "Feature"},
};

class RequestRulesRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the filling. Lists grow by appending, so filling a registry that
        // still holds its rules would turn {2} into {2, 2}. The pointer is fetched last because
        // destroy() ends the life of the earlier instance.
        RequestRulesRegistry::destroy();
        fillRequestRules();
        fillParameterNames();
        registry = RequestRulesRegistry::getInstance();
    }

    // Not owned by the fixture, and valid only until the next destroy().
    RequestRulesRegistry *registry = nullptr;
};

// Compares one list with its table, including the order. A key missing from the table must give a
// null list, not an empty one. The assertion leaves only this helper when it fails, so the caller
// goes on with its remaining lists and keys.
void expectList(const RequestRulesRegistry::IdList *actual, const std::map<std::string, Ids> &expected,
                const std::string &key, const char *map)
{
    const auto found = expected.find(key);
    if (found == expected.end()) {
        EXPECT_EQ(actual, nullptr) << map << " " << key;
        return;
    }
    ASSERT_NE(actual, nullptr) << map << " " << key;
    EXPECT_EQ(*actual, found->second) << map << " " << key;
}

TEST_F(RequestRulesRegistryTest, EveryKeyHasExactlyItsListsInOrder)
{
    // Guards the key table itself: a key lost from it would otherwise just go unchecked.
    EXPECT_EQ(std::size(kKeys), 46u);
    // Some keys, such as GetInterest and GetMarket, are in none of the tables, so all three
    // lookups must give null for them.
    for (const char *key : kKeys) {
        expectList(registry->getRequired(key), kRequired, key, "required");
        expectList(registry->getOptional(key), kOptional, key, "optional");
        expectList(registry->getChildRequired(key), kChildRequired, key, "child required");
    }
}

TEST_F(RequestRulesRegistryTest, EveryKeyHasExactlyItsAlternatives)
{
    for (const char *key : kKeys) {
        // The range reaches past the ids in use at both ends, from -106 to 84, so alternatives
        // that do not belong are found too.
        for (int id = -110; id <= 90; ++id) {
            // A value that is no alternative in the table, which makes a write visible. For ("CM",
            // 4) it must become 21, while for ("OM", 4) the lookup fails and must leave -7 in
            // place.
            int alternative = -7;
            const bool found = registry->getAlternative(key, id, &alternative);
            const auto expected = kAlternatives.find({key, id});
            if (expected == kAlternatives.end()) {
                EXPECT_FALSE(found) << key << " " << id;
                EXPECT_EQ(alternative, -7) << key << " " << id;
            } else {
                EXPECT_TRUE(found) << key << " " << id;
                EXPECT_EQ(alternative, expected->second) << key << " " << id;
            }
        }
    }
}

TEST_F(RequestRulesRegistryTest, KeysAreComparedByteForByte)
{
    // These are near misses of real keys as well as an empty and an unknown one; "OM " differs by
    // its trailing space alone.
    for (const char *key : {"om", "Om", "editorder", "OM ", "", "Unknown"}) {
        EXPECT_EQ(registry->getRequired(key), nullptr) << key;
        EXPECT_EQ(registry->getOptional(key), nullptr) << key;
        int alternative = 0;
        // Id 3 is chosen because it has the alternative 38 under "OM", so a lookup that ignored
        // case would succeed for "om".
        EXPECT_FALSE(registry->getAlternative(key, 3, &alternative)) << key;
    }
    // A null key is treated as an unknown one and must not be read.
    EXPECT_EQ(registry->getRequired(nullptr), nullptr);
    EXPECT_EQ(registry->getChildRequired(nullptr), nullptr);
    int alternative = 0;
    EXPECT_FALSE(registry->getAlternative(nullptr, 3, &alternative));
}

TEST_F(RequestRulesRegistryTest, EveryIdHasItsNameAndOthersTheEmptyText)
{
    for (int id = -110; id <= 90; ++id) {
        // Stays empty unless one of the two tables has the id. Thus 3 expects "OfferID", 31 falls
        // through to the labels and expects "FieldName", and -105 expects the empty text although
        // SendMail lists it as optional.
        std::string expected;
        if (const auto named = kNames.find(id); named != kNames.end())
            expected = named->second;
        else if (const auto labelled = kRequiredIdLabels.find(id); labelled != kRequiredIdLabels.end())
            expected = labelled->second;
        EXPECT_EQ(registry->getParameterName(id), expected) << id;
    }
    // The range above includes this id; it is repeated because 82 is used in the rules and still
    // has no name. EXPECT_STREQ also tells an empty text from null.
    EXPECT_STREQ(registry->getParameterName(82), "");
    EXPECT_STREQ(registry->getParameterName(84), "PegOffsetMax");
}

TEST_F(RequestRulesRegistryTest, AddingAppendsAndAlternativesReplace)
{
    // A separate object, so the shared registry keeps its content.
    RequestRulesRegistry local;
    local.addRequired("K", 5);
    // A repeated id is kept twice, which is why filling the same registry a second time would
    // alter its lists.
    local.addRequired("K", 5);
    local.addAlternative("K", 5, 6);
    // Only one alternative is held for a key and id, so the later 7 displaces the 6.
    local.addAlternative("K", 5, 7);
    ASSERT_NE(local.getRequired("K"), nullptr);
    EXPECT_EQ(*local.getRequired("K"), (Ids{5, 5}));
    int alternative = 0;
    EXPECT_TRUE(local.getAlternative("K", 5, &alternative));
    EXPECT_EQ(alternative, 7);
    // Adding a required id must not create an optional list for the key.
    EXPECT_EQ(local.getOptional("K"), nullptr);
}

TEST_F(RequestRulesRegistryTest, OneInstanceUntilDestroyedThenAFreshEmptyOne)
{
    EXPECT_EQ(RequestRulesRegistry::getInstance(), registry);
    // The fixture's pointer refers to a destroyed object from here on and must not be used again.
    RequestRulesRegistry::destroy();
    RequestRulesRegistry *fresh = RequestRulesRegistry::getInstance();
    // getInstance creates the registry without filling it, so both fill functions have to be
    // called after each destroy(). The empty instance left behind does no harm to later tests of
    // this fixture, as SetUp starts with a new one.
    EXPECT_EQ(fresh->getRequired("OM"), nullptr);
    EXPECT_STREQ(fresh->getParameterName(3), "");
}

} // namespace
} // namespace ztg
