// The value range of a graph and its mapping to pixels through the editor's view: a value v sits at
// pixel (v + offset) x scale + origin on each axis.
#pragma once

#include <cmath>

#include "audio/YGraphEditor.h"

// A range fixed by the template arguments.
template <int XMin, int XMax, int YMin, int YMax> struct YGraphWithRangesBase
{
    void GetValueRange(double& xMin, double& xMax, double& yMin, double& yMax) const noexcept
    {
        xMin = XMin;
        xMax = XMax;
        yMin = YMin;
        yMax = YMax;
    }
};

// T's fields come first; T gives the range through GetValueRange.
template <class T> class YGraphWithRanges : public T
{
public:
    // Takes the range from T and computes the mapping for the editor's plot and view. A plot one
    // pixel (or less) across, an empty view or value span, or anything not finite leaves no mapping
    // (HasMapping false): the graph then paints nothing and takes no input.
    void ComputeMapping(const YGraphEditor& editor) noexcept
    {
        T::GetValueRange(rangeMinX, rangeMaxX, rangeMinY, rangeMaxY);
        const double spanX = (editor.viewMaxX - editor.viewMinX) * (rangeMaxX - rangeMinX);
        const double spanY = (editor.viewMaxY - editor.viewMinY) * (rangeMaxY - rangeMinY);
        const double width = static_cast<double>(editor.plot.right) - editor.plot.left;
        const double height = static_cast<double>(editor.plot.top) - editor.plot.bottom;
        offsetX = -(rangeMinX + editor.viewMinX * (rangeMaxX - rangeMinX));
        scaleX = width / spanX;
        unitsPerPixelX = spanX / width;
        originX = editor.plot.left;
        offsetY = -(rangeMinY + editor.viewMinY * (rangeMaxY - rangeMinY));
        scaleY = height / spanY;
        unitsPerPixelY = spanY / height;
        originY = editor.plot.bottom;
        inverseSpanX = 1.0 / (rangeMaxX - rangeMinX);
        inverseSpanY = 1.0 / (rangeMaxY - rangeMinY);
        m_mapped = width > 0.0 && height < 0.0 && spanX > 0.0 && spanY > 0.0 && std::isfinite(offsetX) &&
                   std::isfinite(offsetY) && std::isfinite(scaleX) && std::isfinite(scaleY) &&
                   std::isfinite(unitsPerPixelX) && std::isfinite(unitsPerPixelY);
    }

    bool HasMapping() const noexcept { return m_mapped; }
    double ValueToPixelX(double value) const noexcept { return (value + offsetX) * scaleX + originX; }
    double ValueToPixelY(double value) const noexcept { return (value + offsetY) * scaleY + originY; }

    double offsetX = 0.0;
    double scaleX = 0.0;
    double unitsPerPixelX = 0.0;
    double originX = 0.0;
    double offsetY = 0.0;
    double scaleY = 0.0;
    double unitsPerPixelY = 0.0;
    double originY = 0.0;
    double inverseSpanX = 1.0;
    double inverseSpanY = 1.0;
    double rangeMinX = 0.0;
    double rangeMaxX = 1.0;
    double rangeMinY = 0.0;
    double rangeMaxY = 1.0;

private:
    bool m_mapped = false;
};
