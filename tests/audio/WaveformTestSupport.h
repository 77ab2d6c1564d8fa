// Helpers of the waveform tests: sample buffers from tables, the pixel that waveform spans leave on
// a clear image, and the pixels of a column or row that hold a given value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "audio/YAudioSampleBuffer.h"
#include "raster/YLineRaster.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"

namespace waveformtest {

constexpr uint32_t Clear = 0x00FFFFFF; // white with alpha 0, as the graph prepares it

inline YAudioSampleBuffer Buffer(const std::vector<std::vector<float>>& channels)
{
    YAudioSampleBuffer buffer;
    buffer.Allocate(static_cast<int32_t>(channels.size()), static_cast<int32_t>(channels[0].size()));
    for (size_t c = 0; c < channels.size(); ++c) {
        for (size_t i = 0; i < channels[c].size(); ++i) {
            buffer.Data[c][i] = channels[c][i];
        }
    }
    return buffer;
}

// A clear pixel after the spans of the colours crossed it, in order, as the span primitive darkens
// and marks them.
inline uint32_t SpanPixel(std::initializer_list<YColor> colors)
{
    YBitmap pixel;
    drawingtest::MakeBitmap(pixel, 1, 1, Clear);
    for (const YColor& color : colors) {
        YLineRaster::VerticalLineModulateAlpha(pixel, 0, 0, 0, color, 240);
    }
    return drawingtest::PixelAt(pixel, 0, 0);
}

// The rows of a column (or the columns of a row) that hold the given pixel.
inline std::vector<int32_t> Hits(const YBitmap& bitmap, bool alongColumn, int32_t at, uint32_t pixel)
{
    std::vector<int32_t> hits;
    const int32_t extent = alongColumn ? bitmap.GetHeight() : bitmap.GetWidth();
    for (int32_t i = 0; i < extent; ++i) {
        if ((alongColumn ? drawingtest::PixelAt(bitmap, at, i) : drawingtest::PixelAt(bitmap, i, at)) ==
            pixel) {
            hits.push_back(i);
        }
    }
    return hits;
}

inline std::vector<int32_t> Range(int32_t from, int32_t to)
{
    std::vector<int32_t> values;
    for (int32_t v = from; v <= to; ++v) {
        values.push_back(v);
    }
    return values;
}

} // namespace waveformtest
