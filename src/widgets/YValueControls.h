// The value controls: a horizontal tracker for one value or a range, a knob with a label, a rotator,
// a switcher with two arrow buttons and a value button. Drags are relative: the pointer is put
// back after each step, so a drag never runs out of the screen.
#pragma once

#include <cstdint>

#include "widgets/YControlValue.h"

class YRepeaterButton;
struct YOnClickParams;

// Shared input of the controls dragged by steps.
class YDraggedValueControl : public YControlValue
{
public:
    // Bit of derivedFlags: a relative drag runs.
    static constexpr uint8_t RelativeDrag = 0x10;

    using YControlValue::YControlValue;

    bool ProvidesOwnHelp() override { return true; }
    bool IsDragging() const noexcept { return HasFlag(RelativeDrag); }

protected:
    void StartRelativeDrag(const YSystemEvent& event);
    // Steps by factor x the rise since the last point, then puts the pointer back.
    void DragStep(const YSystemEvent& event, int32_t factor, bool second);
    // 4, or 1 with Ctrl or the middle button held on the control.
    int32_t FineFactor(const YSystemEvent& event) const noexcept;
    // The rotator's, knob's and value button's drag steps and wheel.
    bool HandleFineDragAndWheel(const YSystemEvent& event);
    // End, Home, Left, Up, Right, Down; key-ups of these are taken too.
    bool HandleStepKeys(const YSystemEvent& event, bool second);
    // Escape or Backspace put the saved position back while restoring is allowed.
    bool HandleRestoreKeys(const YSystemEvent& event, bool restoring, bool second);
    // Whether Shift is held now.
    static bool ShiftHeld();
    // Control coordinates of an event.
    int32_t LocalX(const YSystemEvent& event) const noexcept { return event.x - originX; }
    int32_t LocalY(const YSystemEvent& event) const noexcept { return event.y - originY; }

    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    double m_savedPosition = 0;
};

class YTracker : public YDraggedValueControl
{
public:
    // Bits of derivedFlags.
    static constexpr uint8_t AbsoluteTracking = 0x20;
    static constexpr uint8_t ValueField = 0x40;

    YTracker(YControl* parent, const YString& id, YValue* value, bool ownsValue,
             YValue* secondValue = nullptr, bool ownsSecondValue = false);

    void GetAdaptDirections(uint8_t& directions) override { directions = 1; }
    // A tracker with two values describes itself as an interval tracker; the entry lines only
    // where typing is allowed.
    void Describe(YXmlItem& item) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;

    bool IsTracking() const noexcept { return HasFlag(AbsoluteTracking); }
    bool ShowsValueButton() override { return HasFlag(ValueField); }

private:
    bool InField(int32_t x, int32_t y);
    double PositionAt(int32_t x);
    bool OnPress(const YSystemEvent& event, bool second);
};

class YRotator : public YDraggedValueControl
{
public:
    YRotator(YControl* parent, const YString& id, YValue* value, bool ownsValue);

    // A knob, for the knob as well; the entry line only where typing is allowed.
    void Describe(YXmlItem& item) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;

protected:
    // The knob takes a press or release in its text area like one with Shift.
    virtual bool InTextArea(int32_t x, int32_t y);
};

class YKnob : public YRotator
{
public:
    YKnob(YControl* parent, const YString& id, YValue* value, bool ownsValue);

    void GetAdaptDirections(uint8_t& directions) override { directions = 1; }
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    // The label in the upper half, the value's text in the lower half.
    void Paint(YDrawer& drawer) override;

    void SetLabel(const YContent& content);
    YContent GetLabel();

protected:
    // Right of the knob's picture (as wide as the control is high) and inside the client rectangle.
    bool InTextArea(int32_t x, int32_t y) override;

private:
    int32_t LabelFont() const noexcept;

    YContent m_label;
};

class YValueButton : public YDraggedValueControl
{
public:
    // Bit of derivedFlags: 1 to 19 steps, chosen from a menu instead of dragged.
    static constexpr uint8_t FewSteps = 0x20;
    // The value bar's alpha.
    static constexpr uint8_t BarAlpha = 50;

    YValueButton(YControl* parent, const YString& id, YValue* value, bool ownsValue);

    void GetAdaptDirections(uint8_t& directions) override { directions = 1; }
    // The entry line only where typing is allowed.
    void Describe(YXmlItem& item) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
};

class YSwitcher : public YControlValue
{
public:
    YSwitcher(YControl* parent, const YString& id, YValue* value, bool ownsValue);

    void GetAdaptDirections(uint8_t& directions) override { directions = 1; }
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override { return true; }
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;

    void OnUp(YOnClickParams& params);
    void OnDown(YOnClickParams& params);
    YRepeaterButton* GetUpButton() const noexcept { return m_up; }
    YRepeaterButton* GetDownButton() const noexcept { return m_down; }

private:
    void StepOnce(int32_t direction);

    YRepeaterButton* m_up = nullptr;
    YRepeaterButton* m_down = nullptr;
};
