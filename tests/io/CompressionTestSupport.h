// Helpers of the compressed-stream tests: our streams in both directions, and the reference
// tools (python3's zlib, the bzip2 command) run as subprocesses over files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YBZIPStream.h"
#include "io/YMemoryStream.h"
#include "io/YZLibStream.h"

namespace compressiontest {

using streamtest::Bytes;

inline Bytes ContentOf(YMemoryStream& stream)
{
    YSharedByteBlock block = stream.GetSharedBlock();
    return Bytes(block.GetData(), block.GetData() + stream.GetSize());
}

inline void Load(YMemoryStream& stream, const Bytes& bytes)
{
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
}

// Text with repeats, so that it compresses, mixed with a pattern, so that it is not trivial.
inline Bytes Compressible(size_t count)
{
    static const std::string words[] = {"alpha ", "beta ", "gamma\n", "delta ", "<item id=\"7\"/>"};
    Bytes bytes;
    bytes.reserve(count);
    for (size_t i = 0; bytes.size() < count; ++i) {
        const std::string& word = words[(i * 7 + i / 13) % 5];
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(static_cast<uint8_t>(i & 0xFF));
    }
    bytes.resize(count);
    return bytes;
}

// Runs a command line through the shell; gives its exit status.
inline int RunShell(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The system's python3 when there is one: it starts faster than a version manager's shim.
inline std::string Python()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

struct ZLibKind
{
    using Stream = YZLibStream;
    static constexpr const char* Name = "zlib";
    static constexpr const char* NotTerminated = IoTexts::ZLibNotTerminated;

    static std::string CompressCommand(const std::string& in, const std::string& out)
    {
        return Python() +
               " -c 'import sys,zlib; "
               "sys.stdout.buffer.write(zlib.compress(open(sys.argv[1],\"rb\").read(), "
               "9))' " +
               in + " > " + out;
    }
    static std::string DecompressCommand(const std::string& in, const std::string& out)
    {
        return Python() +
               " -c 'import sys,zlib; "
               "sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],\"rb\").read()))' " +
               in + " > " + out;
    }
};

struct BZip2Kind
{
    using Stream = YBZIPStream;
    static constexpr const char* Name = "bzip2";
    static constexpr const char* NotTerminated = IoTexts::BZip2NotTerminated;

    static std::string CompressCommand(const std::string& in, const std::string& out)
    {
        return "bzip2 -c -9 " + in + " > " + out;
    }
    static std::string DecompressCommand(const std::string& in, const std::string& out)
    {
        return "bzip2 -d -c " + in + " > " + out;
    }
};

// Our compressed form of the bytes, written in pieces of the given size.
template <class Kind> Bytes Compress(const Bytes& content, int32_t quality = 100, size_t piece = 1000)
{
    YMemoryStream target;
    typename Kind::Stream stream(&target, true, quality);
    for (size_t at = 0; at < content.size(); at += piece) {
        size_t count = std::min(piece, content.size() - at);
        stream.Write(content.data() + at, static_cast<int32_t>(count));
    }
    stream.Finish();
    stream.Close();
    return ContentOf(target);
}

// Everything our reader gives, read in pieces of the given size until a short read.
template <class Kind> Bytes Decompress(const Bytes& compressed, int32_t piece = 4096, int64_t limit = -2)
{
    YMemoryStream source;
    Load(source, compressed);
    typename Kind::Stream stream(&source, false, 100);
    if (limit != -2)
        stream.SetOutputLimit(limit);
    Bytes result;
    Bytes buffer(static_cast<size_t>(piece));
    for (;;) {
        int32_t count = stream.Read(buffer.data(), piece);
        if (count > 0)
            result.insert(result.end(), buffer.begin(), buffer.begin() + count);
        if (count < piece)
            break;
    }
    return result;
}

// The reference tool's output for the bytes, through files in a temporary folder.
template <class Kind> Bytes RunTool(bool compress, const Bytes& input)
{
    streamtest::TempFolder folder;
    std::string in = folder.Path("in.bin");
    std::string out = folder.Path("out.bin");
    streamtest::WriteFile(in, input);
    std::string command = compress ? Kind::CompressCommand(in, out) : Kind::DecompressCommand(in, out);
    EXPECT_EQ(RunShell(command), 0) << command;
    return streamtest::ReadFile(out);
}

} // namespace compressiontest
