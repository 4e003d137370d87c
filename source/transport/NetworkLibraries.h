#pragma once
// The process-wide state of the libraries our connections use: OpenSSL's, and Asio's
// error categories (function-local statics). Made on first use at a first login, they
// would be destroyed at exit before the library's unload hook has ended the connection
// threads that use them (and OpenSSL would leave those threads' error state behind).
// The load hook makes them first instead, so they are destroyed after the unload hook.
namespace ztg::transport {

/// Sets up OpenSSL and Asio's error categories; throws std::runtime_error when OpenSSL refuses.
void initialiseNetworkLibraries();

} // namespace ztg::transport
