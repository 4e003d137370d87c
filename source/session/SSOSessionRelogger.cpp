#include "session/SSOSessionRelogger.h"

#include "common/Logging.h"
#include "session/ServerCommunicator.h"
#include "session/SessionConnectError.h"
#include "transport/ConnectionManagerEx.h"

#include <chrono>
#include <cstdint>

namespace ztg {

SSOSessionRelogger::SSOSessionRelogger(const char *terminal, Kind kind, ServerCommunicator *communicator)
    : m_communicator(communicator), m_terminal(terminal ? terminal : ""), m_kind(kind)
{
    const Ref<transport::IUserSession> trading = communicator->getTradeSession();
    const Ref<LoginData> login = communicator->getLoginData();
    if (trading && login) {
        const UserIdAsUserNameProvider names(trading->getUserID());
        m_loginData = createSeparateSessionLoginData(login.get(), &names, trading.get(), m_terminal.c_str(), nullptr);
    }
}

SSOSessionRelogger::~SSOSessionRelogger()
{
    stop();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool SSOSessionRelogger::start()
{
    std::lock_guard lock(m_mutex);
    if (m_stop.load() || m_thread.joinable())
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void SSOSessionRelogger::stop()
{
    std::lock_guard lock(m_mutex);
    m_stop.store(true);
    if (m_connector)
        m_connector->cancel();
    m_wake.notify_all();
}

std::unique_ptr<ASyncSessionConnector> SSOSessionRelogger::makeConnector()
{
    const Ref<transport::IUserSession> trading = m_communicator->getTradeSession();
    if (m_kind == PriceFeed)
        return std::make_unique<PriceSyncSessionConnector>(*m_communicator, trading.get(), m_loginData.get());
    return std::make_unique<ChartSyncSessionConnector>(*m_communicator, trading.get(), m_loginData.get());
}

bool SSOSessionRelogger::pause(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    if (milliseconds > 0)
        m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stop.load(); });
    return !m_stop.load();
}

void SSOSessionRelogger::run()
{
    const int self = static_cast<int>(reinterpret_cast<std::intptr_t>(this));
    if (m_stop.load())
        return;
    const int attempts = transport::ConnectionManagerEx::getNoReloginAttempts();
    const int pauseMs = transport::ConnectionManagerEx::getReloginTimeout();
    for (int attempt = 0;; ++attempt) {
        if (attempts >= -1 && attempt >= attempts) {
            // With no attempt at all the connection would stay lost without a word: the
            // connector of a last attempt, or a fresh one, tells what it means.
            std::unique_ptr<ASyncSessionConnector> last;
            {
                std::lock_guard lock(m_mutex);
                last = m_connector ? std::move(m_connector) : nullptr;
            }
            if (!last)
                last = makeConnector();
            if (!m_stop.load())
                last->onGiveUp(); // may destroy this relogger: nothing of it is touched after
            return;
        }
        if (m_stop.load())
            return;
        logDebug("\nSSOSessionRelogger(%d)::run: try to relogin", self);
        int error = NotReadyError;
        ASyncSessionConnector *connector = nullptr;
        {
            std::unique_ptr<ASyncSessionConnector> previous;
            std::lock_guard lock(m_mutex);
            previous = std::exchange(m_connector, makeConnector());
            connector = m_connector.get();
            if (m_stop.load())
                connector->cancel();
        }
        const Ref<transport::IUserSession> connection = connector->connect(error);
        if (error >= CanceledError && error <= TerminalRequiredError)
            logDebug("\nSSOSessionRelogger(%d)::run: failed relogin %s", self, sessionConnectErrorName(error));
        if (connection) {
            std::unique_ptr<ASyncSessionConnector> done;
            std::lock_guard lock(m_mutex);
            done = std::move(m_connector);
            return;
        }
        if (!pause(pauseMs))
            return;
    }
}

} // namespace ztg
