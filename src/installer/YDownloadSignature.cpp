// Ed25519 through the crypto library: the library does the arithmetic, this file only moves raw
// keys and signatures between hexadecimal text and bytes.
#include "installer/YDownloadSignature.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/evp.h>

namespace {

// Verifies, makes and derives Ed25519 signatures and keys and computes SHA-256 digests, holding
// OpenSSL handles in unique_ptr aliases so that a return or throw frees them. Incoming text has to
// pass IsHexText before FromHex turns it into bytes, and results leave through ToHex in lower
// case. Sign and PublicKeyOf both enter through PrivateKey, while RawPublicKey also serves
// GenerateKeyPair. Verify answers malformed input and library failures with false; the key,
// signing and digest functions throw std::runtime_error instead. No mutable state is shared, so
// the calls need no order.
struct KeyDeleter
{
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct ContextDeleter
{
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
struct KeyContextDeleter
{
    void operator()(EVP_PKEY_CTX* context) const noexcept { EVP_PKEY_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, KeyContextDeleter>;

// Gives 0 to 15 for a digit of either case, so 'b' is 1 + 10 = 11. The -1 for any other character
// is what IsHexText tests for.
int HexValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Callers check the text with IsHexText first.
std::vector<unsigned char> FromHex(const std::string& text)
{
    std::vector<unsigned char> bytes(text.size() / 2);
    // The high half comes first: "a7" becomes 10 * 16 + 7 = 167. An unchecked character would mix
    // its -1 into the byte without any error.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
    return bytes;
}

std::string ToHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        // The reverse of FromHex: 167 gives digits[10] and digits[7], "a7".
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

Key PrivateKey(const std::string& privateKeyHex)
{
    if (!YDownloadSignature::IsHexText(privateKeyHex, YDownloadSignature::KeyBytes))
        throw std::runtime_error("a private key is 64 hexadecimal digits");
    const std::vector<unsigned char> seed = FromHex(privateKeyHex);
    Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
    if (!key)
        throw std::runtime_error("the private key is not accepted");
    return key;
}

std::string RawPublicKey(EVP_PKEY* key)
{
    unsigned char bytes[YDownloadSignature::KeyBytes];
    // The length goes in as the buffer's capacity and comes back as the bytes written, so both the
    // result and the length are checked.
    size_t length = sizeof bytes;
    if (EVP_PKEY_get_raw_public_key(key, bytes, &length) != 1 || length != sizeof bytes)
        throw std::runtime_error("cannot take the public key");
    return ToHex(bytes, length);
}

} // namespace

bool YDownloadSignature::IsHexText(const std::string& text, size_t bytes)
{
    if (text.size() != 2 * bytes)
        return false;
    for (char c : text) {
        if (HexValue(c) < 0)
            return false;
    }
    return true;
}

bool YDownloadSignature::Verify(const std::string& publicKeyHex, const std::string& signatureHex,
                                const void* data, size_t size)
{
    // Also guarantees FromHex its precondition and the library keys of 32 and signatures of 64
    // bytes.
    if (!IsHexText(publicKeyHex, KeyBytes) || !IsHexText(signatureHex, SignatureBytes))
        return false;
    const std::vector<unsigned char> publicKey = FromHex(publicKeyHex);
    const std::vector<unsigned char> signature = FromHex(signatureHex);
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    Context context(EVP_MD_CTX_new());
    if (!key || !context)
        return false;
    // Ed25519 signs the message itself: no digest is named, and the one-shot call is required.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // An empty message may come with a null pointer. The library then gets a valid address with
    // size 0.
    static const unsigned char empty = 0;
    const unsigned char* bytes = size == 0 ? &empty : static_cast<const unsigned char*>(data);
    // The library gives 1 for a match, 0 for a mismatch and possibly a negative value for an
    // error, so only 1 may count as true.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), bytes, size) == 1;
}

void YDownloadSignature::GenerateKeyPair(std::string& privateKeyHex, std::string& publicKeyHex)
{
    KeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &raw) != 1)
        throw std::runtime_error("cannot generate a key pair");
    // Owned from here on, so the throws below free the key.
    Key key(raw);
    unsigned char seed[KeyBytes];
    size_t length = sizeof seed;
    if (EVP_PKEY_get_raw_private_key(key.get(), seed, &length) != 1 || length != sizeof seed)
        throw std::runtime_error("cannot take the private key");
    privateKeyHex = ToHex(seed, length);
    publicKeyHex = RawPublicKey(key.get());
}

std::string YDownloadSignature::PublicKeyOf(const std::string& privateKeyHex)
{
    // The temporary key lives until the end of this full expression, so the pointer stays valid
    // while RawPublicKey uses it.
    return RawPublicKey(PrivateKey(privateKeyHex).get());
}

std::string YDownloadSignature::Sign(const std::string& privateKeyHex, const void* data, size_t size)
{
    Key key = PrivateKey(privateKeyHex);
    Context context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        throw std::runtime_error("cannot start signing");
    static const unsigned char empty = 0;
    const unsigned char* bytes = size == 0 ? &empty : static_cast<const unsigned char*>(data);
    unsigned char signature[SignatureBytes];
    size_t length = sizeof signature;
    if (EVP_DigestSign(context.get(), signature, &length, bytes, size) != 1 || length != sizeof signature)
        throw std::runtime_error("cannot sign");
    return ToHex(signature, length);
}

std::string YDownloadSignature::Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // For empty or all-blank text; substr would throw if it were given npos as its start.
    if (first == std::string::npos)
        return std::string();
    // For " ab\n" first is 1 and the last non-blank is 2, so 2 - 1 + 1 = 2 characters remain.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string YDownloadSignature::Sha256Hex(const void* data, size_t size)
{
    // Large enough for any digest of the library; SHA-256 sets length to 32, which gives 64
    // digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("the crypto library could not compute a digest");
    return ToHex(digest, length);
}
