// Helpers of the container and payload tests: containers built byte by byte with any flags,
// so that tests can also damage them on purpose.
#pragma once

#include <cstdint>
#include <string>

#include "StreamTestSupport.h"
#include "io/YBZIPStream.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YZLibStream.h"

namespace containertest {

using streamtest::Bytes;

inline Bytes Compress(const Bytes& data, bool bzip2)
{
    YMemoryStream out;
    if (bzip2) {
        YBZIPStream stream(&out, true, 100);
        stream.Write(data.data(), static_cast<int32_t>(data.size()));
        stream.Finish();
    } else {
        YZLibStream stream(&out, true, 100);
        stream.Write(data.data(), static_cast<int32_t>(data.size()));
        stream.Finish();
    }
    return Bytes(out.GetSharedBlock().GetData(), out.GetSharedBlock().GetData() + out.GetSize());
}

inline Bytes Md5(const Bytes& data)
{
    YMD5Stream md5;
    md5.Write(data.data(), static_cast<int32_t>(data.size()));
    md5.Finish();
    uint8_t digest[YMD5Stream::DigestSize];
    md5.GetDigestBytes(digest);
    return Bytes(digest, digest + YMD5Stream::DigestSize);
}

inline void AppendLittle(Bytes& bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The 28-byte tail: digest, stored index length, flags.
inline Bytes Tail(const Bytes& digest, uint64_t indexSize, uint32_t flags)
{
    Bytes tail = digest;
    tail.resize(16);
    AppendLittle(tail, indexSize, 8);
    AppendLittle(tail, flags, 4);
    return tail;
}

// Stored files first, then the index with its digest and the tail, as the flags say.
class ContainerBuilder
{
public:
    explicit ContainerBuilder(uint32_t flags) : m_flags(flags) {}

    // Stores the bytes (compressed when the flags say so); gives their "filestart".
    int64_t Store(const Bytes& content)
    {
        const int64_t start = static_cast<int64_t>(m_data.size());
        const Bytes stored = (m_flags & 1) != 0 ? Compress(content, (m_flags & 4) != 0) : content;
        m_data.insert(m_data.end(), stored.begin(), stored.end());
        return start;
    }

    Bytes Finish(const std::string& index) const
    {
        const Bytes plain = streamtest::BytesOf(index);
        const Bytes stored = (m_flags & 2) != 0 ? Compress(plain, (m_flags & 4) != 0) : plain;
        Bytes container = m_data;
        container.insert(container.end(), stored.begin(), stored.end());
        const Bytes tail = Tail(Md5(plain), stored.size(), m_flags);
        container.insert(container.end(), tail.begin(), tail.end());
        return container;
    }

private:
    uint32_t m_flags;
    Bytes m_data;
};

// A program file: the executable part, the payload, then the trailer.
inline Bytes WithTrailer(const Bytes& program, const Bytes& payload)
{
    Bytes file = program;
    file.insert(file.end(), payload.begin(), payload.end());
    const std::string magic = "YSFXYSFX";
    file.insert(file.end(), magic.begin(), magic.end());
    AppendLittle(file, payload.size(), 8);
    return file;
}

inline void Load(YMemoryStream& stream, const Bytes& bytes)
{
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
}

inline Bytes ReadAll(YStream& stream, int32_t piece = 4096)
{
    Bytes all;
    Bytes buffer(static_cast<size_t>(piece));
    for (;;) {
        const int32_t got = stream.Read(buffer.data(), piece);
        if (got > 0)
            all.insert(all.end(), buffer.begin(), buffer.begin() + got);
        if (got < piece)
            return all;
    }
}

} // namespace containertest
