// The window that edits a step sequence: 2 to 32 step values drawn as bars, and with a signal
// generator one step shape per step, chosen from a panel of shape icons. It edits the caller's
// count and values in place and keeps a copy to restore on Cancel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/YBarGraph.h"
#include "controls/YAxisRenderer.h"
#include "controls/YWindow.h"
#include "presets/YPresetManager.h"
#include "widgets/YButton.h"
#include "windowing/YBitmap.h"
#include "xml/YValueNumber.h"

class YGraphEditor;
class YSignalGenerator;
class YTracker;

class YStepSequencerEditor : public YWindow
{
public:
    static constexpr int32_t MinimumCount = 2;
    static constexpr int32_t MaximumCount = 32;
    static constexpr int32_t IconSize = 32;

    // The bars over the caller's values; with a generator they paint its rendered steps.
    class Bars : public YBarGraph<YStepSequencerGraphBase>
    {
    public:
        explicit Bars(YStepSequencerEditor& owner) : m_owner(owner) {}
        void Paint(YGraphEditor& editor, YDrawer& drawer) override;

    private:
        YStepSequencerEditor& m_owner;
    };

    // The count and the 32 values belong to the caller and must outlive the window. With a
    // generator, count and values are its own and the shape panel edits its step types; the
    // notification owner, when given, is told of every bar edit.
    YStepSequencerEditor(const YString& id, const YString& caption, int32_t* count, float* values,
                         YSignalGenerator* generator, YStepChangeNotifier* notificationOwner);
    ~YStepSequencerEditor() override;

    // Applies a preset item: the count (held to 2..32), the 32 values and, with a generator, the
    // step types of the first count steps. True.
    bool LoadPreset(YXmlItem& item, void* context);
    // Asks for the preset's name, then writes the count, all 32 values and the non-zero step types.
    // False when the name prompt was cancelled.
    bool StorePreset(YXmlItem& item, int32_t index, YControl* owner, bool silent);
    // The item's contents as LoadPreset and StorePreset read and write them, without the name.
    void LoadSteps(YXmlItem& item);
    void StoreSteps(YXmlItem& item);

    // With the generator's StepBaseLowest the bars start at -1 and the labels read 0 % .. 100 %,
    // otherwise they start at 0 and read -100 % .. 100 %.
    void UpdateStepBase();
    // The X labels 0 .. count.
    void UpdateStepLabels();

    void OnCountChange(YOnNotifyParams& params);
    void OnBaseChange(YOnItemParams<YCaptionButton*>& params);
    void OnCancel(YOnClickParams& params);
    void OnRandomValues(YOnClickParams& params);
    void OnRandomShapes(YOnClickParams& params);
    void OnTypeClick(YOnClickParams& params);

    // The picture of step shape t in the colour: a light field under the curve.
    static void DrawShapeIcon(YBitmap& icon, int32_t type, YColor color);

    Bars& GetBars() noexcept { return m_bars; }
    YGraphEditor* GetGraphEditor() const noexcept { return m_graphEditor; }
    YTracker* GetCountTracker() const noexcept { return m_countTracker; }
    const YAxisRendererList& GetXLabels() const noexcept { return m_xLabels; }
    const YAxisRendererPercents& GetYLabels() const noexcept { return m_yLabels; }
    const YButtonRow& GetButtonRow() const noexcept { return m_buttons; }
    // Null without a generator.
    const YBitmap* GetShapeIcon(int32_t type) const;
    YButton* GetTypeButton(int32_t type) const;

    YPresetManagerT<YStepSequencerEditor> presets;

private:
    void BuildShapePanel();
    void AddRandomButtons();
    // The generator's steps with the bars' colours over the plot.
    void PaintSteps(YGraphEditor& editor, YDrawer& drawer);
    void OnBarChange(YOnItemParams<YGraph*>& params);
    // Relabelled and repainted after the count changed from outside the tracker.
    void Refresh();

    Bars m_bars;
    YSignalGenerator* m_generator;
    YButtonRow m_buttons;
    std::array<float, 32> m_backupValues{};
    std::array<uint8_t, 32> m_backupTypes{};
    int32_t m_backupCount = 0;
    YGraphEditor* m_graphEditor = nullptr;
    YTracker* m_countTracker = nullptr;
    std::unique_ptr<YValueNumber<int32_t, int32_t, 1, 0>> m_countValue;
    YAxisRendererList m_xLabels;
    YAxisRendererPercents m_yLabels{0.0, 100.0, 20.0};
    std::array<std::unique_ptr<YBitmap>, 37> m_icons;
    std::array<YButton*, 37> m_typeButtons{};
    std::vector<float> m_work;
};

// Sets all 32 floats of a step value array to the value.
void YFillSteps(float* values, float value) noexcept;
