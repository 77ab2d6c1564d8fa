// A scroll bar: an integer position inside a range with a visible page, edited by the arrows at both
// ends, the track and a draggable locator, by keys and by the wheel. The style draws it and hands it
// the mouse with the arrow length of its images.
#pragma once

#include <cstdint>

#include "controls/YControl.h"
#include "styles/YStyledControlQueries.h"

class YScrollBar : public YControl, public YScrollBarQueries
{
public:
    static constexpr int32_t Horizontal = 1;
    static constexpr int32_t Vertical = 2;
    // A held arrow steps again after the delay, then at the interval, until it is released or the
    // position stops at an end.
    static constexpr int32_t RepeatDelay = 400;
    static constexpr int32_t RepeatInterval = 50;

    YScrollBar(YControl* parent, const YString& id, int32_t orientation, int32_t minimum, int32_t maximum,
               int32_t position, int32_t page, int32_t step);

    // 1 horizontal, anything else vertical.
    void SetOrientation(int32_t orientation);
    // The page is cut to the range and the position into it; enabled only while the range holds
    // more than a page. Notifies, when asked, even when nothing changed.
    void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
    // Everything fits: a full page, disabled.
    void Reset(bool notify);
    // Clamped between the minimum and the largest position; notifies, when asked, on a change.
    void SetPosition(int32_t position, bool notify);
    void StepBack(bool notify);
    void StepForward(bool notify);
    void PageBack(bool notify);
    void PageForward(bool notify);
    void GoToMinimum(bool notify);
    void GoToMaximum(bool notify);

    // Places the locator for the arrow length and the minimal locator length; the style calls it
    // while drawing the bar.
    void ComputeLocator(int32_t arrowLength, int32_t minimalLength) override;
    // The locator's first and last pixel along the bar, arrows included, as last computed.
    void GetLocator(int32_t& first, int32_t& last) override;
    // Left press, left release and moves with the left button held. Arrows step and the track pages
    // on the press; a held arrow repeats while the pointer stays on it; the locator is dragged.
    bool HandleMouse(int32_t arrowLength, YSystemEvent& event) override;
    // x and y relative to the bar.
    YStdCursor GetCursorAt(int32_t arrowLength, int32_t x, int32_t y) override;

    int32_t GetPosition();
    int32_t GetMinimum();
    int32_t GetMaximum();
    int32_t GetPage();
    int32_t GetStep();
    void SetStep(int32_t step);
    bool IsHorizontal() const noexcept;
    bool IsDragging();

    bool OnEvent(YSystemEvent& event) override;
    // Steps for the held arrow.
    void OnTimer() override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    void LoadFromXml(YXmlItem& item) override;
    // "mmin", "mmax", "pos", "pagesize"; what is missing keeps its value.
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

private:
    // The largest position the page allows.
    int32_t TopUnlocked() const noexcept;
    int32_t LengthUnlocked() const noexcept;
    bool OnKeyDown(int32_t key);
    // One step towards an arrow (-1 back, 1 forward); false when the position stands at that end.
    bool StepTowards(int32_t direction);
    // Steps, and repeats while held unless the position now stands at that end.
    void HoldArrow(int32_t direction);
    void StopRepeat();

    int32_t m_position = 0;
    int32_t m_page = 0;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_step = 0;
    int32_t m_locatorStart = 0;
    int32_t m_locatorEnd = 0;
    int32_t m_dragOffset = -1;
    int32_t m_dragging = 0;
    int32_t m_heldArrow = 0;       // -1 back, 1 forward, 0 none
    bool m_heldArrowUnder = false; // the pointer is on the held arrow
    bool m_repeating = false;      // the first delay is over
};
