// libFuzzer target of the whole road of received messages: the bytes are read frame after
// frame as a connection reads them, and each message frame goes to the message listener
// as the trading connection's: classified, made a message object, and handled as a push
// (which advances the server clock and times requests out), an answer or a reject of one
// of the pending requests (ids "R0" to "R3", with time-outs), whose texts the response
// listener reads to their end.
#include "IZTGResponseListener.h"
#include "common/ThreadSafeAddRef.h"
#include "records/readers/factory/QelResponseReaderFactory.h"
#include "protocols/requests/CommandRequest.h"
#include "session/MessageListener.h"
#include "transport/FrameCodec.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace ztg;
using transport::IUserSession;

/// A connection that only stands for itself: the listener compares it, nothing more.
class StandInSession final : public IUserSession
{
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    const char *getSessionID() override { return "fuzz"; }
    transport::TradingSessionDesc *getTradingSession() override { return nullptr; }
    void selectTradingSession(transport::TradingSessionDesc *) override {}
    transport::TradingSessionDesc *getTradingSessionDesc() override { return nullptr; }
    bool loadStationDescriptor() override { return false; }
    const char *getLoginProperty(const char *) override { return nullptr; }
    transport::TradingSessionDesc **getTradingSessionDescs() override { return nullptr; }
    bool open(const char *) override { return false; }
    bool openWithSession(const char *, const char *, const char *, int) override { return false; }
    void subscribeMessageListener(transport::IUserMessageListener *) override {}
    void unsubscribeMessageListener(transport::IUserMessageListener *) override {}
    void subscribeStatusListener(transport::IUserSessionStatusListener *) override {}
    void unsubscribeStatusListener(transport::IUserSessionStatusListener *) override {}
    bool sendMessage(transport::IFieldGroup *) override { return false; }
    char *createRequestID() override { return nullptr; }
    void releaseRequestID(char *) override {}
    void close() override {}
    void prepareClose(bool) override {}
    int getUserKind() override { return 0; }
    int getUserID() override { return 0; }
    void excludeChannels(int) override {}
    transport::IMessageFactory *getMessageFactory() override { return nullptr; }
    const char *getSessionProperty(const char *) override { return nullptr; }
    const char *getProperty(const char *) override { return nullptr; }
    const char *getExtraLoginData(const char *, std::size_t *) override { return nullptr; }
    void relogin() override {}
    bool isTokenSupported() override { return false; }
};

/// Reads every text it is given to its end (ASan sees a missing terminator).
class ReadingListener final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    void onRequestCompleted(const char *requestId, IZTGResponse *response) override
    {
        sink += std::strlen(requestId) + static_cast<size_t>(response->getType());
    }
    void onRequestFailed(const char *requestId, const char *error) override
    {
        sink += std::strlen(requestId) + std::strlen(error);
    }
    void onTablesUpdates(IZTGResponse *response) override { sink += static_cast<size_t>(response->getType()); }

    size_t sink = 0;
};

struct Chain
{
    StandInSession trading;
    Ref<CMessageListener> listener = makeRef<CMessageListener>();
    Ref<ReadingListener> host = makeRef<ReadingListener>();
    Ref<QelResponseReaderFactory> readers = makeRef<QelResponseReaderFactory>("");

    Chain()
    {
        listener->setTradeSession(&trading);
        listener->responseListeners().add(host.get());
    }
};

Chain &chain()
{
    static Chain instance; // one walker thread for the whole run
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Chain &c = chain();
    TimedRequestMap timed;
    c.listener->resume();
    c.listener->setServerClock(std::make_shared<ServerTimeProvider>(c.readers.get()), &timed);
    for (const char *id : {"R0", "R1", "R2", "R3"}) {
        auto request = makeRef<CommandRequest>(id, 19);
        request->timeout().stamp(30000, 45296.0); // sent at a server time early on 2024-01-05
        timed.insert(request.get());
        c.listener->registerRequest(request.get(), RequestRoute::Trading);
    }
    const auto sessionId = transport::SessionId("fuzz");
    size_t offset = 0;
    while (offset < size) {
        transport::FrameKind kind;
        transport::FieldGroup frame;
        size_t consumed = 0;
        std::string error;
        if (transport::decodeFrame(data + offset, size - offset, 1 << 16, sessionId, kind, frame, consumed, error) !=
            transport::DecodeResult::Frame)
            break;
        if (kind == transport::FrameKind::Message)
            c.listener->onMessage(&c.trading, &frame);
        offset += consumed;
    }
    c.listener->stop();
    c.listener->failPendingRequests("the input ended");
    c.listener->clearServerClock();
    timed.clear();
    return 0;
}
