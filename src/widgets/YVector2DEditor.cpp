// The vector editor: its binding, the direction from a pressed point, the circle and its radius
// line, the "value" attribute and the stored coordinates.
#include "widgets/YVector2DEditor.h"

#include <algorithm>
#include <cmath>

#include "core/YScanner.h"
#include "styles/YStyle.h"
#include "windowing/YDrawer.h"
#include "xml/YXmlItem.h"

namespace {

constexpr double SameValue = 1e-20;

struct Geometry
{
    int32_t cx;
    int32_t cy;
    int32_t radius;
};

Geometry CircleOf(const YRect& client)
{
    // The edges of the rectangle are inclusive, hence the + 1 in both sizes. The smaller side
    // decides the radius, so the circle fits into a client area that is not square. For a client
    // of 0 to 63 in both directions the centre is 31 and the radius 64 / 2 = 32.
    return Geometry{(client.left + client.right) / 2, (client.top + client.bottom) / 2,
                    std::min(client.right - client.left + 1, client.bottom - client.top + 1) / 2};
}

} // namespace

YVector2D& YVector2D::Normalize() noexcept
{
    const double square = x * x + y * y;
    // A zero length would give a division by zero, so (0, 0) is left alone. (3, 4) has the square
    // 25 and the scale 0.2, which makes it (0.6, 0.8).
    if (square != 0.0) {
        const double scale = 1.0 / std::sqrt(square);
        x *= scale;
        y *= scale;
    }
    return *this;
}

YVector2DEditor::YVector2DEditor(YControl* parent, const YString& id, const YValueRef<YVector2D>& reference)
    : YControl(parent, id)
{
    // A bound vector is edited in place through the pointer, so the caller's storage must outlive
    // the binding. A carried one is copied into the own vector, where m_value already points by
    // its initialiser.
    if (YVector2D* bound = reference.GetBound()) {
        m_value = bound;
    } else if (reference.IsSet()) {
        m_ownValue = reference.Get();
    }
    m_valueSet = reference.IsSet();
    tabStop = true;
    SetControlType(static_cast<int32_t>(YControlType::Control));
    layoutRatioX = 0;
    layoutRatioY = 0;
    layoutPlacement = 0;
    derivedFlags = 0;
}

void YVector2DEditor::SetValue(const YValueRef<YVector2D>& reference)
{
    {
        // The block ends the lock before Invalidate. Paint and GetValue take the same lock for
        // reading, so they don't meet a half-written vector.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (YVector2D* bound = reference.GetBound()) {
            m_valueSet = true;
            if (bound == m_value) {
                return;
            }
            m_value = bound;
        } else if (reference.IsSet()) {
            m_valueSet = true;
            const YVector2D next = reference.Get();
            // The carried vector is compared before it is normalised. (2, 0) over a stored (1, 0)
            // therefore counts as a change: it is written, scaled back to (1, 0) and repainted.
            // With a binding in place the write goes into the caller's vector.
            if (std::fabs(next.x - m_value->x) < SameValue && std::fabs(next.y - m_value->y) < SameValue) {
                return;
            }
            *m_value = next;
        } else {
            // The own vector comes back with whatever it last held, which is (1, 0) if no carried
            // value was stored in it.
            if (m_value == &m_ownValue) {
                return;
            }
            m_value = &m_ownValue;
        }
        m_value->Normalize();
    }
    Invalidate();
}

YVector2D YVector2DEditor::GetValue()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return *m_value;
}

bool YVector2DEditor::IsValueSet()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_valueSet;
}

void YVector2DEditor::SetYUp(bool up)
{
    if (up == IsYUp()) {
        return;
    }
    derivedFlags = static_cast<uint8_t>(up ? derivedFlags | YUp : derivedFlags & ~YUp);
    Invalidate();
}

// Subtracts the control's origin and the circle's centre from the window point, then normalises.
// With the origin (100, 50) and the centre (32, 32), the point (162, 122) gives (30, 40) and so
// (0.6, 0.8), or (0.6, -0.8) when y grows upwards. A point exactly on the centre stores the zero
// vector.
void YVector2DEditor::SetFromPoint(int32_t pointX, int32_t pointY)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const Geometry circle = CircleOf(clientRect);
        const double dx = pointX - originX - circle.cx;
        const double dy = IsYUp() ? circle.cy + originY - pointY : pointY - originY - circle.cy;
        *m_value = YVector2D{dx, dy}.Normalize();
        m_valueSet = true;
    }
    // Repainting and notifying happen after the write lock is released.
    Invalidate();
    PostNotify();
}

void YVector2DEditor::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    if (item.HasAttribute("value")) {
        // GetCachedAttribute returns the attribute that HasAttribute has just found, so the two
        // calls belong together. SetValue normalises the pair, so 3 and 4 are stored as (0.6,
        // 0.8).
        const std::pair<double, double> pair = YParseNumberPair(item.GetCachedAttribute());
        SetValue(YValueRef<YVector2D>(YVector2D{pair.first, pair.second}));
    }
}

void YVector2DEditor::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YStyle* style = GetStyle();
    // Without a style the size stays at 64 unscaled pixels.
    contentWidth = style != nullptr ? style->ScaleX(64) : 64;
    contentHeight = style != nullptr ? style->ScaleY(64) : 64;
}

bool YVector2DEditor::ProvidesOwnHelp()
{
    return true;
}

void YVector2DEditor::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YColor line;
    GetColor(line, YStdColor::Shape);
    YColor circleColor = line;
    // Draws the circle at a little under half the line's opacity: an alpha of 255 gives (30600 +
    // 120) >> 8 = 120, and 0 stays 0.
    circleColor.a = static_cast<uint8_t>((line.a * 120 + 120) >> 8);
    const Geometry circle = CircleOf(clientRect);
    drawer.FillCircle(circle.cx, circle.cy, 3, circleColor, YColorOp::Alphablend);
    drawer.Circle(circle.cx, circle.cy, circle.radius, circleColor, YColorOp::Alphablend);
    const auto endX = static_cast<int32_t>(circle.radius * m_value->x + circle.cx);
    // Window coordinates grow downwards, so the upward mode subtracts. The sign must mirror the
    // one in SetFromPoint, or the line would turn away from the pointer.
    const auto endY = static_cast<int32_t>(IsYUp() ? circle.cy - circle.radius * m_value->y
                                                   : circle.cy + circle.radius * m_value->y);
    drawer.MoveTo(YPoint{circle.cx, circle.cy});
    drawer.LineTo(YPoint{endX, endY}, line, YColorOp::Alphablend);
}

bool YVector2DEditor::OnEvent(YSystemEvent& event)
{
    if (event.type != YSystemEvent::LeftDown && event.type != YSystemEvent::MouseMove) {
        return YControl::OnEvent(event);
    }
    Invalidate();
    // A move without the button pressed is consumed as well, but it only repaints and leaves the
    // vector alone.
    if (leftPressed) {
        SetFromPoint(event.x, event.y);
    }
    return true;
}

void YVector2DEditor::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    const YVector2D value = GetValue();
    item.SetAttributeNumber("x", value.x);
    item.SetAttributeNumber("y", value.y);
}

void YVector2DEditor::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    // Starts from the current vector, so a missing coordinate keeps its value before SetValue
    // normalises the result. A state with only x = 0, loaded over (0.6, 0.8), gives (0, 0.8) and
    // then (0, 1).
    YVector2D value = GetValue();
    if (item.HasAttribute("x")) {
        value.x = item.GetCachedAttribute().ToDouble();
    }
    if (item.HasAttribute("y")) {
        value.y = item.GetCachedAttribute().ToDouble();
    }
    SetValue(YValueRef<YVector2D>(value));
}
