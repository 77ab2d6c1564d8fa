// What the textured style asks of the controls whose pictures show their own state: a check box's
// state and mark, a value control's values, a progress bar's position and a scroll bar's locator and
// mouse geometry. The control classes answer them; a control of such a type that answers none is
// drawn with state 0 and values 0.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"

class YBitmap;
struct YSystemEvent;

class YCheckBoxQueries
{
public:
    // A box of a group is drawn with the radio-button sets.
    virtual bool IsRadioBox() = 0;
    // 0 off, 1 on, 2 grayed.
    virtual int32_t GetCheckState() = 0;
    // The box's own image for a state 0 to 2 with its opacity; null when it has none.
    virtual YBitmap* GetStateImage(int32_t state, uint8_t& opacity) = 0;

protected:
    ~YCheckBoxQueries() = default;
};

// Trackers, rotators and knobs.
class YValueControlQueries
{
public:
    // The value's place in its range, 0 to 1.
    virtual double GetNormalizedValue() = 0;
    // The second value of a range; false for a control of one value.
    virtual bool GetSecondNormalizedValue(double& value) = 0;
    // Whether the value is shown in a field at the control's right end.
    virtual bool ShowsValueButton() = 0;
    // The width of the widest text the value can show, in the control's font, as last measured; 0
    // before the control has been measured.
    virtual int32_t GetValueTextWidth() { return 0; }

protected:
    ~YValueControlQueries() = default;
};

class YProgressBarQueries
{
public:
    // The position's place in the range; below 0 or above 1 outside it.
    virtual double GetRelativeCurrentPosition() = 0;

protected:
    ~YProgressBarQueries() = default;
};

class YScrollBarQueries
{
public:
    // Places the locator for the arrow length and the minimal locator length of the style.
    virtual void ComputeLocator(int32_t arrowLength, int32_t minimalLength) = 0;
    // The locator's first and last pixel along the bar, as last computed.
    virtual void GetLocator(int32_t& first, int32_t& last) = 0;
    virtual bool HandleMouse(int32_t arrowLength, YSystemEvent& event) = 0;
    virtual YStdCursor GetCursorAt(int32_t arrowLength, int32_t x, int32_t y) = 0;

protected:
    ~YScrollBarQueries() = default;
};
