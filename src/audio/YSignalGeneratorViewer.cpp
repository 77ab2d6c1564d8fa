// The signal generator viewer: paints the period under the generator's lock and turns drags, wheel
// notches and double-clicks into phase changes.
#include "audio/YSignalGeneratorViewer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/YGraph.h"
#include "core/YLock.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YStyle.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YSystemEvent.h"

namespace {

constexpr auto StyleColor = static_cast<YStdColor>(1);
constexpr int32_t MinimalHeight = 92;
// The curve keeps this margin from every edge.
constexpr int32_t Margin = 5;
constexpr int32_t BothDirections = 3;
constexpr double WheelStep = 0.01;

double Limited(double value)
{
    return std::clamp(value, -1.0, 1.0);
}

} // namespace

void YDrawWavePreview(YBitmap& picture, int32_t width, int32_t height, const float* table, int32_t length,
                      double scale, int32_t baseline, YColor color)
{
    picture.Create(width, height, true);
    picture.Fill(YColor::FromRGBA(color.r, color.g, color.b, 0));
    YDrawerToYBitmap drawer(&picture);
    const YColor inverse = YColor::FromRGBA(255 - color.r, 255 - color.g, 255 - color.b, color.a);
    const YColor curve = YColor::FromRGBA(color.r, color.g, color.b, 255);
    std::vector<YDoublePoint> points(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        const double v = scale * table[static_cast<int64_t>(x) * length / width];
        const int32_t top = baseline - static_cast<int32_t>(v);
        drawer.FillRectangle(YRect{x, std::min(baseline, top), x, std::max(baseline, top)}, inverse,
                             YColorOp::Overlay);
        points[static_cast<size_t>(x)] = YDoublePoint{static_cast<double>(x), baseline - v};
    }
    drawer.DrawPolyline(points, curve, YColorOp::Overlay);
}

YSignalGeneratorHolder::YSignalGeneratorHolder()
    : linked(&own)
{
}

YSignalGeneratorHolder::YSignalGeneratorHolder(YSignalGenerator* target)
    : linked(target != nullptr ? target : &own)
{
}

YSignalGeneratorHolder::YSignalGeneratorHolder(const YSignalGeneratorHolder& source)
    : linked(&own), copyOnLink(source.copyOnLink)
{
    if (!source.IsSelfLinked()) {
        linked = source.linked;
    } else if (source.copyOnLink) {
        own = source.own;
    }
}

YSignalGeneratorViewer::YSignalGeneratorViewer(YControl* parent, const YString& id, YSignalGeneratorHolder* source)
    : YControl(parent, id), holder(source != nullptr ? YSignalGeneratorHolder(*source) : YSignalGeneratorHolder())
{
    tabStop = false;
    SetControlType(static_cast<int32_t>(YControlType::NoBackground));
}

YSignalGeneratorViewer::~YSignalGeneratorViewer() = default;

void YSignalGeneratorViewer::GetMinimalContentSize(int32_t& width, int32_t& height)
{
    YStyle* style = GetStyle();
    width = 1;
    height = style != nullptr ? style->ScaleY(MinimalHeight) : MinimalHeight;
}

void YSignalGeneratorViewer::GetAdaptDirections(uint8_t& directions)
{
    directions = BothDirections;
}

void YSignalGeneratorViewer::Paint(YDrawer& drawer)
{
    const int32_t x1 = clientRect.left;
    const int32_t y1 = clientRect.top;
    const int32_t x2 = clientRect.right;
    const int32_t y2 = clientRect.bottom;
    if (x2 < x1 || y2 < y1) {
        return;
    }
    const YColor style = drawer.GetStdColor(StyleColor);
    const YColor line = YGraph::Translucent(style, 200);
    const YColor fill = YGraph::Translucent(style, 100);
    const YColor centre = YGraph::Translucent(style, 80);

    const int32_t left = x1 + Margin;
    const int32_t right = x2 - Margin;
    const int32_t middle = (y1 + y2) / 2;
    drawer.MoveTo(YPoint{left, middle});
    drawer.LineTo(YPoint{right, middle}, centre, YColorOp::Alphablend);

    // Too small a control has no room for the curve.
    const int32_t w = x2 - x1 - 9;
    const int32_t t = (y2 - y1 - 9) / 2;
    if (w <= 0 || t <= 0) {
        return;
    }
    YSignalGenerator* generator = holder.Get();
    YOptionalLockGuard computing(generator->LockPointer, -1);
    const double base = y2 - Margin;
    const auto rowOf = [&](double value) { return base - (t + value * t); };
    drawer.MoveToDouble(YDoublePoint{static_cast<double>(left), rowOf(generator->ValueAt(0.0))});
    for (int32_t x = left; x <= right; ++x) {
        const double y = rowOf(generator->ValueAt(static_cast<double>(x - left) / w));
        const int32_t rounded = static_cast<int32_t>(std::floor(y + 0.5));
        drawer.FillRectangle(YRect{x, std::min(rounded, middle), x, std::max(rounded, middle)}, fill,
                             YColorOp::Alphablend);
        drawer.LineToDouble(YDoublePoint{static_cast<double>(x), y}, line, YColorOp::Alphablend);
    }
}

void YSignalGeneratorViewer::ChangePhase(double value)
{
    *phase = Limited(value);
    PostNotify();
    OnChange.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, this});
}

bool YSignalGeneratorViewer::OnEvent(YSystemEvent& event)
{
    if (phase == nullptr) {
        return YControl::OnEvent(event);
    }
    const int32_t x = event.x - originX;
    const int32_t y = event.y - originY;
    switch (event.type) {
    case YSystemEvent::LeftDown:
        m_dragging = true;
        anchorX = x;
        anchorY = y;
        return true;
    case YSystemEvent::LeftUp:
        m_dragging = false;
        return true;
    case YSystemEvent::LeftDoubleClick:
        ChangePhase(0.0);
        return true;
    case YSystemEvent::MouseMove: {
        if (!m_dragging) {
            break;
        }
        // A control without width has no scale for the drag.
        const int32_t width = clientRect.right - clientRect.left + 1;
        if (width <= 0) {
            return true;
        }
        ChangePhase(*phase + static_cast<double>(x - anchorX) / width);
        // The pointer goes back to the anchor so that the drag never runs into the screen's edge;
        // where it cannot, the drag goes on from where it is.
        if ((x != anchorX || y != anchorY) && !SetCursorPosition(anchorX, anchorY)) {
            anchorX = x;
            anchorY = y;
        }
        return true;
    }
    case YSystemEvent::MouseWheel:
        ChangePhase(*phase + event.GetWheelSteps() * WheelStep);
        return true;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

YStdCursor YSignalGeneratorViewer::GetCursorType(int32_t x, int32_t y, YCursor*& cursor)
{
    if (m_dragging) {
        return YStdCursor::Hollow;
    }
    if (phase != nullptr) {
        return YStdCursor::ArrowLR;
    }
    return YControl::GetCursorType(x, y, cursor);
}
