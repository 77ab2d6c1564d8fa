// Waveform images: min-max spans per column, the amplitude modes' spans from the peak down, the level
// line of one sample, channel colours, the vertical layout and the refusals. The bitmaps are two
// pixels across one way, so that the final smoothing (which spares the border) leaves them as drawn.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/WaveformTestSupport.h"
#include "audio/YAudioSampleBuffer.h"
#include "core/YException.h"
#include "raster/YLineRaster.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"

namespace {

using drawingtest::PixelAt;

using waveformtest::Buffer;
using waveformtest::Clear;
using waveformtest::Hits;
using waveformtest::Range;
using waveformtest::SpanPixel;

constexpr uint32_t LineBlack = 0xF0000000; // lines write the colour with alpha 240
const YColor Red = YColor::FromRGBA(255, 0, 0);
const YColor Green = YColor::FromRGBA(0, 255, 0);
const uint32_t Black240 = SpanPixel({YColor::FromRGBA(0, 0, 0, 240)});

TEST(YAudioWaveform, ColumnsSpanTheirRunsJoinedToTheNeighbourInTranslucentBlack)
{
    // Two columns of two samples each; amplitudes -1..1 over 10 rows (5 rows per unit).
    const YAudioSampleBuffer buffer = Buffer({{0.5f, 0.5f, -0.5f, -0.5f}});
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 2, 10, Clear);
    buffer.RenderWaveform(bitmap, false, 0, 3, -1.0, 1.0, Red, Green, 0);
    // Column 0 reaches from 0.5 down to the previous level 0; column 1 from 0 down to -0.5.
    EXPECT_EQ(Hits(bitmap, true, 0, Black240), Range(2, 5));
    EXPECT_EQ(Hits(bitmap, true, 1, Black240), Range(5, 7));
    EXPECT_EQ(Hits(bitmap, true, 0, Clear).size() + 4u, 10u);

    // Vertical: time runs up from the last row, amplitudes across the columns.
    YBitmap upright;
    drawingtest::MakeBitmap(upright, 10, 2, Clear);
    buffer.RenderWaveform(upright, true, 0, 3, -1.0, 1.0, Red, Green, 0);
    EXPECT_EQ(Hits(upright, false, 1, Black240), Range(2, 5));
    EXPECT_EQ(Hits(upright, false, 0, Black240), Range(5, 7));
}

TEST(YAudioWaveform, TwoChannelsTakeTheEvenAndOddColours)
{
    const YAudioSampleBuffer buffer =
        Buffer({{0.75f, 0.75f, 0.75f, 0.75f}, {-0.75f, -0.75f, -0.75f, -0.75f}});
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 2, 10, Clear);
    buffer.RenderWaveform(bitmap, false, 0, 3, -1.0, 1.0, Red, Green, 0);
    const uint32_t even = SpanPixel({Green});
    const uint32_t odd = SpanPixel({Red});
    // Channel 0 from 0.75 (row 1) to the level 0 (row 5), channel 1 from there to -0.75 (row 8);
    // where both pass, the spans darken each other to black.
    EXPECT_EQ(Hits(bitmap, true, 0, even), Range(1, 4));
    EXPECT_EQ(Hits(bitmap, true, 0, SpanPixel({Green, Red})), Range(5, 5));
    EXPECT_EQ(Hits(bitmap, true, 0, odd), Range(6, 8));
    // Then each stays level.
    EXPECT_EQ(Hits(bitmap, true, 1, even), Range(1, 1));
    EXPECT_EQ(Hits(bitmap, true, 1, odd), Range(8, 8));
}

TEST(YAudioWaveform, AmplitudeModesDrawZeroCrossingsFromThePeakToTheBottomRow)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        float peak;
        int32_t firstRow;
    };
    // Amplitudes 0..1 over 10 rows: the peak's transformed value v lands on row trunc((1 - v) * 10).
    const Case cases[] = {
        {"absolute", 1, 0.5f, 5},
        {"square", 2, 0.5f, 7},
        {"90 dB", 3, 0.01f, 4},  // -40 dB: 1 - 40 / 90
        {"120 dB", 4, 0.01f, 3}, // 1 - 40 / 120
    };
    for (const Case& c : cases) {
        const YAudioSampleBuffer buffer = Buffer({{-c.peak, c.peak, c.peak, -c.peak}});
        YBitmap bitmap;
        drawingtest::MakeBitmap(bitmap, 2, 10, Clear);
        buffer.RenderWaveform(bitmap, false, 0, 3, 0.0, 1.0, Red, Green, c.mode);
        EXPECT_EQ(Hits(bitmap, true, 0, Black240), Range(c.firstRow, 9)) << c.name;
        EXPECT_EQ(Hits(bitmap, true, 1, Black240), Range(c.firstRow, 9)) << c.name;
    }
    // Mode 0 spans from the maximum to the minimum instead.
    const YAudioSampleBuffer buffer = Buffer({{-0.5f, 0.5f, 0.5f, -0.5f}});
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 2, 10, Clear);
    buffer.RenderWaveform(bitmap, false, 0, 3, -1.0, 1.0, Red, Green, 0);
    EXPECT_EQ(Hits(bitmap, true, 0, Black240), Range(2, 7));
}

TEST(YAudioWaveform, OneVisibleSampleDrawsALevelLineAcrossEveryColumn)
{
    const YAudioSampleBuffer buffer = Buffer({{0.9f, -0.9f, 0.0f, 0.9f}});
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 6, 2, Clear);
    // Sample 2 (0.0) alone, amplitudes -1..1 over 2 rows: row 1.
    buffer.RenderWaveform(bitmap, false, 2, 2, -1.0, 1.0, Red, Green, 0);
    EXPECT_EQ(Hits(bitmap, false, 1, LineBlack), Range(0, 5));
    EXPECT_EQ(Hits(bitmap, false, 0, Clear), Range(0, 5));
}

TEST(YAudioWaveform, RefusesAnEmptyBitmapAndLeavesTheBitmapAloneWithoutSamplesOrRange)
{
    const YAudioSampleBuffer buffer = Buffer({{0.5f, -0.5f}});
    YBitmap empty;
    try {
        buffer.RenderWaveform(empty, false, 0, 1, -1.0, 1.0, Red, Green, 0);
        ADD_FAILURE() << "an empty bitmap was drawn into";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage().ToStdUtf8(), AudioTexts::BitmapNotInitialized);
        EXPECT_EQ(e.GetCode(), 0);
    }

    struct Case
    {
        const char* name;
        const YAudioSampleBuffer* buffer;
        int32_t first;
        int32_t last;
        double low;
        double high;
    };
    const YAudioSampleBuffer none;
    const Case cases[] = {
        {"no samples", &none, 0, 0, -1.0, 1.0},
        {"zero amplitude range", &buffer, 0, 1, 0.5, 0.5},
        {"last before first", &buffer, 1, 0, -1.0, 1.0},
        {"last beyond the buffer", &buffer, 0, 2, -1.0, 1.0},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        drawingtest::MakeBitmap(bitmap, 4, 4, Clear);
        c.buffer->RenderWaveform(bitmap, false, c.first, c.last, c.low, c.high, Red, Green, 0);
        for (int32_t y = 0; y < 4; ++y) {
            EXPECT_EQ(Hits(bitmap, false, y, Clear).size(), 4u) << c.name << " row " << y;
        }
    }
}

} // namespace
