// Reads lines of encoded text from a stream through a byte buffer, decoded by a codec.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YEncoding.h"
#include "core/YString.h"

class YStream;

class YTextReader final : public YEncoding::BufferedInput
{
public:
    // Looks up the codec (its exception passes out), reads the codec's header from the stream at
    // once, then sets up a buffer of the given size (one byte at least; a UTF-16 unit makes it
    // grow to two). The stream stays open and is not owned.
    YTextReader(YStream& stream, const YString& encoding, int32_t bufferSize);
    YTextReader(const YTextReader&) = delete;
    YTextReader& operator=(const YTextReader&) = delete;
    ~YTextReader();

    // One decoded line without its line end; false once the data are used up.
    bool ReadLine(YString& line) { return m_codec->ReadLine(*this, line); }

    YStream& GetStream() const noexcept { return *m_stream; }
    const YEncoding::Codec& GetCodec() const noexcept { return *m_codec; }
    // Lines read from now on are decoded with this codec (an encoding declared inside the text).
    void SetCodec(const YEncoding::Codec& codec) noexcept { m_codec = &codec; }

    void Refill() override;
    void Compact(int32_t n) override;
    // "No more data in source stream." (code 256).
    [[noreturn]] static void ThrowEndOfData();

private:
    YStream* m_stream;
    std::unique_ptr<uint8_t[]> m_storage;
    const YEncoding::Codec* m_codec;
};
