#pragma once
// The yardstick of the round-trip benchmarks: a loopback TCP connection to a peer that
// echoes every block of a fixed size, one blocking thread each side, no framing.
#include <asio.hpp>

#include <thread>
#include <vector>

namespace ztg::bench {

/// The peer's side of the ping-pong: blocks until a whole block of size bytes is in, sends
/// it back, and so on until the connection ends.
inline void echoBlocks(asio::ip::tcp::socket &peer, std::size_t size)
{
    peer.set_option(asio::ip::tcp::no_delay(true));
    std::vector<char> buffer(size);
    asio::error_code ec;
    while (asio::read(peer, asio::buffer(buffer), ec) == size && !ec)
        asio::write(peer, asio::buffer(buffer), ec);
}

class RawTcpEcho
{
public:
    explicit RawTcpEcho(std::size_t size)
        : m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), m_socket(m_io),
          m_out(size, 'x'), m_in(size)
    {
        m_echo = std::thread([this, size] {
            asio::ip::tcp::socket peer = m_acceptor.accept();
            echoBlocks(peer, size);
        });
        m_socket.connect(m_acceptor.local_endpoint());
        m_socket.set_option(asio::ip::tcp::no_delay(true));
    }
    ~RawTcpEcho()
    {
        m_socket.close();
        m_echo.join();
    }
    RawTcpEcho(const RawTcpEcho &) = delete;
    RawTcpEcho &operator=(const RawTcpEcho &) = delete;

    /// One block there and back.
    void pingPong()
    {
        setNonBlocking(false);
        asio::write(m_socket, asio::buffer(m_out));
        asio::read(m_socket, asio::buffer(m_in));
    }

    /// The same, reading without ever blocking: the thread spins until the echo is whole.
    void pingPongBusyPolling()
    {
        setNonBlocking(true);
        asio::error_code ec;
        asio::write(m_socket, asio::buffer(m_out), ec);
        std::size_t got = 0;
        while (got < m_in.size() && (!ec || ec == asio::error::would_block)) {
            got += m_socket.read_some(asio::buffer(m_in.data() + got, m_in.size() - got), ec);
        }
    }

private:
    void setNonBlocking(bool on)
    {
        if (m_socket.non_blocking() != on)
            m_socket.non_blocking(on);
    }

    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    asio::ip::tcp::socket m_socket;
    std::vector<char> m_out;
    std::vector<char> m_in;
    std::thread m_echo;
};

} // namespace ztg::bench
