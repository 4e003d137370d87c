#pragma once
// The login's building blocks over OpenSSL: the salted key stretching of a secret
// (PBKDF2-HMAC-SHA256, SCRAM's Hi), the HMAC proof of a shared key over fresh nonces
// (a companion's join: HMAC-SHA256(key, purpose | serverNonce | clientNonce | user),
// compared in constant time), random nonces, and the wiping of secrets. Texts are
// lower-case hex.
// Pure functions over OpenSSL: any thread; a failed OpenSSL call throws std::runtime_error.
#include <string>
#include <string_view>
#include <vector>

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
std::string toHex(const unsigned char *bytes, size_t count);
/// Hex to bytes; an odd length or a non-hex digit ends the bytes there.
std::vector<unsigned char> fromHex(std::string_view hex);
/// Overwrites a secret's bytes before it is freed.
void wipe(std::string &secret);

/// A secret text that is wiped when it goes out of scope, also by an exception.
struct WipedText
{
    std::string text;
    WipedText() = default;
    WipedText(const WipedText &) = delete;
    WipedText &operator=(const WipedText &) = delete;
    ~WipedText() { wipe(text); }
};

} // namespace ztg::transport
