/*
 * Stretches a login secret into a key, signs nonces with that key, and supplies the hex, random
 * and wiping helpers that this takes. Binary values pass between the functions as hex text:
 * deriveLoginKey ends in toHex, and loginProof begins by turning its key back into bytes with
 * fromHex. Nothing is kept between calls. The hex key handed back is the caller's to wipe.
 */
#include "transport/LoginProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace ztg::transport {
namespace {

constexpr size_t kKeyBytes = 32;

} // namespace

std::string toHex(const unsigned char *bytes, size_t count)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        // The high nibble comes first: byte 0x3f gives '3' (0x3f >> 4) and then 'f' (0x3f & 0xf).
        hex[2 * i] = digits[bytes[i] >> 4];
        hex[2 * i + 1] = digits[bytes[i] & 0xf];
    }
    return hex;
}

/// Hex to bytes; an odd length or a non-hex digit ends the bytes there.
std::vector<unsigned char> fromHex(std::string_view hex)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::vector<unsigned char> bytes;
    // Adding to i instead of subtracting from size() keeps an empty text from wrapping around.
    // "abc" yields the one byte 0xab, as 2 + 1 < 3 fails.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

std::string deriveLoginKey(std::string_view secret, std::string_view saltHex, int iterations)
{
    const std::vector<unsigned char> salt = fromHex(saltHex);
    unsigned char key[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations < 1 ? 1 : iterations, EVP_sha256(),
                          sizeof key, key) != 1)
        throw std::runtime_error("the password hash failed");
    std::string hex = toHex(key, sizeof key);
    // A plain memset could be optimised away here, since key is not read again.
    OPENSSL_cleanse(key, sizeof key);
    return hex;
}

std::string loginProof(std::string_view keyHex, std::string_view purpose,
                       std::string_view serverNonce, std::string_view clientNonce,
                       std::string_view user)
{
    std::vector<unsigned char> key = fromHex(keyHex);
    std::string message;
    message.reserve(purpose.size() + serverNonce.size() + clientNonce.size() + user.size() + 3);
    // Without the separators, nonces "ab" and "c" would sign the same text as "a" and "bc".
    message.append(purpose).append("|").append(serverNonce).append("|").append(clientNonce)
        .append("|").append(user);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    const bool made = HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                           reinterpret_cast<const unsigned char *>(message.data()), message.size(), mac,
                           &macLength) != nullptr;
    // Wiped before the result is checked, so the throwing path leaves no key bytes either.
    OPENSSL_cleanse(key.data(), key.size());
    if (!made)
        throw std::runtime_error("the login proof failed");
    return toHex(mac, macLength);
}

std::string randomHex(size_t count)
{
    std::vector<unsigned char> bytes(count);
    // A failure must not pass unnoticed: the vector starts as zeros, which would make a
    // predictable nonce.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes available");
    return toHex(bytes.data(), count);
}

bool equalInConstantTime(std::string_view a, std::string_view b)
{
    // CRYPTO_memcmp reads a.size() bytes of both texts, so the sizes must match first. Only the
    // contents are compared in constant time, not the length.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void wipe(std::string &secret)
{
    if (secret.empty())
        return; // nothing to write over, and no write for a reader to race with
    // Must come before clear(), which sets the size to 0 and would leave nothing to overwrite.
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

} // namespace ztg::transport
