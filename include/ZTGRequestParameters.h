#pragma once
// The request-parameter ids under which a host sets values in the value maps it passes
// to IZTGRequestFactory::createOrderRequest (and createDealerOrderRequest), by the names
// the factories' error texts give them. Ids without a name here are written as numbers:
// 31 and 32 (a field name and its value for "GetLastOrderUpdate"), 82 (an order expiry),
// -100 to -106 (the mail fields), -2 (a request id chosen by the host) and -3 (the party
// value).
namespace ztg::param {

enum RequestParameterId : int
{
    Command = 1,               // the command name (ztg::command, ZTGOrderCommands.h)
    AccountID = 2,             // the account the order or command is for
    OfferID = 3,               // the offer (instrument) traded
    TradeID = 4,               // the open position an order closes
    BuySell = 5,               // "B" to buy, "S" to sell
    Amount = 6,                // the amount, in the instrument's units
    Rate = 7,                  // the order's rate
    RateStop = 8,              // the rate of an attached stop
    RateLimit = 9,             // the rate of an attached limit
    TrailStepStop = 10,        // the trailing step of an attached stop
    TrailStep = 11,            // the trailing step of the order
    TimeInForce = 12,          // how long the order lives ("GTC", "IOC", ...)
    CustomID = 13,             // the host's own text carried with the order
    OrderID = 14,              // the order edited, deleted or accepted
    PegOffsetStop = 15,        // the pegged offset of an attached stop
    PegOffsetLimit = 16,       // the pegged offset of an attached limit
    PegTypeStop = 17,          // what an attached stop is pegged to
    PegTypeLimit = 18,         // what an attached limit is pegged to
    PegOffset = 19,            // the pegged offset of the order
    PegType = 20,              // what the order is pegged to
    NetQuantity = 21,          // "Y": close the whole net position
    OrderType = 22,            // a new order's type code (ztg::order_type, ZTGOrderCommands.h)
    RateMin = 23,              // the lowest rate of a range order
    RateMax = 24,              // the highest rate of a range order
    ContingencyID = 25,        // the contingency group joined
    SubscriptionStatus = 26,   // an offer's subscription status
    ClientRate = 27,           // the rate the host saw
    ContingencyGroupType = 28, // the kind of contingency group
    PrimaryQID = 29,           // the primary order of a group
    AccountName = 30,          // the account by name
    Bid = 33,                  // a bid price
    Ask = 34,                  // an ask price
    LoginID = 35,              // a login (dealer commands)
    ReportID = 36,             // an account's report name
    Lifetime = 37,             // a requote's lifetime
    Symbol = 38,               // the instrument by name, in place of OfferID
    Psw = 39,                  // the new password (ChangePassword)
    IntrBuy = 40,              // the buy interest
    IntrSel = 41,              // the sell interest
    IntrMult = 42,             // the interest multiplier
    Status = 43,               // the market status
    IntrFlag = 44,             // the interest flag
    Msg = 45,                  // the market message
    DealerIntFlg = 46,         // the dealer-intervention flag
    AutoLimit = 47,            // the automatic limit
    MrgnReq = 48,              // the margin requirement
    EntryMrgnReq = 49,         // the entry-order margin requirement
    RateVariat = 50,           // the allowed rate variation
    RfqLifetime = 51,          // a request for quote's lifetime
    OrdrLifetime = 52,         // an order's lifetime
    SellIntr = 53,             // the sell interest
    BuyIntr = 54,              // the buy interest
    Feed = 55,                 // the price feed
    FeedPrice = 56,            // the price of the feed
    FeedAsk = 57,              // the feed's ask
    FeedBid = 58,              // the feed's bid
    PercentCost = 59,          // the cost in percent
    AcctID = 60,               // the account (account properties)
    IntrSign = 61,             // the interest sign
    MrgnReqEntry = 62,         // the margin requirement of entry orders
    OrderPriceFlg = 63,        // the order-price flag
    MrgnEnabledFlg = 64,       // the margin-enabled flag
    MrgnReqAware = 65,         // the margin-requirement-aware flag
    Login = 66,                // the user (user properties)
    OrderPrice = 67,           // the order-price setting
    SeatBelt = 68,             // the seat-belt setting
    AutoMrgn = 69,             // the automatic margin setting
    CondDistance = 70,         // the least distance of stops and limits
    CondDistanceE = 71,        // the least distance of entry orders
    MaxQuantity = 72,          // the largest quantity
    PanicFlg = 73,             // the panic flag
    GoneToPeeFlg = 74,         // the dealer-away flag
    ManualPrices = 75,         // the manual-prices setting
    CrossCurrency = 76,        // the cross-currency setting
    PanicLevel = 77,           // the panic level
    IntrMultNone = 78,         // no interest multiplier
    EqtyEnabledFlg = 79,       // the equity-stop flag
    EqtyStop = 80,             // the equity stop
    EqtyLimit = 81,            // the equity limit
    PegOffsetMin = 83,         // the lowest pegged offset
    PegOffsetMax = 84          // the highest pegged offset
};

} // namespace ztg::param
