// bzip2 decompression of the same compressed bytes through YBZIPStream and through libbz2 called
// directly. Y_BENCH_SMALL=1 shrinks the data.
#include <benchmark/benchmark.h>

#include <bzlib.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "io/YBZIPStream.h"
#include "io/YMemoryStream.h"

namespace {

// Payload-like data: text with repeats and a varying counter.
const std::string& Plain()
{
    static const std::string plain = [] {
        // 256 KiB for the small run, 16 MiB otherwise. The text is built once, on the first call.
        const size_t size = BenchSmall() ? (256u << 10) : (16u << 20);
        std::string text;
        text.reserve(size);
        for (size_t i = 0; text.size() < size; ++i)
            text +=
                "file" + std::to_string(i % 1000) + ".dat size=" + std::to_string(i * 7919 % 100003) + "\n";
        // The last line usually runs past the size, so it is cut off here.
        text.resize(size);
        return text;
    }();
    return plain;
}

const std::vector<char>& Compressed()
{
    static const std::vector<char> compressed = [] {
        const std::string& plain = Plain();
        // One percent plus 600 bytes is the headroom libbz2 asks for so that even incompressible
        // input fits.
        std::vector<char> out(plain.size() + plain.size() / 100 + 600);
        // Holds the capacity on the way in and the compressed size on the way out, which the
        // resize below relies on.
        unsigned int length = static_cast<unsigned int>(out.size());
        BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(plain.data()),
                                 static_cast<unsigned int>(plain.size()), 9, 0, 30);
        out.resize(length);
        return out;
    }();
    return compressed;
}

void OurStream(benchmark::State& state)
{
    const std::vector<char>& compressed = Compressed();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        // Source and stream are made anew in each pass, so decompression starts from the first
        // byte every time.
        YMemoryStream source;
        source.Attach(compressed.data(), static_cast<int32_t>(compressed.size()));
        YBZIPStream stream(&source, false, 100);
        stream.SetOutputLimit(-1);
        int64_t total = 0;
        for (;;) {
            int32_t count = stream.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
            total += count;
            // A short read marks the end. When the data fills the buffer exactly, as 16 MiB does
            // after 16 reads, one more read returning 0 ends the loop.
            if (count < static_cast<int32_t>(buffer.size()))
                break;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}
BENCHMARK(OurStream)->Unit(benchmark::kMillisecond);

void Libbz2Direct(benchmark::State& state)
{
    const std::vector<char>& compressed = Compressed();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        bz_stream bz;
        // Zeroed allocator fields make libbz2 use malloc and free.
        std::memset(&bz, 0, sizeof bz);
        BZ2_bzDecompressInit(&bz, 0, 0);
        bz.next_in = const_cast<char*>(compressed.data());
        bz.avail_in = static_cast<unsigned int>(compressed.size());
        int64_t total = 0;
        int result = BZ_OK;
        while (result == BZ_OK) {
            // Each call writes over the same buffer from its start; the decompressed bytes are
            // counted, not kept.
            bz.next_out = buffer.data();
            bz.avail_out = static_cast<unsigned int>(buffer.size());
            // Returns BZ_OK while more is to come. BZ_STREAM_END or an error ends the loop, after
            // the bytes of that last call have been added.
            result = BZ2_bzDecompress(&bz);
            total += static_cast<int64_t>(buffer.size() - bz.avail_out);
        }
        BZ2_bzDecompressEnd(&bz);
        benchmark::DoNotOptimize(total);
    }
    // The rate refers to decompressed bytes, as in OurStream, so the two compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}
BENCHMARK(Libbz2Direct)->Unit(benchmark::kMillisecond);

} // namespace
