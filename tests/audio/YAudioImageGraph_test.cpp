// The audio image graph: what part of the sample and of the amplitudes the image shows for the view,
// rendering once per view or size change, the caller's bitmaps, the channel colours of the style, and
// the plots and views it does not render for. The images are two pixels across one way, so that the
// final smoothing (which spares the border) leaves them as drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/GraphTestSupport.h"
#include "audio/WaveformTestSupport.h"
#include "audio/YAudioImageGraph.h"
#include "audio/YAudioSampleBuffer.h"

namespace {

using drawingtest::PixelAt;
using graphtest::Background;
using waveformtest::Buffer;
using waveformtest::Range;
using waveformtest::SpanPixel;

// The rows of an image's time step: a column, or in vertical images a row.
std::vector<int32_t> Hits(const YBitmap* image, bool vertical, int32_t step, uint32_t pixel)
{
    return waveformtest::Hits(*image, !vertical, step, pixel);
}

// Answers every style colour question with its table, alpha 0 included.
class ColorStyle : public guitest::FlatStyle
{
public:
    YColor& GetColor(YColor& out, YStdColor id, YControl*, uint8_t) override
    {
        out = colors[static_cast<size_t>(id) % 8];
        return out;
    }
    YColor colors[8] = {YColor::FromRGBA(1, 1, 1, 0), YColor::FromRGBA(2, 2, 2, 0),
                        YColor::FromRGBA(3, 3, 3, 0), YColor::FromRGBA(4, 4, 4, 0),
                        YColor::FromRGBA(5, 5, 5, 0), YColor::FromRGBA(220, 40, 30, 0),
                        YColor::FromRGBA(6, 6, 6, 0), YColor::FromRGBA(30, 60, 230, 0)};
};

class AudioImageGraph : public graphtest::GraphTest
{
protected:
    AudioImageGraph()
    {
        window.style = &style;
        // Two columns of ten rows.
        editor.plot = YRect{10, 5, 11, 14};
        mono = Buffer({{-0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f}});
    }
    ~AudioImageGraph() override { window.style = nullptr; }

    ColorStyle style;
    YAudioSampleBuffer mono;
    YAudioImageGraph graph;
    const uint32_t black = SpanPixel({YColor::FromRGBA(0, 0, 0, 240)});
};

TEST_F(AudioImageGraph, ShowsTheViewedSamplesAndAmplitudes)
{
    struct Case
    {
        const char* name;
        bool vertical;
        YRect plot;
        double viewMinX, viewMaxX, viewMinY, viewMaxY;
        int32_t mode;
        std::vector<int32_t> first; // hits of the first time step
        std::vector<int32_t> second;
    };
    // Signed samples over ten pixels show -1..1: 0.5 lands on pixel 2, 0 on 5, -0.5 on 7. Each time
    // step's span joins the level the previous one ended at (0 before the first).
    const Case cases[] = {
        {"everything", false, YRect{10, 5, 11, 14}, 0, 1, 0, 1, 0, Range(5, 7), Range(2, 5)},
        {"the later half", false, YRect{10, 5, 11, 14}, 0.5, 1, 0, 1, 0, Range(2, 5), Range(2, 2)},
        {"the upper half of the amplitudes", false, YRect{10, 5, 11, 14}, 0, 1, 0.5, 1, 0, {}, Range(5, 9)},
        {"magnitudes over 0..1", false, YRect{10, 5, 11, 14}, 0, 1, 0, 1, 1, Range(5, 9), Range(5, 9)},
        {"vertical: time up the rows", true, YRect{10, 5, 19, 6}, 0, 1, 0, 1, 0, Range(5, 7), Range(2, 5)},
        {"vertical: the later half", true, YRect{10, 5, 19, 6}, 0, 1, 0.5, 1, 0, Range(2, 5), Range(2, 2)},
    };
    for (const Case& c : cases) {
        SetView(c.plot, c.viewMinX, c.viewMaxX, c.viewMinY, c.viewMaxY);
        graph.SetFlags(YAudioImageGraph::Vertical, c.vertical);
        graph.amplitudeMode = c.mode;
        graph.SetAudio(&mono);
        ViewChanged(graph);
        const YBitmap* image = graph.GetBitmap();
        ASSERT_EQ(image->GetWidth(), c.plot.GetWidth()) << c.name;
        ASSERT_EQ(image->GetHeight(), c.plot.GetHeight()) << c.name;
        // Vertical images run time from the last row up.
        EXPECT_EQ(Hits(image, c.vertical, c.vertical ? 1 : 0, black), c.first) << c.name;
        EXPECT_EQ(Hits(image, c.vertical, c.vertical ? 0 : 1, black), c.second) << c.name;
    }
}

TEST_F(AudioImageGraph, RendersOncePerViewOrSizeChangeAndBlitsOtherwise)
{
    graph.SetAudio(&mono);
    Paint(graph);
    const YBitmap* image = graph.GetBitmap();
    ASSERT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(Hits(image, false, 0, black), Range(5, 7));
    // The plot shows the image at opacity 200; nothing outside it changes.
    EXPECT_NE(PixelAt(bitmap, 10, 11), Background);
    EXPECT_EQ(PixelAt(bitmap, 9, 11), Background);
    EXPECT_EQ(PixelAt(bitmap, 12, 11), Background);
    EXPECT_EQ(PixelAt(bitmap, 10, 15), Background);

    // New samples show only after the view changes.
    mono = Buffer({{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}});
    Paint(graph);
    EXPECT_EQ(Hits(graph.GetBitmap(), false, 0, black), Range(5, 7)) << "painted again: the old image";
    ViewChanged(graph);
    EXPECT_EQ(Hits(graph.GetBitmap(), false, 0, black), Range(2, 5)) << "after the view changed";

    mono = Buffer({{-0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f}});
    editor.plot = YRect{10, 5, 11, 24};
    Paint(graph);
    ASSERT_EQ(graph.GetBitmap()->GetHeight(), 20) << "rendered at the new size";
    EXPECT_EQ(Hits(graph.GetBitmap(), false, 0, black), Range(10, 15));
}

TEST_F(AudioImageGraph, UsesTheCallersBitmapInPlaceOrItsOwn)
{
    struct Case
    {
        const char* name;
        bool holder;
        bool copy;
        bool inPlace;
        bool shared;
    };
    const Case cases[] = {
        {"no holder: the own bitmap", false, false, false, false},
        {"the caller's bitmap in place", true, false, true, true},
        {"a copy of the caller's bitmap", true, true, false, true},
    };
    for (const Case& c : cases) {
        YBitmap callers;
        drawingtest::MakeBitmap(callers, 4, 4, Background);
        const YAudioImageBitmap holder{&callers, c.copy};
        // Whatever the graph held before is dropped.
        Paint(graph);
        graph.SetAudio(&mono, c.holder ? &holder : nullptr);
        EXPECT_EQ(graph.GetBitmap() == &callers, c.inPlace) << c.name;
        EXPECT_EQ(graph.IsShared(), c.shared) << c.name;
        EXPECT_EQ(graph.GetBitmap()->GetWidth(), 0) << c.name << ": freed for a new rendering";
        Paint(graph);
        EXPECT_EQ(Hits(graph.GetBitmap(), false, 0, black), Range(5, 7)) << c.name;
        EXPECT_EQ(callers.GetWidth(), c.inPlace ? 2 : 4) << c.name << ": the caller's bitmap rendered into";
        graph.SetAudio(nullptr);
    }
}

TEST_F(AudioImageGraph, ChannelsTakeTheEditorsStyleColoursMadeOpaque)
{
    YAudioSampleBuffer stereo = Buffer({{0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f, -0.5f}});
    graph.SetAudio(&stereo);
    Paint(graph);
    YColor even = style.colors[7];
    YColor odd = style.colors[5];
    even.a = 255;
    odd.a = 255;
    // Channel 0 from 0.5 (row 2) to the level 0 (row 5), channel 1 from there to -0.5 (row 7).
    EXPECT_EQ(Hits(graph.GetBitmap(), false, 0, SpanPixel({even})), Range(2, 4));
    EXPECT_EQ(Hits(graph.GetBitmap(), false, 0, SpanPixel({even, odd})), Range(5, 5));
    EXPECT_EQ(Hits(graph.GetBitmap(), false, 0, SpanPixel({odd})), Range(6, 7));
}

TEST_F(AudioImageGraph, NothingIsRenderedOrPaintedWithoutAPlotAViewOrSamples)
{
    struct Case
    {
        const char* name;
        YRect plot;
        double viewMinX, viewMaxX, viewMinY, viewMaxY;
        bool samples;
    };
    const Case cases[] = {
        {"plot of zero width", YRect{10, 5, 9, 14}, 0, 1, 0, 1, true},
        {"plot of zero height", YRect{10, 5, 11, 4}, 0, 1, 0, 1, true},
        {"zero time view span", YRect{10, 5, 11, 14}, 0.5, 0.5, 0, 1, true},
        {"zero amplitude view span", YRect{10, 5, 11, 14}, 0, 1, 0.5, 0.5, true},
        {"no samples", YRect{10, 5, 11, 14}, 0, 1, 0, 1, false},
    };
    YAudioSampleBuffer empty;
    for (const Case& c : cases) {
        SetView(c.plot, c.viewMinX, c.viewMaxX, c.viewMinY, c.viewMaxY);
        graph.SetAudio(c.samples ? &mono : &empty);
        ViewChanged(graph);
        Paint(graph);
        EXPECT_EQ(graph.GetBitmap()->GetWidth(), 0) << c.name;
        EXPECT_TRUE(BitmapUntouched()) << c.name;
        EXPECT_EQ(Input(graph, YSystemEvent::LeftDown, 10, 8), 0) << c.name;
        EXPECT_EQ(Cursor(graph, 10, 8), -1) << c.name;
    }
}

} // namespace
