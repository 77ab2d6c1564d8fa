// Writes encoded text to a stream through a 1,024-byte buffer, encoded by a codec.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YEncoding.h"
#include "core/YString.h"

class YStream;

class YTextWriter final : public YEncoding::BufferedOutput
{
public:
    static constexpr int32_t BufferSize = 1024;

    // A writer without a stream; Attach gives it one.
    YTextWriter();
    // Looks up the codec (its exception passes out) and writes the codec's header straight to the
    // stream. The stream is not owned.
    YTextWriter(YStream& stream, const YString& encoding);
    YTextWriter(const YTextWriter&) = delete;
    YTextWriter& operator=(const YTextWriter&) = delete;
    // Everything buffered reaches the stream; a failing stream cannot be reported from here, so
    // callers that must know call Detach or ReleaseBuffer first.
    ~YTextWriter();

    // As the constructor, on a writer that has no stream (a new one, or one after Detach).
    void Attach(YStream& stream, const YString& encoding);

    // Without a stream (before Attach, after Detach) throws IoTexts::TextWriterNotAttached.
    void Write(const YString& text) { PrepareToWrite().Write(*this, text); }
    void WriteLine(const YString& text) { PrepareToWrite().WriteLine(*this, text); }

    // Writes the buffered bytes, then frees the buffer; writing again makes a new one.
    void ReleaseBuffer();
    // Writes the buffered bytes in one piece, then forgets the stream and the codec; keeps the buffer.
    void Detach();

    YStream* GetStream() const noexcept { return m_stream; }
    const YEncoding::Codec* GetCodec() const noexcept { return m_codec; }

    void FlushBuffer() override;

private:
    // A buffer of BufferSize when the writer has none.
    void AllocateBuffer();
    // The codec, once the writer has a stream and a buffer.
    const YEncoding::Codec& PrepareToWrite();

    YStream* m_stream = nullptr;
    std::unique_ptr<uint8_t[]> m_storage;
    const YEncoding::Codec* m_codec = nullptr;
};
