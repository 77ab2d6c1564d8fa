// Where a tracker shows its value's text: in its own field right of the track, never over it.
#pragma once

#include <string>

#include "styles/YStyle.h"
#include "widgets/YValueControls.h"
#include "windowing/YFont.h"

namespace trackerfieldtest {

// Empty when the tracker's field stands right of some track, the text's box lies inside the field
// and the shown text fits the box; else what does not hold.
inline std::string TextOutsideItsField(YTracker& tracker)
{
    YRect field;
    tracker.GetStyle()->GetTrackerValueButtonRectangle(field, &tracker);
    if (field.IsEmpty()) {
        return "no field";
    }
    if (field.left <= 0) {
        return "no track left of the field";
    }
    const YRect box = tracker.GetContentRectangle();
    if (box.IsEmpty() || box.left < field.left || box.right > field.right) {
        return "the text's box leaves the field";
    }
    const YString shown = tracker.GetDisplayedText();
    YFont* font = tracker.ResolveFont();
    if (shown.IsEmpty() || font == nullptr || font->GetTextWidth(shown) > box.right - box.left + 1) {
        return "the text \"" + shown.ToStdUtf8() + "\" does not fit its box";
    }
    return std::string();
}

} // namespace trackerfieldtest
