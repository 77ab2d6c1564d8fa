// YString against std::u16string doing the same work: appending, a case-free
// comparison loop and hashing. Y_BENCH_SMALL=1 shrinks the inputs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "core/YString.h"

namespace {

// Each YString benchmark is followed by a std::u16string twin that does the same loop over the
// same input, so the two are to be read as pairs. Inputs and conversions are prepared before the
// timed loop, and items count single appends, comparisons or hashes. Each pass folds its results
// into one value given to DoNotOptimize, which keeps the compiler from dropping the work.
int64_t AppendCount()
{
    return BenchSmall() ? 100 : 100000;
}

// Names as a sorted list holds them: mixed case, a few accents, shared prefixes.
std::vector<std::u16string> Names()
{
    // The stem repeats every 8 names and the letter every 26, so names recur after 104. Neighbours
    // such as "Program Files/a" and "program files/b" differ only in case up to the last
    // character, which makes a case-free comparison walk the full length.
    const int count = BenchSmall() ? 64 : 4096;
    const char16_t* stems[] = {u"Program Files", u"program files", u"Caf\u00E9 Settings", u"CAFE SETTINGS",
                               u"readme.txt",    u"ReadMe.TXT",    u"uninstall",          u"Uninstaller"};
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(std::u16string(stems[i % 8]) + u"/" +
                        std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
    return names;
}

char16_t LowerAscii(char16_t ch)
{
    // Only A to Z move, by 32, as 'A' 65 to 'a' 97; an accented letter comes back unchanged.
    return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
}

// The peer: ASCII case ignored, nothing folded.
int CompareNoCaseU16(const std::u16string& a, const std::u16string& b)
{
    // The first differing character decides; if the shorter string is a prefix of the other, the
    // lengths do. The accented e, 233, against plain e, 101, gives 132, so the accented name sorts
    // later. Callers use only the sign.
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t x = LowerAscii(a[i]), y = LowerAscii(b[i]);
        if (x != y)
            return static_cast<int>(x) - static_cast<int>(y);
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

void YStringAppend(benchmark::State& state)
{
    const int64_t count = AppendCount();
    for (auto _ : state) {
        // A new string each pass puts growth from empty, and the release at the end, inside the
        // timing. The full run makes 100000 appends of three characters, so 300000 in all.
        YString text;
        for (int64_t i = 0; i < count; ++i)
            text.Append("abc");
        benchmark::DoNotOptimize(text.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(YStringAppend);

void U16StringAppend(benchmark::State& state)
{
    const int64_t count = AppendCount();
    for (auto _ : state) {
        std::u16string text;
        for (int64_t i = 0; i < count; ++i)
            text.append(u"abc");
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(U16StringAppend);

void YStringCompareNoCase(benchmark::State& state)
{
    std::vector<YString> names;
    for (const std::u16string& name : Names())
        names.push_back(YString::FromUtf16(name));
    for (auto _ : state) {
        int64_t sum = 0;
        // Starting at 1 pairs each name with the one before it, so 4096 names give 4095
        // comparisons, the number reported as items.
        for (size_t i = 1; i < names.size(); ++i)
            sum += YString::CompareNoCase(names[i - 1], names[i]) < 0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size() - 1));
}
BENCHMARK(YStringCompareNoCase);

void U16StringCompareNoCase(benchmark::State& state)
{
    std::vector<std::u16string> names = Names();
    for (auto _ : state) {
        int64_t sum = 0;
        for (size_t i = 1; i < names.size(); ++i)
            sum += CompareNoCaseU16(names[i - 1], names[i]) < 0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size() - 1));
}
BENCHMARK(U16StringCompareNoCase);

void YStringHash(benchmark::State& state)
{
    std::vector<YString> names;
    for (const std::u16string& name : Names())
        names.push_back(YString::FromUtf16(name));
    for (auto _ : state) {
        // The unsigned sum may wrap, which does no harm because its value is only consumed, not
        // checked.
        uint32_t sum = 0;
        for (const YString& name : names)
            sum += static_cast<uint32_t>(name.Hash());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(YStringHash);

void U16StringHash(benchmark::State& state)
{
    std::vector<std::u16string> names = Names();
    std::hash<std::u16string> hasher;
    for (auto _ : state) {
        size_t sum = 0;
        for (const std::u16string& name : names)
            sum += hasher(name);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(U16StringHash);

} // namespace
