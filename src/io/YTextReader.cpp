// YTextReader, and the UTF-16 codec's reading of the byte-order mark.
#include "io/YTextReader.h"

#include <algorithm>
#include <cstring>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "io/YStream.h"

YTextReader::YTextReader(YStream& stream, const YString& encoding, int32_t bufferSize)
    : m_stream(&stream), m_codec(&YEncoding::GetCodec(encoding))
{
    m_codec->ReadHeader(stream);
    // A byte at least, or nothing could ever be read.
    capacity = bufferSize > 1 ? bufferSize : 1;
    m_storage = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
    buffer = m_storage.get();
    filled = 0;
    position = 0;
}

YTextReader::~YTextReader() = default;

void YTextReader::ThrowEndOfData()
{
    throw YException(YString(), CoreTexts::NoMoreData, 256);
}

void YTextReader::Refill()
{
    // A failing read leaves the used-up buffer as it was, so that stale bytes are never read again.
    const int32_t read = m_stream->Read(buffer, capacity);
    position = 0;
    filled = read > 0 ? read : 0;
    if (read <= 0) {
        ThrowEndOfData();
    }
}

void YTextReader::Compact(int32_t n)
{
    if (position <= filled - n) {
        return;
    }
    int32_t unread = filled - position;
    if (unread > 0 && position != 0) {
        std::memmove(buffer, buffer + position, static_cast<size_t>(unread));
    }
    // A buffer smaller than a unit grows to hold one; the bytes kept move with it.
    if (capacity < n) {
        auto larger = std::make_unique<uint8_t[]>(static_cast<size_t>(n));
        std::memcpy(larger.get(), buffer, static_cast<size_t>(std::max(unread, 0)));
        m_storage = std::move(larger);
        buffer = m_storage.get();
        capacity = n;
    }
    position = 0;
    filled = unread;
    // A source may deliver fewer bytes than asked before its end (a socket): read until the n
    // bytes are there, so that a unit is never taken from stale buffer bytes.
    while (filled < n) {
        const int32_t read = m_stream->Read(buffer + filled, capacity - filled);
        if (read <= 0) {
            ThrowEndOfData();
        }
        filled += read;
    }
}

void YEncoding::UTF16Codec::ReadHeader(YStream& stream) const
{
    uint8_t mark[2];
    for (uint8_t& byte : mark) {
        if (stream.Read(&byte, 1) < 1) {
            YStream::ThrowIncompleteRead();
        }
    }
    if (mark[0] != 0xFF || mark[1] != 0xFE) {
        throw YException(YString(), CoreTexts::InvalidUtf8Header, 0);
    }
}
