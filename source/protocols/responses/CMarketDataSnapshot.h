#pragma once
// The record of one received market-data snapshot: what the single-quote reader and the
// log layouts read field by field. Filled by one thread before it is shared, then only
// read; reference counted.
#include "ZTGTypes.h"
#include "common/IAddRefKtwb.h"
#include "common/ThreadSafeAddRef.h"

#include <string>

namespace ztg {

class CMarketDataSnapshot final : public TThreadSafeAddRefImpl<IAddRefKtwb>
{
public:
    struct Prices
    {
        double bidOpen = 0, bidHigh = 0, bidLow = 0, bidClose = 0;
        double askOpen = 0, askHigh = 0, askLow = 0, askClose = 0;
        double high = 0, low = 0;
    };
    struct Side
    {
        std::string id;
        std::string quoteCondition;
        int quoteType = 0;
        DATE expireDateTime = 0;
    };

    const std::string &getQuoteID() const { return quoteId; }
    const std::string &getInstrument() const { return instrument; }
    const std::string &getMDReqID() const { return mdReqId; }
    const std::string &getTradingSessionID() const { return tradingSessionId; }
    const std::string &getTradingSessionSubID() const { return tradingSessionSubId; }
    const std::string &getBidId() const { return bid.id; }
    const std::string &getAskId() const { return ask.id; }
    const std::string &getBidQuoteCondition() const { return bid.quoteCondition; }
    const std::string &getAskQuoteCondition() const { return ask.quoteCondition; }
    DATE getDateTime() const { return dateTime; }
    DATE getBidExpireDateTime() const { return bid.expireDateTime; }
    DATE getAskExpireDateTime() const { return ask.expireDateTime; }
    double getBidOpen() const { return prices.bidOpen; }
    double getBidHigh() const { return prices.bidHigh; }
    double getBidLow() const { return prices.bidLow; }
    double getBidClose() const { return prices.bidClose; }
    double getAskOpen() const { return prices.askOpen; }
    double getAskHigh() const { return prices.askHigh; }
    double getAskLow() const { return prices.askLow; }
    double getAskClose() const { return prices.askClose; }
    /// The high, or the bid's high when the high is exactly 0.
    double getHigh() const { return prices.high == 0.0 ? prices.bidHigh : prices.high; }
    /// The low, or the bid's low when the low is exactly 0.
    double getLow() const { return prices.low == 0.0 ? prices.bidLow : prices.low; }
    int getInterval() const { return interval; }
    int getContinuousFlag() const { return continuousFlag; }
    int getSymbolID() const { return symbolId; }
    int getBidQuoteType() const { return bid.quoteType; }
    int getAskQuoteType() const { return ask.quoteType; }
    bool isComplete() const { return complete; }

    std::string quoteId, instrument, mdReqId, tradingSessionId, tradingSessionSubId;
    DATE dateTime = 0;
    Prices prices;
    Side bid, ask;
    int interval = 0;
    int continuousFlag = 0;
    int symbolId = 0;
    bool complete = false;
};

} // namespace ztg
