#pragma once
// The tunnel through an HTTP proxy (the proxy settings of ConnectionManagerEx): over a
// socket connected to the proxy, "CONNECT host:port" with Basic authorisation when a user
// is set; done gets "" once the proxy answered 2xx, else the reason. The proxy's answer is
// read up to its blank line only; nothing follows it, since our side speaks first.
// Runs on the socket's I/O thread; the socket must outlive the call.
#include <asio.hpp>

#include <functional>
#include <optional>
#include <string>

namespace ztg::transport {

void openHttpTunnel(asio::ip::tcp::socket &socket, const std::string &host, const std::string &port,
                    const std::optional<std::string> &user, const std::optional<std::string> &password,
                    std::function<void(const std::string &error)> done);

} // namespace ztg::transport
