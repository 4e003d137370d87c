#pragma once
// The raw loop's peer for a connection of the transport: a loopback server whose one
// thread first relays the client's bytes to the simulated server and back, so that the
// client gets its station descriptor and logs in, and then, once told, leaves the
// simulator out and echoes every block of the request's size itself, blocking in its
// reads exactly as RawTcpEcho's peer does. A round trip against it is the transport's own
// cost beside the raw loop, without the simulator's decode, rule and encode.
// Threads: construct, echoBlocksOf and destroy on one thread; the peer runs its own.
#include "RawTcpEcho.h"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ztg::bench {

class FrameEchoPeer
{
public:
    explicit FrameEchoPeer(uint16_t simulatorPort)
        : m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
          m_simulator(asio::ip::make_address("127.0.0.1"), simulatorPort), m_wake(::eventfd(0, 0))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~FrameEchoPeer()
    {
        ::shutdown(m_acceptor.native_handle(), SHUT_RDWR); // ends a wait for a connection
        echoBlocksOf(0);                                    // ends a relay
        m_thread.join();
        ::close(m_wake);
    }
    FrameEchoPeer(const FrameEchoPeer &) = delete;
    FrameEchoPeer &operator=(const FrameEchoPeer &) = delete;

    std::string url() const { return "tcp://127.0.0.1:" + std::to_string(m_acceptor.local_endpoint().port()); }

    /// Once the client is logged in: from now on its connection is echoed in blocks of
    /// size bytes (0: it is closed).
    void echoBlocksOf(std::size_t size)
    {
        m_blockSize = size;
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof one);
    }

private:
    enum class Relay { Ended, Told };

    void run()
    {
        asio::error_code ec;
        while (true) {
            asio::ip::tcp::socket client = m_acceptor.accept(ec);
            if (ec)
                return;
            asio::ip::tcp::socket simulator(m_io);
            simulator.connect(m_simulator, ec);
            if (ec)
                return;
            if (relay(client, simulator) == Relay::Told) {
                if (const std::size_t size = m_blockSize; size > 0)
                    echoBlocks(client, size);
                return;
            }
        }
    }

    /// Copies bytes both ways until a side closes or the echo is asked for.
    Relay relay(asio::ip::tcp::socket &client, asio::ip::tcp::socket &simulator)
    {
        std::array<pollfd, 3> fds{pollfd{client.native_handle(), POLLIN, 0},
                                  pollfd{simulator.native_handle(), POLLIN, 0}, pollfd{m_wake, POLLIN, 0}};
        std::array<char, 64 * 1024> buffer;
        while (::poll(fds.data(), fds.size(), -1) > 0) {
            if (fds[2].revents != 0)
                return Relay::Told;
            for (int from = 0; from < 2; ++from) {
                if (fds[from].revents == 0)
                    continue;
                const ssize_t n = ::read(fds[from].fd, buffer.data(), buffer.size());
                if (n <= 0)
                    return Relay::Ended;
                asio::error_code ec;
                asio::write(from == 0 ? simulator : client, asio::buffer(buffer.data(), static_cast<size_t>(n)), ec);
                if (ec)
                    return Relay::Ended;
            }
        }
        return Relay::Ended;
    }

    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    const asio::ip::tcp::endpoint m_simulator;
    const int m_wake;               // counts asks for the echo
    std::atomic<std::size_t> m_blockSize{0}; // set before m_wake is signalled
    std::thread m_thread;
};

} // namespace ztg::bench
