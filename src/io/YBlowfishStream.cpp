// The Blowfish cipher stream: key handling and the block transform.
#include "io/YBlowfishStream.h"

#include <cstring>

#include "io/IoTexts.h"
#include "io/YSystemRandom.h"

namespace {

// Adds the Blowfish transform and its key handling to YCryptoStream, on blocks of 8 bytes chained
// by the CBC processor. GenerateKey, LoadKey and SetKeyText each fill m_key and finish in
// ScheduleKey, which prepares m_cipher and sets m_hasKey. One of them must run before Write or
// Read, which check that flag and then leave the work to the base class.
constexpr int32_t BlockSize = 8;

uint32_t ReadLittleEndian(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteLittleEndian(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

} // namespace

YBlowfishStream::YBlowfishStream(YStream* target, uint8_t flag)
    : YCryptoStream(target, flag), m_key{}, m_hasKey(false)
{
    SetProcessor(std::make_unique<CBCBlockModification>());
    SetBlockSizes(BlockSize, BlockSize);
}

YBlowfishStream::~YBlowfishStream() = default;

void YBlowfishStream::CheckKey() const
{
    if (!m_hasKey)
        ThrowError(IoTexts::CipherKeyNotSet, 258);
}

void YBlowfishStream::Write(const void* data, int32_t count)
{
    CheckKey();
    YCryptoStream::Write(data, count);
}

int32_t YBlowfishStream::Read(void* buffer, int32_t count)
{
    CheckKey();
    return YCryptoStream::Read(buffer, count);
}

void YBlowfishStream::EncodeBlock(const uint8_t* inputBlock, uint8_t* outputBlock)
{
    // Both halves are read before anything is written, so the two blocks may be the same memory.
    // The halves are little-endian here, although the key schedule takes its words big-endian.
    uint32_t left = ReadLittleEndian(inputBlock);
    uint32_t right = ReadLittleEndian(inputBlock + 4);
    m_cipher.Encipher(left, right);
    WriteLittleEndian(outputBlock, left);
    WriteLittleEndian(outputBlock + 4, right);
}

void YBlowfishStream::DecodeBlock(const uint8_t* outputBlock, uint8_t* inputBlock)
{
    uint32_t left = ReadLittleEndian(outputBlock);
    uint32_t right = ReadLittleEndian(outputBlock + 4);
    m_cipher.Decipher(left, right);
    WriteLittleEndian(inputBlock, left);
    WriteLittleEndian(inputBlock + 4, right);
}

void YBlowfishStream::SetKeyLength(int32_t)
{
    ThrowUnsupported(IoTexts::ServiceSetKeyLength);
}

void YBlowfishStream::GenerateKey(bool)
{
    YSystemRandomFill(m_key, sizeof(m_key));
    ScheduleKey();
}

void YBlowfishStream::SaveKey(YStream& target, bool)
{
    target.Write(m_key, KeySize);
}

void YBlowfishStream::LoadKey(YStream& source, bool)
{
    // Read into a local buffer first, so that a short read leaves the present key in force.
    uint8_t key[KeySize];
    if (source.Read(key, KeySize) < KeySize)
        ThrowIncompleteRead();
    std::memcpy(m_key, key, sizeof(m_key));
    ScheduleKey();
}

void YBlowfishStream::SetKeyText(const YString& text)
{
    // Clears the old key, so that a shorter text leaves none of its bytes behind. Each character
    // gives its low 8 bits, and characters beyond KeySize are ignored.
    std::memset(m_key, 0, sizeof(m_key));
    const int32_t length = text.GetLength() < KeySize ? text.GetLength() : KeySize;
    for (int32_t i = 0; i < length; ++i)
        m_key[i] = static_cast<uint8_t>(text.GetChar(i));
    ScheduleKey();
}

void YBlowfishStream::ScheduleKey()
{
    // Shorter keys are zero-filled to 56 bytes, and those zeros take part in the cycle.
    m_cipher.SetKey(m_key, KeySize);
    m_hasKey = true;
}
