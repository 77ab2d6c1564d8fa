// The zoomer: its range arithmetic, the bar and buttons that follow it, and its element.
#include "widgets/YZoomer.h"

#include <algorithm>
#include <cmath>

#include "controls/YContent.h"
#include "controls/YLayoutSide.h"
#include "widgets/YButton.h"
#include "widgets/YScrollBar.h"
#include "xml/YXmlItem.h"

namespace {

// 1 / BarRange, as the bar's positions are read back.
constexpr double InverseBarRange = 9.313225754828403e-10;
// Below this the range counts as empty.
constexpr double EmptyRange = 1e-20;
// The smallest difference that enables a button.
constexpr double Tolerance = 2.3e-308;

// Bar units from a real: a size below the minimal one or a range near zero gives values far outside
// int32, which stop at its ends (NaN at 0).
int32_t ToBarUnits(double value) noexcept
{
    // The check comes first because std::clamp passes NaN through, and converting NaN to an
    // integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // Both bounds are exact as doubles, so the cast never sees a value int32 cannot hold.
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

// Leaves the bar and button pointers null, which is why UpdateScrollBar tests each before using
// it.
YZoomer::YZoomer(YControl* parent, const YString& id) : YControl(parent, id)
{
    controlType = static_cast<int32_t>(YControlType::Empty);
    tabStop = false;
    ApplyDefaultSize();
}

YZoomer::YZoomer(YControl* parent, const YString& id, int32_t orientation, double minimum, double maximum,
                 int32_t buttons, double minimalSize)
    : YZoomer(parent, id)
{
    m_fullMinimum = minimum;
    m_fullMaximum = maximum;
    m_minimalSize = minimalSize;
    m_start = minimum;
    m_size = maximum - minimum;
    // The children must exist before the update, which gives the bar its real range and sets which
    // buttons are enabled.
    BuildChildren(orientation, buttons);
    UpdateScrollBar(false);
}

void YZoomer::BuildChildren(int32_t orientation, int32_t buttons)
{
    // The numbers are placeholders; UpdateScrollBar replaces range, position, page and step.
    m_scrollBar = new YScrollBar(this, "ScrollBar", orientation, 0, 100, 0, 10, 1);
    m_scrollBar->useParentHelp = true;
    m_scrollBar->layoutPlacement = 0;
    // The bar only shows the zoomer's own state: restored on its own it would move the start.
    m_scrollBar->enableSaveState = false;
    SetClientControl(m_scrollBar);
    m_scrollBar->OnNotify.Connect(this, &YZoomer::OnScrollBar);
    // Beside a horizontal bar, below a vertical one; each takes its place from what the earlier left.
    const bool beside = m_scrollBar->IsHorizontal();
    // The default button is added first and so takes the outermost place, with zoom in ending
    // nearest the bar. Bits 0x05 build default and zoom in only, and the zoom out pointer stays
    // null.
    if ((buttons & DefaultButton) != 0) {
        m_defaultButton =
            AddButton("ZoomDefault", YStdIcon::ZoomDefault, &YZoomer::OnZoomDefaultButton, beside);
    }
    if ((buttons & ZoomOutButton) != 0) {
        m_zoomOutButton = AddButton("ZoomOut", YStdIcon::ZoomOut, &YZoomer::OnZoomOutButton, beside);
    }
    if ((buttons & ZoomInButton) != 0) {
        m_zoomInButton = AddButton("ZoomIn", YStdIcon::ZoomIn, &YZoomer::OnZoomInButton, beside);
    }
}

YButton* YZoomer::AddButton(const char* id, YStdIcon icon, void (YZoomer::*handler)(YOnClickParams&),
                            bool beside)
{
    auto* button = new YButton(this, id, YContent::FromStdIcon(static_cast<int32_t>(icon), 0), this, handler);
    button->useParentHelp = true;
    button->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
    button->tabStop = false;
    button->layoutPlacement = 0;
    (new YLayoutSide(this, beside ? YLayoutSide::Right : YLayoutSide::Bottom))->AddControl(button);
    return button;
}

void YZoomer::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    // HasAttribute comes directly before GetCachedAttribute, which reads the attribute just looked
    // up. Only a present attribute that reads as 0 gives a horizontal bar.
    const bool vertical = !item.HasAttribute("vertical") || item.GetCachedAttribute().ToInt64() != 0;
    const auto read = [&item](const char* name, double& field) {
        if (item.HasAttribute(name)) {
            field = item.GetCachedAttribute().ToDouble();
        }
    };
    {
        // A missing attribute leaves its field as it was. With only "mmin" 10 and "mmax" 20 on a
        // new zoomer, start 0 and size 1 remain here, and the update below moves the start to 10,
        // showing 10 .. 11.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        read("mmin", m_fullMinimum);
        read("mmax", m_fullMaximum);
        read("minpagesize", m_minimalSize);
        read("pagesize", m_size);
        read("position", m_start);
        // A zoomer built with its children keeps them: a second set would stand beside the first.
        if (m_scrollBar == nullptr) {
            BuildChildren(vertical ? YScrollBar::Vertical : YScrollBar::Horizontal,
                          DefaultButton | ZoomOutButton | ZoomInButton);
        }
    }
    UpdateScrollBar(false);
}

bool YZoomer::ProvidesOwnHelp()
{
    return true;
}

void YZoomer::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    item.SetAttributeNumber("mmin", m_fullMinimum);
    item.SetAttributeNumber("mmax", m_fullMaximum);
    // The start is stored as "pos", while the element's attribute is "position"; LoadState reads
    // "pos", so the two must stay the same. The minimal size is not saved.
    item.SetAttributeNumber("pos", m_start);
    item.SetAttributeNumber("pagesize", m_size);
}

void YZoomer::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    // A damaged file may hold anything; an infinite or undefined number would spread through every
    // later step of the arithmetic.
    const auto read = [&item](const char* name, double current) {
        if (!item.HasAttribute(name)) {
            return current;
        }
        const double stored = item.GetCachedAttribute().ToDouble();
        return std::isfinite(stored) ? stored : current;
    };
    double minimum = 0.0;
    double maximum = 0.0;
    double start = 0.0;
    double size = 0.0;
    {
        // The lock covers the current values used as fallbacks. It is released before SetAll,
        // which takes the same lock for writing.
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        minimum = read("mmin", m_fullMinimum);
        maximum = read("mmax", m_fullMaximum);
        start = read("pos", m_start);
        size = read("pagesize", m_size);
    }
    SetAll(minimum, maximum, start, size, false);
}

void YZoomer::UpdateScrollBar(bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const double range = m_fullMaximum - m_fullMinimum;
        // The minimal size wins over a smaller range.
        m_size = std::max(m_minimalSize, std::min(range, m_size));
        // Needs the size already limited above. In 0 .. 10 with size 4, a start of 8 becomes 6.
        // When the minimal size exceeds the range, the upper limit falls below the minimum and the
        // outer max settles on the minimum.
        m_start = std::max(m_fullMinimum, std::min(m_fullMaximum - m_size, m_start));
        // Scales a length in the range to a fraction of it; the 1.0 avoids dividing by zero when
        // the range is empty.
        const double g = std::abs(range) < EmptyRange ? 1.0 : 1.0 / range;
        if (m_scrollBar != nullptr) {
            // The page is rounded and kept at 1 or more, while the position is truncated. In 0 ..
            // 10, size 2.5 gives page 268435456 and start 5 gives position 536870911.
            const int32_t page = std::max(1, ToBarUnits(std::floor(m_size * g * BarRange + 0.5)));
            const int32_t position = ToBarUnits(std::trunc((m_start - m_fullMinimum) * g * BarRange));
            m_scrollBar->SetRange(0, BarRange, position, page, false);
            // One step is 15 percent of the visible size, so it shrinks as the user zooms in.
            m_scrollBar->SetStep(ToBarUnits(std::trunc(m_stepFraction * m_size * g * BarRange)));
        }
        if (m_zoomInButton != nullptr) {
            m_zoomInButton->SetEnabled(m_size > m_minimalSize + Tolerance);
        }
        // Something is hidden.
        const bool hidden = range - Tolerance > m_size;
        // Zooming out and going back to the whole range share one condition: with everything
        // visible, size equals range and both are disabled.
        for (YButton* button : {m_zoomOutButton, m_defaultButton}) {
            if (button != nullptr) {
                button->SetEnabled(hidden);
            }
        }
        // The targets receive the limited values, even when notify is false.
        if (m_startTarget != nullptr) {
            *m_startTarget = m_start;
        }
        if (m_endTarget != nullptr) {
            *m_endTarget = m_start + m_size;
        }
    }
    // Runs after the block has released its lock, when bar, buttons and targets already hold the
    // new state.
    if (notify) {
        PostNotify();
        if (YControl* target = m_repaintTarget) {
            target->Invalidate();
        }
    }
}

void YZoomer::ZoomIn(bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Must use the old size, so it precedes the next line. Start 0 and size 10 become 1 and 8,
        // and the centre stays at 5.
        m_start += (1.0 - m_zoomFactor) * m_size / 2.0;
        m_size *= m_zoomFactor;
    }
    UpdateScrollBar(notify);
}

void YZoomer::ZoomOut(bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Here the size changes first, because the shift is taken from the new one. Start 1 and
        // size 8 go back to 0 and 10.
        m_size /= m_zoomFactor;
        m_start -= m_size * (1.0 - m_zoomFactor) / 2.0;
    }
    UpdateScrollBar(notify);
}

void YZoomer::ZoomInAt(double x, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Scales the distance from x to the start like the size. With x 2, start 0 and size 10
        // become 0.4 and 8, and x stays a fifth of the way along.
        m_start = x - (x - m_start) * m_zoomFactor;
        m_size *= m_zoomFactor;
    }
    UpdateScrollBar(notify);
}

void YZoomer::ZoomOutAt(double x, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_size /= m_zoomFactor;
        // The reverse of ZoomInAt. Near an end of the range the update may shift the start, and x
        // then moves on the screen.
        m_start = x - (x - m_start) / m_zoomFactor;
    }
    UpdateScrollBar(notify);
}

void YZoomer::ZoomToDefault(bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_size = m_fullMaximum - m_fullMinimum;
        m_start = m_fullMinimum;
    }
    UpdateScrollBar(notify);
}

void YZoomer::SetZoomRatio(double ratio, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Kept in a local because the centre is computed from the old m_size. In 0 .. 10, start 2
        // and size 4 with ratio 0.2 become 3 and 2.
        const double size = (m_fullMaximum - m_fullMinimum) * ratio;
        m_start = m_start + m_size / 2.0 - size / 2.0;
        m_size = size;
    }
    UpdateScrollBar(notify);
}

void YZoomer::SetStart(double start, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Compares the value before it is limited, so a start beyond the end still runs the
        // update, and notifies if asked, even when the start ends up unchanged.
        if (start == m_start) {
            return;
        }
        m_start = start;
    }
    UpdateScrollBar(notify);
}

void YZoomer::SetSize(double size, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (size == m_size) {
            return;
        }
        // The start is kept, so the visible part grows at its end; only when that passes the
        // maximum does the update pull the start back.
        m_size = size;
    }
    UpdateScrollBar(notify);
}

void YZoomer::SetAll(double fullMinimum, double fullMaximum, double start, double size, bool notify)
{
    {
        // All four change under one lock, so no reader sees a new range with the old start.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_fullMinimum = fullMinimum;
        m_fullMaximum = fullMaximum;
        m_start = start;
        m_size = size;
    }
    UpdateScrollBar(notify);
}

double YZoomer::GetStart()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_start;
}

double YZoomer::GetSize()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_size;
}

double YZoomer::GetFullMinimum()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_fullMinimum;
}

double YZoomer::GetFullMaximum()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_fullMaximum;
}

double YZoomer::GetMinimalSize()
{
    // Each getter locks for itself, so values fetched by separate calls may come from different
    // updates.
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_minimalSize;
}

void YZoomer::SetTargets(double* start, double* end)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_startTarget = start;
    m_endTarget = end;
    if (start != nullptr) {
        *start = m_start;
    }
    if (end != nullptr) {
        *end = m_start + m_size;
    }
}

void YZoomer::SetRepaintTarget(YControl* control)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Only the pointer is kept, so the control must live until it is replaced or set to null.
    m_repaintTarget = control;
}

void YZoomer::OnScrollBar(YOnNotifyParams&)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Inverts the position computed in UpdateScrollBar. That one was truncated, so a start of
        // 5 in 0 .. 10 reads back as about 4.999999995.
        m_start =
            m_fullMinimum + m_scrollBar->GetPosition() * (m_fullMaximum - m_fullMinimum) * InverseBarRange;
    }
    UpdateScrollBar(true);
}

void YZoomer::OnZoomInButton(YOnClickParams&)
{
    // The buttons always notify, while callers in code choose for themselves.
    ZoomIn(true);
}

void YZoomer::OnZoomOutButton(YOnClickParams&)
{
    ZoomOut(true);
}

void YZoomer::OnZoomDefaultButton(YOnClickParams&)
{
    ZoomToDefault(true);
}
