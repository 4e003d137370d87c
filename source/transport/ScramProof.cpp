/*
 * Computes both sides of the SCRAM exchange from one chain: the secret is stretched to a salted
 * key, an HMAC of that gives the client key, and its SHA-256 is the stored key. deriveScramKeys
 * prepares what the server keeps, scramClientProof makes the client's proof, and scramProofHolds
 * and scramServerSignature work from the stored keys alone. Both sides must build the same
 * scramAuthMessage text, because the proof and the signature are made over it.
 */
#include "transport/ScramProof.h"

#include "transport/LoginProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace ztg::transport {
namespace {

using Bytes = std::vector<unsigned char>;

/// Bytes that wipe themselves.
struct SecretBytes
{
    Bytes bytes;
    ~SecretBytes()
    {
        if (!bytes.empty())
            OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

Bytes hmac(const Bytes &key, std::string_view message)
{
    Bytes mac(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char *>(message.data()), message.size(), mac.data(), &length))
        throw std::runtime_error("HMAC-SHA-256 failed");
    // Cuts the buffer to the 32 bytes written; the result may serve as the next key or hash input,
    // where extra zeros would change the outcome.
    mac.resize(length);
    return mac;
}

Bytes sha256(const Bytes &data)
{
    Bytes digest(SHA256_DIGEST_LENGTH);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

std::string base64(const Bytes &bytes)
{
    // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
    // writes: 32 bytes need 4 * 11 + 1 = 45, and the resize below leaves 44.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    if (length < 0)
        throw std::runtime_error("base64 encoding failed");
    text.resize(static_cast<size_t>(length));
    return text;
}

/// Null for text that is not canonical base64 of a SHA-256 size.
bool decodeDigest(std::string_view text, Bytes &out)
{
    // 32 bytes encode to 43 digits and one "=". EVP_DecodeBlock counts the padding as a byte,
    // hence 33 below. On failure out stays untouched.
    if (text.size() != 44)
        return false;
    Bytes decoded(33);
    if (EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char *>(text.data()), 44) != 33)
        return false;
    decoded.resize(SHA256_DIGEST_LENGTH); // the last byte stands for the "=" padding
    out = std::move(decoded);
    return true;
}

/// RFC 5802's saslname: "=" and "," are escaped.
std::string saslName(std::string_view user)
{
    // A comma ends an attribute in the signed text, so user "a,b" becomes "a=2Cb" and cannot add
    // an attribute of its own.
    std::string name;
    for (char c : user) {
        if (c == '=')
            name += "=3D";
        else if (c == ',')
            name += "=2C";
        else
            name += c;
    }
    return name;
}

Bytes xorOf(const Bytes &a, const Bytes &b)
{
    Bytes out(a.size());
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        out[i] = a[i] ^ b[i];
    return out;
}

} // namespace

// Copies are declared but moves are not, so moving a ScramKeys copies it, and each object wipes
// its own strings.
ScramKeys::~ScramKeys()
{
    wipe(storedKey);
    wipe(serverKey);
}

ScramKeys deriveScramKeys(std::string_view secret, std::string_view saltHex, int iterations)
{
    std::string saltedHex = deriveLoginKey(secret, saltHex, iterations);
    // SecretBytes wipes the salted key also when a later HMAC or hash throws.
    const SecretBytes salted{fromHex(saltedHex)};
    wipe(saltedHex);
    const SecretBytes clientKey{hmac(salted.bytes, "Client Key")};
    const Bytes serverKey = hmac(salted.bytes, "Server Key");
    const Bytes storedKey = sha256(clientKey.bytes);
    ScramKeys keys;
    keys.storedKey = toHex(storedKey.data(), storedKey.size());
    keys.serverKey = toHex(serverKey.data(), serverKey.size());
    return keys;
}

std::string scramAuthMessage(std::string_view user, std::string_view clientNonce, std::string_view serverNonce,
                             std::string_view saltHex, int iterations)
{
    const std::string nonce = std::string(clientNonce) + std::string(serverNonce);
    // With user "bob", client nonce "ab" and server nonce "cd" the text runs
    // "n=bob,r=ab,r=abcd,s=...,i=4096,c=biws,r=abcd" for 4096 iterations.
    return "n=" + saslName(user) + ",r=" + std::string(clientNonce) + ",r=" + nonce + ",s=" +
           base64(fromHex(saltHex)) + ",i=" + std::to_string(iterations) + ",c=biws,r=" + nonce;
}

std::string scramClientProof(std::string_view secret, std::string_view saltHex, int iterations,
                             std::string_view authMessage, std::string *serverSignature)
{
    std::string saltedHex = deriveLoginKey(secret, saltHex, iterations);
    const SecretBytes salted{fromHex(saltedHex)};
    wipe(saltedHex);
    const SecretBytes clientKey{hmac(salted.bytes, "Client Key")};
    const Bytes signature = hmac(sha256(clientKey.bytes), authMessage);
    // Made here because the salted key is at hand; computing it separately would repeat the costly
    // stretching.
    if (serverSignature)
        *serverSignature = base64(hmac(hmac(salted.bytes, "Server Key"), authMessage));
    return base64(xorOf(clientKey.bytes, signature));
}

bool scramProofHolds(std::string_view storedKeyHex, std::string_view authMessage, std::string_view proof)
{
    Bytes proofBytes;
    const Bytes storedKey = fromHex(storedKeyHex);
    // The comparison below reads storedKey.size() bytes of a 32-byte digest, so another size must
    // stop here; an empty stored key would otherwise match any proof.
    if (!decodeDigest(proof, proofBytes) || storedKey.size() != SHA256_DIGEST_LENGTH)
        return false;
    // The proof is the client key XOR this same HMAC, so a second XOR brings the client key back,
    // and its hash must equal the stored key.
    const SecretBytes clientKey{xorOf(proofBytes, hmac(storedKey, authMessage))};
    const Bytes candidate = sha256(clientKey.bytes);
    return CRYPTO_memcmp(candidate.data(), storedKey.data(), storedKey.size()) == 0;
}

std::string scramServerSignature(std::string_view serverKeyHex, std::string_view authMessage)
{
    return base64(hmac(fromHex(serverKeyHex), authMessage));
}

} // namespace ztg::transport
