// YTextWriter, and the UTF-16 codec's writing of the byte-order mark.
#include "io/YTextWriter.h"

#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YStream.h"

// Collects encoded bytes in a buffer and hands them to the attached stream on a flush. The
// inherited buffer, capacity and count describe m_storage and must change together with it. Stream
// and codec are set and cleared as a pair.
YTextWriter::YTextWriter()
{
    AllocateBuffer();
}

YTextWriter::YTextWriter(YStream& stream, const YString& encoding) : YTextWriter()
{
    Attach(stream, encoding);
}

YTextWriter::~YTextWriter()
{
    try {
        Detach();
    } catch (...) {
        // Nothing can be reported from a destructor: the bytes the stream refused are dropped.
        count = 0;
    }
    // This flushes again, so count must be 0 by now: a second refusal would throw out of the
    // destructor and end the program.
    ReleaseBuffer();
}

void YTextWriter::Attach(YStream& stream, const YString& encoding)
{
    if (m_stream != nullptr) {
        Detach();
    }
    const YEncoding::Codec& codec = YEncoding::GetCodec(encoding);
    // Written before the members are set, so a failing header leaves the writer unattached.
    codec.WriteHeader(stream);
    AllocateBuffer();
    m_stream = &stream;
    m_codec = &codec;
    count = 0;
}

void YTextWriter::AllocateBuffer()
{
    if (!m_storage) {
        m_storage = std::make_unique<uint8_t[]>(BufferSize);
        buffer = m_storage.get();
        capacity = BufferSize;
        count = 0;
    }
}

const YEncoding::Codec& YTextWriter::PrepareToWrite()
{
    if (m_stream == nullptr || m_codec == nullptr) {
        throw YException(YString(), YString(IoTexts::TextWriterNotAttached), 0);
    }
    AllocateBuffer();
    return *m_codec;
}

void YTextWriter::FlushBuffer()
{
    if (count > 0) {
        m_stream->Write(buffer, count);
        // Cleared only after the write returned; if it throws, the bytes stay counted.
        count = 0;
    }
}

void YTextWriter::ReleaseBuffer()
{
    FlushBuffer();
    m_storage.reset();
    buffer = nullptr;
    capacity = 0;
}

void YTextWriter::Detach()
{
    FlushBuffer();
    m_stream = nullptr;
    m_codec = nullptr;
}

void YEncoding::UTF16Codec::WriteHeader(YStream& stream) const
{
    const uint8_t mark[2] = {0xFF, 0xFE};
    stream.Write(&mark[0], 1);
    stream.Write(&mark[1], 1);
}
