// Helpers of the stream tests: byte patterns, exception checks, a temporary folder and
// redirection of the standard streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "core/YString.h"

namespace streamtest {

using Bytes = std::vector<uint8_t>;

inline Bytes Pattern(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

inline Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A message template with "{0}" replaced.
inline std::string Fill(const char* text, const std::string& argument = std::string())
{
    std::string result = text;
    size_t at = result.find("{0}");
    if (at != std::string::npos)
        result.replace(at, 3, argument);
    return result;
}

// Runs the action and checks that it throws YException with this message and code.
template <class Action>
void ExpectYException(Action&& action, const std::string& message, int32_t code, const std::string& label)
{
    try {
        action();
        ADD_FAILURE() << label << ": no exception, expected \"" << message << "\"";
    } catch (const YException& error) {
        EXPECT_EQ(error.GetMessage().ToStdUtf8(), message) << label;
        EXPECT_EQ(error.GetCode(), code) << label;
        EXPECT_TRUE(error.GetContext().IsEmpty()) << label;
    }
}

// A fresh folder below TMPDIR, removed with its contents at the end.
class TempFolder
{
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/ystream-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = buffer.data();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points a standard stream's descriptor at a file for the lifetime of the object.
class Redirect
{
public:
    Redirect(std::FILE* stream, const std::string& path, bool forReading) : m_stream(stream)
    {
        std::fflush(m_stream);
        m_fd = fileno(m_stream);
        m_saved = dup(m_fd);
        int file = open(path.c_str(), forReading ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC), 0644);
        dup2(file, m_fd);
        close(file);
        clearerr(m_stream);
    }
    ~Redirect()
    {
        // Drops what the stream still buffers from the file before the descriptor goes back.
        std::fflush(m_stream);
        clearerr(m_stream);
        dup2(m_saved, m_fd);
        close(m_saved);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    std::FILE* m_stream;
    int m_fd;
    int m_saved;
};

} // namespace streamtest
