// The content of the request-rules registry: one table per map, each row in the order
// the factory applies it. The order of a key's required ids is the order of the wire
// parameters and decides which missing parameter is reported first.
#include "protocols/requests/RequestParameterId.h"
#include "protocols/factories/RequestRulesRegistry.h"

#include <array>
#include <initializer_list>
#include <span>

namespace ztg {
namespace {

using namespace param;

// A rules key with its ids in order (at most kCapacity; more fails to compile).
struct KeyIds
{
    static constexpr size_t kCapacity = 16;

    constexpr KeyIds(const char *k, std::initializer_list<int> list) : key(k), count(list.size())
    {
        if (list.size() > kCapacity)
            throw "too many ids for one rules key";
        size_t i = 0;
        for (int id : list)
            ids[i++] = id;
    }

    std::span<const int> list() const { return {ids.data(), count}; }

    const char *key;
    std::array<int, kCapacity> ids{};
    size_t count;
};

struct KeyAlternative
{
    const char *key;
    int id;
    int alternativeId;
};

struct ParameterName
{
    int id;
    const char *name;
};

constexpr KeyIds kRequired[] = {
    {"OM", {OfferID, AccountID, BuySell, Amount}},
    {"O", {OfferID, AccountID, BuySell, Amount, Rate}},
    {"OR", {OfferID, AccountID, BuySell, Amount}},
    {"OL", {OfferID, AccountID, BuySell, Amount}},
    {"CM", {OfferID, AccountID, TradeID, BuySell, Amount}},
    {"C", {OfferID, AccountID, TradeID, BuySell, Amount, Rate}},
    {"CR", {OfferID, AccountID, BuySell, Amount, TradeID}},
    {"CL", {OfferID, AccountID, TradeID, BuySell, Amount}},
    {"RTE", {OfferID, AccountID, BuySell, Amount, TrailStep}},
    {"RE", {OfferID, AccountID, BuySell, Amount}},
    {"LE", {OfferID, AccountID, BuySell, Amount, Rate}},
    {"SE", {OfferID, AccountID, BuySell, Amount, Rate}},
    {"E", {OfferID, AccountID, BuySell, Amount, Rate}},
    {"L", {OfferID, AccountID, TradeID, BuySell, Amount}},
    {"S", {OfferID, AccountID, TradeID, BuySell, Amount}},
    {"EditOrder", {OrderID, AccountID}},
    {"DeleteOrder", {OrderID, AccountID}},
    {"JoinToNewContingencyGroup", {ContingencyGroupType}},
    {"JoinToExistingContingencyGroup", {ContingencyID, ContingencyGroupType}},
    {"RemoveFromContingencyGroup", {OrderID, AccountID}},
    {"SetSubscriptionStatus", {OfferID, SubscriptionStatus}},
    {"GetLastOrderUpdate", {31, 32, AccountName}},
    {"RefreshOrdersByAccount", {AccountID}},
    {"RefreshTradesByAccount", {AccountID}},
    {"AcceptOrder", {OrderID}},
    {"RequoteOrder", {OrderID, Rate, Lifetime}},
    {"AcceptOrderByDealer", {OrderID, Rate}},
    {"ChangeOfferRate", {OfferID, Bid, Ask}},
    {"ShowAccountByLogin", {LoginID}},
    {"ShowAccountByName", {ReportID}},
    {"HideAccountByID", {AccountID}},
    {"ChangePassword", {Psw}},
    {"ResetMC", {AccountID}},
    {"GetInterest", {}},
    {"SetInterest", {OfferID, IntrBuy, IntrSel, IntrMult}},
    {"GetMarket", {}},
    {"SetMarket", {Status, IntrFlag, Msg}},
    {"GetOfferProperties", {OfferID}},
    {"SetOfferProperties", {OfferID, DealerIntFlg, AutoLimit, MrgnReq, EntryMrgnReq, RateVariat, RfqLifetime,
                            OrdrLifetime, SellIntr, BuyIntr, Feed, FeedPrice, FeedAsk, FeedBid, PercentCost}},
    {"GetAccountProperties", {AcctID}},
    {"SetAccountProperties", {AcctID, DealerIntFlg, AutoLimit, IntrSign, MrgnReq, MrgnReqEntry, OrderPriceFlg,
                              MrgnEnabledFlg, MrgnReqAware, EqtyEnabledFlg, EqtyStop, EqtyLimit}},
    {"GetUserProperties", {Login}},
    {"GetTradingProperties", {}},
    {"SetTradingProperties", {OrderPrice, SeatBelt, AutoMrgn, CondDistance, CondDistanceE, MaxQuantity, PanicFlg,
                              GoneToPeeFlg, ManualPrices, CrossCurrency, PanicLevel, IntrMult}},
    {"DeactivateOrder", {OrderID}},
    {"SendMail", {-100, -101, -102, -103, -104}},
};

constexpr KeyAlternative kAlternatives[] = {
    {"OM", OfferID, Symbol},
    {"O", OfferID, Symbol},
    {"OR", OfferID, Symbol},
    {"OL", OfferID, Symbol},
    {"CM", OfferID, Symbol}, {"CM", TradeID, NetQuantity}, {"CM", Amount, NetQuantity},
    {"C", OfferID, Symbol}, {"C", TradeID, NetQuantity}, {"C", Amount, NetQuantity},
    {"CR", OfferID, Symbol}, {"CR", Amount, NetQuantity}, {"CR", TradeID, NetQuantity},
    {"CL", OfferID, Symbol}, {"CL", TradeID, NetQuantity}, {"CL", Amount, NetQuantity},
    {"RTE", OfferID, Symbol}, {"RTE", Amount, NetQuantity},
    {"RE", OfferID, Symbol}, {"RE", Amount, NetQuantity},
    {"LE", OfferID, Symbol}, {"LE", Amount, NetQuantity},
    {"SE", OfferID, Symbol}, {"SE", Amount, NetQuantity},
    {"E", OfferID, Symbol}, {"E", Amount, NetQuantity},
    {"L", OfferID, Symbol},
    {"S", OfferID, Symbol},
    {"SetTradingProperties", IntrMult, IntrMultNone},
};

constexpr KeyIds kOptional[] = {
    {"OM", {TimeInForce, CustomID, ClientRate, 82}},
    {"O", {TimeInForce, CustomID, ClientRate}},
    {"OR", {TimeInForce, CustomID, ClientRate}},
    {"OL", {TimeInForce, CustomID, ClientRate}},
    {"CM", {TimeInForce, CustomID, ClientRate}},
    {"C", {TimeInForce, CustomID, ClientRate}},
    {"CR", {NetQuantity, TimeInForce, CustomID, ClientRate}},
    {"CL", {TimeInForce, CustomID, ClientRate}},
    {"RTE", {TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {"RE", {TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {"LE", {TrailStep, TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {"SE", {TrailStep, TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {"E", {TrailStep, TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID}},
    {"L", {TimeInForce, CustomID, ClientRate, 82}},
    {"S", {TrailStep, TimeInForce, CustomID, ClientRate, 82}},
    {"EditOrder", {Amount, TimeInForce, CustomID, ClientRate, TrailStep, 82}},
    {"DeleteOrder", {CustomID}},
    {"SetSubscriptionStatus", {Symbol}},
    {"SendMail", {-105, -106}},
};

constexpr KeyIds kChildRequired[] = {
    {"JoinToNewContingencyGroup", {AccountID, OrderID}},
    {"JoinToExistingContingencyGroup", {AccountID, OrderID}},
};

constexpr ParameterName kParameterNames[] = {
    {2, "AccountID"}, {3, "OfferID"}, {4, "TradeID"}, {5, "BuySell"}, {6, "Amount"}, {7, "Rate"},
    {8, "RateStop"}, {9, "RateLimit"}, {10, "TrailStepStop"}, {11, "TrailStep"}, {12, "TimeInForce"},
    {13, "CustomID"}, {14, "OrderID"}, {15, "PegOffsetStop"}, {16, "PegOffsetLimit"}, {17, "PegTypeStop"},
    {18, "PegTypeLimit"}, {19, "PegOffset"}, {20, "PegType"}, {21, "NetQuantity"}, {22, "OrderType"},
    {23, "RateMin"}, {24, "RateMax"}, {25, "ContingencyID"}, {26, "SubscriptionStatus"}, {27, "ClientRate"},
    {28, "ContingencyGroupType"}, {29, "PrimaryQID"}, {30, "AccountName"}, {33, "Bid"}, {34, "Ask"},
    {35, "LoginID"}, {36, "ReportID"}, {37, "Lifetime"}, {38, "Symbol"}, {39, "Psw"}, {40, "IntrBuy"},
    {41, "IntrSel"}, {42, "IntrMult"}, {43, "Status"}, {44, "IntrFlag"}, {45, "Msg"}, {46, "DealerIntFlg"},
    {47, "AutoLimit"}, {48, "MrgnReq"}, {49, "EntryMrgnReq"}, {50, "RateVariat"}, {51, "RfqLifetime"},
    {52, "OrdrLifetime"}, {53, "SellIntr"}, {54, "BuyIntr"}, {55, "Feed"}, {56, "FeedPrice"}, {57, "FeedAsk"},
    {58, "FeedBid"}, {59, "PercentCost"}, {60, "AcctID"}, {61, "IntrSign"}, {62, "MrgnReqEntry"},
    {63, "OrderPriceFlg"}, {64, "MrgnEnabledFlg"}, {65, "MrgnReqAware"}, {66, "Login"}, {67, "OrderPrice"},
    {68, "SeatBelt"}, {69, "AutoMrgn"}, {70, "CondDistance"}, {71, "CondDistanceE"}, {72, "MaxQuantity"},
    {73, "PanicFlg"}, {74, "GoneToPeeFlg"}, {75, "ManualPrices"}, {76, "CrossCurrency"}, {77, "PanicLevel"},
    {78, "IntrMultNone"}, {79, "EqtyEnabledFlg"}, {80, "EqtyStop"}, {81, "EqtyLimit"}, {83, "PegOffsetMin"},
    {84, "PegOffsetMax"},
};

// Required ids that the table above leaves unnamed. Without a name, a missing one would
// be reported as "The required parameter '' must be specified"; these say which it is.
constexpr ParameterName kUnnamedRequiredIds[] = {
    {31, "FieldName"}, {32, "FieldValue"},
    {-100, "Type"}, {-101, "Subject"}, {-102, "Text"}, {-103, "To"}, {-104, "Feature"},
};

static_assert(std::size(kRequired) == 46);
static_assert(std::size(kParameterNames) == 80);

using AddId = void (RequestRulesRegistry::*)(const char *key, int id);

void addAll(RequestRulesRegistry &registry, AddId add, std::span<const KeyIds> rows)
{
    for (const KeyIds &row : rows)
        for (int id : row.list())
            (registry.*add)(row.key, id);
}

} // namespace

void fillRequestRules()
{
    RequestRulesRegistry &registry = *RequestRulesRegistry::getInstance();
    addAll(registry, &RequestRulesRegistry::addRequired, kRequired);
    for (const KeyAlternative &row : kAlternatives)
        registry.addAlternative(row.key, row.id, row.alternativeId);
    addAll(registry, &RequestRulesRegistry::addOptional, kOptional);
    addAll(registry, &RequestRulesRegistry::addChildRequired, kChildRequired);
}

void fillParameterNames()
{
    RequestRulesRegistry &registry = *RequestRulesRegistry::getInstance();
    for (const ParameterName &row : kParameterNames)
        registry.setParameterName(row.id, row.name);
    for (const ParameterName &row : kUnnamedRequiredIds)
        registry.setParameterName(row.id, row.name);
}

} // namespace ztg
