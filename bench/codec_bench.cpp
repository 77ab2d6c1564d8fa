// Decoding throughput of our UTF-8 and code-page codecs beside the C library's iconv, on the same
// buffers. Y_BENCH_SMALL=1 uses small inputs (CI smoke run).
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/YByteBlock.h"
#include "core/YEncoding.h"
#include "core/YString.h"

namespace {

size_t InputSize()
{
    const char* small = std::getenv("Y_BENCH_SMALL");
    return (small != nullptr && std::strcmp(small, "1") == 0) ? 4 * 1024 : 4 * 1024 * 1024;
}

// Mixed text: mostly ASCII with accented Latin, Cyrillic, CJK and a few supplementary characters.
const std::string& Utf8Input()
{
    // Built once, on the first call. The benchmarks pass it as an argument, before their timed
    // loop starts, so building it is never measured.
    static const std::string text = [] {
        const std::string line =
            "Setup copies the files into the folder. \xC3\xA9t\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8"
            "\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 done.\n";
        std::string all;
        // Whole lines are appended, so the size may overshoot, but the text never ends inside a
        // multi-byte character, which iconv would report as an error.
        while (all.size() < InputSize()) {
            all += line;
        }
        return all;
    }();
    return text;
}

// Every byte value except 0, in a scrambled but fixed order.
const std::string& CodePageInput()
{
    static const std::string text = [] {
        std::string all;
        uint32_t state = 12345;
        while (all.size() < InputSize()) {
            state = state * 214013 + 2531011;
            // The remainder is 0 to 254, so adding 1 gives 1 to 255. The first state is
            // 2644521496; its upper 16 bits are 40352, which leaves 62, so the first byte is 63.
            all.push_back(static_cast<char>(1 + (state >> 16) % 255));
        }
        return all;
    }();
    return text;
}

void OursDecode(benchmark::State& state, const char* encoding, const std::string& input)
{
    const YEncoding::Codec& codec = YEncoding::GetCodec(encoding);
    const YSharedByteBlock block = YSharedByteBlock::Borrow(input.data(), static_cast<int32_t>(input.size()));
    for (auto _ : state) {
        // A new string is made and destroyed on every pass, so that cost counts here, while iconv
        // writes into one buffer allocated beforehand.
        YString text = codec.Decode(block);
        benchmark::DoNotOptimize(text.GetUtf16Text());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void IconvDecode(benchmark::State& state, const char* encoding, const std::string& input)
{
    iconv_t cd = iconv_open("UTF-16LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv does not know the encoding");
        return;
    }
    // Two output bytes per input byte are enough: a four-byte UTF-8 sequence becomes a surrogate
    // pair of four bytes, and a KOI8-R byte becomes one two-byte unit.
    std::vector<char> output(2 * input.size() + 16);
    for (auto _ : state) {
        // Null arguments put the descriptor back into its initial state, so no pass depends on the
        // one before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv advances both pointers and lowers both counts, so all four are set afresh on each
        // pass.
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* out = output.data();
        size_t outLeft = output.size();
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            state.SkipWithError("iconv refused the input");
            // Leaves the loop, not the function, so the descriptor is still closed below.
            break;
        }
        benchmark::DoNotOptimize(output.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_Utf8Decode_Ours(benchmark::State& state)
{
    OursDecode(state, "utf-8", Utf8Input());
}
void BM_Utf8Decode_Iconv(benchmark::State& state)
{
    IconvDecode(state, "UTF-8", Utf8Input());
}
void BM_Koi8rDecode_Ours(benchmark::State& state)
{
    OursDecode(state, "KOI8-R", CodePageInput());
}
void BM_Koi8rDecode_Iconv(benchmark::State& state)
{
    IconvDecode(state, "KOI8-R", CodePageInput());
}

} // namespace

BENCHMARK(BM_Utf8Decode_Ours);
BENCHMARK(BM_Utf8Decode_Iconv);
BENCHMARK(BM_Koi8rDecode_Ours);
BENCHMARK(BM_Koi8rDecode_Iconv);
