#include "transport/FrameLink.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <unistd.h>

namespace ztg::transport {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
/// A buffer grown past this for one large frame is given back once that frame is done.
constexpr size_t kKeptBufferBytes = 1024 * 1024;

/// The link over a concrete stream (a socket, or a TLS stream held by pointer, since an
/// ssl::stream cannot move).
template <class Stream>
class StreamLink final : public FrameLink
{
public:
    explicit StreamLink(Stream stream) : m_stream(std::move(stream)) {}

    void start(Callbacks callbacks) override
    {
        setCallbacks(std::move(callbacks));
        m_in.resize(kReadChunk);
        if constexpr (kPlain) {
            registerForReadingAlone();
            asio::error_code ignored; // a socket that stays blocking only costs the waits
            socket().non_blocking(true, ignored);
        }
        readMore();
    }

    void sendBytes(std::string_view bytes) override
    {
        std::lock_guard lock(m_sendMutex);
        if (m_closed)
            return;
        if (!m_writing && m_pending.empty()) {
            bytes.remove_prefix(writeAtOnceLocked(bytes));
            if (bytes.empty())
                return;
        }
        m_pending.append(bytes);
        countQueued(bytes.size());
        if (!m_writing)
            flushLocked();
    }

    bool sendNow(std::string_view bytes) override
    {
        if constexpr (!kPlain) {
            return false; // a TLS stream is written by its own thread alone
        } else {
            std::lock_guard lock(m_sendMutex);
            if (m_closed || m_writing || !m_pending.empty())
                return false;
            const size_t written = writeAtOnceLocked(bytes);
            if (written == bytes.size())
                return true;
            // The rest goes through the I/O thread's write; nothing else is written before it.
            m_pending.append(bytes.substr(written));
            countQueued(bytes.size() - written);
            m_writing = true;
            auto self = std::static_pointer_cast<StreamLink>(shared_from_this());
            asio::post(socket().get_executor(), [self] { self->flushHandedOver(); });
            return true;
        }
    }

    void close(const std::string &reason) override
    {
        {
            std::lock_guard lock(m_sendMutex);
            if (m_closed)
                return;
            m_closed = true;
            uncountAllQueued();
            m_pending.clear();
            asio::error_code ignored;
            socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket().close(ignored);
        }
        const std::shared_ptr<const Callbacks> callbacks = std::move(m_callbacks);
        m_callbacks.reset();
        if (callbacks && callbacks->onClosed)
            callbacks->onClosed(reason);
    }

    void closeAfterFlush(const std::string &reason) override
    {
        {
            std::lock_guard lock(m_sendMutex);
            if (m_closed)
                return;
            if (m_writing || !m_pending.empty()) {
                m_closeReason = reason, m_closeWhenFlushed = true;
                return;
            }
        }
        close(reason);
    }

    void pauseReading(bool paused) override
    {
        m_readPaused = paused;
        if (!paused && m_readParked && !m_closed) {
            m_readParked = false;
            readMore();
        }
    }

    bool isOpen() const override { return !m_closed; }
    bool isEncrypted() const override { return !std::is_same_v<Stream, asio::ip::tcp::socket>; }

    bool isLoopback() const override
    {
        asio::error_code ec;
        const auto endpoint = const_cast<StreamLink *>(this)->socket().remote_endpoint(ec);
        return !ec && endpoint.address().is_loopback();
    }

    std::string peer() const override
    {
        asio::error_code ec;
        const auto endpoint = const_cast<StreamLink *>(this)->socket().remote_endpoint(ec);
        if (ec)
            return "?";
        return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
    }

private:
    asio::ip::tcp::socket &socket()
    {
        if constexpr (std::is_same_v<Stream, asio::ip::tcp::socket>)
            return m_stream;
        else
            return m_stream->next_layer();
    }

    auto &stream()
    {
        if constexpr (std::is_same_v<Stream, asio::ip::tcp::socket>)
            return m_stream;
        else
            return *m_stream;
    }

    /// Each wait for readability re-arms every event the socket is registered for; a
    /// connect leaves writability among them, and a writable socket then ends every such
    /// wait at once, for nothing. A fresh registration holds readability alone (a write
    /// that has to wait adds writability back, as it must).
    void registerForReadingAlone()
    {
        asio::error_code ec;
        const auto protocol = socket().local_endpoint(ec).protocol();
        if (ec)
            return;
        const int descriptor = socket().release(ec);
        if (ec)
            return;
        socket().assign(protocol, descriptor, ec);
        if (ec)
            ::close(descriptor); // the socket is closed: the first read reports it
    }

    void readMore()
    {
        if (m_readPaused) {
            m_readParked = true;
            return;
        }
        makeRoom();
        auto self = std::static_pointer_cast<StreamLink>(shared_from_this());
        if constexpr (kPlain) {
            // A read that did not fill its room emptied the socket: wait for it to be
            // readable instead of trying a read that can only say "would block".
            if (!m_socketMayHoldMore) {
                socket().async_wait(asio::socket_base::wait_read,
                                    [self](const asio::error_code &ec) { self->onReadable(ec); });
                return;
            }
        }
        stream().async_read_some(asio::buffer(m_in.data() + m_end, m_in.size() - m_end),
                                 [self](const asio::error_code &ec, size_t n) { self->onRead(ec, n); });
    }

    void onReadable(const asio::error_code &ec)
    {
        if (m_closed)
            return;
        if (ec) {
            onRead(ec, 0);
            return;
        }
        if (m_readPaused) {
            readMore(); // parks: a read while paused would hand on frames
            return;
        }
        asio::error_code readError;
        const size_t n = socket().read_some(asio::buffer(m_in.data() + m_end, m_in.size() - m_end), readError);
        if (readError == asio::error::would_block || readError == asio::error::try_again) {
            readMore(); // woken with nothing to read
            return;
        }
        onRead(readError, n);
    }

    /// Compacts the buffer and grows it to hold the frame that is arriving.
    void makeRoom()
    {
        if (m_begin > 0 && (m_begin == m_end || m_in.size() - m_end < kReadChunk / 4)) {
            std::copy(m_in.begin() + static_cast<ptrdiff_t>(m_begin),
                      m_in.begin() + static_cast<ptrdiff_t>(m_end), m_in.begin());
            m_end -= m_begin;
            m_begin = 0;
        }
        size_t wanted = m_end + kReadChunk / 4;
        if (m_end - m_begin >= kFrameHeaderBytes) {
            const uint8_t *p = m_in.data() + m_begin;
            // The decoder has already refused a length above the limit.
            const size_t frame = kFrameHeaderBytes + (static_cast<size_t>(p[0]) | static_cast<size_t>(p[1]) << 8 |
                                                      static_cast<size_t>(p[2]) << 16 | static_cast<size_t>(p[3]) << 24);
            // A large frame gets exactly its room: the buffer is not doubled past it.
            if (m_begin + frame > wanted) {
                if (m_in.size() < m_begin + frame)
                    m_in.resize(m_begin + frame);
                return;
            }
        }
        if (m_in.size() < wanted)
            m_in.resize(std::max(wanted, m_in.size() * 2));
    }

    void onRead(const asio::error_code &ec, size_t n)
    {
        if (m_closed)
            return;
        if (ec) {
            close(ec == asio::error::eof ? "the peer closed the connection" : ec.message());
            return;
        }
        if (m_callbacks && m_callbacks->onBytes)
            m_callbacks->onBytes(m_in.data() + m_end, n);
        m_socketMayHoldMore = m_end + n == m_in.size();
        m_end += n;
        while (!m_closed) {
            FrameKind kind;
            size_t consumed = 0;
            std::string error;
            const DecodeResult result = decodeFrame(m_in.data() + m_begin, m_end - m_begin, m_maxFrameBytes,
                                                    m_sessionId, kind, m_frame, consumed, error);
            if (result == DecodeResult::NeedMore)
                break;
            if (result == DecodeResult::Malformed) {
                close("malformed frame from " + peer() + ": " + error);
                return;
            }
            m_begin += consumed;
            // Held: the callback may replace or drop the callbacks while it runs.
            if (const std::shared_ptr<const Callbacks> callbacks = m_callbacks; callbacks && callbacks->onFrame)
                callbacks->onFrame(kind, m_frame);
        }
        // Handled: a large message's memory is not kept until the next frame arrives.
        m_frame = FieldGroup();
        if (m_begin == m_end) {
            m_begin = m_end = 0;
            if (m_in.size() > kKeptBufferBytes)
                std::vector<uint8_t>(kReadChunk).swap(m_in);
        }
        if (!m_closed)
            readMore();
    }

    /// With the send lock held and nothing queued or being written: what a plain socket
    /// (non-blocking since start) takes at once, in one write, without a completion to run
    /// later. 0 after an error: the queued write that follows meets it and reports it as
    /// every write does.
    size_t writeAtOnceLocked(std::string_view bytes)
    {
        if constexpr (!kPlain) {
            return 0;
        } else {
            if (!socket().non_blocking())
                return 0; // not started: a write here could block
            asio::error_code ignored;
            return socket().send(asio::buffer(bytes.data(), bytes.size()), 0, ignored);
        }
    }

    /// The I/O thread's part of a send begun by sendNow.
    void flushHandedOver()
    {
        std::lock_guard lock(m_sendMutex);
        m_writing = false;
        if (!m_closed && !m_pending.empty())
            flushLocked();
    }

    void flushLocked()
    {
        m_writing = true;
        m_inFlight.swap(m_pending);
        m_pending.clear();
        auto self = std::static_pointer_cast<StreamLink>(shared_from_this());
        asio::async_write(stream(), asio::buffer(m_inFlight),
                          [self](const asio::error_code &ec, size_t) { self->onWritten(ec); });
    }

    void onWritten(const asio::error_code &ec)
    {
        std::optional<std::string> closeReason;
        {
            std::lock_guard lock(m_sendMutex);
            m_writing = false;
            if (m_closed) {
                m_inFlight.clear(); // close() took every queued byte off the gauge
                return;
            }
            uncountQueued(m_inFlight.size());
            m_inFlight.clear();
            if (m_inFlight.capacity() > kKeptBufferBytes)
                std::string().swap(m_inFlight); // a large message's bytes are not kept
            if (ec)
                closeReason = "write failed: " + ec.message();
            else if (!m_pending.empty())
                flushLocked();
            else if (m_closeWhenFlushed)
                closeReason = m_closeReason;
        }
        if (closeReason)
            close(*closeReason);
    }

    static constexpr bool kPlain = std::is_same_v<Stream, asio::ip::tcp::socket>;

    Stream m_stream;
    std::vector<uint8_t> m_in;
    bool m_socketMayHoldMore = false; // the last read filled all the room it had
    size_t m_begin = 0;
    size_t m_end = 0;
    FieldGroup m_frame;
    // Guarded by m_sendMutex (m_closed is written under it, and read without it on the
    // I/O thread alone).
    std::string m_pending;
    std::string m_inFlight;
    bool m_writing = false;
    bool m_closed = false;
    bool m_readPaused = false;
    bool m_readParked = false; // no read outstanding while paused
    bool m_closeWhenFlushed = false;
    std::string m_closeReason;
};

} // namespace

void FrameLink::countQueued(size_t bytes)
{
    m_counted += bytes;
    if (m_sendGauge)
        m_sendGauge->fetch_add(bytes, std::memory_order_relaxed);
}

void FrameLink::uncountQueued(size_t bytes)
{
    bytes = std::min(bytes, m_counted);
    m_counted -= bytes;
    if (m_sendGauge)
        m_sendGauge->fetch_sub(bytes, std::memory_order_relaxed);
}

void FrameLink::send(FrameKind kind, const FieldGroup &group)
{
    m_encodeBuffer.clear();
    encodeFrame(kind, group, m_encodeBuffer);
    sendBytes(m_encodeBuffer);
    if (m_encodeBuffer.capacity() > kKeptBufferBytes)
        std::string().swap(m_encodeBuffer);
}

std::shared_ptr<FrameLink> makeFrameLink(asio::ip::tcp::socket socket)
{
    return std::make_shared<StreamLink<asio::ip::tcp::socket>>(std::move(socket));
}

std::shared_ptr<FrameLink> makeFrameLink(std::unique_ptr<TlsStream> stream)
{
    return std::make_shared<StreamLink<std::unique_ptr<TlsStream>>>(std::move(stream));
}

} // namespace ztg::transport
