// The content of the request-rules registry: one table per map, each row in the order
// the factory applies it. The order of a key's required ids is the order of the wire
// parameters and decides which missing parameter is reported first.
#include "protocols/requests/RequestParameterId.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "ZTGOrderCommands.h"

#include <array>
#include <initializer_list>
#include <span>

namespace ztg {
namespace {

using namespace param;

// A rules key with its ids in order (at most kCapacity; more fails to compile).
struct KeyIds
{
    // The longest row, SetOfferProperties, holds 15 ids, which leaves one slot spare. Each row
    // reserves all 16 ints however few it lists, so raising this enlarges each KeyIds table.
    static constexpr size_t kCapacity = 16;

    // Copies the ids into the row, because the array behind an initializer_list does not outlive
    // the initialisation that passed it and a kept list would dangle. An empty list is accepted
    // and gives count 0.
    constexpr KeyIds(const char *k, std::initializer_list<int> list) : key(k), count(list.size())
    {
        // Has to come before the copy below, which would otherwise write past ids. Reaching a
        // throw is not allowed in a constant expression, so a constexpr table with such a row does
        // not compile; a KeyIds made at run time would throw the text instead.
        if (list.size() > kCapacity)
            throw "too many ids for one rules key";
        size_t i = 0;
        for (int id : list)
            ids[i++] = id;
    }

    // Views just the first count slots, so the zeros behind them are not taken for ids: a row with
    // two ids gives a span of 2, not 16. The span points into the row and is valid only while the
    // row lives.
    std::span<const int> list() const { return {ids.data(), count}; }

    const char *key;
    // Zero-filled because a constexpr object may not hold uninitialised elements. Slots from count
    // onwards carry no meaning.
    std::array<int, kCapacity> ids{};
    size_t count;
};

// For key, alternativeId may stand in for id. A row holds one pair, so a key with several
// replaceable ids takes several rows.
struct KeyAlternative
{
    const char *key;
    int id;
    int alternativeId;
};

// A parameter id with the text registered for it. Ids may be negative, as -100 to -104 below are.
struct ParameterName
{
    int id;
    const char *name;
};

// Rows with nearly the same ids can differ in order on purpose of the wire: CloseMarket lists
// TradeID before Amount, CloseRange after it, so with both unset the first reports TradeID and the
// second Amount. A row with an empty list, such as GetMarket, leads to no registry call at all and
// just records that the command needs no parameter.
constexpr KeyIds kRequired[] = {
    {order_type::OpenMarket, {OfferID, AccountID, BuySell, Amount}},
    {order_type::Open, {OfferID, AccountID, BuySell, Amount, Rate}},
    {order_type::OpenRange, {OfferID, AccountID, BuySell, Amount}},
    {order_type::OpenLimit, {OfferID, AccountID, BuySell, Amount}},
    {order_type::CloseMarket, {OfferID, AccountID, TradeID, BuySell, Amount}},
    {order_type::Close, {OfferID, AccountID, TradeID, BuySell, Amount, Rate}},
    {order_type::CloseRange, {OfferID, AccountID, BuySell, Amount, TradeID}},
    {order_type::CloseLimit, {OfferID, AccountID, TradeID, BuySell, Amount}},
    {order_type::RangeTrailingEntry, {OfferID, AccountID, BuySell, Amount, TrailStep}},
    {order_type::RangeEntry, {OfferID, AccountID, BuySell, Amount}},
    {order_type::LimitEntry, {OfferID, AccountID, BuySell, Amount, Rate}},
    {order_type::StopEntry, {OfferID, AccountID, BuySell, Amount, Rate}},
    {order_type::Entry, {OfferID, AccountID, BuySell, Amount, Rate}},
    {order_type::Limit, {OfferID, AccountID, TradeID, BuySell, Amount}},
    {order_type::Stop, {OfferID, AccountID, TradeID, BuySell, Amount}},
    {command::EditOrder, {OrderID, AccountID}},
    {command::DeleteOrder, {OrderID, AccountID}},
    {command::JoinToNewContingencyGroup, {ContingencyGroupType}},
    {command::JoinToExistingContingencyGroup, {ContingencyID, ContingencyGroupType}},
    {command::RemoveFromContingencyGroup, {OrderID, AccountID}},
    {command::SetSubscriptionStatus, {OfferID, SubscriptionStatus}},
    {command::GetLastOrderUpdate, {31, 32, AccountName}},
    {command::RefreshOrdersByAccount, {AccountID}},
    {command::RefreshTradesByAccount, {AccountID}},
    {command::AcceptOrder, {OrderID}},
    {command::RequoteOrder, {OrderID, Rate, Lifetime}},
    {command::AcceptOrderByDealer, {OrderID, Rate}},
    {command::ChangeOfferRate, {OfferID, Bid, Ask}},
    {command::ShowAccountByLogin, {LoginID}},
    {command::ShowAccountByName, {ReportID}},
    {command::HideAccountByID, {AccountID}},
    {command::ChangePassword, {Psw}},
    {command::ResetMC, {AccountID}},
    {command::GetInterest, {}},
    {command::SetInterest, {OfferID, IntrBuy, IntrSel, IntrMult}},
    {command::GetMarket, {}},
    {command::SetMarket, {Status, IntrFlag, Msg}},
    {command::GetOfferProperties, {OfferID}},
    {command::SetOfferProperties, {OfferID, DealerIntFlg, AutoLimit, MrgnReq, EntryMrgnReq, RateVariat, RfqLifetime,
                            OrdrLifetime, SellIntr, BuyIntr, Feed, FeedPrice, FeedAsk, FeedBid, PercentCost}},
    {command::GetAccountProperties, {AcctID}},
    {command::SetAccountProperties, {AcctID, DealerIntFlg, AutoLimit, IntrSign, MrgnReq, MrgnReqEntry, OrderPriceFlg,
                              MrgnEnabledFlg, MrgnReqAware, EqtyEnabledFlg, EqtyStop, EqtyLimit}},
    {command::GetUserProperties, {Login}},
    {command::GetTradingProperties, {}},
    {command::SetTradingProperties, {OrderPrice, SeatBelt, AutoMrgn, CondDistance, CondDistanceE, MaxQuantity, PanicFlg,
                              GoneToPeeFlg, ManualPrices, CrossCurrency, PanicLevel, IntrMult}},
    {command::DeactivateOrder, {OrderID}},
    {command::SendMail, {-100, -101, -102, -103, -104}},
};

// The id of each row also stands in that key's kRequired row, while its alternative does not; keep
// the two tables in step when an id is added or removed. One alternative can replace several ids:
// CloseMarket names NetQuantity for TradeID and again for Amount, in two rows.
constexpr KeyAlternative kAlternatives[] = {
    {order_type::OpenMarket, OfferID, Symbol},
    {order_type::Open, OfferID, Symbol},
    {order_type::OpenRange, OfferID, Symbol},
    {order_type::OpenLimit, OfferID, Symbol},
    {order_type::CloseMarket, OfferID, Symbol}, {order_type::CloseMarket, TradeID, NetQuantity}, {order_type::CloseMarket, Amount, NetQuantity},
    {order_type::Close, OfferID, Symbol}, {order_type::Close, TradeID, NetQuantity}, {order_type::Close, Amount, NetQuantity},
    {order_type::CloseRange, OfferID, Symbol}, {order_type::CloseRange, Amount, NetQuantity}, {order_type::CloseRange, TradeID, NetQuantity},
    {order_type::CloseLimit, OfferID, Symbol}, {order_type::CloseLimit, TradeID, NetQuantity}, {order_type::CloseLimit, Amount, NetQuantity},
    {order_type::RangeTrailingEntry, OfferID, Symbol}, {order_type::RangeTrailingEntry, Amount, NetQuantity},
    {order_type::RangeEntry, OfferID, Symbol}, {order_type::RangeEntry, Amount, NetQuantity},
    {order_type::LimitEntry, OfferID, Symbol}, {order_type::LimitEntry, Amount, NetQuantity},
    {order_type::StopEntry, OfferID, Symbol}, {order_type::StopEntry, Amount, NetQuantity},
    {order_type::Entry, OfferID, Symbol}, {order_type::Entry, Amount, NetQuantity},
    {order_type::Limit, OfferID, Symbol},
    {order_type::Stop, OfferID, Symbol},
    {command::SetTradingProperties, IntrMult, IntrMultNone},
};

// A key without a row here, such as AcceptOrder, gets no optional ids. Similar keys differ: Stop
// lists TrailStep, Limit does not, and RangeTrailingEntry has it among its required ids instead.
// Id 82 is written as a bare number and has no entry in the two name tables below.
constexpr KeyIds kOptional[] = {
    {order_type::OpenMarket, {TimeInForce, CustomID, ClientRate, 82}},
    {order_type::Open, {TimeInForce, CustomID, ClientRate}},
    {order_type::OpenRange, {TimeInForce, CustomID, ClientRate}},
    {order_type::OpenLimit, {TimeInForce, CustomID, ClientRate}},
    {order_type::CloseMarket, {TimeInForce, CustomID, ClientRate}},
    {order_type::Close, {TimeInForce, CustomID, ClientRate}},
    {order_type::CloseRange, {NetQuantity, TimeInForce, CustomID, ClientRate}},
    {order_type::CloseLimit, {TimeInForce, CustomID, ClientRate}},
    {order_type::RangeTrailingEntry, {TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {order_type::RangeEntry, {TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {order_type::LimitEntry, {TrailStep, TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {order_type::StopEntry, {TrailStep, TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID, 82}},
    {order_type::Entry, {TrailStep, TimeInForce, CustomID, ClientRate, ContingencyGroupType, ContingencyID}},
    {order_type::Limit, {TimeInForce, CustomID, ClientRate, 82}},
    {order_type::Stop, {TrailStep, TimeInForce, CustomID, ClientRate, 82}},
    {command::EditOrder, {Amount, TimeInForce, CustomID, ClientRate, TrailStep, 82}},
    {command::DeleteOrder, {CustomID}},
    {command::SetSubscriptionStatus, {Symbol}},
    {command::SendMail, {-105, -106}},
};

// Ids registered for the children of a request, apart from those of the request itself. For
// JoinToNewContingencyGroup the parent row in kRequired asks for ContingencyGroupType, and this
// one asks for AccountID and OrderID. RemoveFromContingencyGroup has no row here, since its
// kRequired row already holds OrderID and AccountID.
constexpr KeyIds kChildRequired[] = {
    {command::JoinToNewContingencyGroup, {AccountID, OrderID}},
    {command::JoinToExistingContingencyGroup, {AccountID, OrderID}},
};

// The ids are literal numbers, so renumbering a parameter constant does not carry over to this
// table and has to be repeated here. The numbers run from 2 to 84 with gaps at 31, 32 and 82; the
// first two are named in the next table.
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

// Stops the build when a row is lost or added by accident; a deliberate change to the table has to
// change this number too.
static_assert(std::size(kRequired) == 46);
// The count follows from the ids: 2 to 30 give 29 rows, 33 to 81 give 49, and 83 and 84 give 2,
// which makes 80.
static_assert(std::size(kParameterNames) == 80);

using AddId = void (RequestRulesRegistry::*)(const char *key, int id);

// Feeds one table to the registry through whichever member function add points to, so the same
// loop serves required, optional and child-required ids. Rows go in table order and ids from left
// to right, which is how the order written in a row reaches the registry. The OpenMarket row of
// kRequired, for example, becomes four calls: OfferID, AccountID, BuySell, Amount.
void addAll(RequestRulesRegistry &registry, AddId add, std::span<const KeyIds> rows)
{
    for (const KeyIds &row : rows)
        for (int id : row.list())
            (registry.*add)(row.key, id);
}

} // namespace

// Loads the rule tables into the one shared registry instance. Nothing here remembers an earlier
// run, so each call issues the complete set of add calls again.
void fillRequestRules()
{
    RequestRulesRegistry &registry = *RequestRulesRegistry::getInstance();
    addAll(registry, &RequestRulesRegistry::addRequired, kRequired);
    // addAlternative takes two ids and so does not fit the AddId signature; this table needs its
    // own loop.
    for (const KeyAlternative &row : kAlternatives)
        registry.addAlternative(row.key, row.id, row.alternativeId);
    addAll(registry, &RequestRulesRegistry::addOptional, kOptional);
    addAll(registry, &RequestRulesRegistry::addChildRequired, kChildRequired);
}

// Registers the display names separately from the rules. No id occurs in both name tables, so
// neither loop replaces a name set by the other and their order does not matter.
void fillParameterNames()
{
    RequestRulesRegistry &registry = *RequestRulesRegistry::getInstance();
    for (const ParameterName &row : kParameterNames)
        registry.setParameterName(row.id, row.name);
    for (const ParameterName &row : kUnnamedRequiredIds)
        registry.setParameterName(row.id, row.name);
}

} // namespace ztg
