/*
 * Runs OpenSSL's setup, then calls each Asio category accessor once.
 */
#include "transport/NetworkLibraries.h"

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <openssl/ssl.h>

#include <stdexcept>

namespace ztg::transport {

void initialiseNetworkLibraries()
{
    if (OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) != 1)
        throw std::runtime_error("OpenSSL could not be set up");
    // The results are not needed: the call itself constructs the static object, and later calls
    // find it already built.
    asio::system_category();
    asio::error::get_netdb_category();
    asio::error::get_addrinfo_category();
    asio::error::get_misc_category();
    asio::error::get_ssl_category();
    asio::ssl::error::get_stream_category();
}

} // namespace ztg::transport
