// MD5 through YMD5Stream beside OpenSSL's MD5 on the same buffer, and the checksum tool's way
// (a file copied into the digest) beside the `openssl md5` program on the same 500 MB file; a
// payload file extracted through the container beside libbz2 decompressing the same stored
// bytes and beside the `bzip2 -dc` program. Y_BENCH_SMALL=1 shrinks the data. OpenSSL's
// library side runs when the build links libcrypto (Y_HAVE_OPENSSL).
#include <benchmark/benchmark.h>

#include <bzlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef Y_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

#include "BenchSmall.h"
#include "ChildProcess.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YStdFileStream.h"

namespace {

// Payload-like bytes: runs of text (compressible) between runs of noise (not compressible).
std::vector<char> MakeData(size_t size)
{
    // Even runs add 200 copies of one line, odd runs 8,192 noise bytes. Run 0 has a line of 37
    // bytes and so adds 7,400. The fixed seed makes the result depend on the size alone, so two
    // calls with one size give the same bytes.
    std::vector<char> data;
    data.reserve(size);
    uint32_t state = 12345;
    for (size_t run = 0; data.size() < size; ++run) {
        if (run % 2 == 0) {
            const std::string line = "<file name=\"part" + std::to_string(run) + ".dll\" op=\"create\"/>\n";
            for (int i = 0; i < 200; ++i)
                data.insert(data.end(), line.begin(), line.end());
        } else {
            for (int i = 0; i < 8192; ++i) {
                state = state * 214013u + 2531011u;
                // Takes bits 16 to 23, because the low bits of a generator of this kind repeat
                // after short periods and would compress.
                data.push_back(static_cast<char>(state >> 16));
            }
        }
    }
    // The last run usually overshoots, so the data is cut to the exact size.
    data.resize(size);
    return data;
}

// Built on the first call and then shared by the in-memory MD5 benchmarks, which call it ahead of
// their timed loops so that making the data isn't measured.
const std::vector<char>& HashData()
{
    static const std::vector<char> data = MakeData(BenchSmall() ? (1u << 20) : (64u << 20));
    return data;
}

void OurMd5(benchmark::State& state)
{
    const std::vector<char>& data = HashData();
    uint8_t digest[YMD5Stream::DigestSize];
    for (auto _ : state) {
        // Each iteration digests the whole buffer from the start, so it needs a fresh stream; the
        // last one has already been finished.
        YMD5Stream md5(0);
        // Even the full 64 MiB fits the int32_t length.
        md5.Write(data.data(), static_cast<int32_t>(data.size()));
        md5.Finish();
        md5.GetDigestBytes(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(OurMd5)->Unit(benchmark::kMillisecond);

#ifdef Y_HAVE_OPENSSL
void OpenSslMd5(benchmark::State& state)
{
    const std::vector<char>& data = HashData();
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        unsigned int length = 0;
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(OpenSslMd5)->Unit(benchmark::kMillisecond);
#endif

// A file below TMPDIR holding the bytes, removed at the end.
class TemporaryFile
{
public:
    TemporaryFile(const char* name, const char* data, size_t size)
    {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR counts only when it is an absolute path; unset, empty or relative falls back to
        // /tmp. The process id keeps runs at the same time from sharing a file.
        m_path = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/" + name + "-" +
                 std::to_string(getpid());
        // The stream is a temporary, destroyed at the end of this statement, so the data is
        // flushed and the file closed before anyone opens it by path.
        std::ofstream(m_path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
    }
    ~TemporaryFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const TemporaryFile& HashFile()
{
    static const TemporaryFile file = [] {
        const std::vector<char> data = MakeData(BenchSmall() ? (8u << 20) : (500u << 20));
        // The returned object is constructed directly in the static, with no temporary. A
        // temporary's destructor would delete the file before it was used.
        return TemporaryFile("ymd5", data.data(), data.size());
    }();
    return file;
}

// Has to give the same sizes as HashFile(): 8 MiB small, otherwise 500 MiB or 524,288,000 bytes.
// The throughput figures rest on it.
int64_t HashFileSize()
{
    return BenchSmall() ? (8 << 20) : (int64_t{500} << 20);
}

// What `setup md5` does: the file copied into the digest. Our side and the programs are compared
// by processor time: the benchmark thread's, and the program's with its children.
void OurMd5OfFile(benchmark::State& state)
{
    // Fetching the path here creates the file on first use, outside the timed loop.
    const std::string& path = HashFile().Path();
    for (auto _ : state) {
        // Opened anew in each iteration so that reading begins at the first byte; the opening is
        // part of the measured time.
        YStdFileStream file(YString::FromUtf8(path), YStdFileStream::OpenRead);
        YMD5Stream md5(0);
        file.CopyTo(md5);
        md5.Finish();
        benchmark::DoNotOptimize(md5.GetDigestText());
    }
    state.SetBytesProcessed(state.iterations() * HashFileSize());
}
BENCHMARK(OurMd5OfFile)->Unit(benchmark::kMillisecond);

void OpenSslMd5Program(benchmark::State& state)
{
    // The quotes keep a path with spaces one argument for the shell.
    const std::string command = "openssl md5 '" + HashFile().Path() + "' >/dev/null";
    for (auto _ : state)
        state.SetIterationTime(benchchild::RunMeasured(command));
    state.SetBytesProcessed(state.iterations() * HashFileSize());
}
// Manual time makes the library report the seconds passed to SetIterationTime instead of its own
// clock readings.
BENCHMARK(OpenSslMd5Program)->Unit(benchmark::kMillisecond)->UseManualTime();

std::vector<char> Bzip2(const char* data, size_t size)
{
    // Room for incompressible input, which bzip2 makes slightly larger. length goes in as this
    // capacity and comes back as the compressed size, to which the buffer is then cut.
    std::vector<char> out(size + size / 100 + 600);
    unsigned int length = static_cast<unsigned int>(out.size());
    BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(data), static_cast<unsigned int>(size), 9,
                             0, 30);
    out.resize(length);
    return out;
}

// Writes the low byte first: 300 in two bytes becomes 2C 01, and 7 in four bytes becomes 07 00 00
// 00.
void AppendLittle(std::vector<char>& bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// One stored file of about 100 MB (2 MB small) in a container with flags 7, as ypack packs it.
struct Payload
{
    // Uncompressed size, the base for the throughput of all three extraction benchmarks.
    size_t fileSize = 0;
    size_t storedSize = 0; // the file's bzip2 stream at offset 0
    std::vector<char> container;
};

// Builds the container once, in this order: the file's bzip2 stream, the index's bzip2 stream, the
// index's MD5 digest, the compressed index's length in 8 bytes and the flags in 4. The length and
// flags are at the end, so a reader can work back from there to the index.
const Payload& ThePayload()
{
    static const Payload payload = [] {
        Payload made;
        const std::vector<char> file = MakeData(BenchSmall() ? (2u << 20) : (100u << 20));
        made.fileSize = file.size();
        made.container = Bzip2(file.data(), file.size());
        // Must be taken before anything is appended, while the container holds just the file's
        // stream.
        made.storedSize = made.container.size();
        const std::string index =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"bench\"><files>"
            "<file name=\"big.bin\" op=\"create\" filestart=\"0\" filesize=\"" +
            std::to_string(file.size()) + "\"/></files></install>\n";
        const std::vector<char> storedIndex = Bzip2(index.data(), index.size());
        made.container.insert(made.container.end(), storedIndex.begin(), storedIndex.end());
        YMD5Stream md5(0);
        // The digest covers the index text before compression, not the stored bytes.
        md5.Write(index.data(), static_cast<int32_t>(index.size()));
        md5.Finish();
        uint8_t digest[YMD5Stream::DigestSize];
        md5.GetDigestBytes(digest);
        made.container.insert(made.container.end(), digest, digest + YMD5Stream::DigestSize);
        AppendLittle(made.container, storedIndex.size(), 8);
        AppendLittle(made.container, 7, 4);
        return made;
    }();
    return payload;
}

// Opening the container and reaching the index entry are timed along with the decompression, as
// they happen in every iteration.
void ContainerExtract(benchmark::State& state)
{
    const Payload& payload = ThePayload();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        YMemoryStream source;
        source.Attach(payload.container.data(), static_cast<int32_t>(payload.container.size()));
        YLargeResourceLibrary library;
        library.Open(source);
        std::unique_ptr<YLargeResourceLibraryStream> entry =
            library.OpenEntry(*library.GetIndexRoot().FindSubItem("files")->GetSubItem(0));
        int64_t total = 0;
        // A read that doesn't fill the buffer marks the end. The file is a whole number of buffers
        // long, 100 of 1 MiB in a full run, so one more read after the last full one is needed to
        // stop.
        for (;;) {
            const int32_t count = entry->Read(buffer.data(), static_cast<int32_t>(buffer.size()));
            total += count;
            if (count < static_cast<int32_t>(buffer.size()))
                break;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.fileSize));
}
BENCHMARK(ContainerExtract)->Unit(benchmark::kMillisecond);

void Libbz2Extract(benchmark::State& state)
{
    const Payload& payload = ThePayload();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        bz_stream bz;
        // Zeroed allocator fields tell libbz2 to use its default malloc and free, so this has to
        // come before the init call.
        std::memset(&bz, 0, sizeof bz);
        BZ2_bzDecompressInit(&bz, 0, 0);
        bz.next_in = const_cast<char*>(payload.container.data());
        // Limits the input to the file's own stream; the index behind it is never offered to the
        // decoder.
        bz.avail_in = static_cast<unsigned int>(payload.storedSize);
        int64_t total = 0;
        int result = BZ_OK;
        // All input is handed over once, while the output buffer is rewound and overwritten on
        // each pass. The result stays BZ_OK until the stream ends or an error turns up, and either
        // ends the loop.
        while (result == BZ_OK) {
            bz.next_out = buffer.data();
            bz.avail_out = static_cast<unsigned int>(buffer.size());
            result = BZ2_bzDecompress(&bz);
            // What is left of avail_out is subtracted, so a last, partly filled buffer counts
            // correctly.
            total += static_cast<int64_t>(buffer.size() - bz.avail_out);
        }
        BZ2_bzDecompressEnd(&bz);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.fileSize));
}
BENCHMARK(Libbz2Extract)->Unit(benchmark::kMillisecond);

// The same stored stream decompressed by the program, as users would, into nothing; its time
// is its processor time.
void Bzip2ProgramExtract(benchmark::State& state)
{
    const Payload& payload = ThePayload();
    // Static because the library may call this function several times while it settles the
    // iteration count; the file is written once and removed at exit. It holds the first storedSize
    // bytes alone, a complete bzip2 file.
    static const TemporaryFile stored("ystored.bz2", payload.container.data(), payload.storedSize);
    const std::string command = "bzip2 -dc '" + stored.Path() + "' >/dev/null";
    for (auto _ : state)
        state.SetIterationTime(benchchild::RunMeasured(command));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.fileSize));
}
BENCHMARK(Bzip2ProgramExtract)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
