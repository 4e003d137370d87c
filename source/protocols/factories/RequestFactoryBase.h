#pragma once
// RequestFactoryBase: the base of every protocol's request factory (one per login, owned
// by the login's IProtocolProvider). It keeps what all protocols share: the login's
// timeframes, the trading connection that gives request ids, the wire names of request
// parameters, the last failure's text and the owning session's server clock. It builds the mail
// request for every protocol; each protocol builds the rest.
//
// Ownership: born with one reference. Holds one reference on its timeframes and one on
// the trading connection (so a host thread still inside a call while the login ends
// never touches a freed connection); the clock (the session) is not owned: the session detaches it
// (detachSession) before the session lets the provider go.
// Threads: any thread may call the operations at once.
//  - The parameter maps are filled by the protocol's constructor and only read after.
//  - m_lastErrorMutex guards m_lastError; m_hasLastError mirrors whether it holds a text,
//    so that a clear of nothing takes no lock. getLastError hands out a copy kept for the
//    calling thread: it stays valid until that thread calls getLastError again (of any
//    factory), whatever other threads or a logout do meanwhile.
//  - m_clock is atomic; callers reach the factory through the session's forwarding
//    factory, which keeps the session alive for the whole call.
#include "IZTGRequestFactory.h"
#include "common/ErrorText.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/ServerClock.h"
#include "protocols/timeframes/TimeFrameCollection.h"
#include "transport/IUserSession.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>

namespace ztg {

class RequestFactoryBase : public TThreadSafeAddRefImpl<IZTGInternalDealerRequestFactory>
{
public:
    /// Creates the standard timeframes, empty parameter maps and an empty last error.
    /// connection may be null (most operations then answer null).
    RequestFactoryBase(transport::IUserSession *connection, ServerClock *clock);

    /// The timeframes with a reference for the caller.
    IZTGTimeframeCollection *getTimeFrameCollection() override;
    /// Command 49 with the row's text, sender, type, feature, message id, subject and the
    /// session's server time (MMDDYYYYhhmmss) under the wire names of ids 31, 32, 29, 30,
    /// 36, 33 and 37; an id without a wire name adds no parameter. A null row gives null
    /// and the required-parameter text naming "IZTGMessageTableRow *messageRow".
    IZTGRequest *createSendMailRequest(IZTGMessageTableRow *messageRow) override;
    /// The last failure's text (see Threads above); "" when there was none.
    const char *getLastError() override;

    /// The request of a command kind that takes no parameters, with one reference for the
    /// caller; null for a kind the protocol does not know.
    virtual IZTGRequest *createCommandRequest(int kind) = 0;

    /// The wire name of a value-map key: the name of the wire id the key maps to; null
    /// when either is missing. The text lives as long as the factory.
    const char *getParameterKeyName(int key) const;
    /// The wire name of a wire id, or null.
    const char *getParameterName(int wireId) const;

    /// The trading connection, or null.
    transport::IUserSession *getConnection() const { return m_connection.get(); }
    /// The owning session's server clock; null once detached.
    ServerClock *getClock() const { return m_clock.load(std::memory_order_acquire); }
    /// The session lets the factory go: from now on it reads nothing of the session (the
    /// mail time reads as 0). Protocols that keep more of the session let that go too.
    virtual void detachSession() { m_clock.store(nullptr, std::memory_order_release); }
    TimeFrameCollection *getTimeFrames() const { return m_timeframes.get(); }

protected:
    ~RequestFactoryBase() override;

    /// Filled by the protocol's constructor only.
    std::map<int, int> &parameterKeys() { return m_parameterKeys; }
    std::map<int, std::string> &parameterNames() { return m_parameterNames; }

    void setLastError(ErrorText text);
    void clearLastError();

    /// A new request id from the trading connection, copied (the connection's text is
    /// given back at once). None without a connection or when the connection cannot make
    /// one (GenericException); then, when reportsRequestIdFailure(), the last error is the
    /// exception's text or "Failed to get request ID". Other exceptions pass on.
    std::optional<std::string> newRequestId();
    /// Whether a failure to get a request id leaves a last-error text (the QEL rule,
    /// the default); the XML protocols answer false.
    virtual bool reportsRequestIdFailure() const { return true; }

private:
    const Ref<TimeFrameCollection> m_timeframes;
    const Ref<transport::IUserSession> m_connection;
    std::map<int, int> m_parameterKeys;
    std::map<int, std::string> m_parameterNames;
    platform::Mutex m_lastErrorMutex;
    ErrorText m_lastError; // guarded by m_lastErrorMutex
    std::atomic<bool> m_hasLastError{false}; // whether m_lastError holds a text; written under m_lastErrorMutex
    std::atomic<ServerClock *> m_clock;
};

/// The request a logout would send: command kind 2 of the factory, with one reference
/// for the caller; null for a null factory or one without a connection. No protocol has
/// a parameterless command 2, so a logout sends no request.
IZTGRequest *createLogoutRequest(RequestFactoryBase *factory);

} // namespace ztg
