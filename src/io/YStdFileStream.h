// A stream over a file through a buffered standard file handle, with 64-bit positions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "io/YStream.h"

class YStdFileStream : public YStream
{
public:
    enum OpenFlags : int32_t
    {
        OpenRead = 1,
        OpenReadWrite = 2,
        OpenCreate = 4, // with OpenReadWrite: replaces the file with an empty one
        OpenNoLink = 8, // the name itself may not be a symbolic link: the open fails instead
    };

    YStdFileStream() noexcept;
    YStdFileStream(const YString& name, int32_t flags);
    ~YStdFileStream() override;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, SeekOrigin origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    // Compares with the size measured at open; later writes do not move the end.
    bool IsEnd() override;
    void Truncate() override;
    int64_t GetSize() override;
    bool IsOpen() override { return m_read != nullptr || m_write != nullptr; }
    virtual void Close();

    // Reads at the offset without moving the stream or touching its buffer: several threads may
    // read at once, beside the stream's own reading, as long as nobody writes or closes it. Gives
    // fewer bytes only at the end of the file; fails with "Error reading from file "{0}"." (code 256).
    int32_t ReadAt(int64_t offset, void* buffer, int32_t count) const;

    // An empty name reopens the file of the last open.
    void Open(const YString& name, int32_t flags);
    // Opens for writing after the last byte; creates the file only when it is missing. The
    // extra flags may hold OpenNoLink.
    void OpenForAppend(const YString& name, int32_t extraFlags = 0);
    void EnsureOpen() const;

    const YString& GetName() const noexcept { return m_name; }
    // The file that failures of reading and writing name (empty: the open file): a temporary that
    // becomes another file names that file.
    void SetShownName(const YString& name) { m_shownName = name; }
    int64_t GetSizeAtOpen() const noexcept { return m_sizeAtOpen; }

    // The message of a write that failed with the error number: a file-size limit is named as such,
    // anything else may be a full disk.
    static const char* WriteErrorText(int error) noexcept;

protected:
    // A file holds one handle in both; the console holds standard input and output.
    std::FILE* m_read;
    std::FILE* m_write;

private:
    enum class Direction
    {
        None,
        Reading,
        Writing,
    };

    // A shared handle must be repositioned between reading and writing.
    void SwitchDirection(Direction next);
    int64_t MeasureSize();

    const YString& ShownName() const noexcept { return m_shownName.IsEmpty() ? m_name : m_shownName; }

    YString m_name;
    YString m_shownName;
    int64_t m_sizeAtOpen;
    Direction m_direction;
};

// The whole file's bytes, read through a descriptor that no started program inherits; false when
// the file cannot be read.
bool YReadWholeFile(const std::string& path, std::string& bytes);
