/*
 * Sets up the tunnel in two chained asynchronous steps: the whole request is written first, and
 * its completion handler then starts reading the answer. The request and answer texts sit behind
 * shared pointers that the handlers hold, because asio does not copy the buffers it is given. done
 * is called at whichever step ends the exchange.
 */
#include "transport/HttpConnectTunnel.h"

#include "transport/LoginProof.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace ztg::transport {
namespace {

constexpr size_t kMaxAnswerBytes = 8192;

std::string base64(const std::string &text)
{
    // Four characters for each started group of three bytes, plus the terminating NUL that
    // EVP_EncodeBlock writes: 5 bytes need 4 * 2 + 1 = 9. The returned count n leaves the NUL out.
    std::vector<unsigned char> out(4 * ((text.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char *>(text.data()),
                                  static_cast<int>(text.size()));
    return std::string(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(n));
}

/// True for a status line "HTTP/1.x 2yy ...".
bool accepted(const std::string &answer)
{
    return answer.size() >= 12 && answer.compare(0, 7, "HTTP/1.") == 0 && answer[8] == ' ' && answer[9] == '2';
}

} // namespace

void openHttpTunnel(asio::ip::tcp::socket &socket, const std::string &host, const std::string &port,
                    const std::optional<std::string> &user, const std::optional<std::string> &password,
                    std::function<void(const std::string &error)> done)
{
    // A host with a colon in it is an IPv6 literal and needs brackets to keep the port apart:
    // "::1" and "443" give "[::1]:443".
    const std::string target = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
    auto request = std::make_shared<std::string>("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n");
    if (user) {
        std::string credentials = *user + ":" + password.value_or("");
        *request += "Proxy-Authorization: Basic " + base64(credentials) + "\r\n";
        wipe(credentials);
    }
    *request += "\r\n";
    asio::async_write(socket, asio::buffer(*request), [&socket, request, done](const asio::error_code &ec, size_t) {
        wipe(*request);
        if (ec) {
            done("cannot talk to the proxy: " + ec.message());
            return;
        }
        auto answer = std::make_shared<std::string>();
        // The buffer's limit also bounds the wait: an answer that fills it without a blank line
        // completes with an error and is reported as no answer.
        asio::async_read_until(socket, asio::dynamic_buffer(*answer, kMaxAnswerBytes), "\r\n\r\n",
                               [answer, done](const asio::error_code &error, size_t) {
                                   if (error)
                                       done("no answer from the proxy: " + error.message());
                                   else if (!accepted(*answer))
                                       done("the proxy refused the tunnel: " + answer->substr(0, answer->find('\r')));
                                   else
                                       done("");
                               });
    });
}

} // namespace ztg::transport
