/*
 * Splits an address into scheme, host and port, and joins them again. parse narrows a view from
 * both ends and gives up at the first part that does not fit; host and port are checked last, when
 * the brackets are gone. An IPv6 host is stored bare, and toString restores its brackets when it
 * finds a colon.
 */
#include "transport/ServerUrl.h"

#include <asio/ip/address.hpp>

#include <charconv>
#include <string_view>

namespace ztg::transport {
namespace {

bool validPort(std::string_view port)
{
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Requiring end to reach the last character refuses "80x"; 70000 parses but fails the range.
    return ec == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

bool validHost(std::string_view host)
{
    if (host.empty())
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters.
    for (char c : host)
        if (c == '/' || c == '@' || c == ' ' || c == '?' || c == '#' || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7f)
            return false;
    return true;
}

} // namespace

std::optional<ServerUrl> ServerUrl::parse(const char *text)
{
    if (!text)
        return std::nullopt;
    std::string_view rest(text);
    ServerUrl url;
    if (rest.starts_with("tls://")) {
        url.tls = true;
        rest.remove_prefix(6);
    } else if (rest.starts_with("tcp://")) {
        rest.remove_prefix(6);
    } else if (rest.find("://") != std::string_view::npos) {
        return std::nullopt;
    }
    // Takes off one slash only; a second one stays in the port and fails there.
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    size_t colon;
    if (rest.starts_with("[")) {
        const size_t close = rest.find(']');
        // The size test comes before the index, so "[::1]" without a port is not read past its
        // end.
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return std::nullopt;
        url.host = std::string(rest.substr(1, close - 1));
        colon = close + 1;
    } else {
        colon = rest.rfind(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        url.host = std::string(rest.substr(0, colon));
        // Without brackets the last colon is ambiguous: "::1:80" would split into "::1" and "80",
        // so it is refused.
        if (url.host.find(':') != std::string::npos)
            return std::nullopt;
    }
    url.port = std::string(rest.substr(colon + 1));
    if (!validHost(url.host) || !validPort(url.port))
        return std::nullopt;
    return url;
}

std::string ServerUrl::toString() const
{
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(tls ? "tls://" : "tcp://") + (v6 ? "[" + host + "]" : host) + ":" + port;
}

} // namespace ztg::transport

namespace ztg::transport {

bool ServerUrl::hasLoopbackHost() const
{
    if (host == "localhost")
        return true;
    asio::error_code ec;
    // With ec, a host that is a name sets an error instead of throwing, and so counts as not
    // loopback.
    const asio::ip::address address = asio::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

} // namespace ztg::transport
