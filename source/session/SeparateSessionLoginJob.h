#pragma once
// The price-feed and chart logins, each on a thread of its own, so that the thread that
// opened the trading session is not held up. SeparateSessionLoginJob makes a connection of
// its own to a named terminal (with the single-sign-on token, or joining the trading
// session); SeparateSessionLoginJob3 finishes a connection the transport made over the
// trading connection. Either reports the opened connection or the failure to the
// communicator (PriceFeedLoginJob*, ChartSessionLoginJob* pick the side), then calls its
// end callback as its last act.
//
// Lifetime: created and held by the communicator through a shared pointer; run() holds
// its own, so the job outlives the end callback, which may destroy the communicator (the
// job touches nothing of it afterwards). The login data is the job's. A job3 that never
// ran frees its connection.
#include "common/Ref.h"
#include "platform/Thread.h"
#include "session/SeparateSessionLoginData.h"
#include "transport/GenericException.h"
#include "transport/IFixDefs.h"
#include "transport/IUserSession.h"

#include <functional>
#include <memory>
#include <string>

namespace ztg {

class ServerCommunicator;

/// What a chart connection leaves out: every channel but trading data.
constexpr int kChartExcludedChannels =
    transport::IFixDefs::CHANNEL_COLLATERAL_REPORT | transport::IFixDefs::CHANNEL_SECURITY_STATUS |
    transport::IFixDefs::CHANNEL_POSITION_REPORT | transport::IFixDefs::CHANNEL_TRADING_SESSION_STATUS |
    transport::IFixDefs::CHANNEL_EXECUTION_REPORT | transport::IFixDefs::CHANNEL_NEWS |
    transport::IFixDefs::CHANNEL_MARKET_DATA | transport::IFixDefs::CHANNEL_EMAIL | transport::IFixDefs::CHANNEL_RFQ;

/// "loadStationDescriptor of %s server failed".
std::string stationDescriptorFailure(const char *kindText);

class ASeparateSessionLoginJob : public platform::Thread,
                                 public std::enable_shared_from_this<ASeparateSessionLoginJob>
{
public:
    ASeparateSessionLoginJob(std::unique_ptr<ISeparateSessionLoginData> loginData, ServerCommunicator *communicator);
    ~ASeparateSessionLoginJob() override;

    virtual const char *getKindText() const = 0;
    virtual const char *getServerName() const = 0;

protected:
    int run() override;
    /// The login itself; throws transport::GenericException. Leaves the connection it works
    /// on in connection until it is handed over.
    virtual void login(Ref<transport::IUserSession> &connection) = 0;
    virtual void onSessionOpened(transport::IUserSession *connection) = 0;
    virtual void onLoginFailed(const transport::GenericException &error) = 0;
    virtual std::function<void()> makeEndCallback() = 0;

    /// The load step: throws "loadStationDescriptor of <kind> server failed".
    void loadStationDescriptor(transport::IUserSession &connection);
    /// The channels the connection does not take: trading data on the price connection,
    /// everything else on the chart connection.
    void excludeChannels(transport::IUserSession &connection);
    /// Selects a copy of the connection's trading session with the trading login's current sub id.
    void selectCurrentSubId(transport::IUserSession &connection);
    void takeApart(Ref<transport::IUserSession> &connection);

    ServerCommunicator *const m_communicator;
    const std::unique_ptr<ISeparateSessionLoginData> m_loginData;
};

/// A connection of its own to the login data's terminal.
class SeparateSessionLoginJob : public ASeparateSessionLoginJob
{
public:
    using ASeparateSessionLoginJob::ASeparateSessionLoginJob;

protected:
    void login(Ref<transport::IUserSession> &connection) override;
};

/// A connection made over the trading connection.
class SeparateSessionLoginJob3 : public ASeparateSessionLoginJob
{
public:
    SeparateSessionLoginJob3(std::unique_ptr<ISeparateSessionLoginData> loginData, ServerCommunicator *communicator,
                             transport::IUserSession *connection);
    ~SeparateSessionLoginJob3() override;

protected:
    void login(Ref<transport::IUserSession> &connection) override;

private:
    Ref<transport::IUserSession> m_connection; // the job's until run takes it
};

/// The price-feed and chart sides of a job: which communicator handlers it reports to.
struct PriceSide
{
    static constexpr const char *kKindText = "price feed";
    static constexpr const char *kServerName = "PriceServer";
};
struct ChartSide
{
    static constexpr const char *kKindText = "chart";
    static constexpr const char *kServerName = "ChartServer";
};

template <class Base, class Side>
class SideLoginJob final : public Base
{
public:
    using Base::Base;
    ~SideLoginJob() override { this->join(); }
    const char *getKindText() const override { return Side::kKindText; }
    const char *getServerName() const override { return Side::kServerName; }

protected:
    void onSessionOpened(transport::IUserSession *connection) override;
    void onLoginFailed(const transport::GenericException &error) override;
    std::function<void()> makeEndCallback() override;
};

using PriceFeedLoginJob = SideLoginJob<SeparateSessionLoginJob, PriceSide>;
using PriceFeedLoginJob3 = SideLoginJob<SeparateSessionLoginJob3, PriceSide>;
using ChartSessionLoginJob = SideLoginJob<SeparateSessionLoginJob, ChartSide>;
using ChartSessionLoginJob3 = SideLoginJob<SeparateSessionLoginJob3, ChartSide>;

extern template class SideLoginJob<SeparateSessionLoginJob, PriceSide>;
extern template class SideLoginJob<SeparateSessionLoginJob3, PriceSide>;
extern template class SideLoginJob<SeparateSessionLoginJob, ChartSide>;
extern template class SideLoginJob<SeparateSessionLoginJob3, ChartSide>;

/// The side's job: one that finishes the connection the transport made (connection not
/// null), else one that makes its own.
template <class Side>
std::shared_ptr<ASeparateSessionLoginJob> makeSideLoginJob(std::unique_ptr<ISeparateSessionLoginData> data,
                                                           ServerCommunicator *communicator,
                                                           transport::IUserSession *connection)
{
    if (connection)
        return std::make_shared<SideLoginJob<SeparateSessionLoginJob3, Side>>(std::move(data), communicator,
                                                                              connection);
    return std::make_shared<SideLoginJob<SeparateSessionLoginJob, Side>>(std::move(data), communicator);
}

} // namespace ztg
