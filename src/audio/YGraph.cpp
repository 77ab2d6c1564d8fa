/*
 * Gives a graph its neutral behaviour until a subclass overrides it: a range of 0 to 1 both ways,
 * nothing painted, input left unhandled, no cursor wanted and no state saved. Only the colour is
 * worked out, from the graph's own colour or the drawer's style, and then scaled by the opacity.
 */
#include "audio/YGraph.h"

#include <algorithm>
#include <cmath>

#include "windowing/YDrawer.h"

YColor YGraph::GetColor(YGraphEditor*, YDrawer& drawer)
{
    YColor color = ownColor.a != 0 ? ownColor : drawer.GetStdColor(static_cast<YStdColor>(colorIndex));
    const double scaled = static_cast<double>(color.a) * opacity;
    // A NaN opacity counts as fully transparent; a graph's colour always keeps some alpha.
    const int32_t alpha = std::isnan(scaled) ? 0 : static_cast<int32_t>(std::clamp(scaled, 0.0, 255.0));
    // Alpha 200 at opacity 0.5 gives 100; at opacity 0 it gives 1.
    color.a = static_cast<uint8_t>(std::max(alpha, 1));
    return color;
}

void YGraph::GetRange(double& xMin, double& xMax, double& yMin, double& yMax)
{
    xMin = 0.0;
    xMax = 1.0;
    yMin = 0.0;
    yMax = 1.0;
}

void YGraph::Paint(YGraphEditor&, YDrawer&) {}

int32_t YGraph::OnInput(YGraphEditor&, YSystemEvent&)
{
    return 0;
}

int32_t YGraph::GetCursor(YGraphEditor&, int32_t, int32_t, uint32_t)
{
    return -1;
}

void YGraph::DescribeUsage(YXmlItem&) {}

void YGraph::OnViewChanged(YGraphEditor&) {}

bool YGraph::SaveState(YXmlItem&)
{
    return false;
}

void YGraph::LoadState(YXmlItem&) {}
