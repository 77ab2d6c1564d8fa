// Fuzz target: the alpha-mask file reader over arbitrary bytes; a loaded mask goes through its runs
// and a bitmap and back, which must give the same coverage.
#include <cstddef>
#include <cstdint>

#include "core/YException.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Files that declare huge masks only cost a large allocation each; the tests cover the cap.
    if (size >= 8) {
        const int64_t width = static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                   static_cast<uint32_t>(data[3]) << 24);
        const int64_t height = static_cast<int32_t>(data[4] | data[5] << 8 | data[6] << 16 |
                                                    static_cast<uint32_t>(data[7]) << 24);
        if (width * height > 1 << 22)
            return 0;
    }
    YAlphaMask mask;
    try {
        mask.LoadFromMemory(data, static_cast<int32_t>(size));
    } catch (const YException&) {
        return 0; // damaged files fail with a clear error
    }
    mask.BuildRuns();
    int64_t covered = 0;
    for (const YCoverageRun& run : *mask.GetRuns())
        covered += run.last - run.first + 1;
    YBitmap bitmap;
    mask.ToBitmap(bitmap, YColor{1, 2, 3, 255});
    YAlphaMask back;
    bitmap.ExtractAlphaMask(back);
    int64_t nonzero = 0;
    for (int32_t y = 0; mask.GetWidth() > 0 && y < mask.GetHeight(); ++y)
        for (int32_t x = 0; x < mask.GetWidth(); ++x) {
            if (back.GetCoverage(x, y) != mask.GetCoverage(x, y))
                __builtin_trap();
            nonzero += mask.GetCoverage(x, y) != 0 ? 1 : 0;
        }
    if (nonzero != covered)
        __builtin_trap();
    return 0;
}
