// Blowfish in cipher-block chaining over a target stream, with a 56-byte key. The format is kept
// for the data that use it; it is not fit for secrets (zero initial vector, a tail of less than
// one block is only combined with the previous plain block, text keys keep low bytes only).
#pragma once

#include <cstdint>

#include "io/YBlowfish.h"
#include "io/YCryptoStream.h"

class YBlowfishStream : public YCryptoStream
{
public:
    static constexpr int32_t KeySize = YBlowfish::MaxKeyBytes;

    // Blocks of 8 bytes through a chaining processor. Data pass only after a key is set
    // (GenerateKey, LoadKey or SetKeyText); before that reads and writes throw (code 258).
    YBlowfishStream(YStream* target, uint8_t flag);
    ~YBlowfishStream() override;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;

    // Each half of the block is a little-endian word, the first four bytes the left half.
    void EncodeBlock(const uint8_t* inputBlock, uint8_t* outputBlock) override;
    void DecodeBlock(const uint8_t* outputBlock, uint8_t* inputBlock) override;

    // Unsupported: the key is always 56 bytes.
    void SetKeyLength(int32_t bits) override;
    // A key from the system's random source; the flag is ignored.
    void GenerateKey(bool flag) override;
    // The 56 key bytes; the flag is ignored.
    void SaveKey(YStream& target, bool flag) override;
    // Reads 56 key bytes; fewer throw "Could not read required data from stream." (code 256) and
    // keep the key as it was. The flag is ignored.
    void LoadKey(YStream& source, bool flag) override;
    // The low bytes of the first 56 characters, then zeros.
    void SetKeyText(const YString& text) override;

    const uint8_t* GetKey() const noexcept { return m_key; }

private:
    void ScheduleKey();
    void CheckKey() const;

    uint8_t m_key[KeySize];
    bool m_hasKey;
    YBlowfish m_cipher;
};
