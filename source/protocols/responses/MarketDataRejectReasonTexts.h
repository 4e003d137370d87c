#pragma once
// The texts that name a market-data reject's reason in the host's failure text, by the
// reason's index (CMarketDataRequestReject::reasons()); a reason outside the table has
// no text.
namespace ztg {

inline constexpr const char *kMarketDataRejectReasonTexts[] = {
    "'unknown symbol'",
    "'duplicate MDReqID'",
    "'insufficient permissions'",
    "'unsupported SubscriptionRequestType'",
    "'unsupported MDEntryType'",
    "'unsupported TradingSessionID'",
    "'unsupported scope'",
};

/// The description of a market-data reject that carries no text of its own.
inline constexpr const char *kNoDataFromServer = "'no data from server'";

} // namespace ztg
