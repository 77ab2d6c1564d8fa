// The abstract byte stream that every byte of the framework passes through, and the
// operations that work on any stream.
#pragma once

#include <cstdint>

#include "core/YObject.h"
#include "core/YString.h"

class YStream : public YObject
{
public:
    enum SeekOrigin : int32_t
    {
        FromStart = 0,
        FromCurrent = 1,
        FromEnd = 2,
    };

    YStream() = default;
    YStream(const YStream&) = delete;
    YStream& operator=(const YStream&) = delete;
    ~YStream() override;

    // The fifteen operations. An operation a stream does not support throws
    // "Service ... is not implemented." (code 1).
    virtual YStream* GetSubstream();
    virtual void Write(const void* data, int32_t count);
    virtual void WriteZeros(int32_t count);
    // Fills the buffer unless the stream reaches its end; 0 or less means the end.
    virtual int32_t Read(void* buffer, int32_t count);
    // 0: a line, 1: buffer full and the line continues, 2: end of data.
    virtual int32_t ReadLineToBuffer(char* buffer, int32_t size);
    virtual void WriteText(const YString& text);
    virtual void WriteLine(const YString& text);
    virtual void Seek(int64_t offset, SeekOrigin origin);
    virtual int64_t GetPosition();
    virtual void Flush();
    virtual bool IsEnd();
    virtual void Truncate();
    virtual int64_t GetSize();
    virtual bool IsOpen();

    // Operations on any stream, built on the ones above.
    void CopyTo(YStream& target);
    YString ToHexText(bool rewind);
    void WriteFromHexText(const YString& text);
    bool TryReadLine(YString& text);
    YString ReadLine();
    YString ReadAllText(bool rewind);
    [[noreturn]] static void ThrowIncompleteRead();

protected:
    // Stream errors: the text translated, "{0}" filled with the argument, empty context.
    [[noreturn]] static void ThrowError(const char* text, int32_t code);
    [[noreturn]] static void ThrowError(const char* text, const YString& argument, int32_t code);
    [[noreturn]] static void ThrowUnsupported(const char* service);
    [[noreturn]] static void ThrowInvalidSeekOrigin();
};
