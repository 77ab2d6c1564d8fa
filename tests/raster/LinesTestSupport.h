// Helpers of the line and polygon tests: small bitmaps, coverage read back from pixels, and golden
// images under fixtures/raster/lines (Y_UPDATE_GOLDENS=1 rewrites them instead of comparing).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/YList.h"
#include "core/YString.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"

namespace linestest {

inline YList<YPoint> Points(const std::vector<YPoint>& points)
{
    YList<YPoint> list;
    for (const YPoint& p : points) {
        list.Append(p);
    }
    return list;
}

// A bitmap of one colour word, clip over the whole of it.
inline void MakeBitmap(YBitmap& bitmap, int32_t width, int32_t height, uint32_t word = 0)
{
    bitmap.Create(width, height, false);
    bitmap.Fill(YColor::FromWord(word));
    bitmap.ResetClipRectangle();
}

using drawingtest::PixelAt;

// Pixels that differ from the background word, by (x, y), with their value.
using PixelMap = std::map<std::pair<int32_t, int32_t>, uint32_t>;

inline PixelMap ChangedPixels(const YBitmap& bitmap, uint32_t background = 0)
{
    PixelMap changed;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            if (PixelAt(bitmap, x, y) != background) {
                changed[{x, y}] = PixelAt(bitmap, x, y);
            }
        }
    }
    return changed;
}

inline bool SamePixels(const YBitmap& a, const YBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Compares the image with fixtures/raster/lines/<name>.png (Y_UPDATE_GOLDENS=1 rewrites it).
inline void ExpectGolden(const YBitmap& image, const std::string& name)
{
    drawingtest::ExpectGolden(image, "lines/" + name + ".png");
}

} // namespace linestest
