// Finding the payload through the trailer at the end of the program file.
#include "io/YSfx.h"

#include <cstring>

#include "io/IoTexts.h"

YSfx::YSfx(const YString& programPath) : m_file(programPath, YStdFileStream::OpenRead)
{
    m_file.Seek(-TrailerSize, FromEnd);
    uint8_t magic[8];
    if (m_file.Read(magic, 8) < 8 || std::memcmp(magic, Magic, 8) != 0)
        return;
    uint8_t sizeBytes[8];
    if (m_file.Read(sizeBytes, 8) < 8)
        ThrowIncompleteRead();
    uint64_t size = 0;
    for (int i = 7; i >= 0; --i)
        size = (size << 8) | sizeBytes[i];
    // A size the file cannot hold would move the start before the file's first byte.
    const int64_t length = m_file.GetSizeAtOpen();
    if (size > static_cast<uint64_t>(length - TrailerSize))
        ThrowError(IoTexts::FileSeekError, 256);
    m_file.Seek(-static_cast<int64_t>(size) - TrailerSize, FromEnd);
    SetSource(&m_file, m_file.GetPosition(), static_cast<int64_t>(size), true, false);
}

YSfx::~YSfx()
{
    m_file.Close();
    ReleaseSource();
}

std::unique_ptr<YStream> YSfx::OpenExecutablePart()
{
    auto file = std::make_unique<YStdFileStream>(m_file.GetName(), YStdFileStream::OpenRead);
    if (!IsOpen())
        return file;
    const int64_t executableSize = GetStart();
    return std::make_unique<YSizeStream>(file.release(), 0, executableSize, false, true);
}
