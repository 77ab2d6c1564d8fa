// Fuzz target: the TGA reader over arbitrary bytes; a loaded image's alpha is taken as a mask too.
#include <cstddef>
#include <cstdint>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Headers that declare huge images only cost a large allocation each; the tests cover the cap.
    if (size >= 16 && static_cast<int64_t>(data[12] | data[13] << 8) * (data[14] | data[15] << 8) > 1 << 22)
        return 0;
    YMemoryStream stream;
    stream.Attach(data, static_cast<int32_t>(size));
    try {
        YBitmap bitmap;
        bitmap.LoadTGA(stream, (size & 1) != 0);
        YAlphaMask mask;
        bitmap.ExtractAlphaMask(mask);
    } catch (const YException&) {
        // Damaged files fail with a clear error.
    }
    stream.Clear();
    return 0;
}
