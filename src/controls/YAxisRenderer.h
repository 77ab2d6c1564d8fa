// Axis labels: a list of labels at positions 0..1 of an axis, placed along a rectangle so that
// neighbours keep a minimal gap, and the generators that fill the list with numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/YContent.h"
#include "windowing/YGeometry.h"

class YDrawer;

// One label: its position along the axis (0 the start, 1 the far end) and what it shows.
struct YAxisLabel
{
    YAxisLabel(double labelPosition, const YContent& labelContent)
        : position(labelPosition), content(labelContent)
    {
    }

    double position = 0.0;
    YContent content;
};

struct YAxisLayoutParameters
{
    // The least distance in pixels between two placed labels.
    int32_t minimalGap = 10;
};

struct YAxisPlacedLabel
{
    double value = 0.0;
    // The label's centre along the axis.
    int32_t pixel = 0;
    YContent content;
    YRect box;
};

struct YAxisGridPosition
{
    int32_t pixel = 0;
    double value = 0.0;
};

struct YAxisLayoutResult
{
    std::vector<YAxisPlacedLabel> labels;
    // Filled only by a renderer that keeps the positions it had no room to label.
    std::vector<YAxisGridPosition> gridPositions;
    bool hasGridPositions = false;
};

class YAxisRenderer
{
public:
    static constexpr int32_t Horizontal = 1;
    static constexpr int32_t Vertical = 2;

    YAxisRenderer() = default;
    YAxisRenderer(const YAxisRenderer&) = delete;
    YAxisRenderer& operator=(const YAxisRenderer&) = delete;
    virtual ~YAxisRenderer() = default;

    // Places the labels whose positions lie in viewMin..viewMax (fractions of the whole axis)
    // along the rectangle: horizontal axes run left to right, vertical ones bottom to top.
    virtual void Layout(YDrawer& drawer, const YRect& rectangle, int32_t orientation,
                        YAxisLayoutResult& result, const YAxisLayoutParameters& parameters, double viewMin,
                        double viewMax) = 0;
};

class YAxisRendererList : public YAxisRenderer
{
public:
    void AddLabel(double position, const YContent& content);
    void ClearLabels() noexcept { m_labels.clear(); }
    const std::vector<YAxisLabel>& GetLabels() const noexcept { return m_labels; }

    // Whether the labels skipped for want of room come back as grid positions.
    void SetKeepsSkippedPositions(bool keep) noexcept { m_keepsSkipped = keep; }
    bool KeepsSkippedPositions() const noexcept { return m_keepsSkipped; }

    void Layout(YDrawer& drawer, const YRect& rectangle, int32_t orientation, YAxisLayoutResult& result,
                const YAxisLayoutParameters& parameters, double viewMin, double viewMax) override;

private:
    std::vector<YAxisLabel> m_labels;
    bool m_keepsSkipped = false;
};

// "0%", "20%", ... "100%" for 0..100 step 20, at 0, 0.2, ... 1.
class YAxisRendererPercents : public YAxisRendererList
{
public:
    YAxisRendererPercents(double from, double to, double step) { SetRange(from, to, step); }
    // No labels when the step is not positive, from is not below to or an argument is not finite.
    void SetRange(double from, double to, double step);
};

class YAxisRendererIntegers : public YAxisRendererList
{
public:
    YAxisRendererIntegers(double from, double to, double step) { SetRange(from, to, step); }
    // No labels when the step is not positive, from is not below to or an argument is not finite.
    void SetRange(double from, double to, double step);
};
