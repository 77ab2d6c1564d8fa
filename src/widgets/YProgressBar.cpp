// The progress bar: range, position with its partial repaint, and the percentage text.
#include "widgets/YProgressBar.h"

#include <algorithm>
#include <cmath>

#include "controls/YContent.h"
#include "controls/YTextLayout.h"
#include "xml/YXmlItem.h"

namespace {

// Centred both ways, one line.
constexpr uint8_t PercentFormat = YTextLayout::SingleLine | YTextLayout::CenterV | YTextLayout::CenterH;

// Truncated toward zero; values beyond the int32 range (a far-off position) stop at its ends.
int32_t TruncateToInt(double value) noexcept
{
    // A NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // The clamp comes before the cast, since converting a double outside the int32 range is
    // undefined as well.
    return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

} // namespace

YProgressBar::YProgressBar(YControl* parent, const YString& id, double minimum, double maximum)
    : YControl(parent, id), m_minimum(minimum), m_maximum(maximum), m_position(minimum)
{
    controlType = static_cast<int32_t>(YControlType::ProgressBar);
    layoutRatioY = 0;
    tabStop = false;
    defersToParent = true;
    ApplyDefaultSize();
}

double YProgressBar::RelativeUnlocked(double value) const noexcept
{
    // An empty range counts as complete and shows 100%, which also avoids dividing by zero.
    if (m_minimum == m_maximum) {
        return 1.0;
    }
    // The result is not limited to 0 to 1: in a range of 0 to 200, position 250 gives 1.25 and
    // shows as 125%.
    return (value - m_minimum) / (m_maximum - m_minimum);
}

double YProgressBar::GetRelativePosition(double value)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return RelativeUnlocked(value);
}

double YProgressBar::GetRelativeCurrentPosition()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return RelativeUnlocked(m_position);
}

double YProgressBar::GetMinimum()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_minimum;
}

double YProgressBar::GetMaximum()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_maximum;
}

double YProgressBar::GetPosition()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_position;
}

int32_t YProgressBar::ToPercent(double relative) noexcept
{
    const double percent = 100.0 * relative;
    const double whole = std::floor(percent);
    // Halves go up, for negative values too: 0.125 is 12.5 and gives 13, while -0.125 is -12.5,
    // with floor -13, and gives -12.
    return TruncateToInt(percent - whole >= 0.5 ? whole + 1.0 : whole);
}

void YProgressBar::SetRange(double minimum, double maximum, double position)
{
    YRect changed;
    bool repaint = false;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Has to be taken before the fields change, because the old place depends on the old range
        // as well as the old position.
        const double before = RelativeUnlocked(m_position);
        m_minimum = minimum;
        m_maximum = maximum;
        m_position = position;
        repaint = FindChange(before, RelativeUnlocked(position), changed);
    }
    if (repaint) {
        InvalidateChange(changed);
    }
}

void YProgressBar::SetPosition(double value)
{
    MoveTo(value);
}

double YProgressBar::MoveTo(double value)
{
    YRect changed;
    bool repaint = false;
    double after = 0;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const double before = RelativeUnlocked(m_position);
        // An unchanged position skips the repaint and still answers the relative position.
        if (value == m_position) {
            return before;
        }
        m_position = value;
        after = RelativeUnlocked(value);
        repaint = FindChange(before, after, changed);
    }
    if (repaint) {
        InvalidateChange(changed);
    }
    return after;
}

void YProgressBar::InvalidateChange(const YRect& changed)
{
    // Asked for after the write lock is gone: from a worker, the window system may wait for the
    // window's thread, which may wait for the lock.
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    InvalidateRectangle(changed);
}

void YProgressBar::GetRange(double& minimum, double& maximum)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    minimum = m_minimum;
    maximum = m_maximum;
}

// Reads the size and visible area without locking; SetRange and MoveTo call it under their write
// lock.
bool YProgressBar::FindChange(double before, double after, YRect& changed) const noexcept
{
    // The text sits in the middle, away from the moving end, so a new percentage repaints the
    // whole visible area.
    if (ToPercent(before) != ToPercent(after)) {
        // The text changes.
        changed = visibleRect;
        return true;
    }
    const double span = static_cast<double>(GetEffectiveWidth() - 1);
    // With a width of 401 the span is 400. A move from 0.501 to 0.504 stays at 50%, and only
    // columns 200 to 201 are repainted.
    const int32_t oldEnd = TruncateToInt(span * before);
    const int32_t newEnd = TruncateToInt(span * after);
    changed = YRect{std::min(oldEnd, newEnd), 0, std::max(oldEnd, newEnd), GetEffectiveHeight() - 1};
    // A move too small to shift the end by a whole column needs no repaint; the callers have
    // stored the new position all the same.
    return oldEnd != newEnd;
}

double YProgressBar::Advance(double delta)
{
    // Held over reading and storing, so that steps added by several threads are not lost.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    SetPosition(m_position + delta);
    return m_position;
}

void YProgressBar::GetAdaptDirections(uint8_t& directions)
{
    directions = 1;
}

bool YProgressBar::ProvidesOwnHelp()
{
    return true;
}

void YProgressBar::Paint(YDrawer& drawer)
{
    // Uses the same rounding as FindChange, which is why comparing percentages there tells whether
    // this text changes.
    const YString text = YString::FromInt(ToPercent(GetRelativeCurrentPosition())).Append("%");
    const YContent content = YContent::FromText(text, PercentFormat);
    content->Draw(content, drawer, clientRect);
}

void YProgressBar::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    // GetCachedAttribute takes no name and relies on the HasAttribute call just before it, so each
    // pair must stay together. A missing attribute leaves its field as it was.
    if (item.HasAttribute("mmin")) {
        m_minimum = item.GetCachedAttribute().ToDouble();
    }
    if (item.HasAttribute("mmax")) {
        m_maximum = item.GetCachedAttribute().ToDouble();
    }
    if (item.HasAttribute("value")) {
        m_position = item.GetCachedAttribute().ToDouble();
    }
}
