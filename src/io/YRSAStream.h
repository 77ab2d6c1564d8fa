// Textbook RSA as a cipher stream: every input block of half the modulus length becomes one
// block of the modulus length. No padding scheme: the format is kept for the data that use it,
// and it is not fit for secrets.
#pragma once

#include <cstdint>

#include "io/YBigInteger.h"
#include "io/YCryptoStream.h"

class YRSAStream : public YCryptoStream
{
public:
    // The longest key the arithmetic is sized for.
    static constexpr int32_t MaxKeyBits = 6400;
    static constexpr uint32_t DefaultPublicExponent = 65537;

    // The numbers of one generated key; the stream keeps only n, e and d.
    struct KeyNumbers
    {
        YBigInteger p, q, n, phi, e, d;
    };

    // Key bits 0 leave the key length unset. A last partial block is filled with zeros and
    // encrypted whole; a short encrypted block throws "Could not read required data from stream."
    // (code 256).
    YRSAStream(YStream* target, uint8_t flag, int32_t keyBits);
    ~YRSAStream() override;

    void EncodeBlock(const uint8_t* inputBlock, uint8_t* outputBlock) override;
    void DecodeBlock(const uint8_t* outputBlock, uint8_t* inputBlock) override;

    // Rounds up to a multiple of 64 bits; lengths outside 1 to 6400 bits throw (code 0).
    void SetKeyLength(int32_t bits) override;
    // Primes from the system's random source; the flag asks for a random prime public exponent
    // instead of 65537.
    void GenerateKey(bool flag) override;
    // n, then d with the flag (private key) or e without it.
    void SaveKey(YStream& target, bool flag) override;
    void LoadKey(YStream& source, bool flag) override;
    // Unsupported.
    void SetKeyText(const YString& text) override;

    // A key for a modulus of that many bytes (a multiple of 8), with e * d = 1 modulo phi.
    static void GenerateKeyNumbers(int32_t modulusBytes, bool randomExponent, KeyNumbers& key);

    int32_t GetModulusBytes() const noexcept { return m_modulusBytes; }
    const YBigInteger& GetModulus() const noexcept { return m_n; }
    const YBigInteger& GetPublicExponent() const noexcept { return m_e; }
    const YBigInteger& GetPrivateExponent() const noexcept { return m_d; }

private:
    int32_t m_modulusBytes;
    YBigInteger m_e;
    YBigInteger m_d;
    YBigInteger m_n;
    YBigInteger m_plain;
    YBigInteger m_cipher;
};
