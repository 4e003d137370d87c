#pragma once
// SCRAM-SHA-256 (RFC 5802 with RFC 7677) carried by the login's own frames: the station
// gives salt, iteration count and server nonce, the login the client nonce and the
// client's proof, the login's answer the server's signature. The server stores only
// StoredKey and ServerKey, from which no proof can be made; each side proves to the
// other that it knows the password (or PIN). The texts both sides sign:
//   client-first-bare = "n=" saslname(user) ",r=" clientNonce
//   server-first      = "r=" clientNonce serverNonce ",s=" base64(salt) ",i=" iterations
//   client-final-bare = "c=biws,r=" clientNonce serverNonce
//   AuthMessage       = client-first-bare "," server-first "," client-final-bare
// Keys are lower-case hex, salts hex, proofs and signatures base64 (as in the RFC).
// Pure functions over OpenSSL: any thread. A failed OpenSSL call throws std::runtime_error.
#include <string>
#include <string_view>

namespace ztg::transport {

/// What the server stores of a secret (hex).
struct ScramKeys
{
    std::string storedKey;
    std::string serverKey;
    ScramKeys() = default;
    ScramKeys(const ScramKeys &) = default;
    ScramKeys &operator=(const ScramKeys &) = default;
    ~ScramKeys();
};

ScramKeys deriveScramKeys(std::string_view secret, std::string_view saltHex, int iterations);
std::string scramAuthMessage(std::string_view user, std::string_view clientNonce, std::string_view serverNonce,
                             std::string_view saltHex, int iterations);
/// The client's proof (base64) of secret for authMessage, and (when asked for) the
/// signature the server must answer with.
std::string scramClientProof(std::string_view secret, std::string_view saltHex, int iterations,
                             std::string_view authMessage, std::string *serverSignature = nullptr);
/// Appended to the client nonce of a PIN's exchange, so that it cannot stand for the
/// password's.
inline constexpr const char *kScramPinNonceSuffix = ".pin";
/// Whether proof (base64) proves the secret whose StoredKey is storedKeyHex (constant time).
bool scramProofHolds(std::string_view storedKeyHex, std::string_view authMessage, std::string_view proof);
/// The server's signature (base64) of authMessage, with ServerKey.
std::string scramServerSignature(std::string_view serverKeyHex, std::string_view authMessage);

} // namespace ztg::transport
