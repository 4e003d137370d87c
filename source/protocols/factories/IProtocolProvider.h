#pragma once
// IProtocolProvider: everything of one login that depends on the server's protocol (QEL,
// "RTMP" or "RTMP2"). It owns the protocol's request factory and response-reader
// factory, names and reads the requests the login needs before the trade desk can be
// built, and knows the text that marks an unchanged field in pushed updates.
//
// Ownership: created by createProtocolProvider (ProtocolChoice.h) with one reference,
// which the session keeps from the opening of the trading connection until the session
// resets. Getters return a reference the caller releases.
// Threads: set up on the thread that opens the trading connection, then read from any
// thread; the factories it hands out are thread-safe (see their headers).
#include "IAddRef.h"
#include "IZTGRequest.h"

#include <vector>

namespace ztg {

namespace transport {
class IUserSession;
}

class RequestFactoryBase;
class ResponseReaderFactory;
class TradeDesk;

class IProtocolProvider : public IAddRef
{
public:
    /// The protocol's request factory, with a reference for the caller.
    virtual RequestFactoryBase *getRequestFactory() = 0;
    /// The protocol's response-reader factory, with a reference for the caller.
    virtual ResponseReaderFactory *getResponseReaderFactory() = 0;
    /// Appends the requests the login needs before the trade desk exists, each with its
    /// creation reference for the caller (an entry may be null), and their command kinds
    /// in the same order. With null requests only the kinds are appended. kinds is never
    /// null.
    virtual void createInitialRequests(std::vector<IZTGRequest *> *requests, std::vector<int> *kinds) = 0;
    /// Reads the answer texts of the login-time requests into the trade desk: texts[i]
    /// answers kinds[i].
    virtual void processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                         const std::vector<const char *> &texts) = 0;
    /// The text that stands for an unchanged field in a pushed update; valid while the
    /// provider lives and until its login-time answers are processed again.
    virtual const char *getNonChangedValue() = 0;
    /// The chart connection of the login, when it opens (not owned).
    virtual void setRequestContext(transport::IUserSession *chartConnection) = 0;
};

} // namespace ztg
