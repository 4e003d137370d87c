#pragma once
// The request factory of both XML protocols ("RTMP" and "RTMP2"): their servers know
// commands by name, and offer only the login-time commands (system rules, the instruments
// and offers subscription list), the refresh of the Offers table, the price history
// "GetPriceHistory" and the shared mail request. Every other operation answers null,
// createValueMap included. A request id the connection cannot give makes a null result
// without a text.
// Ownership and threads: as RequestFactoryBase. The session seen through
// RequestFactorySession is not owned; detachSession lets it go.
#include "protocols/desk/RequestFactorySession.h"
#include "protocols/factories/NullRequestFactory.h"

#include <atomic>
#include <map>
#include <string>

namespace ztg {

class RTMPRequestFactory final : public NullRequestFactory
{
public:
    /// connection and session may be null.
    RTMPRequestFactory(transport::IUserSession *connection, RequestFactorySession *session);

    /// Errors 1006 for a null instrument or timeframe; null without a connection or for an
    /// instrument the login's instruments table does not hold.
    IZTGRequest *createMarketDataSnapshotRequest(const char *instrument, IZTGTimeframe *timeframe,
                                                 int maxItems) override;
    /// Sets "DateFrom" and "DateTo" (dates that are not 0, blank-padded
    /// "%4d%2d%2d-%2d:%2d:%2d") and "IncludeWeekends" "true" (when true) on a price history
    /// of this factory; anything else is left alone.
    void fillMarketDataSnapshotRequestTime(IZTGRequest *request, DATE dateFrom, DATE dateTo, bool includeWeekends,
                                           int candleOpenPriceMode) override;
    /// Only Offers: the command 9 ("SubscrList").
    IZTGRequest *createRefreshTableRequest(ZTGTableType table) override;
    /// 3 "GetSystemRules", 139 and 9 "SubscrList"; null for another kind.
    IZTGRequest *createCommandRequest(int kind) override;

    void detachSession() override;

    /// The command names by kind.
    const std::map<int, std::string> &commandNames() const { return m_commandNames; }

protected:
    bool reportsRequestIdFailure() const override { return false; }

private:
    ~RTMPRequestFactory() override = default;
    bool instrumentKnown(const char *instrument);

    const std::map<int, std::string> m_commandNames;
    std::atomic<RequestFactorySession *> m_session;
};

/// An OLE date as the XML protocols' price history writes it: "%4d%2d%2d-%2d:%2d:%2d"
/// (year, month, day, hour, minute, second), so one-digit fields are padded with a blank.
/// "" for a date out of the calendar's range.
std::string formatPriceHistoryDate(DATE date);

} // namespace ztg
