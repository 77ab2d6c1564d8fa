/*
 * Builds a window of trackers, caption buttons and envelope editors that work directly on one
 * YSignalGenerator, and reports each edit through events. The constructor stacks three panels in a
 * container and puts the two envelope editors in a row on the window itself. Custom sample, shape
 * and envelope edits reach the window's OnNotify, shape edits also reach the owner's event, and
 * harmonic edits go to harmonicChangeEvent. Loading a sample hands it to the generator, recomputes
 * the waveform, enables the sample panel and then notifies. The generator's two transformation
 * flags decide whether the children of the envelope editors are enabled.
 */
#include "audio/YSignalGeneratorEditorAdvanced.h"

#include <memory>

#include "audio/AudioTexts.h"
#include "audio/YAudioSampleBuffer.h"
#include "audio/YEnvelopeEditor.h"
#include "audio/YSignalGenerator.h"
#include "controls/YItemTag.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YFileFilter.h"
#include "io/YMessageService.h"
#include "lists/YFileDialog.h"
#include "lists/YFileSelector.h"
#include "presets/YPresetButtons.h"
#include "styles/YCaptionButton.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YValueControls.h"
#include "xml/YValueUnits.h"

namespace {

namespace T = AudioTexts::AdvancedWindow;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr int32_t CaptionNormal = static_cast<int32_t>(YCaptionType::Normal);
constexpr int32_t CaptionSmall = static_cast<int32_t>(YCaptionType::Small);

// Translates its argument, so it is meant for text constants; the harmonic numbers go to
// YContent::FromText directly because digits need no translation.
YContent Text(const char* text)
{
    return YContent::FromText(YTranslate(text), OneLine);
}

// A value over one of the generator's fields whose default is 0 whatever the field holds now.
template <class V> class ZeroDefault final : public V
{
public:
    ZeroDefault(double& field, double minimum, double maximum) : V(YValueRef<double>::Bind(field), minimum, maximum)
    {
        // V is a template parameter, so m_default is found only through this->. It is set after
        // V's constructor has run and therefore replaces whatever default that chose.
        this->m_default = 0.0;
    }
};

// V selects the unit in which the field is shown and edited. The field is bound by reference, so
// it has to live as long as the tracker does.
template <class V> YTracker* NewTracker(YControl* parent, const YString& id, double& field, double minimum,
                                        double maximum)
{
    return new YTracker(parent, id, new ZeroDefault<V>(field, minimum, maximum), true);
}

// The panel becomes a child of the container but is not placed in a layout; each caller adds it to
// the container's last layout. The id is used as it stands, while caption and help are translated.
YPanel* NewPanel(YControl* container, const char* id, const char* caption, const char* help)
{
    auto* panel = new YPanel(container, YString(id), true);
    panel->SetCaption(YTranslate(caption), CaptionNormal);
    panel->SetHelp(YTranslate(help));
    // As high as its rows; the envelope editors take what is left.
    panel->layoutRatioY = 0;
    return panel;
}

YString Number(int32_t n)
{
    return YString::FromInt64(n, 10, 0, u'0');
}

} // namespace

YString YAskForAudioFile(YControl* owner, const YString& caption)
{
    // Declared before the dialog, which is given its address, so that the list is destroyed after
    // the dialog.
    YFileFilterList filters;
    filters.Add(new YFileFilter(YTranslate(T::AudioFiles), YString(T::AudioFileExtensions)));
    YFileDialog dialog(YString(T::AudioFileDialogId), false, caption, &filters, YString(),
                       YFileSelector::StandardOptions);
    if (dialog.ShowModal(owner) != static_cast<int32_t>(YModalValue::Ok)) {
        return YString();
    }
    return dialog.GetFilePath();
}

// The generator is dereferenced without a check and must not be null. The owner is used only while
// the shape panel is built and is not stored.
YSignalGeneratorEditorAdvanced::YSignalGeneratorEditorAdvanced(YSignalGenerator* generator,
                                                               YSignalGeneratorAdvancedOwner* owner)
    : YWindow(nullptr, YString(T::WindowId), YTranslate(T::Caption), 1), m_generator(generator)
{
    // Held for the whole construction. UpdateTransformEnabling takes the same write lock again at
    // the end, so the lock has to let its holder enter twice.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    saveSubControlState = false;
    minimalClientWidth = 300;

    m_buttons = YButtonRow::CreateOkCancel(this, false);

    auto* container = new YContainer(this, YString(T::ContainerId));
    (new YLayoutTop(this))->AddControl(container);
    // The three panels one under the other.
    new YLayoutVertical(container);
    // Each of these three calls looks up its layout as the container's last one, so the vertical
    // layout must already exist and no other layout may be added to the container in between. The
    // order of the calls is the order of the panels.
    BuildCustomSamplePanel(container);
    BuildShapePanel(container, owner);
    BuildHarmonicsPanel(container);

    auto* row = new YLayoutHorizontal(this);
    m_shapeTransformEditor = AddTransformEditor(T::TransformId, T::Transform, T::TransformHelp,
                                                &generator->Operations.Transform,
                                                &generator->Operations.TransformEnable, m_shapeTransformSwitch);
    row->AddControl(m_shapeTransformEditor);
    m_amplitudeTransformEditor = AddTransformEditor(
        T::AmplitudeTransformId, T::AmplitudeTransform, T::AmplitudeTransformHelp,
        &generator->Operations.AmplitudeTransform, &generator->Operations.AmplitudeTransformEnable,
        m_amplitudeTransformSwitch);
    row->AddControl(m_amplitudeTransformEditor);

    // Brings the new editors in line with the generator's flags. It dereferences both editor
    // pointers, so it has to follow both AddTransformEditor calls.
    UpdateTransformEnabling();
}

YSignalGeneratorEditorAdvanced::~YSignalGeneratorEditorAdvanced()
{
    // Withdraws posted notifications while the event still exists; as a member it is destroyed
    // right after this body.
    harmonicChangeEvent.CancelPosted();
}

void YSignalGeneratorEditorAdvanced::BuildCustomSamplePanel(YControl* container)
{
    m_customSamplePanel = NewPanel(container, T::CustomSampleId, T::CustomSample, T::CustomSampleHelp);
    container->GetLayouts().back()->AddControl(m_customSamplePanel);
    new YLayoutGrid(m_customSamplePanel, 2);
    YTracker* depth = NewTracker<YValuePercents>(m_customSamplePanel, YString(T::DepthId),
                                                 m_generator->CustomSampleDepth, 0.0, 1.0);
    YAddLabeledControl(m_customSamplePanel, Text(T::Depth), depth);
    depth->OnNotify.Connect(&OnNotify, &YEvent<YOnNotifyParams>::OnForward);

    auto load = std::make_unique<YCaptionButton>(YString(T::LoadId), Text(T::Load), false);
    load->OnClick.Connect(this, &YSignalGeneratorEditorAdvanced::OnLoadClick);
    YPresetButtonsDetail::FitToContent(*m_customSamplePanel, *load);
    // The plain pointer has to be taken before the move, which leaves load empty. From then on the
    // panel owns the button and m_loadButton only refers to it.
    m_loadButton = load.get();
    m_customSamplePanel->AddCaptionButton(std::move(load));
    // Without a custom sample the depth has nothing to act on, so the panel's children start
    // disabled; LoadCustomSample enables them after a successful load.
    m_customSamplePanel->enablingPassesDown = m_generator->HasCustomSample;
}

void YSignalGeneratorEditorAdvanced::BuildShapePanel(YControl* container, YSignalGeneratorAdvancedOwner* owner)
{
    YPanel* panel = NewPanel(container, T::ShapeId, T::Shape, T::ShapeHelp);
    container->GetLayouts().back()->AddControl(panel);
    new YLayoutGrid(panel, 2);
    struct Row
    {
        const char* id;
        const char* label;
        // A reference, so the table aliases the generator's fields and the trackers bind to those
        // fields rather than to copies.
        double& field;
        bool degrees;
    };
    YSignalGenerator::OperationsRecord& operations = m_generator->Operations;
    const Row rows[] = {
        {T::PhaseId, T::Phase, operations.Phase, true},
        {T::SkewId, T::Skew, operations.Skew, false},
        {T::FullSkewId, T::FullSkew, operations.FullSkew, false},
        {T::HalveId, T::Halve, operations.Halve, false},
    };
    for (const Row& row : rows) {
        // Phase alone is shown in degrees. All four rows share the range -1 to 1 and the default
        // 0.
        YTracker* tracker = row.degrees
                                ? NewTracker<YValueDegreesFrom01>(panel, YString(row.id), row.field, -1.0, 1.0)
                                : NewTracker<YValuePercents>(panel, YString(row.id), row.field, -1.0, 1.0);
        YAddLabeledControl(panel, Text(row.label), tracker);
        tracker->OnNotify.Connect(&OnNotify, &YEvent<YOnNotifyParams>::OnForward);
        if (owner != nullptr) {
            tracker->OnNotify.Connect(&owner->GetShapeOperationsEvent(), &YEvent<YOnNotifyParams>::OnForward);
        }
    }
}

void YSignalGeneratorEditorAdvanced::BuildHarmonicsPanel(YControl* container)
{
    YPanel* panel = NewPanel(container, T::HarmonicsId, T::Harmonics, T::HarmonicsHelp);
    container->GetLayouts().back()->AddControl(panel);
    YLayoutGrid* grid = new YLayoutGrid(panel, 3);
    YSignalGenerator::OperationsRecord& operations = m_generator->Operations;
    for (int32_t k = 0; k < HarmonicCopies; ++k) {
        // The copies start at the second harmonic: k = 0 gives "2" and k = 6 gives "8". The same
        // digits serve as the label and as the amount tracker's id.
        const YString number = Number(k + 2);
        YTracker* amount = NewTracker<YValuePercents>(panel, number, operations.Harmonic[k], -1.0, 1.0);
        YAddLabeledControl(panel, YContent::FromText(number, OneLine), amount);
        YTracker* phase = NewTracker<YValueDegreesFrom01>(
            panel, YString::Concat(number, YString(T::HarmonicPhaseSuffix)), operations.HarmonicPhase[k], 0.0, 1.0);
        // YAddLabeledControl deals with the label and the amount; the phase is added by hand as
        // the third cell of the row.
        grid->AddControl(phase);
        // For k = 3, the fifth harmonic, the tags are 6 and 7. A receiver gets k back as tag / 2,
        // and an odd tag means the phase.
        YSetItemTag(*amount, 2 * k);
        YSetItemTag(*phase, 2 * k + 1);
        // Unlike the other trackers, these are not forwarded to the window's OnNotify, so a
        // listener must connect to harmonicChangeEvent to hear of them.
        amount->OnNotify.Connect(&harmonicChangeEvent, &YEvent<YOnNotifyParams>::OnForward);
        phase->OnNotify.Connect(&harmonicChangeEvent, &YEvent<YOnNotifyParams>::OnForward);
    }
}

// Envelope and flag are passed as pointers into the generator and are edited in place. The button
// takes the flag as a byte, hence the cast from bool*, which relies on bool being one byte wide.
// The caller still has to place the returned editor in a layout.
YEnvelopeEditorControl* YSignalGeneratorEditorAdvanced::AddTransformEditor(const char* id, const char* caption,
                                                                           const char* help, YEnvelope* envelope,
                                                                           bool* enable, YCaptionButton*& toggle)
{
    auto* editor = new YEnvelopeEditorControl(this, YString(id), envelope, TransformGraphSize);
    editor->SetCaption(YTranslate(caption), CaptionSmall);
    editor->SetHelp(YTranslate(help));
    editor->OnNotify.Connect(&OnNotify, &YEvent<YOnNotifyParams>::OnForward);

    // The switch shows and flips the generator's flag itself.
    auto button = std::make_unique<YCaptionButton>(YString(T::EnabledId),
                                                   YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Enable), 0),
                                                   true, 0, reinterpret_cast<uint8_t*>(enable));
    button->OnClick.Connect(this, &YSignalGeneratorEditorAdvanced::OnSwitchClick);
    toggle = button.get();
    editor->AddCaptionButton(std::move(button));
    return editor;
}

// Only reads the flags, so it can be called again whenever they may have changed. Each layout
// update follows its assignment and so works with the new state.
void YSignalGeneratorEditorAdvanced::UpdateTransformEnabling()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const YSignalGenerator::OperationsRecord& operations = m_generator->Operations;
    m_shapeTransformEditor->enablingPassesDown = operations.TransformEnable;
    m_shapeTransformEditor->UpdateLayout();
    m_amplitudeTransformEditor->enablingPassesDown = operations.AmplitudeTransformEnable;
    m_amplitudeTransformEditor->UpdateLayout();
}

void YSignalGeneratorEditorAdvanced::LoadCustomSample()
{
    const YString path = YAskForAudioFile(this, YTranslate(T::LoadCaption));
    if (path.IsEmpty()) {
        return;
    }
    try {
        // The file is read into a local buffer, so a load that throws ends here before the
        // generator is touched. The waveform is computed after SetCustomSample because it has to
        // reflect the new sample.
        YAudioSampleBuffer sample;
        sample.LoadFile(path);
        m_generator->SetCustomSample(sample);
        m_generator->ComputeWaveform();
    } catch (const YException& error) {
        YMessageService::ShowError(error.GetMessage(), YString(), YMessageOwner{this, GetId()});
        return;
    }
    // Reached only after success; cancelling the dialog or a failure returns earlier, without any
    // notification.
    m_customSamplePanel->enablingPassesDown = true;
    m_customSamplePanel->Invalidate();
    UpdateLayout();
    PostNotify();
}

void YSignalGeneratorEditorAdvanced::OnLoadClick(YOnItemParams<YCaptionButton*>&)
{
    LoadCustomSample();
}

// Serves both switches without asking which was clicked: the button has flipped its own flag, so
// both flags are simply read again. Flipping one here would undo the click.
void YSignalGeneratorEditorAdvanced::OnSwitchClick(YOnItemParams<YCaptionButton*>&)
{
    PostNotify();
    UpdateTransformEnabling();
}
