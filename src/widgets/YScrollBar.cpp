// The scroll bar: range and position, the locator's geometry, mouse, keys and wheel.
#include "widgets/YScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "styles/YStyle.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. The clamp has to come before
// the cast, because converting a double outside int32 is undefined.
int32_t RoundHalfUp(double value) noexcept
{
    return static_cast<int32_t>(std::clamp(std::floor(value + 0.5), -2147483648.0, 2147483647.0));
}

// Sums and differences of stored positions, kept inside int32.
int32_t Saturate(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// The range, page and step are stored before the body runs, because SetPosition clamps against
// them. The page is kept as given here; only SetRange cuts it to the range.
YScrollBar::YScrollBar(YControl* parent, const YString& id, int32_t orientation, int32_t minimum,
                       int32_t maximum, int32_t position, int32_t page, int32_t step)
    : YControl(parent, id), m_page(page), m_minimum(minimum), m_maximum(maximum), m_step(step)
{
    tabStop = false;
    hoverHighlight = true;
    noScrollOffset = true;
    useParentHelp = true;
    SetOrientation(orientation);
    layoutPlacement = 0;
    SetPosition(position, false);
}

void YScrollBar::SetOrientation(int32_t orientation)
{
    const bool horizontal = orientation == Horizontal;
    // The orientation has no field of its own: IsHorizontal reads it back from the control type.
    controlType = static_cast<int32_t>(horizontal ? YControlType::HScrollBar : YControlType::VScrollBar);
    layoutRatioX = horizontal ? 100 : 0;
    layoutRatioY = horizontal ? 0 : 100;
    ApplyDefaultSize();
}

bool YScrollBar::IsHorizontal() const noexcept
{
    return controlType == static_cast<int32_t>(YControlType::HScrollBar);
}

// With a range of 0 to 100 and a page of 10 this is 91, where the page shows 91 to 100. The caller
// holds the tree lock. The sum is done in 64 bits, since a low maximum less a large page would
// leave int32.
int32_t YScrollBar::TopUnlocked() const noexcept
{
    return Saturate(static_cast<int64_t>(m_maximum) - m_page + 1);
}

int32_t YScrollBar::LengthUnlocked() const noexcept
{
    return IsHorizontal() ? GetEffectiveWidth() : GetEffectiveHeight();
}

void YScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_minimum = minimum;
        m_maximum = maximum;
        const int64_t count = static_cast<int64_t>(maximum) - minimum + 1;
        // Both ends of the range count, so 0 to 100 holds 101 units. A negative page, or a range
        // whose maximum lies below its minimum, gives a page of 0. The page must be stored before
        // TopUnlocked is called, as that reads it.
        m_page = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(page, count), 0));
        const int32_t top = TopUnlocked();
        // The minimum wins when the largest position falls below it, so an inverted range still
        // leaves the position at its minimum.
        m_position = std::min(top, position) < minimum ? minimum : std::min(position, top);
        SetEnabled(static_cast<int64_t>(maximum) >= static_cast<int64_t>(minimum) + m_page);
    }
    // The guard's scope ends before the repaint and the notification. A caller that already holds
    // the tree lock, such as HandleMouse, keeps it through both.
    Invalidate();
    if (notify) {
        PostNotify();
    }
}

void YScrollBar::Reset(bool notify)
{
    SetRange(0, 100, 0, 100, notify);
    // SetRange enables the bar for these numbers, since 100 >= 0 + 100, so it has to be disabled
    // afterwards.
    SetEnabled(false);
}

void YScrollBar::SetPosition(int32_t position, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (position < m_minimum) {
            position = m_minimum;
        } else if (position > TopUnlocked()) {
            position = TopUnlocked();
        }
        // A step at either end stops here, with no repaint and no notification.
        if (position == m_position) {
            return;
        }
        m_position = position;
    }
    Invalidate();
    if (notify) {
        PostNotify();
    }
}

// The four relative moves work alike: the target is computed in 64 bits and cut to int32, so a
// large step near the limits cannot wrap round, and SetPosition then brings it into the range.
void YScrollBar::StepBack(bool notify)
{
    SetPosition(Saturate(static_cast<int64_t>(GetPosition()) - GetStep()), notify);
}

void YScrollBar::StepForward(bool notify)
{
    SetPosition(Saturate(static_cast<int64_t>(GetPosition()) + GetStep()), notify);
}

void YScrollBar::PageBack(bool notify)
{
    SetPosition(Saturate(static_cast<int64_t>(GetPosition()) - GetPage()), notify);
}

void YScrollBar::PageForward(bool notify)
{
    SetPosition(Saturate(static_cast<int64_t>(GetPosition()) + GetPage()), notify);
}

void YScrollBar::GoToMinimum(bool notify)
{
    SetPosition(GetMinimum(), notify);
}

void YScrollBar::GoToMaximum(bool notify)
{
    // SetPosition cuts this to the largest position: with 0 to 100 and a page of 10 the bar lands
    // on 91, not 100.
    SetPosition(GetMaximum(), notify);
}

int32_t YScrollBar::GetPosition()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_position;
}

int32_t YScrollBar::GetMinimum()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_minimum;
}

int32_t YScrollBar::GetMaximum()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_maximum;
}

int32_t YScrollBar::GetPage()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_page;
}

int32_t YScrollBar::GetStep()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_step;
}

void YScrollBar::SetStep(int32_t step)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_step = step;
}

bool YScrollBar::IsDragging()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_dragging != 0;
}

// The locator.

void YScrollBar::ComputeLocator(int32_t arrowLength, int32_t minimalLength)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const double count = static_cast<double>(m_maximum) - m_minimum + 1.0;
    // An empty range keeps these values, and the locator fills the track.
    double start = 0.0;
    double end = 1.0;
    if (count > 0.0) {
        start = std::clamp((static_cast<double>(m_position) - m_minimum) / count, 0.0, 1.0);
        end = std::clamp((static_cast<double>(m_position) + m_page - m_minimum) / count, 0.0, 1.0);
    }
    const double track = static_cast<double>(LengthUnlocked()) - 2.0 * arrowLength;
    start *= track;
    end *= track;
    // Both end pixels belong to the locator, hence the 1. In the example above it is 21 long; a
    // minimal length of 41 moves each end out by 10, to 106 and 146.
    const double length = end - start + 1.0;
    if (minimalLength > length) {
        // Widened evenly, then pushed back inside the track.
        const double grow = (minimalLength - length) / 2.0;
        start -= grow;
        end += grow;
        if (start < 0.0) {
            end -= start;
            start = 0.0;
        }
        if (end > track) {
            start -= end - track;
            end = track;
            // A minimal length greater than the track would push the start below zero; the locator
            // then covers just the track.
            start = std::max(start, 0.0);
        }
    }
    m_locatorStart = RoundHalfUp(arrowLength + start);
    m_locatorEnd = RoundHalfUp(arrowLength + end);
}

// Both ends are read under one lock, so they come from the same computation.
void YScrollBar::GetLocator(int32_t& first, int32_t& last)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    first = m_locatorStart;
    last = m_locatorEnd;
}

// Mouse.

bool YScrollBar::HandleMouse(int32_t arrowLength, YSystemEvent& event)
{
    const bool press = event.type == YSystemEvent::LeftDown;
    const bool release = event.type == YSystemEvent::LeftUp;
    const bool move = event.type == YSystemEvent::MouseMove;
    if (!press && !release && !move) {
        return false;
    }
    // Held for the whole event, so the geometry, the drag state and the position belong together.
    // The steps, pages and position changes below take the same lock again inside it, which
    // therefore has to allow nesting.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t length = LengthUnlocked();
    const int32_t along = IsHorizontal() ? event.x - originX : event.y - originY;
    // A pointer dragged past either end counts as standing on the bar's first or last pixel.
    const int32_t u = std::clamp(along, 0, std::max(length - 1, 0));
    const bool onLocator = u >= m_locatorStart && u <= m_locatorEnd;
    const int32_t arrow = u < arrowLength ? -1 : (u > length - arrowLength ? 1 : 0);
    if (release) {
        // This comes before the early return below, which a release over an arrow takes.
        StopRepeat();
    } else if (move && m_heldArrow != 0) {
        // Leaving the held arrow only pauses its repeat, and coming back resumes it. The opposite
        // arrow does not count as the held one.
        m_heldArrowUnder = arrow == m_heldArrow;
    }
    // Once a drag has begun the pointer may be anywhere, even over an arrow, so this test is
    // skipped until the release.
    if (m_dragging == 0) {
        if (arrow != 0 || !onLocator) {
            // One step or one page per press, never on the release; a held arrow repeats by its
            // timer, not by moves.
            if (press) {
                // Marks the press as no drag: moving onto the locator later with the button still
                // down then leaves the position alone.
                m_dragOffset = -1;
                if (arrow != 0) {
                    HoldArrow(arrow);
                } else if (u < m_locatorStart) {
                    PageBack(true);
                } else {
                    PageForward(true);
                }
            }
            return true;
        }
    }
    if (press) {
        // The grip: how far into the locator it was caught. Subtracting it on each move keeps the
        // locator from jumping to the pointer.
        m_dragOffset = u - m_locatorStart;
        m_dragging = 1;
    } else if (release) {
        m_dragOffset = -1;
        m_dragging = 0;
    } else if (m_dragOffset >= 0) {
        const int32_t track = length - 2 * arrowLength;
        // A track no longer than its arrows has nowhere to drag to.
        if (track > 0) {
            const double count = static_cast<double>(m_maximum) - m_minimum + 1.0;
            const double offset = static_cast<double>(u) - m_dragOffset - arrowLength;
            // For 100 units on a track of 200, an arrow of 16, a grip of 4 and the pointer at 140,
            // the offset is 120 and the result 60 units above the minimum. The clamp below is
            // wider than any int32 range and only keeps the cast to 64 bits defined; SetPosition
            // does the real limiting.
            const double units = std::trunc(count * offset / track);
            SetPosition(Saturate(static_cast<int64_t>(m_minimum) +
                                 static_cast<int64_t>(std::clamp(units, -4294967296.0, 4294967296.0))),
                        true);
        }
    }
    return true;
}

YStdCursor YScrollBar::GetCursorAt(int32_t arrowLength, int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The cursor stays the same for the whole drag, wherever the pointer goes.
    if (m_dragging != 0) {
        return YStdCursor::Move;
    }
    const int32_t u = IsHorizontal() ? pointX : pointY;
    if (u < arrowLength || u > LengthUnlocked() - arrowLength) {
        return YStdCursor::Link;
    }
    if (u < m_locatorStart || u > m_locatorEnd) {
        return YStdCursor::Arrow;
    }
    return YStdCursor::Move;
}

YStdCursor YScrollBar::GetCursorType(int32_t pointX, int32_t pointY, YCursor*&)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return GetStyle()->GetScrollBarCursor(this, pointX, pointY);
}

// The held arrow.

bool YScrollBar::StepTowards(int32_t direction)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (direction < 0) {
        StepBack(true);
        return m_position > m_minimum;
    }
    StepForward(true);
    // The end, not a step that no longer moves: an owner that sets the position back after each
    // step (the zoomer rounds its start) would keep a held arrow going.
    return m_position < TopUnlocked();
}

void YScrollBar::HoldArrow(int32_t direction)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The first step is immediate. If it reaches the end, no arrow is recorded as held and no
    // timer starts.
    if (!StepTowards(direction)) {
        return;
    }
    m_heldArrow = direction;
    m_heldArrowUnder = true;
    m_repeating = false;
    StartTimer(RepeatDelay);
}

void YScrollBar::StopRepeat()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_heldArrow = 0;
    m_repeating = false;
    StopTimer();
}

void YScrollBar::OnTimer()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // A release that never arrived (the pointer left the window meanwhile) ends it as well.
    if (m_heldArrow == 0 || !leftPressed) {
        StopRepeat();
        return;
    }
    // The first tick swaps the long delay for the short interval. The flag keeps later ticks from
    // starting the timer again.
    if (!m_repeating) {
        m_repeating = true;
        StartTimer(RepeatInterval);
    }
    // The timer runs on while the pointer is off the arrow, so that stepping can resume.
    if (!m_heldArrowUnder) {
        return;
    }
    if (!StepTowards(m_heldArrow)) {
        StopRepeat();
    }
}

// Events.

bool YScrollBar::OnKeyDown(int32_t key)
{
    // Back is left and up, forward right and down, on either orientation.
    switch (key) {
    case YKeyCodes::PageUp:
        PageBack(true);
        return true;
    case YKeyCodes::PageDown:
        PageForward(true);
        return true;
    case YKeyCodes::End:
        GoToMaximum(true);
        return true;
    case YKeyCodes::Home:
        GoToMinimum(true);
        return true;
    case YKeyCodes::Left:
    case YKeyCodes::Up:
        StepBack(true);
        return true;
    case YKeyCodes::Right:
    case YKeyCodes::Down:
        StepForward(true);
        return true;
    default:
        return false;
    }
}

bool YScrollBar::OnEvent(YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::LeftDown:
    case YSystemEvent::LeftUp:
        // The style knows the arrow length of its images and passes the event on to HandleMouse
        // with it.
        GetStyle()->ScrollBarMouseEvent(this, event);
        return true;
    case YSystemEvent::MouseMove:
        if (leftPressed) {
            GetStyle()->ScrollBarMouseEvent(this, event);
            return true;
        }
        break;
    case YSystemEvent::MouseWheel: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const int32_t delta = event.wheelDelta;
        // From 120 upwards the delta counts in proportion, so 180 is 1.5 notches and moves a step
        // of 16 by 24. A smaller delta counts as one whole notch in its direction, and zero as
        // none.
        const double notches = std::abs(delta) >= 120 ? delta / 120.0 : (delta > 0) - (delta < 0);
        const int64_t amount = RoundHalfUp(notches * m_step);
        // A positive delta raises a horizontal position but lowers a vertical one.
        SetPosition(Saturate(IsHorizontal() ? m_position + amount : m_position - amount), true);
        return true;
    }
    case YSystemEvent::KeyDown:
        if (OnKeyDown(event.key)) {
            return true;
        }
        break;
    case YSystemEvent::KeyUp:
        // Takes the releases of the keys OnKeyDown handles. The test relies on the codes from
        // PageUp to Down being consecutive.
        if (event.key >= YKeyCodes::PageUp && event.key <= YKeyCodes::Down) {
            return true;
        }
        break;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

void YScrollBar::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    // One lock for all four values, so the saved range, page and position fit each other. The step
    // is not saved.
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    item.SetIntAttribute(YString("mmin"), m_minimum);
    item.SetIntAttribute(YString("mmax"), m_maximum);
    item.SetIntAttribute(YString("pos"), m_position);
    item.SetIntAttribute(YString("pagesize"), m_page);
}

void YScrollBar::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    // Each call looks an attribute up and reads it at once, so the order in which the arguments
    // below are evaluated does not matter. Values beyond int32 are cut to its limits.
    const auto read = [&item](const char* name, int32_t current) {
        return item.HasAttribute(name) ? Saturate(item.GetCachedAttribute().ToInt64()) : current;
    };
    SetRange(read("mmin", GetMinimum()), read("mmax", GetMaximum()), read("pos", GetPosition()),
             read("pagesize", GetPage()), true);
}

void YScrollBar::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    // Without the attribute the bar is vertical; only an explicit zero makes it horizontal.
    const bool vertical = !item.HasAttribute("vertical") || item.GetCachedAttribute().ToInt64() != 0;
    SetOrientation(vertical ? Vertical : Horizontal);
    const auto read = [&item](const char* name, int32_t& field) {
        if (item.HasAttribute(name)) {
            field = static_cast<int32_t>(item.GetCachedAttribute().ToInt64());
        }
    };
    read("mmin", m_minimum);
    read("mmax", m_maximum);
    read("pagesize", m_page);
    read("increase", m_step);
    read("position", m_position);
}
