/*
 * Converts between bars and pixels in a graph editor's plot, and paints single bars. ComputeLayout
 * turns the plot size and visible view into scale factors, and the other geometry functions may
 * use a layout only after it returned true, since they divide by what it checked. GetColumns and
 * GetRow lead from a bar and its value to pixels; GetIndexAt and GetValueAt lead back from the
 * pointer. Nothing is remembered between calls, so a layout must be computed again once the plot,
 * view, count or value range changes.
 */
#include "audio/YBarGraph.h"

#include <cmath>

#include "audio/YSignalGenerator.h"

bool YBarGraphBaseClass::ComputeLayout(const YGraphEditor& editor, int32_t count, double minimum,
                                       double maximum, Layout& layout) noexcept
{
    const double width = static_cast<double>(editor.plot.GetWidth());
    const double height = static_cast<double>(editor.plot.GetHeight());
    const double viewX = editor.viewMaxX - editor.viewMinX;
    const double viewY = editor.viewMaxY - editor.viewMinY;
    // The negated comparisons also reject a view span that is NaN. A reversed range, maximum below
    // minimum, passes and gives a negative pixelsPerValue.
    if (count < 1 || width < 1.0 || height < 1.0 || !(viewX > 0.0) || !(viewY > 0.0) ||
        !(maximum != minimum)) {
        return false;
    }
    layout.count = count;
    layout.pixelsPerUnitX = width / viewX;
    layout.pixelsPerUnitY = height / viewY;
    layout.pixelsPerValue = layout.pixelsPerUnitY / (maximum - minimum);
    // A plot 640 pixels wide that shows an x span of 1 leaves 20 pixels for each of 32 bars, but
    // only 1.6 for each of 400, which fails.
    return std::isfinite(layout.pixelsPerUnitX) && std::isfinite(layout.pixelsPerValue) &&
           layout.pixelsPerValue != 0.0 && std::isfinite(editor.viewMinX * layout.pixelsPerUnitX) &&
           std::isfinite(editor.viewMinY * layout.pixelsPerUnitY) && layout.pixelsPerUnitX / count >= 2.0;
}

void YBarGraphBaseClass::GetColumns(const YGraphEditor& editor, const Layout& layout, int32_t index,
                                    int32_t& x0, int32_t& x1) noexcept
{
    const double pxu = layout.pixelsPerUnitX;
    const double scroll = editor.viewMinX * pxu;
    x0 = YSaturated(static_cast<int64_t>(editor.plot.left) +
                    YTruncatePixel(index * pxu / layout.count - scroll));
    // One less than the left column of the next bar, so neighbours never share a column: with 32
    // bars on 640 unscrolled pixels, bar 3 covers columns 60 to 79 from the plot's left.
    x1 = YSaturated(static_cast<int64_t>(editor.plot.left) +
                    YTruncatePixel((index + 1) * pxu / layout.count - scroll) - 1);
}

int32_t YBarGraphBaseClass::GetRow(const YGraphEditor& editor, const Layout& layout, double value,
                                   double minimum) noexcept
{
    // Rows grow downwards, so the height is subtracted from the bottom.
    return YSaturated(
        static_cast<int64_t>(editor.plot.bottom) -
        YTruncatePixel((value - minimum) * layout.pixelsPerValue - editor.viewMinY * layout.pixelsPerUnitY));
}

int64_t YBarGraphBaseClass::GetIndexAt(const YGraphEditor& editor, const Layout& layout, int32_t x) noexcept
{
    const double pxu = layout.pixelsPerUnitX;
    // The inverse of GetColumns: 65 pixels into that same plot is 65 / 20 = 3.25, hence bar 3.
    return YTruncatePixel((editor.viewMinX * pxu + x - editor.plot.left) / (pxu / layout.count));
}

double YBarGraphBaseClass::GetValueAt(const YGraphEditor& editor, const Layout& layout, int32_t y,
                                      double minimum, double maximum) noexcept
{
    // Measured from the top of the view, so that the value under the pointer is the one the bar
    // shows there also when the view is zoomed vertically.
    const double value = maximum - ((y - editor.plot.top) + (1.0 - editor.viewMaxY) * layout.pixelsPerUnitY) /
                                       layout.pixelsPerValue;
    // The limits are put in order first because the range may be reversed.
    return std::min(std::max(value, std::min(minimum, maximum)), std::max(minimum, maximum));
}

void YBarGraphBaseClass::PaintBar(const YGraphEditor& editor, YDrawer& drawer, const Layout& layout,
                                  int32_t index, double value, double minimum, double base, YColor color,
                                  YColor band, bool harmonics, bool outline)
{
    int32_t x0 = 0;
    int32_t x1 = 0;
    GetColumns(editor, layout, index, x0, x1);
    if (x1 < editor.plot.left || x0 > editor.plot.right) {
        return;
    }
    const int32_t valueRow = GetRow(editor, layout, value, minimum);
    const int32_t baseRow = GetRow(editor, layout, base, minimum);
    // A value below the base gives a bar hanging down from it, so the two rows are sorted before
    // they are cut to the plot.
    const YRect bar{x0, std::max(std::min(valueRow, baseRow), editor.plot.top), x1,
                    std::min(std::max(valueRow, baseRow), editor.plot.bottom)};
    const int32_t harmonic = index + 1;
    // A power of two shares no bit with the number below it: 4 & 3 is 0, while 6 & 5 is 4.
    const bool octave = harmonics && (harmonic & (harmonic - 1)) == 0;
    const int32_t share = octave ? (harmonic % 2 != 0 ? 180 : 150) : (index % 2 == 0 ? 100 : 80);
    drawer.FillRectangle(bar, YGraph::Translucent(color, share), YColorOp::Alphablend);
    if (outline) {
        drawer.Rectangle(bar, color, YColorOp::Alphablend);
    }
    if (octave) {
        drawer.FillRectangle(YRect{x0, editor.plot.top, x1, editor.plot.bottom}, band, YColorOp::Alphablend);
    }
}

void YBarGraphBaseClass::StampStepType(YSignalGenerator& owner, int32_t index, int32_t type) noexcept
{
    if (index >= 0 && index < YSignalGenerator::MaxSteps) {
        owner.StepTypes[index] = static_cast<uint8_t>(type);
    }
}
