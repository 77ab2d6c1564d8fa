// Fuzz target: the PNG reader over arbitrary bytes; whatever loads must save and load again to
// the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "windowing/YBitmap.h"

namespace {

bool SameImage(const YBitmap& a, const YBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.IsPalette() != b.IsPalette())
        return false;
    const size_t pixels = static_cast<size_t>(a.GetWidth()) * static_cast<size_t>(a.GetHeight());
    if (a.IsPalette())
        return std::memcmp(a.GetColorTable(), b.GetColorTable(), YBitmap::ColorTableBytes) == 0 &&
               std::memcmp(a.GetIndexRows(), b.GetIndexRows(), pixels) == 0;
    return std::memcmp(a.GetPixels(), b.GetPixels(), pixels * 4) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    YMemoryStream stream;
    stream.Attach(data, static_cast<int32_t>(size));
    YBitmap bitmap;
    bool loaded = false;
    try {
        bitmap.LoadPNG(stream);
        loaded = bitmap.GetWidth() > 0;
    } catch (const YException&) {
        // Damaged files fail with a clear error.
    }
    stream.Clear();
    // Small images only: compressing large ones at level 9 would slow the search down.
    if (loaded && static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight() <= 1 << 16) {
        YMemoryStream saved;
        bitmap.SavePNG(saved);
        saved.Seek(0, YStream::FromStart);
        YBitmap again;
        again.LoadPNG(saved);
        if (!SameImage(bitmap, again))
            __builtin_trap();
    }
    return 0;
}
