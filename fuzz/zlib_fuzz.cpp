// Fuzz target: the zlib decompressing stream over arbitrary bytes, read in uneven pieces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "io/YZLibStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    YMemoryStream source;
    source.Write(data, static_cast<int32_t>(size));
    source.Seek(0, YStream::FromStart);
    try {
        YZLibStream stream(&source, false, 100);
        stream.SetOutputLimit(4 << 20);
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
