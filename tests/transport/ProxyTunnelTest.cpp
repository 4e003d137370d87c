// Connections through an HTTP proxy (CONNECT, with Basic authorisation when a user is
// set), against a small proxy that relays to the simulated server.
#include "TransportTestSupport.h"

#include <asio.hpp>

#include <optional>
#include <thread>

namespace ztg::transport::testing {
namespace {

/// Accepts one tunnel at a time, records the request, and relays both ways (or refuses).
class FakeProxy
{
public:
    FakeProxy(uint16_t targetPort, bool refuse) : m_targetPort(targetPort), m_refuse(refuse)
    {
        m_thread = std::thread([this] { serve(); });
    }

    ~FakeProxy()
    {
        asio::error_code ignored;
        m_acceptor.close(ignored);
        m_thread.join();
    }

    uint16_t port() const { return m_acceptor.local_endpoint().port(); }

    std::string request()
    {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

    /// Every byte the client sent through the tunnel (what a proxy could read).
    std::string relayedUp()
    {
        std::lock_guard lock(m_mutex);
        return m_relayedUp;
    }

private:
    void serve()
    {
        asio::error_code ec;
        asio::ip::tcp::socket client = m_acceptor.accept(ec);
        if (ec)
            return;
        std::string head;
        asio::read_until(client, asio::dynamic_buffer(head), "\r\n\r\n", ec);
        {
            std::lock_guard lock(m_mutex);
            m_request = head;
        }
        if (m_refuse) {
            asio::write(client, asio::buffer(std::string("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n")), ec);
            return;
        }
        asio::ip::tcp::socket server(m_io);
        server.connect({asio::ip::make_address("127.0.0.1"), m_targetPort}, ec);
        asio::write(client, asio::buffer(std::string("HTTP/1.1 200 Connection established\r\n\r\n")), ec);
        std::thread up([&] { relay(client, server, &m_relayedUp); });
        relay(server, client, nullptr);
        up.join();
    }

    void relay(asio::ip::tcp::socket &from, asio::ip::tcp::socket &to, std::string *record)
    {
        char buffer[4096];
        asio::error_code ec;
        for (;;) {
            const size_t n = from.read_some(asio::buffer(buffer), ec);
            if (!ec && record) {
                std::lock_guard lock(m_mutex);
                record->append(buffer, n);
            }
            if (ec || asio::write(to, asio::buffer(buffer, n), ec) != n)
                break;
        }
        to.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    }

    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor{m_io, {asio::ip::make_address("127.0.0.1"), 0}};
    uint16_t m_targetPort;
    bool m_refuse;
    std::mutex m_mutex;
    std::string m_request;
    std::string m_relayedUp; // guarded by m_mutex
    std::thread m_thread;
};

class ProxyTunnelTest : public SimulatedServerTest
{
protected:
    void TearDown() override
    {
        SimulatedServerTest::TearDown(); // closes the connections, so the relays end
        proxy.reset();
        ConnectionManagerEx::setProxyServer("", 0);
        ConnectionManagerEx::setDoNotHashPassword(false);
    }

    void startProxy(bool refuse)
    {
        proxy.emplace(server->port(), refuse);
        ConnectionManagerEx::setProxyServer("127.0.0.1", proxy->port());
    }

    std::optional<FakeProxy> proxy;
};

TEST_F(ProxyTunnelTest, LoginGoesThroughTheProxyWithBasicAuthorisation)
{
    startProxy(false);
    ConnectionManagerEx::setBasicProxyAuthorization("proxyuser", "proxypass");
    IUserSession *session = logIn();
    EXPECT_NE(session->getSessionID(), nullptr);
    const std::string target = "127.0.0.1:" + std::to_string(server->port());
    EXPECT_EQ(proxy->request().rfind("CONNECT " + target + " HTTP/1.1\r\n", 0), 0u) << proxy->request();
    // base64("proxyuser:proxypass")
    EXPECT_NE(proxy->request().find("Proxy-Authorization: Basic cHJveHl1c2VyOnByb3h5cGFzcw==\r\n"), std::string::npos);
}

TEST_F(ProxyTunnelTest, PasswordIsProvedNotSentThroughALocalProxy)
{
    // The proxy's socket is on loopback; the password may travel only straight to a
    // loopback host, so through the proxy it is proved.
    startProxy(false);
    ConnectionManagerEx::setDoNotHashPassword(true);
    IUserSession *session = logIn();
    EXPECT_NE(session->getSessionID(), nullptr);
    EXPECT_EQ(server->connections().at(0).loginMode, "proof");
    EXPECT_NE(proxy->relayedUp().find("alice"), std::string::npos); // the capture works
    EXPECT_EQ(proxy->relayedUp().find(kAlicePassword), std::string::npos);
}

TEST_F(ProxyTunnelTest, RefusedTunnelFailsTheConnection)
{
    startProxy(true);
    const TransportLogCapture log;
    EXPECT_FALSE(connect("alice", kAlicePassword)->loadStationDescriptor());
    EXPECT_NE(log.text().find("the proxy refused the tunnel: HTTP/1.1 "), std::string::npos) << log.text();
}

} // namespace
} // namespace ztg::transport::testing
