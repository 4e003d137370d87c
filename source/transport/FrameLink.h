#pragma once
// One framed byte stream over a TCP socket or a TLS stream: reads frames with the frame
// codec and hands each to onFrame, writes frames in the order they were given. Used by
// both ends (the client connection and the simulated server).
// Threads: every operation must run on the thread of the io_context the socket belongs
// to, except sendNow, which any thread may call; callbacks run on that thread. onClosed is
// called once, with the reason, when the link ends for any cause (peer, error, malformed
// frame, close); after it nothing is called. The write side (queue, writing flag, socket
// closing) is guarded by the link's own send lock, which is held for no callback.
#include "transport/FrameCodec.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ztg::transport {

class FrameLink : public std::enable_shared_from_this<FrameLink>
{
public:
    struct Callbacks
    {
        std::function<void(FrameKind, FieldGroup &)> onFrame;
        std::function<void(const std::string &reason)> onClosed;
        /// Optional: every chunk of raw bytes as it arrives (for logs of what came in).
        std::function<void(const uint8_t *data, size_t size)> onBytes;
    };

    virtual ~FrameLink() = default;

    /// Begins reading; callbacks may be replaced later with setCallbacks.
    virtual void start(Callbacks callbacks) = 0;
    void setCallbacks(Callbacks callbacks) { m_callbacks = std::make_shared<const Callbacks>(std::move(callbacks)); }
    /// Drops the callbacks: the owner is going away and wants nothing more.
    void detach() { m_callbacks.reset(); }

    void send(FrameKind kind, const FieldGroup &group);
    /// Sends bytes as they are (whole frames, or anything for fault injection): written at
    /// once when nothing waits before them, the rest queued for the link's own writes.
    virtual void sendBytes(std::string_view bytes) = 0;
    /// Any thread: writes bytes on the caller's thread when nothing is queued or being
    /// written; what the socket does not take at once is queued and written by the I/O
    /// thread, which also meets the socket's errors. False, with nothing done, when the
    /// link is closed, has bytes waiting, or cannot write from another thread (TLS).
    virtual bool sendNow(std::string_view bytes) = 0;
    /// Ends the link now; queued bytes are dropped.
    virtual void close(const std::string &reason) = 0;
    /// Ends the link once the queued bytes are written.
    virtual void closeAfterFlush(const std::string &reason) = 0;

    /// Stops reading (the peer's sends then back up into its own queue) or reads on.
    virtual void pauseReading(bool paused) = 0;

    virtual bool isOpen() const = 0;
    virtual bool isEncrypted() const = 0;
    virtual bool isLoopback() const = 0;
    /// "address:port" of the peer.
    virtual std::string peer() const = 0;

    /// The connection id stamped on every received message (getSessionID).
    void setSessionId(const std::shared_ptr<const std::string> &id) { m_sessionId = SessionId(id ? *id : ""); }
    void setMaxFrameBytes(uint32_t bytes) { m_maxFrameBytes = bytes; }
    /// A counter the link adds its queued, unwritten bytes to (and takes them off again
    /// once written or dropped at close), so that an owner on another thread can bound them.
    void setSendGauge(std::shared_ptr<std::atomic<size_t>> gauge) { m_sendGauge = std::move(gauge); }

protected:
    // With the send lock held.
    void countQueued(size_t bytes);
    void uncountQueued(size_t bytes);
    void uncountAllQueued() { uncountQueued(m_counted); }

    // Shared, so that a frame's delivery keeps the callbacks it runs alive (a callback may
    // replace or drop them) by a pointer's copy, not by a copy of every function.
    std::shared_ptr<const Callbacks> m_callbacks;
    SessionId m_sessionId;
    uint32_t m_maxFrameBytes = kDefaultMaxFrameBytes;
    std::string m_encodeBuffer;

    std::mutex m_sendMutex; // the write side: the derived link's queue and this gauge part

private:
    std::shared_ptr<std::atomic<size_t>> m_sendGauge;
    size_t m_counted = 0; // this link's part of the gauge; guarded by m_sendMutex
};

using TlsStream = asio::ssl::stream<asio::ip::tcp::socket>;

std::shared_ptr<FrameLink> makeFrameLink(asio::ip::tcp::socket socket);
std::shared_ptr<FrameLink> makeFrameLink(std::unique_ptr<TlsStream> stream);

} // namespace ztg::transport
