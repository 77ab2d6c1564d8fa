// The file stream bound to standard input and output, which it never closes on destruction.
#pragma once

#include "io/YStdFileStream.h"

class YConsoleStream : public YStdFileStream
{
public:
    YConsoleStream() noexcept;
    ~YConsoleStream() override;

    void Write(const void* data, int32_t count) override;
    // Reads until the count is reached or the input ends.
    int32_t Read(void* buffer, int32_t count) override;
    // One line of input without its line end; never reports a continued line.
    int32_t ReadLineToBuffer(char* buffer, int32_t size) override;
    // The console takes UTF-8.
    void WriteText(const YString& text) override;
    void WriteLine(const YString& text) override;
};
