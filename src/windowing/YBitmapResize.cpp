// Resizing a picture: an exact copy at the source's own size, otherwise a bilinear stretch of the
// whole source (corner to corner) into a new DIB-section bitmap of the requested size.
#include <cstdint>

#include "core/YEnumNames.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"

namespace {

// The sampler reads 32-bit words, so a palette picture is first looked up through its table.
void ExpandPalette(const YBitmap& source, YBitmap& expanded)
{
    expanded.Create(source.GetWidth(), source.GetHeight(), false);
    const uint32_t* table = source.GetColorTable();
    const uint8_t* indices = source.GetIndexRows();
    uint32_t* pixels = expanded.GetPixels();
    const int64_t count = static_cast<int64_t>(source.GetWidth()) * source.GetHeight();
    for (int64_t i = 0; i < count; ++i) {
        pixels[i] = table[indices[i]];
    }
}

} // namespace

void YBitmap::Resize(const YBitmap& source, int32_t width, int32_t height)
{
    if (&source == this) {
        const YBitmap copy(source);
        Resize(copy, width, height);
        return;
    }
    // The source's size decides, not this bitmap's: a bitmap that already had the requested size
    // must still receive the picture.
    if (width == source.GetWidth() && height == source.GetHeight()) {
        FreeStorage();
        CopyFrom(source);
        return;
    }
    FreeStorage();
    if (width <= 0 || height <= 0) {
        return;
    }
    YBitmap expanded;
    const YBitmap* from = &source;
    if (source.IsPalette()) {
        ExpandPalette(source, expanded);
        from = &expanded;
    }
    Create(width, height, true);
    StretchBltBilinear<YColorOp::Copy>(
        0, 0, width - 1, height - 1, *from, 0.0f, 0.0f, static_cast<float>(from->GetWidth() - 1),
        static_cast<float>(from->GetHeight() - 1), YColorBlender<YColorOp::Copy>(255));
}

void YBitmap::Rescale(int32_t width, int32_t height)
{
    if (width == GetWidth() && height == GetHeight()) {
        return;
    }
    YBitmap scaled;
    if (width == 0 && height == 0) {
        // Asking for no size keeps the picture, as a plain copy without a DIB section.
        scaled.CopyFrom(*this);
    } else {
        scaled.Resize(*this, width, height);
    }
    FreeStorage();
    TakeOver(scaled);
}
