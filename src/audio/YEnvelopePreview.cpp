// The envelope preset's picture: the curve of the preset in the limits of the graph's envelope,
// drawn into a bitmap that the content keeps.
#include "audio/YEnvelopePreview.h"

#include <cmath>
#include <memory>
#include <vector>

#include "audio/YEnvelope.h"
#include "audio/YEnvelopeComputer.h"
#include "audio/YEnvelopeGraph.h"
#include "controls/YContentImage.h"
#include "controls/YControl.h"
#include "core/YLock.h"
#include "raster/YDrawerToYBitmap.h"
#include "raster/YRectangleRaster.h"
#include "styles/YDrawerUsingStyle.h"
#include "windowing/YBitmap.h"
#include "xml/YXmlArchive.h"

namespace {

// The picture's size in style units.
constexpr int32_t PreviewSize = 48;
// The frame's alpha: (A + 1) * 32 / 256 of the frame colour's own.
constexpr int32_t FrameAlphaFactor = 32;

// Without a style, lengths are used as pixels unscaled.
int32_t Scaled(YStyle* style, int32_t length, bool vertical)
{
    if (style == nullptr) {
        return length;
    }
    return vertical ? style->ScaleY(length) : style->ScaleX(length);
}

} // namespace

void YDrawEnvelopeCurve(const YEnvelope& envelope, YDrawer& drawer, YColorOp op)
{
    // Leaves one pixel free on each side.
    const int32_t w = drawer.GetWidth() - 2;
    const int32_t h = drawer.GetHeight() - 2;
    const double xRange = envelope.MaxX - envelope.MinX;
    const double yRange = envelope.MaxY - envelope.MinY;
    // An empty or broken range maps nothing onto rows.
    if (w <= 0 || h <= 0 || !(yRange > 0.0) || !std::isfinite(yRange) || !std::isfinite(xRange)) {
        // Testing for "not greater than 0" also catches a NaN range, which a plain "<= 0" would
        // let through.
        return;
    }
    const YColor color = drawer.GetStdColor(YStdColor::Shape);
    const double s = h / yRange;
    YEnvelopeComputer computer(envelope);
    std::vector<double> values(static_cast<size_t>(w));
    // Samples start at MinX and step by xRange / w, so the last one lies one step short of MaxX.
    computer.RenderDoubles(values.data(), envelope.MinX, xRange / w, w);
    // Rows grow downwards. On a surface 48 high, h is 46, and with limits 0 to 1 the value 1 lands
    // on row 0 and the value 0 on row 46.
    const auto row = [&](double value) { return h - (value - envelope.MinY) * s; };
    drawer.MoveToDouble(YDoublePoint{1.0, row(values[0])});
    for (int32_t k = 0; k < w; ++k) {
        drawer.LineToDouble(YDoublePoint{static_cast<double>(k + 1), row(values[static_cast<size_t>(k)])},
                            color, op);
    }
}

bool YEnvelopePresetBase::CreatePresetPreview(YXmlItem& preset, YContent& content, YControl* showing)
{
    // Stays in scope to the end of the function, so it covers reading the limits of the graph's
    // own envelope.
    YOptionalLockGuard editing(GetLock(), -1);
    YEnvelope shown;
    if (const YEnvelope* own = GetEnvelope()) {
        shown.MinX = own->MinX;
        shown.MaxX = own->MaxX;
        shown.MinY = own->MinY;
        shown.MaxY = own->MaxY;
    }
    // Works on a local envelope, which leaves the graph's own one untouched by the preset's
    // points.
    shown.Serialize(YXmlArchive{0, &preset});

    YStyle* style = showing != nullptr ? showing->GetStyle() : nullptr;
    const int32_t w = Scaled(style, PreviewSize, false);
    const int32_t h = Scaled(style, PreviewSize, true);
    auto bitmap = std::make_unique<YBitmap>(w, h, false);
    YColor frame;
    if (showing != nullptr) {
        showing->GetColor(frame, YStdColor::Blue);
    }
    // The frame's colour with alpha 0.
    bitmap->Fill(YColor{frame.b, frame.g, frame.r, 0});
    // A frame alpha of 255 gives 32, an alpha of 0 gives 0.
    const auto frameAlpha = static_cast<uint8_t>((frame.a + 1) * FrameAlphaFactor / 256);
    YRaster::Rectangle(YColorOp::Copy, *bitmap, YRect{0, 0, w - 1, h - 1},
                       YColor{frame.b, frame.g, frame.r, frameAlpha});
    {
        // The inner scope ends the drawer, which was given a bare pointer to the bitmap, before
        // ownership of the bitmap moves on.
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(showing, style);
        drawer.SetTarget(bitmap.get());
        YDrawEnvelopeCurve(shown, drawer, YColorOp::Overlay);
    }
    YSetOwnedImage(content, std::move(bitmap));
    return true;
}
