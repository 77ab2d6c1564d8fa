// The modeless window behind the signal generator editor's "Advanced" button: the custom sample and
// its depth, the shape operations, the seven harmonic copies and the two transformation envelopes,
// every control bound straight to the generator's field.
#pragma once

#include <cstdint>

#include "controls/YWindow.h"
#include "widgets/YButton.h"
#include "windowing/YEvent.h"

class YCaptionButton;
class YEnvelope;
class YEnvelopeEditorControl;
class YPanel;
class YSignalGenerator;
class YTracker;

// The modal "AudioFileAnalysis" dialog of the generator's windows with its one "Audio files"
// filter; the chosen path, or an empty one when nothing was chosen.
YString YAskForAudioFile(YControl* owner, const YString& caption);

// What the window needs of the editor that opened it.
class YSignalGeneratorAdvancedOwner
{
public:
    virtual ~YSignalGeneratorAdvancedOwner() = default;
    // Told of every change of a shape operation (the editor's notify event for them).
    virtual YEvent<YOnNotifyParams>& GetShapeOperationsEvent() = 0;
};

class YSignalGeneratorEditorAdvanced : public YWindow
{
public:
    static constexpr int32_t HarmonicCopies = 7;
    static constexpr int32_t TransformGraphSize = 300;

    // The generator must outlive the window; the owner (may be null) hears of shape operations.
    YSignalGeneratorEditorAdvanced(YSignalGenerator* generator, YSignalGeneratorAdvancedOwner* owner);
    ~YSignalGeneratorEditorAdvanced() override;

    // Each envelope editor's children are enabled only while its transformation is switched on.
    void UpdateTransformEnabling();
    // Asks for an audio file and makes it the generator's custom sample; a failure is shown and
    // leaves the generator as it was.
    void LoadCustomSample();

    YSignalGenerator* GetGenerator() const noexcept { return m_generator; }
    YPanel* GetCustomSamplePanel() const noexcept { return m_customSamplePanel; }
    YEnvelopeEditorControl* GetShapeTransformEditor() const noexcept { return m_shapeTransformEditor; }
    YEnvelopeEditorControl* GetAmplitudeTransformEditor() const noexcept { return m_amplitudeTransformEditor; }
    YCaptionButton* GetLoadButton() const noexcept { return m_loadButton; }
    YCaptionButton* GetShapeTransformSwitch() const noexcept { return m_shapeTransformSwitch; }
    YCaptionButton* GetAmplitudeTransformSwitch() const noexcept { return m_amplitudeTransformSwitch; }
    const YButtonRow& GetButtonRow() const noexcept { return m_buttons; }

    // Raised by the fourteen harmonic trackers with the tracker as sender; the tracker's item tag
    // is 2k for the amount of harmonic k + 2 and 2k + 1 for its phase.
    YEvent<YOnNotifyParams> harmonicChangeEvent;

private:
    void BuildCustomSamplePanel(YControl* container);
    void BuildShapePanel(YControl* container, YSignalGeneratorAdvancedOwner* owner);
    void BuildHarmonicsPanel(YControl* container);
    YEnvelopeEditorControl* AddTransformEditor(const char* id, const char* caption, const char* help,
                                               YEnvelope* envelope, bool* enable, YCaptionButton*& toggle);
    void OnLoadClick(YOnItemParams<YCaptionButton*>& params);
    void OnSwitchClick(YOnItemParams<YCaptionButton*>& params);

    YButtonRow m_buttons;
    YSignalGenerator* m_generator;
    YEnvelopeEditorControl* m_shapeTransformEditor = nullptr;
    YEnvelopeEditorControl* m_amplitudeTransformEditor = nullptr;
    YPanel* m_customSamplePanel = nullptr;
    YCaptionButton* m_loadButton = nullptr;
    YCaptionButton* m_shapeTransformSwitch = nullptr;
    YCaptionButton* m_amplitudeTransformSwitch = nullptr;
};
