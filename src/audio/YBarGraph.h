// Bar graphs: one bar per value across the plot, drawn from the base value to the value, set by
// dragging with the left button and reset to the base with the right. Two kinds of bar data: the
// step sequencer's, which may stamp a step type on each edited bar, and a plain array with a count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "audio/YGraph.h"
#include "audio/YGraphEditor.h"
#include "windowing/YDrawer.h"
#include "windowing/YEvent.h"
#include "windowing/YSystemEvent.h"

class YSignalGenerator;

// Told when a bar graph stamped a step type: its event is posted with (graph, bar index).
class YStepChangeNotifier
{
public:
    virtual ~YStepChangeNotifier() = default;
    YEvent<YOnItemParams<YGraph*>> OnStepChange;
};

// The step sequencer's bars: 32 values at most.
struct YStepSequencerGraphBase
{
    static constexpr int32_t Capacity = 32;
    static constexpr bool HarmonicBars = false;

    float* values = nullptr;
    int32_t* count = nullptr;
    // Whose step types the edited bars get; null stamps nothing.
    YSignalGenerator* stepTypeOwner = nullptr;
    YStepChangeNotifier* notificationOwner = nullptr;
    // Negative stamps nothing.
    int32_t currentType = -1;
    double valueMinimum = 0.0;
    double valueMaximum = 1.0;
    double baseValue = 0.0;
    // Posted with (graph, bar index) on every bar edit.
    YEvent<YOnItemParams<YGraph*>> OnChange;
};

// Up to N values with a count, drawn as harmonics: power-of-two bars stand out on a band.
template <class V, int32_t N> struct YBarGraphArrayWithCountBase
{
    static constexpr int32_t Capacity = N;
    static constexpr bool HarmonicBars = true;

    V* values = nullptr;
    int32_t* count = nullptr;
    double valueMinimum = 0.0;
    double valueMaximum = 1.0;
    double baseValue = 0.0;
    YEvent<YOnItemParams<YGraph*>> OnChange;
};

// What every bar graph shares: where the bars lie in the editor's plot and view.
class YBarGraphBaseClass
{
public:
    struct Layout
    {
        int32_t count = 0;
        double pixelsPerUnitX = 0.0; // pxu: plot width over the view's x span
        double pixelsPerUnitY = 0.0; // pyu
        double pixelsPerValue = 0.0; // pyv: pyu over the value span
    };

    // False when nothing may be drawn or edited: no bars, bars narrower than two pixels, an empty
    // plot, an empty view or value span, or anything not finite.
    static bool ComputeLayout(const YGraphEditor& editor, int32_t count, double minimum, double maximum,
                              Layout& layout) noexcept;
    // The bar's columns, and the row of a value.
    static void GetColumns(const YGraphEditor& editor, const Layout& layout, int32_t index, int32_t& x0,
                           int32_t& x1) noexcept;
    static int32_t GetRow(const YGraphEditor& editor, const Layout& layout, double value,
                          double minimum) noexcept;
    // The bar under a control-relative x (possibly outside 0..count - 1), and the value at a y,
    // clamped into the value range.
    static int64_t GetIndexAt(const YGraphEditor& editor, const Layout& layout, int32_t x) noexcept;
    static double GetValueAt(const YGraphEditor& editor, const Layout& layout, int32_t y, double minimum,
                             double maximum) noexcept;
    // Fills and outlines the bars, with the harmonics' bands when asked.
    template <class V>
    static void PaintBars(const YGraphEditor& editor, YDrawer& drawer, const Layout& layout, const V* values,
                          double minimum, double base, YColor color, bool harmonics, bool outline)
    {
        const YColor band = YGraph::Translucent(drawer.GetStdColor(static_cast<YStdColor>(7)), 50);
        YClipRectSaver clip(drawer, editor.plot, true);
        for (int32_t i = 0; i < layout.count; ++i) {
            PaintBar(editor, drawer, layout, i, static_cast<double>(values[i]), minimum, base, color, band,
                     harmonics, outline);
        }
    }

protected:
    static void StampStepType(YSignalGenerator& owner, int32_t index, int32_t type) noexcept;

private:
    static void PaintBar(const YGraphEditor& editor, YDrawer& drawer, const Layout& layout, int32_t index,
                         double value, double minimum, double base, YColor color, YColor band, bool harmonics,
                         bool outline);
};

template <class T> class YBarGraph : public T, public YBarGraphBaseClass, public YGraph
{
public:
    // The count, within what the values can hold; 0 without values.
    int32_t GetBarCount() const noexcept
    {
        if (this->values == nullptr || this->count == nullptr) {
            return 0;
        }
        return std::clamp(*this->count, 0, T::Capacity);
    }

    // Stores the value into the bar. The step sequencer's bars first take the current step type,
    // and its notification owner is told. An index outside the bars changes nothing.
    void SetBarValue(int32_t index, double value)
    {
        if (index < 0 || index >= GetBarCount()) {
            return;
        }
        if constexpr (requires(T & bars) { bars.stepTypeOwner; }) {
            if (this->stepTypeOwner != nullptr && this->currentType >= 0) {
                StampStepType(*this->stepTypeOwner, index, this->currentType);
                if (this->notificationOwner != nullptr) {
                    this->notificationOwner->OnStepChange.Post(
                        &YGlobalEventProcessor(),
                        YOnItemParams<YGraph*>{nullptr, static_cast<YGraph*>(this), index});
                }
            }
        }
        this->values[index] = static_cast<std::remove_reference_t<decltype(*this->values)>>(value);
    }

    void Paint(YGraphEditor& editor, YDrawer& drawer) override
    {
        Layout layout;
        if (!ComputeLayout(editor, GetBarCount(), this->valueMinimum, this->valueMaximum, layout)) {
            return;
        }
        PaintBars(editor, drawer, layout, this->values, this->valueMinimum, this->baseValue,
                  GetColor(&editor, drawer), T::HarmonicBars, HasFlags(Interactive));
    }

    int32_t OnInput(YGraphEditor& editor, YSystemEvent& event) override
    {
        Layout layout;
        if (!ComputeLayout(editor, GetBarCount(), this->valueMinimum, this->valueMaximum, layout)) {
            return 0;
        }
        bool setting = false;
        switch (event.type) {
        case YSystemEvent::LeftDown:
            setting = true;
            break;
        case YSystemEvent::RightDown:
            break;
        case YSystemEvent::MouseMove:
            if (!editor.leftPressed && !editor.rightPressed) {
                return 0;
            }
            setting = editor.leftPressed;
            break;
        default:
            return 0;
        }
        const int64_t index = GetIndexAt(editor, layout, event.x - editor.originX);
        if (index >= 0 && index < layout.count) {
            const int32_t bar = static_cast<int32_t>(index);
            SetBarValue(bar, setting ? GetValueAt(editor, layout, event.y - editor.originY,
                                                  this->valueMinimum, this->valueMaximum)
                                     : this->baseValue);
            this->OnChange.Post(&YGlobalEventProcessor(),
                                YOnItemParams<YGraph*>{nullptr, static_cast<YGraph*>(this), bar});
            editor.Invalidate();
        }
        return 1;
    }
};
