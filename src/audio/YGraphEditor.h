// The control that hosts graphs, as far as the graphs see it: the plot rectangle, the zoomed view of
// the unit square, the full data range, the pixel-to-view mapping and the status text that a graph
// may set while it paints.
#pragma once

#include <cstdint>

#include "controls/YControl.h"
#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YGraphEditor : public YControl
{
public:
    using ValueText = YString (*)(YGraphEditor& editor, double value);

    YGraphEditor(YControl* parent, const YString& id);

    // View units under a control-relative pixel; the y axis grows upwards. A plot one pixel (or
    // less) across gives the low end of the view instead of dividing by zero.
    double PixelToViewX(double x) const noexcept;
    double PixelToViewY(double y) const noexcept;

    YString GetXText(double value);

    // "{0.2}%" below a hundredth in magnitude, else "{0.1}%".
    static YString PercentText(YGraphEditor& editor, double value);

    // Control-relative and inclusive; empty until the editor's geometry sets it.
    YRect plot;
    // The data values at the ends of the unit square.
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;
    // The visible part of the unit square.
    double viewMinX = 0.0;
    double viewMaxX = 1.0;
    double viewMinY = 0.0;
    double viewMaxY = 1.0;
    ValueText xText = &PercentText;
    // What a graph wants shown in the value label of the current paint; colour 0 for the derived ones.
    YString statusText;
    YColor statusColor{};
};
