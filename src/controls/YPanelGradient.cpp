/*
 * Draws a static's content over a vertical gradient and turns a left press into a notification.
 * Paint works from the outside in: each edge line drawn shrinks the area, the gradient fills the
 * remainder and the base class paints the content last. Style colours pass through FactoredColor
 * at each paint, while own colours bypass both the style and the factors.
 */
#include "controls/YPanelGradient.h"

#include <algorithm>

#include "windowing/YDrawer.h"

namespace {

uint8_t Factored(uint8_t value, float factor) noexcept
{
    // Truncated toward zero and limited to the byte; a factor that is not a number gives 0.
    const float scaled = static_cast<float>(value) * factor;
    // The limit comes before the cast, because converting a float beyond the byte's range is
    // undefined. 200 times 1.5 is 300 and gives 255; 101 times 0.5 is 50.5 and gives 50.
    return scaled > 0.0f ? static_cast<uint8_t>(std::min(scaled, 255.0f)) : 0;
}

} // namespace

YPanelGradient::YPanelGradient(YControl* parent, const YString& id, const YContent& content)
    : YStatic(parent, id, content, false)
{
    SetControlType(static_cast<int32_t>(YControlType::NoBackground));
    layoutRatioX = 100;
    layoutRatioY = 100;
}

YColor YPanelGradient::FactoredColor(int32_t id, float factor)
{
    YColor color;
    GetColor(color, static_cast<YStdColor>(id));
    // Alpha is passed on unscaled: the factor changes brightness, not opacity.
    return YColor{Factored(color.b, factor), Factored(color.g, factor), Factored(color.r, factor), color.a};
}

void YPanelGradient::Paint(YDrawer& drawer)
{
    YRect area = GetClientRectangle();
    // The order left, top, right, bottom decides the corners. With a left line at 0, the top line
    // starts at 1, so the lines do not blend over each other there.
    if (lineColorIds[EdgeLeft] != -1) {
        drawer.MoveTo(YPoint{area.left, area.top});
        drawer.LineTo(YPoint{area.left, area.bottom},
                      FactoredColor(lineColorIds[EdgeLeft], lineFactors[EdgeLeft]), YColorOp::Alphablend);
        ++area.left;
    }
    if (lineColorIds[EdgeTop] != -1) {
        drawer.MoveTo(YPoint{area.left, area.top});
        drawer.LineTo(YPoint{area.right, area.top},
                      FactoredColor(lineColorIds[EdgeTop], lineFactors[EdgeTop]), YColorOp::Alphablend);
        ++area.top;
    }
    if (lineColorIds[EdgeRight] != -1) {
        drawer.MoveTo(YPoint{area.right, area.top});
        drawer.LineTo(YPoint{area.right, area.bottom},
                      FactoredColor(lineColorIds[EdgeRight], lineFactors[EdgeRight]), YColorOp::Alphablend);
        --area.right;
    }
    if (lineColorIds[EdgeBottom] != -1) {
        drawer.MoveTo(YPoint{area.left, area.bottom});
        drawer.LineTo(YPoint{area.right, area.bottom},
                      FactoredColor(lineColorIds[EdgeBottom], lineFactors[EdgeBottom]), YColorOp::Alphablend);
        --area.bottom;
    }
    // The alpha of an own colour serves only as a switch here: any value but 0 selects it, and
    // both ends are then made opaque for the fill.
    YColor top = ownTopColor.a != 0 ? ownTopColor : FactoredColor(topColorId, topFactor);
    YColor bottom = ownBottomColor.a != 0 ? ownBottomColor : FactoredColor(bottomColorId, bottomFactor);
    top.a = 255;
    bottom.a = 255;
    drawer.FillRectangleGradient(area, top, bottom, YGradientDirection::Vertical, YColorOp::Alphablend);
    YStatic::Paint(drawer);
}

bool YPanelGradient::OnEvent(YSystemEvent& event)
{
    // The press does not reach YStatic::OnEvent; a derived class changes the reaction by
    // overriding OnPressed.
    if (event.type == YSystemEvent::LeftDown) {
        OnPressed();
        return false;
    }
    return YStatic::OnEvent(event);
}

YStdCursor YPanelGradient::GetCursorType(int32_t pointX, int32_t pointY, YCursor*& cursor)
{
    if (defersToParent) {
        return YStatic::GetCursorType(pointX, pointY, cursor);
    }
    return YStdCursor::Link;
}

void YPanelGradient::OnPressed()
{
    PostNotify();
}

YPanelGradientBlack::YPanelGradientBlack(YControl* parent, const YString& id, const YContent& content,
                                         bool margins)
    : YPanelGradient(parent, id, content)
{
    // Alpha 255 makes both own colours win over the style ids, so the factors have no effect on
    // this gradient.
    ownTopColor = YColor::FromRGBA(64, 64, 64, 255);
    ownBottomColor = YColor::FromRGBA(0, 0, 0, 255);
    YContentData& data = m_content.Edit();
    data.textColorId = -1;
    data.ownTextColor = YColor::FromRGBA(255, 255, 255, 255);
    if (margins) {
        data.SetMargins(8, 8);
    }
}
