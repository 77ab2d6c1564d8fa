// The control that edits one signal generator in Normal mode (four value controls, the viewer and
// the shape menu, the envelope, step sequencer and advanced windows) or Harmonics mode (count,
// generator window, randomising, magnitude and phase bars), with the generator's preset caption
// buttons. Every change goes into the generator at once, recomputes it and posts the notify event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "audio/YBarGraph.h"
#include "audio/YSignalGeneratorEditorAdvanced.h"
#include "audio/YSignalGeneratorEditorHarmonicsGenerator.h"
#include "audio/YSignalGeneratorViewer.h"
#include "controls/YAxisRenderer.h"
#include "controls/YControl.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YEvent.h"
#include "xml/YValueUnits.h"

class YBitmap;
class YButton;
class YControlValue;
class YGraphEditor;
class YMenu;
class YStepSequencerEditor;
class YTracker;

class YSignalGeneratorEditor : public YControl,
                               public YSignalGeneratorAdvancedOwner,
                               public YSignalGeneratorHarmonicsOwner,
                               public YStepChangeNotifier
{
public:
    // The harmonics bar data: up to 256 floats with the generator's count.
    class BarGraphArrayBase : public YBarGraphArrayWithCountBase<float, 256>
    {
    };
    using HarmonicBars = YBarGraph<BarGraphArrayBase>;

    static constexpr int32_t ShapeCount = 16;
    static constexpr int32_t PreviewWidth = 54;
    static constexpr int32_t PreviewHeight = 25;
    // Values of the shape menu's two preset entries.
    static constexpr int32_t PresetsEntry = 100;
    static constexpr int32_t RandomizeEntry = 101;

    // Indices of the forwarded notify events.
    enum NotifyEvent : int32_t
    {
        NotifyValues,
        NotifyPhase,
        NotifyShapeOperations,
        NotifyEnvelope,
        NotifyHarmonicsParameters,
        NotifyEventCount
    };
    // Indices of the forwarded item events (item: the harmonic, step or bar index).
    enum ItemEvent : int32_t
    {
        ItemUnused,
        ItemStep,
        ItemHarmonicCopy,
        ItemHarmonicCopyPhase,
        ItemMagnitude,
        ItemPhase,
        ItemEventCount
    };

    // The source gives the generator (see YSignalGeneratorHolder). kind: 0 or 1 trackers, 2 value
    // buttons for the four Normal-mode values. wide: with kind 2 the wide arrangement unless
    // negative; otherwise a negative flag counts as 0.
    YSignalGeneratorEditor(YControl* parent, const YString& id, YSignalGeneratorHolder* source, int32_t kind,
                           int32_t wide);
    ~YSignalGeneratorEditor() override;

    // The control's attributes, then "type": a base shape name (any letter case) for the shape.
    void LoadFromXml(YXmlItem& item) override;
    void GetAdaptDirections(uint8_t& directions) override;
    void UpdateGeometry() override;
    // The children draw everything.
    void Paint(YDrawer& drawer) override;
    // The four values from the generator, the waveform recomputed, the mode shown.
    void Actualise() override;
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override;
    // The control's state, then the generator's settings under "value".
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

    // Presses the button and shows the panel of the generator's mode; converting only in Normal mode.
    void UpdateModeControls();
    // The labels 0 .. Count under both harmonics graphs.
    void UpdateHarmonicAxis();

    void OnModeButton(YOnClickParams& params);
    void OnConvertToHarmonics(YOnClickParams& params);
    void OnValueChanged(YOnNotifyParams& params);
    void OnHarmonicCountChanged(YOnNotifyParams& params);
    void OnHarmonicsChanged(YOnItemParams<YGraph*>& params);
    void OnPresetLoaded(YOnNotifyParams& params);
    void OnAdvancedHarmonicChanged(YOnNotifyParams& params);
    // New harmonics generator settings (amount 0.1 while Ctrl is held, else 1), regenerated.
    void OnRandomize(YOnClickParams& params);
    void OnEditShape(YOnClickParams& params);
    void OnEditSteps(YOnClickParams& params);
    void OnAdvanced(YOnClickParams& params);
    void OnGenerator(YOnClickParams& params);
    // The menu of the sixteen shapes with their previews, Presets and Randomize, modeless.
    void ShowShapeMenu(YOnClickParams& params);
    // The shape menu has closed: a shape, the preset window or a random preset.
    void OnSignalTypeMenu(YOnNotifyParams& params);
    // What the shape menu's value does; negative or unknown values do nothing.
    void ApplyShapeMenuValue(int32_t value);

    YSignalGenerator* GetGenerator() const noexcept { return m_holder.Get(); }
    int32_t GetValueControlKind() const noexcept { return m_kind; }
    bool IsWide() const noexcept { return m_wide; }
    YControl* GetNormalPanel() const noexcept { return m_normalPanel; }
    YControl* GetHarmonicsPanel() const noexcept { return m_harmonicsPanel; }
    YButton* GetShapeButton() const noexcept { return m_shapeButton; }
    YButton* GetConvertButton() const noexcept { return m_convertButton; }
    YButton* GetHarmonicsButton() const noexcept { return m_harmonicsButton; }
    YControlValue* GetValueControl(int32_t index) const { return m_valueControls.at(static_cast<size_t>(index)); }
    YValueStepDouble& GetShapeValue() noexcept { return m_shapeValue; }
    YSignalGeneratorViewer* GetViewer() const noexcept { return m_viewer; }
    YTracker* GetCountTracker() const noexcept { return m_countTracker; }
    YGraphEditor* GetMagnitudeEditor() const noexcept { return m_magnitudeEditor; }
    YGraphEditor* GetPhaseEditor() const noexcept { return m_phaseEditor; }
    HarmonicBars& GetMagnitudeBars() noexcept { return m_magnitudeBars; }
    HarmonicBars& GetPhaseBars() noexcept { return m_phaseBars; }
    const YAxisRendererList& GetHarmonicAxis() const noexcept { return m_harmonicAxis; }
    const YAlphaMask& GetIcon(int32_t index) const { return m_icons.at(static_cast<size_t>(index)); }
    // Null before the shape menu first opened.
    const YBitmap* GetShapePreview(int32_t shape) const;
    YMenu* GetShapeMenu() const noexcept { return m_shapeMenu.get(); }
    YSignalGeneratorEditorAdvanced* GetAdvancedWindow() const noexcept { return m_advanced.get(); }
    YStepSequencerEditor* GetStepSequencerWindow() const noexcept { return m_stepSequencer.get(); }
    YSignalGeneratorEditorHarmonicsGenerator* GetHarmonicsWindow() const noexcept { return m_harmonicsWindow.get(); }
    // How many times the previews were drawn.
    int32_t GetPreviewDrawCount() const noexcept { return m_previewDraws; }

    // YSignalGeneratorAdvancedOwner, YSignalGeneratorHarmonicsOwner.
    YEvent<YOnNotifyParams>& GetShapeOperationsEvent() override { return notifyEvents[NotifyShapeOperations]; }
    YControl& GetEditorControl() override { return *this; }
    YEvent<YOnNotifyParams>& GetParameterEvent() override { return notifyEvents[NotifyHarmonicsParameters]; }

    YEvent<YOnNotifyParams> notifyEvents[NotifyEventCount];
    YEvent<YOnItemParams<int32_t>> itemEvents[ItemEventCount];

private:
    void BuildModeColumn();
    void BuildNormalPanel(YControl* host);
    void BuildHarmonicsPanel(YControl* host);
    YGraphEditor* NewHarmonicsEditor(YControl* panel, const char* id, const char* help, HarmonicBars& bars);
    void DrawShapePreviews();
    // Recompute, repaint, notify.
    void Finish();
    void OnStepChanged(YOnItemParams<YGraph*>& params);
    void OnBarsChanged(YOnItemParams<YGraph*>& params, int32_t event);
    void OnMagnitudesChanged(YOnItemParams<YGraph*>& params);
    void OnPhasesChanged(YOnItemParams<YGraph*>& params);

    int32_t m_kind;
    bool m_wide;
    YControl* m_normalPanel = nullptr;
    YControl* m_harmonicsPanel = nullptr;
    YButton* m_shapeButton = nullptr;
    YButton* m_harmonicsButton = nullptr;
    std::array<YAlphaMask, 2> m_icons;
    std::array<std::unique_ptr<YBitmap>, ShapeCount> m_previews;
    YButton* m_convertButton = nullptr;
    std::unique_ptr<YSignalGeneratorEditorAdvanced> m_advanced;
    std::unique_ptr<YStepSequencerEditor> m_stepSequencer;
    std::unique_ptr<YSignalGeneratorEditorHarmonicsGenerator> m_harmonicsWindow;
    YSignalGeneratorHolder m_holder;
    std::array<YControlValue*, 4> m_valueControls{};
    double m_shape = 5.0;
    double m_envelopeDepth = 0.0;
    double m_stepDepth = 0.0;
    double m_smoothness = 0.0;
    YValueStepDouble m_shapeValue;
    YValuePercents m_envelopeDepthValue;
    YValuePercents m_stepDepthValue;
    YValuePercents m_smoothnessValue;
    HarmonicBars m_magnitudeBars;
    HarmonicBars m_phaseBars;
    YGraphEditor* m_magnitudeEditor = nullptr;
    YGraphEditor* m_phaseEditor = nullptr;
    YAxisRendererList m_harmonicAxis;
    YSignalGeneratorViewer* m_viewer = nullptr;
    YTracker* m_countTracker = nullptr;
    std::unique_ptr<YMenu> m_shapeMenu;
    int32_t m_previewDraws = 0;
};
