// The modeless window behind the signal generator editor's "Generator" button: the harmonics
// generator's parameters, its post-processor and the sample analyzer with the loaded sample and
// the analysed period. Every change regenerates the harmonics at once.
#pragma once

#include <cstdint>

#include "audio/YAudioImageGraph.h"
#include "audio/YLineGraph.h"
#include "controls/YAxisRenderer.h"
#include "controls/YWindow.h"
#include "widgets/YButton.h"
#include "windowing/YEvent.h"

class YAudioSampleBuffer;
class YGraphEditor;
class YMultiLineEdit;
class YPanel;
class YSignalGenerator;

// What the window needs of the editor that opened it.
class YSignalGeneratorHarmonicsOwner
{
public:
    virtual ~YSignalGeneratorHarmonicsOwner() = default;
    // Repainted and told after every regeneration.
    virtual YControl& GetEditorControl() = 0;
    // Told of every parameter change (the editor's notify event for them).
    virtual YEvent<YOnNotifyParams>& GetParameterEvent() = 0;
};

class YSignalGeneratorEditorHarmonicsGenerator : public YWindow
{
public:
    static constexpr int32_t GraphWidth = 250;
    static constexpr int32_t GraphHeight = 150;

    // The generator must outlive the window; the owner may be null. kind is the value-control kind
    // of every parameter row (0 trackers, 1 knobs, 2 value buttons).
    YSignalGeneratorEditorHarmonicsGenerator(YSignalGenerator* generator, YSignalGeneratorHarmonicsOwner* owner,
                                             int32_t kind);
    ~YSignalGeneratorEditorHarmonicsGenerator() override;

    // Analyses and generates the harmonics, shows the status, redraws the period and tells the owner.
    void Regenerate();
    void OnSettingChanged(YOnNotifyParams& params);
    // A new Seed from the shared 64-bit sequence, then Regenerate.
    void OnNewSeed(YOnClickParams& params);
    // Asks for an audio file, loads it as the sample to analyse and regenerates; a failure is
    // shown and changes nothing.
    void AnalyseAudioFile(YOnClickParams& params);

    // The largest file that a saved SampleFilePath reloads when the window opens.
    static int64_t GetReloadCap() noexcept;
    static void SetReloadCapForTesting(int64_t bytes) noexcept;

    YSignalGenerator* GetGenerator() const noexcept { return m_generator; }
    YGraphEditor* GetSampleEditor() const noexcept { return m_sampleEditor; }
    YGraphEditor* GetPeriodEditor() const noexcept { return m_periodEditor; }
    YMultiLineEdit* GetLog() const noexcept { return m_log; }
    YButton* GetNewSeedButton() const noexcept { return m_newSeed; }
    YButton* GetLoadFileButton() const noexcept { return m_loadFile; }
    YAudioImageGraph& GetSampleImage() noexcept { return m_sampleImage; }
    YAudioImageGraph& GetPeriodImage() noexcept { return m_periodImage; }
    YLineGraphVertical<>& GetPositionMark() noexcept { return m_positionMark; }
    const YButtonRow& GetButtonRow() const noexcept { return m_buttons; }

private:
    YPanel* BuildGeneratorPanel(int32_t kind);
    YPanel* BuildPostProcessorPanel(int32_t kind);
    YPanel* BuildSampleAnalyzerPanel(int32_t kind);
    YGraphEditor* NewGraphEditor(YControl* parent, const char* id, const char* caption, const char* help);
    void AddParameter(YControl* panel, int32_t kind, const char* id, const char* label, const char* help,
                      double& field, double minimum, double maximum);
    void ReloadSample();
    void OnMarkChanged(YOnNotifyParams& params);

    YSignalGenerator* m_generator;
    YSignalGeneratorHarmonicsOwner* m_owner;
    YButtonRow m_buttons;
    YAudioImageGraph m_sampleImage;
    YAudioImageGraph m_periodImage;
    YBitmap m_sampleBitmap;
    YBitmap m_periodBitmap;
    YGraphEditor* m_sampleEditor = nullptr;
    YGraphEditor* m_periodEditor = nullptr;
    YMultiLineEdit* m_log = nullptr;
    YButton* m_newSeed = nullptr;
    YButton* m_loadFile = nullptr;
    YAudioSampleBuffer* m_sampleBuffer;
    YAudioSampleBuffer* m_periodBuffer;
    YLineGraphVertical<> m_positionMark;
    YAxisRendererPercents m_percentAxis{-100.0, 100.0, 50.0};
};
