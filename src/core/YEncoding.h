// Text codecs: the byte forms of text (8-bit, UTF-8, UTF-16 little-endian and 28 single-byte
// code pages) and their lookup by encoding name. The codecs are program-long globals.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/YByteBlock.h"
#include "core/YString.h"

class YStream;
struct YCodePageTable;

namespace YEncoding {

// The buffered input that ReadLine takes bytes from: [position, filled) are unread.
// YTextReader implements the refills over its stream.
class BufferedInput
{
public:
    uint8_t* buffer = nullptr;
    int32_t capacity = 0;
    int32_t filled = 0;
    int32_t position = 0;

    // Refills the used-up buffer from the start; throws at the end of the data.
    virtual void Refill() = 0;
    // Makes sure that at least n unread bytes are in the buffer; throws at the end of the data.
    virtual void Compact(int32_t n) = 0;

protected:
    ~BufferedInput() = default;
};

// The buffered output that Write stores bytes into. YTextWriter implements the flush.
class BufferedOutput
{
public:
    uint8_t* buffer = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;

    // Writes the buffered bytes to the target, count 0; when the target throws, count stays.
    virtual void FlushBuffer() = 0;

protected:
    ~BufferedOutput() = default;
};

// The abstract codec. It has no data: every codec is a global that lives as long as the program.
class Codec
{
public:
    virtual YString Name() const = 0;
    virtual YString Decode(const YSharedByteBlock& bytes) const = 0;
    // With terminated, a 0 byte (two for UTF-16) follows the text inside the block.
    virtual YSharedByteBlock Encode(const YString& text, bool terminated) const = 0;
    // Byte-order mark; nothing in every codec but UTF-16.
    virtual void ReadHeader(YStream& stream) const;
    virtual void WriteHeader(YStream& stream) const;
    // One line without its line feed; carriage returns are dropped. False at the end of the data.
    virtual bool ReadLine(BufferedInput& input, YString& line) const = 0;
    virtual void Write(BufferedOutput& output, const YString& text) const = 0;
    // Write of the text with a line feed appended.
    virtual void WriteLine(BufferedOutput& output, const YString& text) const;

protected:
    constexpr Codec() = default;
    ~Codec() = default;
};

// Bytes as 8-bit text: widened by sign extension, narrowed to the low byte.
class ASCIICodec final : public Codec
{
public:
    constexpr ASCIICodec() = default;
    YString Name() const override;
    YString Decode(const YSharedByteBlock& bytes) const override;
    YSharedByteBlock Encode(const YString& text, bool terminated) const override;
    bool ReadLine(BufferedInput& input, YString& line) const override;
    void Write(BufferedOutput& output, const YString& text) const override;
};

class UTF8Codec final : public Codec
{
public:
    constexpr UTF8Codec() = default;
    YString Name() const override;
    YString Decode(const YSharedByteBlock& bytes) const override;
    YSharedByteBlock Encode(const YString& text, bool terminated) const override;
    bool ReadLine(BufferedInput& input, YString& line) const override;
    void Write(BufferedOutput& output, const YString& text) const override;
};

// UTF-16 little-endian, behind the byte-order mark FF FE.
class UTF16Codec final : public Codec
{
public:
    constexpr UTF16Codec() = default;
    YString Name() const override;
    YString Decode(const YSharedByteBlock& bytes) const override;
    YSharedByteBlock Encode(const YString& text, bool terminated) const override;
    // These two touch the stream; they live beside YTextReader and YTextWriter in io.
    void ReadHeader(YStream& stream) const override;
    void WriteHeader(YStream& stream) const override;
    bool ReadLine(BufferedInput& input, YString& line) const override;
    void Write(BufferedOutput& output, const YString& text) const override;
};

// A single-byte code page: bytes below 0x80 are themselves, the others go through the table.
class TableCodec final : public Codec
{
public:
    explicit constexpr TableCodec(const YCodePageTable& table) : m_table(&table) {}
    const YCodePageTable& GetTable() const noexcept { return *m_table; }

    YString Name() const override;
    YString Decode(const YSharedByteBlock& bytes) const override;
    // Characters that the page cannot represent give no byte.
    YSharedByteBlock Encode(const YString& text, bool terminated) const override;
    bool ReadLine(BufferedInput& input, YString& line) const override;
    void Write(BufferedOutput& output, const YString& text) const override;

    // The byte of a character at or above 0x80, or -1. Builds the reverse map on first use.
    int32_t FindReverse(YChar ch) const;

private:
    struct ReverseRecord
    {
        uint16_t character;
        uint8_t byte;
    };

    void BuildReverseMap() const;

    const YCodePageTable* m_table;
    // 32 buckets by (character AND 31), each ascending by character.
    mutable std::once_flag m_reverseBuilt;
    mutable ReverseRecord m_reverse[128] = {};
    mutable uint8_t m_bucketStart[33] = {};
};

// "" gives the 8-bit codec, "utf-8"/"utf8" and "utf-16"/"utf16" the Unicode ones (any case),
// other names the code pages. Throws YException "No codec found for encoding {0}." (code 0).
const Codec& GetCodec(const YString& name);

const ASCIICodec& GetASCIICodec() noexcept;
const UTF8Codec& GetUTF8Codec() noexcept;
const UTF16Codec& GetUTF16Codec() noexcept;

} // namespace YEncoding
