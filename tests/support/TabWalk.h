// A walk round a window's Tab ring that asks of every stop whether it shows that it has the focus.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "controls/YControl.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"

namespace tabwalk {

struct TabWalk
{
    // The controls that took the focus, in order; the last is the one that had it first when the
    // walk came round.
    std::vector<YControl*> stops;
    // The stops that looked the same with the focus as before it, as "id (class)".
    std::vector<std::string> unmarked;
};

// Presses Tab through the caller (who lets the window handle it) until the focus is back where it
// was, at most 200 times, comparing the window's pictures before and after each press within the
// control that took the focus.
inline TabWalk WalkTabRing(YControl& window, const std::function<void()>& pressTab,
                           const std::function<YBitmap()>& capture)
{
    TabWalk walk;
    YControl* first = window.GetFocusedControl();
    YBitmap before = capture();
    for (int i = 0; i < 200 && first != nullptr; ++i) {
        pressTab();
        YControl* focused = window.GetFocusedControl();
        if (focused == nullptr) {
            break;
        }
        walk.stops.push_back(focused);
        const YBitmap after = capture();
        const int32_t right = std::min(focused->originX + focused->GetEffectiveWidth(), after.GetWidth());
        const int32_t bottom = std::min(focused->originY + focused->GetEffectiveHeight(), after.GetHeight());
        int64_t changed = 0;
        for (int32_t y = std::max(focused->originY, 0); y < bottom; ++y) {
            for (int32_t x = std::max(focused->originX, 0); x < right; ++x) {
                changed += drawingtest::PixelAt(before, x, y) != drawingtest::PixelAt(after, x, y) ? 1 : 0;
            }
        }
        if (changed == 0) {
            walk.unmarked.push_back(focused->GetId().ToStdUtf8() + " (" + typeid(*focused).name() + ")");
        }
        before.CopyFrom(after);
        if (focused == first) {
            break;
        }
    }
    return walk;
}

// The unmarked stops on one line, for a failure message.
inline std::string Listed(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names) {
        list += " " + name;
    }
    return list;
}

} // namespace tabwalk
