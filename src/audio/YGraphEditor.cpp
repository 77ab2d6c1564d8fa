#include "audio/YGraphEditor.h"

#include "xml/YValueUnits.h"

YGraphEditor::YGraphEditor(YControl* parent, const YString& id) : YControl(parent, id) {}

double YGraphEditor::PixelToViewX(double x) const noexcept
{
    if (plot.right <= plot.left) {
        return viewMinX;
    }
    return viewMinX + (viewMaxX - viewMinX) * (x - plot.left) / (static_cast<double>(plot.right) - plot.left);
}

double YGraphEditor::PixelToViewY(double y) const noexcept
{
    if (plot.bottom <= plot.top) {
        return viewMinY;
    }
    return viewMinY +
           (viewMaxY - viewMinY) * (plot.bottom - y) / (static_cast<double>(plot.bottom) - plot.top);
}

YString YGraphEditor::GetXText(double value)
{
    return xText != nullptr ? xText(*this, value) : YString();
}

YString YGraphEditor::PercentText(YGraphEditor&, double value)
{
    return YValuePercents::PercentText(value);
}
