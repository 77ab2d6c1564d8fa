/*
 * Lets several controls share one area, of which one is shown. Select sets the visibility of every
 * listed control, and Place later reads that visibility to find the control to position, so the
 * selection is held in the controls themselves and not in the layout. ComputeSize and
 * GetAdaptFlags ignore visibility and combine all controls, which keeps the measured need
 * independent of the selection.
 */
#include "controls/YLayoutSwitch.h"

#include <algorithm>

#include "controls/YControl.h"

void YLayoutSwitch::Select(YControl* control, bool relayout)
{
    if (m_controls.empty()) {
        return;
    }
    // Null hides every alternative, so the host then has to come from the first listed control.
    YControl* host = (control != nullptr ? control : m_controls.front())->GetParent();
    if (host == nullptr) {
        return;
    }
    {
        // Not prepared: SetVisible neither moves the focus nor lays out nor repaints for each
        // change. The flag is the tree's: a paint must never see it cleared.
        YERWLockGuard writing(host->GetTreeLock(), YERWLock::ModeWrite);
        YControl* window = host->GetWindow();
        // The old value is kept because the window may not have been prepared yet; restoring true
        // blindly would change its state.
        const bool prepared = window->prepared;
        window->prepared = false;
        // The loop walks a copy, so it stays valid even if the list changes during SetVisible.
        for (YControl* alternative : std::vector<YControl*>(m_controls)) {
            alternative->SetVisible(alternative == control);
        }
        window->prepared = prepared;
    }
    // Runs after the flag is restored and the write guard released.
    if (relayout) {
        host->UpdateLayout();
    }
}

YRect YLayoutSwitch::Place(YControl*, const YRect& rectangle)
{
    const auto shown = std::find_if(m_controls.begin(), m_controls.end(),
                                    [](const YControl* control) { return control->visible; });
    if (shown == m_controls.end()) {
        return rectangle;
    }
    YControl* control = *shown;
    const int32_t space = GetSpace();
    YRect cell = rectangle;
    int32_t left = rectangle.left;
    int32_t top = rectangle.top;
    if (control->layoutRatioX == 0) {
        // Edges are inclusive: left 10 and width 50 give right 59. A control wider than the
        // rectangle leaves the cell at full width.
        const int32_t right = rectangle.left + control->GetEffectiveWidth() - 1;
        if (right <= rectangle.right) {
            cell.right = right;
        }
        left = std::min(rectangle.right, right + space);
    }
    if (control->layoutRatioY == 0) {
        const int32_t bottom = rectangle.top + control->GetEffectiveHeight() - 1;
        if (bottom <= rectangle.bottom) {
            cell.bottom = bottom;
        }
        top = std::min(rectangle.bottom, bottom + space);
    }
    control->PlaceInCell(cell);
    // A control that stretches both ways uses up everything, so the answer is an empty rectangle,
    // its right edge before its left.
    if (control->layoutRatioX > 0 && control->layoutRatioY > 0) {
        return YRect{0, 0, -1, -1};
    }
    return YRect{left, top, rectangle.right, rectangle.bottom};
}

void YLayoutSwitch::ComputeSize(YControl*, YSizeAccumulators& sizes, const SizeComputer& computer)
{
    if (m_controls.empty()) {
        return;
    }
    // The common height must be complete before the widths, since a plastic control derives its
    // width from it.
    int32_t height = 0;
    for (YControl* control : m_controls) {
        height = std::max(height, computer.GetHeight(*control));
    }
    int32_t width = 0;
    for (YControl* control : m_controls) {
        width = std::max(width, control->plastic ? control->ComputePlasticExtent(1, height)
                                                 : computer.GetWidth(*control));
    }
    sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, width);
    sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, height);
    sizes.spareLeft = 0;
    sizes.spareTop = 0;
    sizes.spareRight = 0;
    sizes.spareBottom = 0;
}

uint8_t YLayoutSwitch::GetAdaptFlags()
{
    uint8_t flags = 0;
    for (YControl* control : m_controls) {
        flags |= AdaptsOf(control);
    }
    return flags;
}
