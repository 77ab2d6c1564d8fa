// RSA key generation, key storage and the block transforms.
#include "io/YRSAStream.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "io/IoTexts.h"

namespace {

// Encrypts and decrypts blocks as large numbers raised to a power modulo m_n, with m_e one way and
// m_d the other. SetKeyLength fixes the modulus size, and with it both block sizes and the word
// counts of EncodeBlock and DecodeBlock, so it must come before GenerateKey or the first block.
// Numbers pass between bytes and 32-bit words with the lowest byte and word first. GenerateKey
// searches for a whole key, while SaveKey and LoadKey move n and one exponent.
constexpr int32_t PrimeRounds = 50;

void ReadNumber(YBigInteger& number, const uint8_t* bytes, int32_t words)
{
    number.Resize(words);
    uint32_t* target = number.GetWords();
    for (int32_t i = 0; i < words; ++i) {
        const uint8_t* word = bytes + 4 * i;
        target[i] = static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                    static_cast<uint32_t>(word[2]) << 16 | static_cast<uint32_t>(word[3]) << 24;
    }
}

void WriteNumber(const YBigInteger& number, uint8_t* bytes, int32_t words)
{
    for (int32_t i = 0; i < words; ++i) {
        const uint32_t word = number.GetWord(i);
        for (int32_t b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
}

// The product of two numbers of the same count.
void MultiplyInto(YBigInteger& result, const YBigInteger& a, const YBigInteger& b)
{
    // Only the count of a is passed on, so b must have as many words. Twice that count holds the
    // largest possible product.
    const int32_t count = a.GetCount();
    result.Resize(2 * count);
    YWordArray::Multiply(result.GetWords(), a.GetWords(), b.GetWords(), count);
}

YBigInteger MinusOne(const YBigInteger& number)
{
    YBigInteger result = number;
    YWordArray::SubtractWord(result.GetWords(), number.GetWords(), 1, number.GetCount());
    return result;
}

// The base processor, except that encrypted data come in whole blocks only: a short one is
// a damaged or truncated source.
class WholeBlocks : public YBufferingStream::BlockModificationProcessor
{
public:
    bool PrepareDecode(uint8_t*, int32_t count) override
    {
        if (count < m_outputSize)
            YStream::ThrowIncompleteRead();
        return true;
    }
};

} // namespace

YRSAStream::YRSAStream(YStream* target, uint8_t flag, int32_t keyBits)
    : YCryptoStream(target, flag), m_modulusBytes(0)
{
    SetProcessor(std::make_unique<WholeBlocks>());
    if (keyBits != 0)
        SetKeyLength(keyBits);
}

YRSAStream::~YRSAStream() = default;

void YRSAStream::SetKeyLength(int32_t bits)
{
    // Our arithmetic grows as needed, but the key files and peers are sized for 6400 bits at most.
    if (bits < 1 || bits > MaxKeyBits)
        ThrowError(IoTexts::KeyLengthNotSupported, YString::FromInt(bits), 0);
    // The length is rounded up to 64-bit units: 1000 bits give 16 units, a modulus of 128 bytes,
    // plain blocks of 64 bytes and encrypted blocks of 128.
    const int32_t units = (bits + 63) / 64;
    m_modulusBytes = 8 * units;
    SetBlockSizes(4 * units, 8 * units);
    m_e.Resize(m_modulusBytes / 4);
    m_d.Resize(m_modulusBytes / 4);
    m_n.Resize(m_modulusBytes / 4);
}

void YRSAStream::EncodeBlock(const uint8_t* inputBlock, uint8_t* outputBlock)
{
    // A plain block has half the length of the modulus: for 128 bytes, 16 words are read here and
    // all 32 words of the result are written.
    ReadNumber(m_plain, inputBlock, m_modulusBytes / 8);
    m_cipher.ModPow(m_plain, m_e, m_n);
    WriteNumber(m_cipher, outputBlock, m_modulusBytes / 4);
}

void YRSAStream::DecodeBlock(const uint8_t* outputBlock, uint8_t* inputBlock)
{
    ReadNumber(m_cipher, outputBlock, m_modulusBytes / 4);
    m_plain.ModPow(m_cipher, m_d, m_n);
    WriteNumber(m_plain, inputBlock, m_modulusBytes / 8);
}

void YRSAStream::GenerateKeyNumbers(int32_t modulusBytes, bool randomExponent, KeyNumbers& key)
{
    const int32_t primeWords = (modulusBytes / 2 + 3) / 4;
    const int32_t words = modulusBytes / 4;
    for (;;) {
        key.p.Resize(primeWords);
        key.p.GeneratePrime(PrimeRounds);
        // Equal primes would make n a square, for which (p - 1) * (q - 1) is not phi, and the two
        // exponents would not undo each other.
        do {
            key.q.Resize(primeWords);
            key.q.GeneratePrime(PrimeRounds);
        } while (key.q.Compare(key.p) == 0);
        // A prime that outgrew its words (a carry out of an all-ones start) takes another try.
        if (key.p.GetCount() != primeWords || key.q.GetCount() != primeWords)
            continue;
        MultiplyInto(key.n, key.p, key.q);
        MultiplyInto(key.phi, MinusOne(key.p), MinusOne(key.q));
        if (randomExponent) {
            key.e.Resize((modulusBytes + 3) / 4);
            key.e.GeneratePrime(words + 50);
        } else {
            key.e.Resize(words);
            key.e.SetWord(DefaultPublicExponent);
        }
        // The steps below take words as the length of e, so an exponent of another length starts
        // the search again with new primes.
        if (key.e.GetCount() != words)
            continue;
        key.d.Resize(words);
        // There is no inverse when e and phi share a factor, as when 65537 divides p - 1; new
        // primes are then drawn.
        if (!YWordArray::ModInverse(key.d.GetWords(), key.e.GetWords(), key.phi.GetWords(), words))
            continue;
        // e * d - 1 must be a multiple of phi.
        YBigInteger product;
        MultiplyInto(product, key.e, key.d);
        YWordArray::SubtractWord(product.GetWords(), product.GetWords(), 1, product.GetCount());
        // Only the remainder is kept, not the quotient. With e = 3, d = 7 and phi = 20, e * d - 1
        // is 20 and leaves 0, so the key is accepted.
        std::vector<uint32_t> rest(static_cast<size_t>(words));
        YWordArray::Divide(nullptr, rest.data(), product.GetWords(), product.GetCount(), key.phi.GetWords(),
                           words);
        if (YWordArray::IsZero(rest.data(), words))
            return;
    }
}

void YRSAStream::GenerateKey(bool flag)
{
    if (m_modulusBytes == 0)
        ThrowError(IoTexts::BufferingStreamNotInitialized, 258);
    // The key is built in a local, so an exception during the search leaves the stream's present
    // numbers as they were.
    KeyNumbers key;
    GenerateKeyNumbers(m_modulusBytes, flag, key);
    m_n = key.n;
    m_e = key.e;
    m_d = key.d;
}

void YRSAStream::SaveKey(YStream& target, bool flag)
{
    m_n.Save(target);
    (flag ? m_d : m_e).Save(target);
}

void YRSAStream::LoadKey(YStream& source, bool flag)
{
    // The flag must be the one given to SaveKey, as nothing here tells which exponent follows n.
    // The other exponent and the block sizes stay as they are.
    m_n.Load(source);
    (flag ? m_d : m_e).Load(source);
}

void YRSAStream::SetKeyText(const YString&)
{
    ThrowUnsupported(IoTexts::ServiceSetKeyText);
}
