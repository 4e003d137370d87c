/*
 * Passes each getter straight through to one snapshot record, without checking or recalculating
 * what it finds there. The constructor takes a share of the response and binds a reference to the
 * record inside it, and from then on that share keeps the record alive. Texts leave as C strings
 * through one helper, numbers and dates as the record gives them, so a change in the record's
 * conventions reaches callers directly.
 */
#pragma once
// MarketDataResponseReader: one received quote, read from the snapshot record its
// response holds (one reference on the response for the reader's life). Read-only: any
// thread.
#include "IZTGMarketDataReaders.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/responses/MarketDataResponse.h"

#include <string>

namespace ztg {

class MarketDataResponseReader final : public TThreadSafeAddRefImpl<IZTGMarketDataResponseReader>
{
public:
    // The response must not be null, because getSnapshot() is called on it at once. The quote is
    // not copied: m_snapshot refers to the response's own record.
    explicit MarketDataResponseReader(MarketDataResponse *response)
        : m_response(Ref<MarketDataResponse>::share(response)), m_snapshot(response->getSnapshot())
    {
    }

    const char *getQuoteID() override { return text(m_snapshot.getQuoteID()); }
    const char *getInstrument() override { return text(m_snapshot.getInstrument()); }
    int getSymbolID() override { return m_snapshot.getSymbolID(); }
    DATE getDateTime() override { return m_snapshot.getDateTime(); }
    double getAskLow() override { return m_snapshot.getAskLow(); }
    double getAskHigh() override { return m_snapshot.getAskHigh(); }
    double getAskOpen() override { return m_snapshot.getAskOpen(); }
    double getAskClose() override { return m_snapshot.getAskClose(); }
    double getBidLow() override { return m_snapshot.getBidLow(); }
    double getBidHigh() override { return m_snapshot.getBidHigh(); }
    double getBidOpen() override { return m_snapshot.getBidOpen(); }
    double getBidClose() override { return m_snapshot.getBidClose(); }
    // The record's own low, not worked out here from the bid and ask lows; the same holds for
    // getHigh.
    double getLow() override { return m_snapshot.getLow(); }
    double getHigh() override { return m_snapshot.getHigh(); }
    int getInterval() override { return m_snapshot.getInterval(); }
    int getComplete() override { return m_snapshot.isComplete(); }
    const char *getMDReqID() override { return text(m_snapshot.getMDReqID()); }
    const char *getTradingSessionID() override { return text(m_snapshot.getTradingSessionID()); }
    const char *getTradingSessionSubID() override { return text(m_snapshot.getTradingSessionSubID()); }
    int getContinuousFlag() override { return m_snapshot.getContinuousFlag(); }
    const char *getBidID() override { return text(m_snapshot.getBidId()); }
    const char *getBidQuoteCondition() override { return text(m_snapshot.getBidQuoteCondition()); }
    int getBidQuoteType() override { return m_snapshot.getBidQuoteType(); }
    DATE getBidExpireDateTime() override { return m_snapshot.getBidExpireDateTime(); }
    const char *getAskID() override { return text(m_snapshot.getAskId()); }
    const char *getAskQuoteCondition() override { return text(m_snapshot.getAskQuoteCondition()); }
    int getAskQuoteType() override { return m_snapshot.getAskQuoteType(); }
    DATE getAskExpireDateTime() override { return m_snapshot.getAskExpireDateTime(); }

private:
    ~MarketDataResponseReader() override = default;

    // Returns the buffer of the string passed in, so the result lasts only while that string is
    // alive and unchanged. An empty string gives "", not null.
    static const char *text(const std::string &value) { return value.c_str(); }

    // Const, so it cannot be pointed at another response while m_snapshot still refers into this
    // one.
    const Ref<MarketDataResponse> m_response;
    const CMarketDataSnapshot &m_snapshot; // owned by m_response
};

} // namespace ztg
