// Console input and output through the standard streams.
#include "io/YConsoleStream.h"

#include <cstring>
#include <string>

// Binds the inherited read and write handles to stdin and stdout and moves bytes and UTF-8 text
// through the C stdio calls. Each operation goes through EnsureOpen before it touches a handle,
// and the destructor clears both handles before the base class's destructor runs.
YConsoleStream::YConsoleStream() noexcept
{
    m_read = stdin;
    m_write = stdout;
}

YConsoleStream::~YConsoleStream()
{
    // The standard streams belong to the process.
    m_read = nullptr;
    m_write = nullptr;
}

void YConsoleStream::Write(const void* data, int32_t count)
{
    EnsureOpen();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int32_t i = 0; i < count; ++i)
        std::fputc(bytes[i], m_write);
}

int32_t YConsoleStream::Read(void* buffer, int32_t count)
{
    EnsureOpen();
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    int32_t got = 0;
    while (got < count) {
        int ch = std::getc(m_read);
        if (ch == EOF)
            break;
        bytes[got++] = static_cast<unsigned char>(ch);
    }
    return got;
}

int32_t YConsoleStream::ReadLineToBuffer(char* buffer, int32_t size)
{
    EnsureOpen();
    // Terminated before the read, so input that ends at once leaves an empty string; a size below
    // 1 leaves the buffer untouched and gives 2.
    if (size >= 1)
        buffer[0] = 0;
    if (size < 1 || std::fgets(buffer, size, m_read) == nullptr)
        return 2;
    // For "ab\r\n" this cut already ends the text at "ab", and the search for '\n' then finds
    // nothing; "ab\n" is cut by the second search.
    if (char* carriageReturn = std::strrchr(buffer, '\r'))
        *carriageReturn = 0;
    if (char* lineFeed = std::strrchr(buffer, '\n'))
        *lineFeed = 0;
    return 0;
}

void YConsoleStream::WriteText(const YString& text)
{
    EnsureOpen();
    std::string bytes = text.ToDisplayUtf8();
    std::fwrite(bytes.data(), 1, bytes.size(), m_write);
}

void YConsoleStream::WriteLine(const YString& text)
{
    WriteText(text);
    std::fputs("\n", m_write);
}
