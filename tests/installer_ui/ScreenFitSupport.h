// Whether a shown top-level window fits the screen: the window inside the work area, a minimum a
// window manager can keep, and every visible control whole inside the window and clear of its
// neighbours.
#pragma once

#include <string>
#include <vector>

#include "controls/YControl.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YString.h"
#include "windowing/YOffscreenDisplay.h"
#include "windowing/YWindowSystem.h"

namespace fittest {

struct Screen
{
    const char* name;
    YOffscreenDisplay::Monitor monitor;
};

// A large and a small screen, each with a panel strip at the bottom.
inline const Screen Screens[] = {
    {"1280x1024", {{0, 0, 1279, 1023}, {0, 0, 1279, 983}}},
    {"800x600", {{0, 0, 799, 599}, {0, 0, 799, 559}}},
};

// A product name of 118 characters.
inline std::string LongName()
{
    std::string name =
        "Olven Sampler Professional Studio Edition with the Complete Factory Library of Looped Waves "
        "and the Printable Manual Set";
    name.resize(118, '!');
    return name;
}

// A one-line label whose text, set after the layout, is wider than the label and has no ellipsis.
inline bool IsCutWithoutMark(YControl& control)
{
    auto* label = dynamic_cast<YStatic*>(&control);
    if (label == nullptr)
        return false;
    const YContent content = label->GetContent();
    return !content.IsNull() && (content->textFormat & YTextLayout::EndEllipsis) == 0 &&
           label->GetSingleLineTextWidth() > label->GetEffectiveWidth();
}

// A plastic control is whole when it is as high as its width needs.
inline void CollectCutControls(YControl& control, int32_t windowWidth, int32_t windowHeight,
                               std::vector<std::string>& faults)
{
    for (YControl* child : control.GetChildren()) {
        if (!child->visible)
            continue;
        const std::string id = child->GetId().ToStdUtf8();
        const int32_t width = child->GetEffectiveWidth();
        const int32_t height = child->GetEffectiveHeight();
        // An empty panel that only holds the window's minimum open is not placed.
        if (width == 0 && height == 0 && child->GetChildren().empty() &&
            dynamic_cast<YControlContent*>(child) == nullptr)
            continue;
        if (child->originX < 0 || child->originY < 0 || child->originX + width > windowWidth ||
            child->originY + height > windowHeight)
            faults.push_back(id + " is cut by the window's edge");
        else if (child->plastic ? height < child->ComputePlasticExtent(0, width)
                                : width < child->minimalWidth || height < child->minimalHeight)
            faults.push_back(id + " is smaller than its content");
        else if (IsCutWithoutMark(*child))
            faults.push_back(id + " is cut without an ellipsis");
        CollectCutControls(*child, windowWidth, windowHeight, faults);
    }
}

// Controls that a layout placed over one another: a window squeezed below its minimum.
inline void CollectOverlaps(YControl& control, std::vector<std::string>& faults)
{
    std::vector<YControl*> placed;
    for (YControl* child : control.GetChildren()) {
        if (child->visible && child->inLayout && !child->overlayControl && child->GetEffectiveWidth() > 0 &&
            child->GetEffectiveHeight() > 0)
            placed.push_back(child);
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        const YControl& a = *placed[i];
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const YControl& b = *placed[j];
            if (a.originX < b.originX + b.GetEffectiveWidth() &&
                b.originX < a.originX + a.GetEffectiveWidth() &&
                a.originY < b.originY + b.GetEffectiveHeight() &&
                b.originY < a.originY + a.GetEffectiveHeight())
                faults.push_back(a.GetId().ToStdUtf8() + " overlaps " + b.GetId().ToStdUtf8());
        }
    }
    for (YControl* child : placed)
        CollectOverlaps(*child, faults);
}

// What does not fit, one line each; empty when the window fits.
inline std::vector<std::string> Faults(YWindowSystem& system, YControl& window)
{
    std::vector<std::string> faults;
    const YRect area = YControl::GetWorkArea(&window);
    const YRect shown = system.GetRectangle(&window);
    if (shown.left < area.left || shown.top < area.top || shown.right > area.right ||
        shown.bottom > area.bottom)
        faults.push_back("the window at " + std::to_string(shown.left) + ", " + std::to_string(shown.top) +
                         ", " + std::to_string(shown.GetWidth()) + " x " + std::to_string(shown.GetHeight()) +
                         " is outside the work area");
    if (window.minimalWidth > area.GetWidth() || window.minimalHeight > area.GetHeight())
        faults.push_back("the minimum " + std::to_string(window.minimalWidth) + " x " +
                         std::to_string(window.minimalHeight) + " is larger than the work area");
    CollectCutControls(window, window.GetEffectiveWidth(), window.GetEffectiveHeight(), faults);
    CollectOverlaps(window, faults);
    return faults;
}

} // namespace fittest
