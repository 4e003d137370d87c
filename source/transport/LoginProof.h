#pragma once
// The salted challenge-response that proves a password (or PIN) without sending it:
//   key   = PBKDF2-HMAC-SHA256(secret, salt, iterations)       (the server stores only key)
//   proof = HMAC-SHA256(key, purpose | serverNonce | clientNonce | user)
// Both ends compute the proof; the server compares in constant time. Nonces are fresh
// random values, so a recorded proof cannot be replayed. Texts are lower-case hex.
// Pure functions over OpenSSL: any thread.
#include <string>
#include <string_view>

namespace ztg::transport {

/// The key-stretching costs a client accepts from a server: fewer is a downgrade, more
/// would hold the connection's thread for seconds.
inline constexpr int kMinProofIterations = 4096;
inline constexpr int kMaxProofIterations = 1000000;

/// The 32-byte key of secret as hex; iterations below 1 count as 1.
std::string deriveLoginKey(std::string_view secret, std::string_view saltHex, int iterations);
std::string loginProof(std::string_view keyHex, std::string_view purpose,
                       std::string_view serverNonce, std::string_view clientNonce,
                       std::string_view user);
/// count random bytes as hex (from the OpenSSL generator).
std::string randomHex(size_t count);
bool equalInConstantTime(std::string_view a, std::string_view b);
/// Overwrites a secret's bytes before it is freed.
void wipe(std::string &secret);

} // namespace ztg::transport
