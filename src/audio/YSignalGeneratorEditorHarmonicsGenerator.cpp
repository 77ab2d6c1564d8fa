/*
 * Edits the harmonics record of a YSignalGenerator and recomputes the sound after each change.
 * Parameter controls, the position mark, the seed button and the file button all end in
 * Regenerate, which analyses, refreshes the log and the period graph, computes the waveform and
 * then tells the owner. The sample and period buffers belong to the generator; the window keeps
 * pointers to them and draws them through its own images and bitmaps. Construction builds the
 * panels first, since the graphs are attached to editors created there.
 */
#include "audio/YSignalGeneratorEditorHarmonicsGenerator.h"

#include <atomic>
#include <sys/stat.h>

#include "audio/AudioTexts.h"
#include "audio/YAudioSampleBuffer.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorEditorAdvanced.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YMessageService.h"
#include "widgets/YEdit.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YValueControls.h"
#include "xml/YValueUnits.h"

namespace {

namespace T = AudioTexts::HarmonicsWindow;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr int32_t CaptionNormal = static_cast<int32_t>(YCaptionType::Normal);
constexpr int32_t CaptionSmall = static_cast<int32_t>(YCaptionType::Small);

// Shared by all windows of the process. Relaxed ordering is enough because the number stands alone
// and publishes no other data.
std::atomic<int64_t> g_reloadCap{YSettings::MaxReloadedAudioFileBytes};

// A percent value over one of the generator's fields, reset to the generator's own default.
class FieldPercents final : public YValuePercents
{
public:
    FieldPercents(double& field, double minimum, double maximum, double reset)
        : YValuePercents(YValueRef<double>::Bind(field), minimum, maximum)
    {
        // The reset value comes from the caller, not from what the field holds now, so reopening
        // the window does not turn an edited value into the default.
        m_default = reset;
    }
};

YPanel* NewPanel(YControl* parent, const char* id, const char* caption, const char* help)
{
    auto* panel = new YPanel(parent, YString(id), true);
    panel->SetCaption(YTranslate(caption), CaptionNormal);
    panel->SetHelp(YTranslate(help));
    return panel;
}

// Only a regular file within the cap is reloaded on its own: a saved setting may name a FIFO, a
// device or a huge file, none of which should stall or exhaust the window.
bool IsReloadable(const YString& path)
{
    // stat follows symbolic links, so a link is judged by its target. A path that is missing or
    // cannot be examined counts as not reloadable.
    struct stat info{};
    if (::stat(path.ToStdUtf8().c_str(), &info) != 0) {
        return false;
    }
    // The cap is inclusive: with a cap of 1000, a file of 1000 bytes passes and one of 1001 does
    // not. Directories fail the first test.
    return S_ISREG(info.st_mode) && info.st_size <= g_reloadCap.load(std::memory_order_relaxed);
}

// Both counts must be non-zero: a buffer with 2 channels and length 0 is still empty.
bool HoldsData(const YAudioSampleBuffer& buffer)
{
    return buffer.ChannelCount != 0 && buffer.Length != 0;
}

} // namespace

int64_t YSignalGeneratorEditorHarmonicsGenerator::GetReloadCap() noexcept
{
    return g_reloadCap.load(std::memory_order_relaxed);
}

// Takes effect at the next reload check in any window and stays until it is set again, so a test
// should put back the value it got from GetReloadCap.
void YSignalGeneratorEditorHarmonicsGenerator::SetReloadCapForTesting(int64_t bytes) noexcept
{
    g_reloadCap.store(bytes, std::memory_order_relaxed);
}

// The generator must not be null, as the initialisers already take addresses inside it. Without an
// owner the window has no parent and notifies nobody, but it still recomputes. The kind is only
// passed on, to choose the sort of control for each parameter.
YSignalGeneratorEditorHarmonicsGenerator::YSignalGeneratorEditorHarmonicsGenerator(
    YSignalGenerator* generator, YSignalGeneratorHarmonicsOwner* owner, int32_t kind)
    : YWindow(owner != nullptr ? &owner->GetEditorControl() : nullptr, YString(T::WindowId),
              YTranslate(T::Caption), 1),
      m_generator(generator), m_owner(owner), m_sampleBuffer(&generator->Harmonics.Sample),
      m_periodBuffer(&generator->Harmonics.Period)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    saveSubControlState = false;
    SetHelp(YTranslate(T::Help));

    m_buttons = YButtonRow::CreateClose(this);

    auto* top = new YLayoutTop(this);
    top->AddControl(BuildGeneratorPanel(kind));
    top->AddControl(BuildPostProcessorPanel(kind));
    YPanel* analyzer = BuildSampleAnalyzerPanel(kind);
    // The two panels above are laid out at the top; the analyzer becomes the client control, so
    // its graphs get the remaining room.
    SetClientControl(analyzer);

    // The mark works on the generator's own position, so moving it needs no copying back before
    // the analysis runs.
    m_positionMark.value = &generator->Harmonics.SamplePosition;
    m_positionMark.colorIndex = 5;
    m_positionMark.OnChange.Connect(this, &YSignalGeneratorEditorHarmonicsGenerator::OnMarkChanged);

    // Has to come before the check below, since it may fill the sample buffer. Regenerate is not
    // called here: opening the window shows the stored period and status and leaves the waveform
    // alone.
    ReloadSample();
    if (HoldsData(*m_sampleBuffer)) {
        YAudioImageBitmap holder{&m_sampleBitmap, false};
        m_sampleImage.SetAudio(m_sampleBuffer, &holder);
    }
    if (HoldsData(*m_periodBuffer)) {
        YAudioImageBitmap holder{&m_periodBitmap, false};
        m_periodImage.SetAudio(m_periodBuffer, &holder);
    }
    // The editors receive the addresses of graphs that are members of this window, which is why
    // the destructor has to detach their audio.
    m_sampleEditor->AddGraph(&m_positionMark, false);
    m_sampleEditor->AddGraph(&m_sampleImage, false);
    m_periodEditor->AddGraph(&m_periodImage, false);
}

YSignalGeneratorEditorHarmonicsGenerator::~YSignalGeneratorEditorHarmonicsGenerator()
{
    // A change still queued would call OnMarkChanged on a window that is being destroyed.
    m_positionMark.OnChange.CancelPosted();
    // The graph editors are children and go with the window base, after the graphs they show:
    // detach the graphs' audio first so that no paint reaches them.
    m_sampleImage.SetAudio(nullptr);
    m_periodImage.SetAudio(nullptr);
}

// The upper limit is 1 for every parameter; only the lower one varies, -1 for settings that work
// in both directions and 0 for the rest. A change reaches this window, which recomputes, and the
// owner's parameter event if there is an owner.
void YSignalGeneratorEditorHarmonicsGenerator::AddParameter(YControl* panel, int32_t kind, const char* id,
                                                            const char* label, const char* help, double& field,
                                                            double minimum, double reset)
{
    const double maximum = 1.0;
    YControlValue* control =
        YAddLabeledValueControlOrKnob(panel, kind, YContent::FromText(YTranslate(label), OneLine), YString(id),
                                      new FieldPercents(field, minimum, maximum, reset), true);
    // The helper may give no control for a kind; the parameter is then left without help text and
    // connections.
    if (control == nullptr) {
        return;
    }
    control->SetHelp(YTranslate(help));
    control->OnNotify.Connect(this, &YSignalGeneratorEditorHarmonicsGenerator::OnSettingChanged);
    if (m_owner != nullptr) {
        control->OnNotify.Connect(&m_owner->GetParameterEvent(), &YEvent<YOnNotifyParams>::OnForward);
    }
}

YPanel* YSignalGeneratorEditorHarmonicsGenerator::BuildGeneratorPanel(int32_t kind)
{
    YPanel* panel = NewPanel(this, T::GeneratorId, T::Generator, T::GeneratorHelp);
    new YLayoutGrid(panel, 2);
    YSignalGenerator::HarmonicsRecord& h = m_generator->Harmonics;
    // A default-constructed record supplies the reset values, so a changed default in
    // HarmonicsRecord is followed here without an edit.
    const YSignalGenerator::HarmonicsRecord fresh{};
    struct Row
    {
        const char* id;
        const char* label;
        const char* help;
        double& field;
        double minimum;
        double reset;
    };
    const Row rows[] = {
        {T::HarmonicityId, T::Harmonicity, T::HarmonicityHelp, h.Harmonicity, -1.0, fresh.Harmonicity},
        {T::SlopeId, T::Slope, T::SlopeHelp, h.Slope, -1.0, fresh.Slope},
        {T::FullnessId, T::Fullness, T::FullnessHelp, h.Fullness, 0.0, fresh.Fullness},
        {T::FundamentalMinimumId, T::FundamentalMinimum, T::FundamentalMinimumHelp, h.FundamentalMinimum, 0.0,
         fresh.FundamentalMinimum},
    };
    for (const Row& row : rows) {
        AddParameter(panel, kind, row.id, row.label, row.help, row.field, row.minimum, row.reset);
    }
    m_newSeed = new YButton(panel, YString(T::NewSeedId), YContent::FromText(YTranslate(T::NewSeed), OneLine),
                            this, &YSignalGeneratorEditorHarmonicsGenerator::OnNewSeed);
    m_newSeed->SetHelp(YTranslate(T::NewSeedHelp));
    (new YLayoutTop(panel))->AddControl(m_newSeed);
    return panel;
}

// Sharpen is the one signed setting here, from -1 to 1; the others run from 0 to 1. All of them
// reset to a literal 0, which means no lookup in a fresh record as the generator panel does.
YPanel* YSignalGeneratorEditorHarmonicsGenerator::BuildPostProcessorPanel(int32_t kind)
{
    YPanel* panel = NewPanel(this, T::PostProcessorId, T::PostProcessor, T::PostProcessorHelp);
    new YLayoutGrid(panel, 2);
    YSignalGenerator::PostProcessRecord& p = m_generator->Harmonics.PostProcess;
    AddParameter(panel, kind, T::SharpenId, T::Sharpen, T::SharpenHelp, p.Sharpen, -1.0, 0.0);
    AddParameter(panel, kind, T::NoiseId, T::Noise, T::NoiseHelp, p.Noise, 0.0, 0.0);
    AddParameter(panel, kind, T::CleanId, T::Clean, T::CleanHelp, p.Clean, 0.0, 0.0);
    AddParameter(panel, kind, T::CompressId, T::Compress, T::CompressHelp, p.Compress, 0.0, 0.0);
    AddParameter(panel, kind, T::HarmonizeId, T::Harmonize, T::HarmonizeHelp, p.Harmonize, 0.0, 0.0);
    return panel;
}

YGraphEditor* YSignalGeneratorEditorHarmonicsGenerator::NewGraphEditor(YControl* parent, const char* id,
                                                                      const char* caption, const char* help)
{
    auto* editor = new YGraphEditor(parent, YString(id));
    editor->SetCaption(YTranslate(caption), CaptionSmall);
    editor->SetHelp(YTranslate(help));
    editor->minimalClientWidth = GraphWidth;
    editor->minimalClientHeight = GraphHeight;
    // Both graph editors point at this one member renderer, so a change to it shows in both.
    editor->leftRenderer = &m_percentAxis;
    editor->yMin = -1.0;
    editor->yMax = 1.0;
    editor->SetFlags(YGraphEditor::BottomAxis, false);
    return editor;
}

YPanel* YSignalGeneratorEditorHarmonicsGenerator::BuildSampleAnalyzerPanel(int32_t kind)
{
    YPanel* panel = NewPanel(this, T::SampleAnalyzerId, T::SampleAnalyzer, T::SampleAnalyzerHelp);
    new YLayoutGrid(panel, 2);
    AddParameter(panel, kind, T::SampleRatioId, T::SampleRatio, T::SampleRatioHelp, m_generator->Harmonics.SampleRatio,
                 0.0, YSignalGenerator::HarmonicsRecord{}.SampleRatio);

    m_loadFile = new YButton(panel, YString(T::LoadFileId), YContent::FromText(YTranslate(T::LoadFile), OneLine),
                             this, &YSignalGeneratorEditorHarmonicsGenerator::AnalyseAudioFile);
    m_loadFile->SetHelp(YTranslate(T::LoadFileHelp));
    (new YLayoutTop(panel))->AddControl(m_loadFile);

    // Starts with the status text kept in the generator, so the result of an earlier analysis is
    // visible at once; Regenerate replaces it.
    m_log = new YMultiLineEdit(panel, YString(T::LogId), m_generator->Harmonics.Status, false);
    m_log->SetControlType(static_cast<int32_t>(YControlType::Panel));
    (new YLayoutBottom(panel))->AddControl(m_log);

    // The button is laid out at the top and the log at the bottom, which leaves the space between
    // them to the two graphs side by side.
    auto* row = new YLayoutHorizontal(panel);
    m_sampleEditor = NewGraphEditor(panel, T::SampleId, T::Sample, T::SampleHelp);
    row->AddControl(m_sampleEditor);
    m_periodEditor = NewGraphEditor(panel, T::PeriodId, T::Period, T::PeriodHelp);
    row->AddControl(m_periodEditor);
    return panel;
}

void YSignalGeneratorEditorHarmonicsGenerator::ReloadSample()
{
    const YString& path = m_generator->Harmonics.SampleFilePath;
    // Data already in the generator wins over the file, so reopening the window does not read it
    // again. The tests run from left to right, and the file system is asked only when the buffer
    // is empty and a path is set.
    if (HoldsData(*m_sampleBuffer) || path.IsEmpty() || !IsReloadable(path)) {
        return;
    }
    try {
        m_sampleBuffer->LoadFile(path);
    } catch (const YException&) {
        // The window opens without a sample; the analyzer stays off until a file is chosen.
    }
}

// Also runs when no sample is loaded, because any setting can trigger it, so AnalyseSample has to
// accept an empty buffer. The analysis comes first since the status and the period are read from
// the generator afterwards.
void YSignalGeneratorEditorHarmonicsGenerator::Regenerate()
{
    m_generator->AnalyseSample();
    m_log->SetText(m_generator->Harmonics.Status);
    YAudioImageBitmap holder{&m_periodBitmap, false};
    // The buffer's address stays the same but its contents may not, so the image is given it again
    // to be redrawn into the bitmap.
    m_periodImage.SetAudio(m_periodBuffer, &holder);
    m_periodEditor->Invalidate();
    m_generator->ComputeWaveform();
    // Comes last, so that whoever hears the owner's notification finds the new waveform in place.
    if (m_owner != nullptr) {
        YControl& editor = m_owner->GetEditorControl();
        editor.Invalidate();
        editor.PostNotify();
    }
}

void YSignalGeneratorEditorHarmonicsGenerator::OnSettingChanged(YOnNotifyParams&)
{
    Regenerate();
}

void YSignalGeneratorEditorHarmonicsGenerator::OnMarkChanged(YOnNotifyParams& params)
{
    OnSettingChanged(params);
}

void YSignalGeneratorEditorHarmonicsGenerator::OnNewSeed(YOnClickParams&)
{
    // Stored before Regenerate, which works from the generator's record. The other handlers leave
    // the seed alone, so moving a control varies the sound without a new random draw.
    m_generator->Harmonics.Seed = static_cast<int64_t>(YRandomState64.Next());
    Regenerate();
}

// The limits of IsReloadable are not applied here: they are for files opened without asking, and
// this one was just chosen by the user.
void YSignalGeneratorEditorHarmonicsGenerator::AnalyseAudioFile(YOnClickParams&)
{
    const YString path = YAskForAudioFile(this, YTranslate(T::AnalyseCaption));
    if (path.IsEmpty()) {
        return;
    }
    try {
        // Loading into a local and moving it over on success means that a load that throws leaves
        // the previous sample, path and graphs as they were. The move assigns into the generator's
        // buffer, so m_sampleBuffer stays valid.
        YAudioSampleBuffer sample;
        sample.LoadFile(path);
        *m_sampleBuffer = std::move(sample);
    } catch (const YException& error) {
        YMessageService::ShowError(error.GetMessage(), YString(), YMessageOwner{this, GetId()});
        return;
    }
    // Recorded only after a successful load; ReloadSample uses it later to fetch the file again
    // when the buffer is empty.
    m_generator->Harmonics.SampleFilePath = path;
    YAudioImageBitmap holder{&m_sampleBitmap, false};
    m_sampleImage.SetAudio(m_sampleBuffer, &holder);
    m_sampleEditor->Invalidate();
    // Takes care of the period graph, the log and the owner, so only the sample graph had to be
    // refreshed above.
    Regenerate();
}
