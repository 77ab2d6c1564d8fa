// Fuzz target: the bzip2 decompressing stream over arbitrary bytes, read in uneven pieces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/YException.h"
#include "io/YBZIPStream.h"
#include "io/YMemoryStream.h"

// Inputs up to 16 KiB reach every part of the format (headers, tables, a few blocks); with
// the decompressor's megabytes kept between inputs and a smaller output limit, the time goes
// to many inputs instead of a few large ones.
constexpr size_t MaxInput = 16 << 10;
constexpr int64_t OutputLimit = 1 << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static YBZIPMemory memory;
    if (size > MaxInput)
        return 0;
    YMemoryStream source;
    source.Write(data, static_cast<int32_t>(size));
    source.Seek(0, YStream::FromStart);
    try {
        YBZIPStream stream(&source, false, 100, &memory);
        stream.SetOutputLimit(OutputLimit);
        std::vector<uint8_t> buffer(70000);
        const int32_t pieces[] = {1, 4096, 333, 65536};
        for (int round = 0;; ++round) {
            const int32_t piece = pieces[round % 4];
            if (stream.Read(buffer.data(), piece) < piece)
                break;
        }
        stream.Read(buffer.data(), 10); // after the end: 0, never a fault
    } catch (const YException&) {
        // Damaged data fail with a clear error.
    }
    return 0;
}
