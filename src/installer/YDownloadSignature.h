// Publisher signatures of download indexes: raw Ed25519 keys and signatures written as
// hexadecimal text, so that a key fits into a download description and a signature into a
// small file beside the index.
#pragma once

#include <cstddef>
#include <string>

class YDownloadSignature
{
public:
    YDownloadSignature() = delete;

    static constexpr size_t KeyBytes = 32;
    static constexpr size_t SignatureBytes = 64;

    // True for exactly 2 * bytes hexadecimal digits (either case).
    static bool IsHexText(const std::string& text, size_t bytes);

    // True only when the key and the signature are well-formed hexadecimal texts and the
    // signature is the key's signature of exactly these bytes.
    static bool Verify(const std::string& publicKeyHex, const std::string& signatureHex, const void* data,
                       size_t size);

    // A fresh key pair: the private key (its 32-byte seed) and the public key, as hexadecimal
    // text. Throws std::runtime_error when the crypto library fails.
    static void GenerateKeyPair(std::string& privateKeyHex, std::string& publicKeyHex);
    // The public key that belongs to a private key; throws std::runtime_error on a bad key.
    static std::string PublicKeyOf(const std::string& privateKeyHex);
    // The signature of the bytes as 128 hexadecimal digits; throws std::runtime_error on a bad key.
    static std::string Sign(const std::string& privateKeyHex, const void* data, size_t size);

    // The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits; throws
    // std::runtime_error when the crypto library fails.
    static std::string Sha256Hex(const void* data, size_t size);

    // Leading and trailing blanks and line ends off: key and signature files end in a line feed.
    static std::string Trim(const std::string& text);
};
