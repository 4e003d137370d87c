#pragma once
// The class ids that AFixObject::getType answers, one per message-object class. The
// sending side tells chart requests from others by them, so the values are fixed.
namespace ztg {

enum MessageClassId : int
{
    MarketDataRequestClass = 0,
    MarketDataRequestRejectClass = 2,
    TradingSessionStatusClass = 3,
    TradingSessionStatusRequestClass = 4,
    TradeSessionRequestClass = 5,
    QelMessageClass = 6,
    ZELQCommandClass = 7,
    ZELQResponseClass = 8,
    ZELQRequestRejectClass = 9,
    TradeSessionRequestBatchClass = 10,
    ResponseBatchClass = 11,
    RTMPChartSessionRequestClass = 15,
    Level2MarketDataSnapshotClass = 16,
    UserRequestClass = 19
};

} // namespace ztg
