#pragma once
// The raw loop's peer for a connection of the transport: a loopback server whose one
// thread first relays the client's bytes to the simulated server and back, so that the
// client gets its station descriptor and logs in, and then, once told, leaves the
// simulator out and serves the connection itself, blocking in its reads exactly as
// RawTcpEcho's peer does: it echoes every block of the request's size, or answers every
// request with a prepared answer (PreparedAnswers.h). A round trip against it is the
// library's own cost beside the raw loop, without the simulator's decode, rule and encode.
// Threads: construct, echoBlocksOf/serveWith and destroy on one thread; the peer runs its
// own.
#include "RawTcpEcho.h"

#include <asio.hpp>

#include <array>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
        {
            std::lock_guard lock(m_serveMutex);
            m_closing = true;
        }
        serveWith({}); // ends the relays not yet told
        m_thread.join();
        ::close(m_wake);
    }
    FrameEchoPeer(const FrameEchoPeer &) = delete;
    FrameEchoPeer &operator=(const FrameEchoPeer &) = delete;

    std::string url() const { return "tcp://127.0.0.1:" + std::to_string(m_acceptor.local_endpoint().port()); }

    /// What the peer does with the client's connection once it is no longer relayed.
    using Serve = std::function<void(asio::ip::tcp::socket &client)>;

    /// Once the client is logged in: from now on its connection is served by serve (none:
    /// it is closed).
    void serveWith(Serve serve)
    {
        {
            std::lock_guard lock(m_serveMutex);
            m_serve = std::move(serve);
        }
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof one);
    }

    /// Once the client is logged in: its connection is echoed in blocks of size bytes (0:
    /// it is closed).
    void echoBlocksOf(std::size_t size)
    {
        serveWith(size > 0 ? Serve([size](asio::ip::tcp::socket &client) { echoBlocks(client, size); }) : Serve());
    }

private:
    enum class Relay { Ended, Told };

    /// Every connection is relayed on a thread of its own (a session logs in on more
    /// than one); told to, the oldest one still open is served instead.
    void run()
    {
        std::vector<std::thread> relays;
        for (int index = 0;; ++index) {
            asio::error_code ec;
            asio::ip::tcp::socket client = m_acceptor.accept(ec);
            if (ec)
                break;
            {
                std::lock_guard lock(m_serveMutex);
                m_open.insert(index);
            }
            relays.emplace_back([this, index, client = std::move(client)]() mutable {
                carry(index, client);
                std::lock_guard lock(m_serveMutex);
                m_open.erase(index);
            });
        }
        for (std::thread &relay : relays)
            relay.join();
    }

    void carry(int index, asio::ip::tcp::socket &client)
    {
        asio::error_code ec;
        asio::ip::tcp::socket simulator(m_io);
        simulator.connect(m_simulator, ec);
        if (ec || relay(client, simulator, true) == Relay::Ended)
            return;
        Serve serve;
        {
            std::lock_guard lock(m_serveMutex);
            if (m_closing || (!m_served && *m_open.begin() == index)) {
                m_served = true;
                serve = m_serve;
                if (!serve)
                    return; // closing: the connection ends here
            }
        }
        if (serve)
            serve(client);
        else
            relay(client, simulator, false);
    }

    /// Copies bytes both ways until a side closes or, while told is heeded, the peer is
    /// told to serve (the wake stays readable: every relay sees it).
    Relay relay(asio::ip::tcp::socket &client, asio::ip::tcp::socket &simulator, bool heedTold)
    {
        std::array<pollfd, 3> fds{pollfd{client.native_handle(), POLLIN, 0},
                                  pollfd{simulator.native_handle(), POLLIN, 0}, pollfd{m_wake, POLLIN, 0}};
        std::array<char, 64 * 1024> buffer;
        while (::poll(fds.data(), heedTold ? 3 : 2, -1) > 0) {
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
    const int m_wake; // counts asks to serve
    std::mutex m_serveMutex;
    // Guarded by m_serveMutex: m_serve is set before m_wake is signalled.
    Serve m_serve;
    std::set<int> m_open; // the relayed connections, by the order they came in
    bool m_served = false;
    bool m_closing = false;
    std::thread m_thread;
};

} // namespace ztg::bench
