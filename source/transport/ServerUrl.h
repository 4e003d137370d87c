#pragma once
// A server address: "tcp://host:port", "tls://host:port", or "host:port" (tcp). The host
// may be a name, an IPv4 address or a bracketed IPv6 address (no space, CR, LF or other
// control character: the host goes into a proxy's request line); the port is 1 to 65535.
#include <optional>
#include <string>

namespace ztg::transport {

struct ServerUrl
{
    bool tls = false;
    std::string host;
    std::string port;

    /// Nothing for a text of another form.
    static std::optional<ServerUrl> parse(const char *text);
    std::string toString() const;
    /// Whether the host itself is "localhost" or a loopback address (no name is resolved).
    bool hasLoopbackHost() const;
};

} // namespace ztg::transport
