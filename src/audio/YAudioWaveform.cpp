// Waveform images of a sample buffer.
#include <algorithm>
#include <cmath>

#include "audio/AudioTexts.h"
#include "audio/YAudioReading.h"
#include "audio/YAudioSampleBuffer.h"
#include "audio/YVectorKernels.h"
#include "raster/YLineRaster.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"

namespace {

constexpr uint8_t WaveformAlpha = 240;

// The drawing of one time step at one amplitude pixel, in either layout.
class WaveformCanvas
{
public:
    WaveformCanvas(YBitmap& bitmap, bool vertical, double low, double high, int32_t mode)
        : m_bitmap(bitmap), m_vertical(vertical), m_high(high), m_mode(mode),
          m_columns(vertical ? bitmap.GetHeight() : bitmap.GetWidth()),
          m_extent(vertical ? bitmap.GetWidth() : bitmap.GetHeight()), m_scale(m_extent / (high - low))
    {
    }

    int32_t GetColumns() const noexcept { return m_columns; }
    int32_t GetExtent() const noexcept { return m_extent; }

    // The amplitude pixel of a sample after the mode's transform; samples far outside the range
    // stay just beyond the bitmap.
    int32_t Pixel(double sample) const noexcept
    {
        const double offset = (m_high - YAudioSampleBuffer::TransformAmplitude(sample, m_mode)) * m_scale;
        if (std::isnan(offset)) {
            return m_extent / 2;
        }
        return static_cast<int32_t>(std::clamp(offset, -1.0, static_cast<double>(m_extent)));
    }

    void Span(int32_t step, int32_t fromPixel, int32_t toPixel, YColor color) noexcept
    {
        if (m_vertical) {
            YLineRaster::HorizontalLineModulateAlpha(m_bitmap, fromPixel, Row(step), toPixel, color,
                                                     WaveformAlpha);
        } else {
            YLineRaster::VerticalLineModulateAlpha(m_bitmap, step, fromPixel, toPixel, color, WaveformAlpha);
        }
    }

    void MoveTo(int32_t step, int32_t pixel) noexcept { m_bitmap.SetPenPosition(Point(step, pixel)); }
    void LineTo(int32_t step, int32_t pixel, YColor color) noexcept
    {
        YLineRaster::LineToAlpha(m_bitmap, Point(step, pixel), color, WaveformAlpha);
    }

private:
    // Vertical layouts run time up from the last row.
    int32_t Row(int32_t step) const noexcept { return m_columns - 1 - step; }
    YPoint Point(int32_t step, int32_t pixel) const noexcept
    {
        return m_vertical ? YPoint{pixel, Row(step)} : YPoint{step, pixel};
    }

    YBitmap& m_bitmap;
    bool m_vertical;
    double m_high;
    int32_t m_mode;
    int32_t m_columns;
    int32_t m_extent;
    double m_scale;
};

// More samples than columns: each column a span from the run's minimum to its maximum, joined to the
// previous column so that steep edges stay connected.
void DrawSpans(WaveformCanvas& canvas, const float* samples, int64_t count, int32_t mode, YColor color)
{
    const int32_t columns = canvas.GetColumns();
    float previousMin = 0.0f;
    float previousMax = 0.0f;
    int64_t start = 0;
    for (int32_t step = 0; step < columns; ++step) {
        const int64_t end = (static_cast<int64_t>(step) + 1) * count / columns;
        float low = 0.0f;
        float high = 0.0f;
        if (end > start) {
            YVectorMinMax(samples + start, static_cast<int32_t>(end - start), &low, &high);
        }
        start = end;
        low = std::max(low, -1.0f);
        high = std::min(high, 1.0f);
        if (low >= previousMax) {
            low = previousMax;
        }
        if (high <= previousMin) {
            high = previousMin;
        }
        if (mode != 0 && low < 0.0f && high > 0.0f) {
            canvas.Span(step, canvas.Pixel(std::max(-low, high)), canvas.GetExtent() - 1, color);
        } else {
            canvas.Span(step, canvas.Pixel(high), canvas.Pixel(low), color);
        }
        previousMin = low;
        previousMax = high;
    }
}

// No more samples than columns: a line through them, or a level line for a single sample.
void DrawLines(WaveformCanvas& canvas, const float* samples, int64_t count, YColor color)
{
    const int32_t columns = canvas.GetColumns();
    if (count == 1) {
        const int32_t pixel = canvas.Pixel(samples[0]);
        canvas.MoveTo(0, pixel);
        canvas.LineTo(columns - 1, pixel, color);
        return;
    }
    canvas.MoveTo(0, canvas.GetExtent() / 2);
    for (int64_t i = 0; i < count; ++i) {
        canvas.LineTo(static_cast<int32_t>(i * columns / (count - 1)), canvas.Pixel(samples[i]), color);
    }
}

} // namespace

void YAudioSampleBuffer::RenderWaveform(YBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                                        double low, double high, YColor oddColor, YColor evenColor,
                                        int32_t mode) const
{
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) {
        YAudioReading::ThrowPlain(AudioTexts::BitmapNotInitialized);
    }
    if (Length <= 0) {
        return;
    }
    // A range of no height, or samples outside the buffer, leave nothing to draw.
    if (!std::isfinite(low) || !std::isfinite(high) || !(high != low) || first < 0 || last >= Length ||
        last < first) {
        return;
    }
    WaveformCanvas canvas(bitmap, vertical, low, high, mode);
    const int64_t count = static_cast<int64_t>(last) - first + 1;
    const int32_t channels = std::clamp(ChannelCount, 1, MaxChannels);
    for (int32_t channel = 0; channel < channels; ++channel) {
        if (Data[channel] == nullptr) {
            continue;
        }
        const YColor color = channels == 1      ? YColor::FromRGBA(0, 0, 0, 240)
                             : channel % 2 != 0 ? oddColor
                                                : evenColor;
        const float* samples = Data[channel] + first;
        if (count > canvas.GetColumns()) {
            DrawSpans(canvas, samples, count, mode, color);
        } else {
            DrawLines(canvas, samples, count, color);
        }
    }
    bitmap.Smooth(0.2f);
}
