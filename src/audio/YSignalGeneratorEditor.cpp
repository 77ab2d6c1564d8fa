/*
 * Builds the editor's two panels and carries edits between the controls and one signal generator.
 * The four Normal-mode values live in copies inside the editor: Actualise loads them from the
 * generator and OnValueChanged writes them back. The harmonic count, the bars, the envelope and
 * the steps are edited in the generator's own storage, so their handlers only recompute and
 * notify. Most edits end in Finish, which recomputes the waveform, repaints and posts the notify
 * event. The secondary windows also work on the generator directly and report back through
 * connected events or the owner interfaces, so they must be destroyed before the editor's members.
 */
#include "audio/YSignalGeneratorEditor.h"

#include <algorithm>

#include "audio/AudioTexts.h"
#include "audio/YEnvelopeEditor.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorShapes.h"
#include "audio/YStepSequencerEditor.h"
#include "controls/YControlDescriber.h"
#include "controls/YItemTag.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YLayoutSwitch.h"
#include "controls/YPanel.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "lists/YMenu.h"
#include "presets/YPresetButtons.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "widgets/YButton.h"
#include "widgets/YControlValue.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YValueControls.h"
#include "windowing/YBitmap.h"
#include "windowing/YBuiltinArt.h"
#include "windowing/YSystemEvent.h"
#include "xml/YValueNumber.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = AudioTexts::GeneratorEditor;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
// The mode numbers do three jobs that must agree: the value of the generator's Mode, the item tag
// of each mode button, and the position of each button and panel pair in UpdateModeControls.
constexpr int32_t NormalMode = 0;
constexpr int32_t HarmonicsMode = 1;
constexpr int32_t MinimalCount = 1;
constexpr int32_t DefaultCount = 32;
constexpr int32_t GeneratorButtonWidth = 32;
// Preview rows: the zero line and the height of a full swing.
constexpr int32_t PreviewBaseline = 12;
// A swing of 12 on either side of row 12 covers rows 0 to 24, which is exactly the 25 rows of
// PreviewHeight. Change the baseline, the scale and the height together.
constexpr double PreviewScale = 12.0;

YContent Text(const char* text)
{
    return YContent::FromText(YTranslate(text), OneLine);
}

// The shape value shows the shape's name or blend and reads them back; another text is read as a
// number.
YString ShapeValueText(YValue& value, const YString& text)
{
    // The cast is unchecked, so this callback may only be installed on a YValueStepDouble, as the
    // constructor does with m_shapeValue.
    auto& shape = static_cast<YValueStepDouble&>(value);
    // One callback serves both directions: an empty text asks for the current value as text, while
    // any other text is parsed and stored, and the empty result then carries no information.
    if (text.IsEmpty()) {
        return YValueSignalGeneratorShape::ShapeText(shape.GetValue());
    }
    double named = 0.0;
    if (YValueSignalGeneratorShape::ReadShapeText(text, named)) {
        shape.SetValue(named);
    } else {
        value.SetFromText(text);
    }
    return YString();
}

// The harmonic count: 1 to 256 on the generator's field, 32 by default.
class CountValue final : public YValueNumber<int32_t, int32_t, 1, 0>
{
public:
    // The value is bound to the caller's integer, so the tracker writes straight into the
    // generator's count. The integer must therefore live as long as the value is in use.
    explicit CountValue(int32_t& count)
        : YValueNumber(YValueRef<int32_t>::Bind(count), MinimalCount, YSignalGenerator::MaxHarmonics)
    {
        m_default = DefaultCount;
    }
};

// A side strip is laid out as wide as its widest control, while the editor's minimal width counts
// the strip's buttons at their minimal widths: a wider default size would squeeze the panel beside.
void KeepMinimalWidth(YControl& button)
{
    button.exactMinimalSize = true;
}

// Both mode buttons share one id, so OnModeButton tells them apart by the item tag stored here.
YButton* NewModeButton(YControl* parent, YContent content, const char* help, int32_t mode)
{
    auto* button = new YButton(parent, YString(T::ModeId), content);
    button->SetSwitchable(true);
    button->SetHelp(YTranslate(help));
    YSetItemTag(*button, mode);
    return button;
}

} // namespace

// The meaning of wide depends on kind. With kind 2 a flag of -1 gives the narrow arrangement and 0
// or 1 the wide one; with another kind -1 and 0 give the narrow one and only 1 or more the wide
// one. The four values bind to the editor's own doubles, not to the generator, and those doubles
// must stay declared before the values.
YSignalGeneratorEditor::YSignalGeneratorEditor(YControl* parent, const YString& id, YSignalGeneratorHolder* source,
                                               int32_t kind, int32_t wide)
    : YControl(parent, id),
      m_kind(kind),
      m_wide(kind == 2 ? wide >= 0 : wide > 0),
      m_holder(source != nullptr ? YSignalGeneratorHolder(*source) : YSignalGeneratorHolder()),
      m_shapeValue(YValueRef<double>::Bind(m_shape), 0.01, 0.0, 15.0),
      m_envelopeDepthValue(YValueRef<double>::Bind(m_envelopeDepth), 0.0, 1.0),
      m_stepDepthValue(YValueRef<double>::Bind(m_stepDepth), 0.0, 1.0),
      m_smoothnessValue(YValueRef<double>::Bind(m_smoothness), 0.0, 1.0)
{
    m_icons[0].LoadFromMemory(YSignalShapeMask, YSignalShapeMaskSize);
    m_icons[1].LoadFromMemory(YSignalHarmonicsMask, YSignalHarmonicsMaskSize);
    YSignalGenerator& generator = *GetGenerator();
    // Only the shape is taken over here. The two depths and the smoothness keep their zero
    // defaults until Actualise reads them from the generator.
    m_shapeValue.SetValue(generator.Shape);
    m_shapeValue.SetTextCallback(&ShapeValueText);

    YSignalGenerator::HarmonicsRecord& harmonics = generator.Harmonics;
    // The bar graphs point at the generator's own count and arrays. Moving a bar changes the
    // generator directly, so the change handlers have nothing to copy, and a new count applies to
    // both graphs at once.
    for (HarmonicBars* bars : {&m_magnitudeBars, &m_phaseBars}) {
        bars->count = &harmonics.Count;
    }
    m_magnitudeBars.values = harmonics.Magnitudes;
    m_phaseBars.values = harmonics.Phases;
    m_magnitudeBars.OnChange.Connect(this, &YSignalGeneratorEditor::OnMagnitudesChanged);
    m_phaseBars.OnChange.Connect(this, &YSignalGeneratorEditor::OnPhasesChanged);
    OnStepChange.Connect(this, &YSignalGeneratorEditor::OnStepChanged);

    SetControlType(static_cast<int32_t>(YControlType::Control));
    tabStop = false;

    // The preset manager belongs to the generator, which may outlive this editor. What is
    // registered with it here has to be undone in the destructor.
    YPresetManagerT<YSignalGenerator>& presets = generator.PresetManager;
    presets.CreateRandomButton(this);
    presets.CreatePresetButtons(this, true, false);
    presets.changeEvent.Connect(this, &YSignalGeneratorEditor::OnPresetLoaded);

    BuildModeColumn();
    auto* modes = new YLayoutSwitch(this);
    m_normalPanel = new YContainer(this, YString(T::ModeId));
    modes->AddControl(m_normalPanel);
    BuildNormalPanel(m_normalPanel);
    m_harmonicsPanel = new YContainer(this, YString(T::HarmonicsPanelId));
    modes->AddControl(m_harmonicsPanel);
    BuildHarmonicsPanel(m_harmonicsPanel);
    // This has to come after BuildHarmonicsPanel, because it dereferences both graph editors that
    // are created there.
    UpdateHarmonicAxis();
}

YSignalGeneratorEditor::~YSignalGeneratorEditor()
{
    // The secondary windows reach the generator and the editor's events; they go first.
    m_shapeMenu.reset();
    m_advanced.reset();
    m_stepSequencer.reset();
    m_harmonicsWindow.reset();
    // A posted event may still be waiting to be delivered. Cancelling it keeps it from running
    // after the editor that holds the event is gone.
    for (auto& event : itemEvents) {
        event.CancelPosted();
    }
    for (auto& event : notifyEvents) {
        event.CancelPosted();
    }
    m_magnitudeBars.OnChange.CancelPosted();
    m_phaseBars.OnChange.CancelPosted();
    OnStepChange.CancelPosted();
    // The value controls outlive the values they show.
    for (YControlValue* control : m_valueControls) {
        if (control != nullptr) {
            control->SetValues(nullptr, false);
        }
    }
    // A host's generator outlives the editor: its preset buttons must not lead back here.
    YPresetManagerT<YSignalGenerator>& presets = GetGenerator()->PresetManager;
    // The links are cleared only while they still name this editor, so a different owner
    // registered since then keeps its buttons.
    if (presets.buttonOwner == this) {
        presets.buttonOwner = nullptr;
        presets.presetButton = nullptr;
    }
}

// The column holds shape, convert and harmonics, in that order. Only the outer two are switchable;
// the middle one performs an action and is disabled outside Normal mode.
void YSignalGeneratorEditor::BuildModeColumn()
{
    auto* column = new YLayoutLeft(this);
    m_shapeButton = NewModeButton(this, YContent::FromAlphaMask(&m_icons[0], 1, 0), T::ShapeButtonHelp, NormalMode);
    m_shapeButton->OnClick.Connect(this, &YSignalGeneratorEditor::OnModeButton);
    KeepMinimalWidth(*m_shapeButton);
    column->AddControl(m_shapeButton);

    m_convertButton =
        new YButton(this, YString(T::ModeId), YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Down), 0));
    m_convertButton->SetHelp(YTranslate(T::ConvertButtonHelp));
    m_convertButton->OnClick.Connect(this, &YSignalGeneratorEditor::OnConvertToHarmonics);
    KeepMinimalWidth(*m_convertButton);
    column->AddControl(m_convertButton);

    m_harmonicsButton =
        NewModeButton(this, YContent::FromAlphaMask(&m_icons[1], 1, 0), T::HarmonicsButtonHelp, HarmonicsMode);
    m_harmonicsButton->OnClick.Connect(this, &YSignalGeneratorEditor::OnModeButton);
    KeepMinimalWidth(*m_harmonicsButton);
    column->AddControl(m_harmonicsButton);
}

void YSignalGeneratorEditor::BuildNormalPanel(YControl* host)
{
    auto* top = new YLayoutTop(host);
    auto* trackers = new YContainer(host, YString(T::TrackersId));
    top->AddControl(trackers);
    auto* right = new YLayoutRight(trackers);
    // A row takes a label and a control, plus an Edit button where withEdit is set, so two or
    // three cells. Five columns hold one row of each sort side by side (2 + 3), and three columns
    // hold one row per line.
    auto* grid = new YLayoutGrid(trackers, m_wide ? 5 : 3);

    struct Row
    {
        const char* id;
        const char* label;
        YValue* value;
        bool withEdit;
        void (YSignalGeneratorEditor::*edit)(YOnClickParams&);
    };
    const Row shape{T::ShapeId, T::MainShape, &m_shapeValue, false, nullptr};
    const Row custom{T::EnvelopeDepthId, T::CustomShape, &m_envelopeDepthValue, true,
                     &YSignalGeneratorEditor::OnEditShape};
    const Row steps{T::StepDepthId, T::StepSequencer, &m_stepDepthValue, true, &YSignalGeneratorEditor::OnEditSteps};
    const Row smooth{T::SmoothnessId, T::Smoothness, &m_smoothnessValue, false, nullptr};
    // The value controls keep the order shape, custom shape, steps, smoothness whatever the rows.
    const auto add = [&](const Row& row, int32_t slot) {
        YControlValue* control = YAddLabeledValueControl(trackers, m_kind, Text(row.label), YString(row.id), row.value, false);
        m_valueControls[static_cast<size_t>(slot)] = control;
        if (control != nullptr) {
            control->OnNotify.Connect(this, &YSignalGeneratorEditor::OnValueChanged);
            control->OnNotify.Connect(&notifyEvents[NotifyValues], &YEvent<YOnNotifyParams>::OnForward);
        }
        if (row.withEdit) {
            auto* edit = new YButton(trackers, YString(T::EditId), Text(T::Edit));
            edit->OnClick.Connect(this, row.edit);
            grid->AddControl(edit);
        } else if (!m_wide && control != nullptr) {
            // In the narrow grid a row without an Edit button would leave its third cell open and
            // the next label would move up into it. The control is stretched over two cells and
            // the cell it covers is skipped.
            grid->SetHorizontalSpan(control, 2, false);
            grid->SkipCells(1);
        }
    };
    // The wide grid needs smoothness before steps: shape and custom shape fill the first five
    // cells, smoothness and steps the next five. With the narrow order the three-cell steps row
    // would start the second line, but smoothness would still end it without matching the columns
    // above.
    if (m_wide) {
        add(shape, 0);
        add(custom, 1);
        add(smooth, 3);
        add(steps, 2);
    } else {
        add(shape, 0);
        add(custom, 1);
        add(steps, 2);
        add(smooth, 3);
    }

    auto* advanced = new YButton(trackers, YString(T::AdvancedId), Text(T::Advanced));
    advanced->OnClick.Connect(this, &YSignalGeneratorEditor::OnAdvanced);
    KeepMinimalWidth(*advanced);
    right->AddControl(advanced);

    m_viewer = new YSignalGeneratorViewer(host, YString(T::ViewerId), &m_holder);
    m_viewer->holder.linked = GetGenerator();
    // The viewer gets the address of the generator's phase, so the phase is not among the values
    // that OnValueChanged copies. That handler is still connected, for its recomputing and
    // notifying.
    m_viewer->phase = &GetGenerator()->Operations.Phase;
    m_viewer->OnChange.Connect(this, &YSignalGeneratorEditor::OnValueChanged);
    m_viewer->OnChange.Connect(&notifyEvents[NotifyPhase], &YEvent<YOnNotifyParams>::OnForward);
    m_viewer->OnRightClick.Connect(this, &YSignalGeneratorEditor::ShowShapeMenu);
    host->SetClientControl(m_viewer);
}

// The grid has two columns, filled in the order of creation: the count's label and tracker, then
// the strip with the two buttons and the graphs stacked one above the other.
void YSignalGeneratorEditor::BuildHarmonicsPanel(YControl* host)
{
    new YLayoutGrid(host, 2);
    m_countTracker = new YTracker(host, YString(T::CountId), new CountValue(GetGenerator()->Harmonics.Count), true);
    YAddLabeledControl(host, Text(T::Count), m_countTracker);
    m_countTracker->OnNotify.Connect(this, &YSignalGeneratorEditor::OnHarmonicCountChanged);

    auto* buttons = new YLayoutLeft(host);
    auto* generator =
        new YButton(host, YString(T::GeneratorId), YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Process), 0));
    generator->minimalClientWidth = GeneratorButtonWidth;
    generator->SetHelp(YTranslate(T::GeneratorHelp));
    generator->OnClick.Connect(this, &YSignalGeneratorEditor::OnGenerator);
    buttons->AddControl(generator);
    auto* random = new YButton(host, YString(T::RandomId), Text(T::Randomize));
    random->SetHelp(YTranslate(T::RandomHelp));
    random->OnClick.Connect(this, &YSignalGeneratorEditor::OnRandomize);
    buttons->AddControl(random);

    auto* graphs = new YLayoutVertical(host);
    m_magnitudeEditor = NewHarmonicsEditor(host, T::MagnitudesId, T::MagnitudesHelp, m_magnitudeBars);
    graphs->AddControl(m_magnitudeEditor);
    m_phaseEditor = NewHarmonicsEditor(host, T::PhasesId, T::PhasesHelp, m_phaseBars);
    graphs->AddControl(m_phaseEditor);
}

YGraphEditor* YSignalGeneratorEditor::NewHarmonicsEditor(YControl* panel, const char* id, const char* help,
                                                         HarmonicBars& bars)
{
    auto* editor = new YGraphEditor(panel, YString(id));
    editor->SetHelp(YTranslate(help));
    editor->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
    editor->SetFlags(YGraphEditor::ZoomX | YGraphEditor::ZoomY | YGraphEditor::BottomAxis, false);
    editor->AddGraph(&bars, true);
    return editor;
}

// Without the type attribute the generator keeps its shape. A known name sets only the generator's
// Shape; the displayed value and the waveform follow with the next Actualise, which UpdateGeometry
// calls.
void YSignalGeneratorEditor::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    if (!item.HasAttribute(T::TypeAttribute)) {
        return;
    }
    const YString name = item.GetAttribute(T::TypeAttribute, YString());
    for (int32_t shape = 0; shape < YSignalGeneratorBaseShapeCount; ++shape) {
        // The index of the name is the shape number, so the name at index 2 stores 2.0. Reordering
        // the names would change what existing layouts mean.
        if (name.EqualsNoCase(YSignalGeneratorBaseShapeName(shape))) {
            GetGenerator()->Shape = static_cast<double>(shape);
            return;
        }
    }
    throw YException(YString(), (YFormatter(YTranslate(T::UnknownShape)) << name).ToString());
}

void YSignalGeneratorEditor::GetAdaptDirections(uint8_t& directions)
{
    directions = 3;
}

void YSignalGeneratorEditor::UpdateGeometry()
{
    YControl::UpdateGeometry();
    Actualise();
}

void YSignalGeneratorEditor::Paint(YDrawer&) {}

// Carries data from the generator to the controls, the reverse of OnValueChanged. It posts no
// notify event itself, since the generator is the source here and not the user.
void YSignalGeneratorEditor::Actualise()
{
    Invalidate();
    YSignalGenerator& generator = *GetGenerator();
    m_shapeValue.SetValue(generator.Shape);
    m_envelopeDepthValue.SetValue(generator.EnvelopeDepth);
    m_stepDepthValue.SetValue(generator.StepDepth);
    m_smoothnessValue.SetValue(generator.Smoothness);
    for (YControlValue* control : m_valueControls) {
        if (control != nullptr) {
            control->Actualise();
        }
    }
    generator.ComputeWaveform();
    // A preset or a saved state may bring another harmonic count.
    UpdateHarmonicAxis();
    Invalidate();
    UpdateModeControls();
}

void YSignalGeneratorEditor::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber describer(*this, item);
    describer.SetKind(T::Name, T::Description);
}

bool YSignalGeneratorEditor::ProvidesOwnHelp()
{
    return true;
}

void YSignalGeneratorEditor::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    GetGenerator()->StoreSettings(*item.GetOrAddSubItem(T::StateValue));
}

// A state without the value item leaves the generator's settings as they are. The waveform is
// recomputed in either case, but the four displayed values change only with the next Actualise.
void YSignalGeneratorEditor::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    YXmlItem* value = item.FindSubItem(T::StateValue);
    if (value != nullptr) {
        GetGenerator()->LoadSettings(*value);
    }
    GetGenerator()->ComputeWaveform();
}

void YSignalGeneratorEditor::UpdateModeControls()
{
    const int32_t mode = GetGenerator()->Mode;
    const std::array<std::pair<YButton*, YControl*>, 2> modes{{{m_shapeButton, m_normalPanel},
                                                               {m_harmonicsButton, m_harmonicsPanel}}};
    // The loop index is compared with the mode, so exactly one pair is active for mode 0 or 1. Any
    // other mode would release both buttons and hide both panels.
    for (int32_t i = 0; i < 2; ++i) {
        const auto& [button, panel] = modes[static_cast<size_t>(i)];
        button->SetChecked(mode == i);
        panel->SetVisible(mode == i);
    }
    m_convertButton->SetEnabled(mode == NormalMode);
}

void YSignalGeneratorEditor::UpdateHarmonicAxis()
{
    // The graphs let go of the axis while its labels are rebuilt and get it back once the list is
    // complete, so neither refers to a half-filled axis.
    m_magnitudeEditor->bottomRenderer = nullptr;
    m_phaseEditor->bottomRenderer = nullptr;
    m_harmonicAxis.ClearLabels();
    // The lower bound keeps the division below from dividing by zero. A count of 4 gives the
    // labels 0 to 4 at 0, 0.25, 0.5, 0.75 and 1; a count of 0 is treated as 1 and gives the labels
    // 0 and 1.
    const int32_t count = std::max(GetGenerator()->Harmonics.Count, MinimalCount);
    for (int32_t i = 0; i <= count; ++i) {
        m_harmonicAxis.AddLabel(static_cast<double>(i) / count,
                                YContent::FromText(YString::FromInt64(i, 10, 0, u'0'), OneLine));
    }
    m_magnitudeEditor->bottomRenderer = &m_harmonicAxis;
    m_phaseEditor->bottomRenderer = &m_harmonicAxis;
    Invalidate();
}

void YSignalGeneratorEditor::Finish()
{
    GetGenerator()->ComputeWaveform();
    Invalidate();
    PostNotify();
}

void YSignalGeneratorEditor::OnModeButton(YOnClickParams& params)
{
    auto* button = dynamic_cast<YControl*>(params.sender);
    if (button == nullptr) {
        return;
    }
    // The tag set by NewModeButton is the new mode. The waveform is recomputed because it depends
    // on the mode, and the layout is updated because another panel becomes visible.
    GetGenerator()->Mode = YGetItemTag(*button, NormalMode);
    GetGenerator()->ComputeWaveform();
    UpdateModeControls();
    UpdateLayout();
    PostNotify();
}

// The harmonics are derived from the waveform as last computed, so Waveform must be current when
// this runs. Afterwards the controls show whatever mode the generator then holds.
void YSignalGeneratorEditor::OnConvertToHarmonics(YOnClickParams&)
{
    YSignalGenerator& generator = *GetGenerator();
    generator.SetHarmonicsFromWaveform(generator.Waveform);
    UpdateModeControls();
    UpdateLayout();
    PostNotify();
}

// Serves the value controls, the viewer, and the envelope, step and advanced windows alike, and
// copies all four values whoever sent the event. Code that sets one of them in the generator
// directly must let Actualise run before the next such event, or the editor's older copy
// overwrites it.
void YSignalGeneratorEditor::OnValueChanged(YOnNotifyParams&)
{
    YSignalGenerator& generator = *GetGenerator();
    generator.Shape = m_shapeValue.GetValue();
    generator.EnvelopeDepth = m_envelopeDepthValue.GetValue();
    generator.StepDepth = m_stepDepthValue.GetValue();
    generator.Smoothness = m_smoothnessValue.GetValue();
    Finish();
}

// The tracker has already written the count into the generator. The axis is rebuilt as well,
// because its labels run up to the count.
void YSignalGeneratorEditor::OnHarmonicCountChanged(YOnNotifyParams&)
{
    GetGenerator()->ComputeWaveform();
    UpdateHarmonicAxis();
    Invalidate();
    PostNotify();
}

void YSignalGeneratorEditor::OnHarmonicsChanged(YOnItemParams<YGraph*>&)
{
    Finish();
}

void YSignalGeneratorEditor::OnBarsChanged(YOnItemParams<YGraph*>& params, int32_t event)
{
    // The waveform is recomputed before the item event goes out, so listeners find the generator
    // up to date. The forwarded event carries the bar index in both of its fields, as it has no
    // graph to name.
    OnHarmonicsChanged(params);
    YOnItemParams<int32_t> forwarded{params.processor, params.value, params.value};
    itemEvents[event].OnForward(forwarded);
}

void YSignalGeneratorEditor::OnMagnitudesChanged(YOnItemParams<YGraph*>& params)
{
    OnBarsChanged(params, ItemMagnitude);
}

void YSignalGeneratorEditor::OnPhasesChanged(YOnItemParams<YGraph*>& params)
{
    OnBarsChanged(params, ItemPhase);
}

// Only forwards the step index. Recomputing is left to the sequencer's OnNotify, which OnEditSteps
// connects to OnValueChanged.
void YSignalGeneratorEditor::OnStepChanged(YOnItemParams<YGraph*>& params)
{
    YOnItemParams<int32_t> forwarded{params.processor, params.value, params.value};
    itemEvents[ItemStep].OnForward(forwarded);
}

void YSignalGeneratorEditor::OnPresetLoaded(YOnNotifyParams&)
{
    UpdateLayout();
    PostNotify();
}

void YSignalGeneratorEditor::OnAdvancedHarmonicChanged(YOnNotifyParams& params)
{
    auto* tracker = dynamic_cast<YControl*>(params.sender);
    if (tracker == nullptr) {
        return;
    }
    // A tag packs the harmonic's index and the kind of tracker into one number: even for the copy,
    // odd for its phase. Tag 5 gives index 2 and the phase event, tag 4 index 2 and the copy
    // event. A control without a tag yields -1 and is ignored.
    const int32_t tag = YGetItemTag(*tracker, -1);
    if (tag < 0) {
        return;
    }
    // The copies change the waveform: the picture follows the trackers.
    Finish();
    YOnItemParams<int32_t> forwarded{params.processor, tag / 2, tag / 2};
    itemEvents[tag % 2 == 0 ? ItemHarmonicCopy : ItemHarmonicCopyPhase].OnForward(forwarded);
}

void YSignalGeneratorEditor::OnRandomize(YOnClickParams&)
{
    const bool slight = (GetMouseKeyState() & YInputState::Control) != 0;
    YSignalGenerator& generator = *GetGenerator();
    generator.RandomizeHarmonics(slight ? 0.1 : 1.0);
    generator.AnalyseSample();
    Finish();
    // This is the event that GetParameterEvent exposes through the owner interface, so whoever
    // listens there learns that the harmonics parameters have new values.
    notifyEvents[NotifyHarmonicsParameters].Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, this});
}

// The editor works on the generator's own envelope and blocks here until it is closed. Meanwhile
// each of its notifications runs OnValueChanged, so the waveform follows the edits live.
void YSignalGeneratorEditor::OnEditShape(YOnClickParams&)
{
    YSignalGenerator& generator = *GetGenerator();
    YEnvelopeEditor editor(YString(T::EnvelopeEditorId), YTranslate(T::EditSignalShape), generator.Envelope);
    editor.OnNotify.Connect(this, &YSignalGeneratorEditor::OnValueChanged);
    editor.OnNotify.Connect(&notifyEvents[NotifyEnvelope], &YEvent<YOnNotifyParams>::OnForward);
    editor.ShowModal(this);
    // Whatever the result: Cancel has put the envelope back, and the waveform and the host follow.
    Finish();
}

void YSignalGeneratorEditor::OnEditSteps(YOnClickParams&)
{
    YSignalGenerator& generator = *GetGenerator();
    // The old window is destroyed before the new one is built. With the assignment alone both
    // would exist for a moment, working on the same step count and values.
    m_stepSequencer.reset();
    m_stepSequencer = std::make_unique<YStepSequencerEditor>(YString(T::StepSequencerId),
                                                             YTranslate(T::StepSequencer), &generator.StepItemCount,
                                                             generator.StepValues, &generator, this);
    m_stepSequencer->OnNotify.Connect(this, &YSignalGeneratorEditor::OnValueChanged);
    m_stepSequencer->Show(this);
}

// The events are connected before the window is shown, so no change is missed. Moving it into
// m_advanced destroys a window left from an earlier click.
void YSignalGeneratorEditor::OnAdvanced(YOnClickParams&)
{
    auto window = std::make_unique<YSignalGeneratorEditorAdvanced>(GetGenerator(), this);
    window->OnNotify.Connect(this, &YSignalGeneratorEditor::OnValueChanged);
    window->harmonicChangeEvent.Connect(this, &YSignalGeneratorEditor::OnAdvancedHarmonicChanged);
    m_advanced = std::move(window);
    m_advanced->Show(this);
}

void YSignalGeneratorEditor::OnGenerator(YOnClickParams&)
{
    // Unlike the other windows this one gets no event connection here. It is given the editor as
    // its owner and reaches it through YSignalGeneratorHarmonicsOwner.
    auto window = std::make_unique<YSignalGeneratorEditorHarmonicsGenerator>(GetGenerator(), this, m_kind);
    m_harmonicsWindow = std::move(window);
    m_harmonicsWindow->Show(KeepOwner());
}

const YBitmap* YSignalGeneratorEditor::GetShapePreview(int32_t shape) const
{
    return shape >= 0 && shape < ShapeCount ? m_previews[static_cast<size_t>(shape)].get() : nullptr;
}

// Needs an existing m_shapeMenu, whose style supplies the colour. Previews already drawn are kept,
// so a later opening draws nothing and the counter, which rises by one per drawing pass and not
// per picture, stays at 1.
void YSignalGeneratorEditor::DrawShapePreviews()
{
    bool drawn = false;
    for (int32_t shape = 0; shape < ShapeCount; ++shape) {
        std::unique_ptr<YBitmap>& preview = m_previews[static_cast<size_t>(shape)];
        if (preview != nullptr) {
            continue;
        }
        YDrawerUsingStyle<YDrawerToYBitmap> styled(m_shapeMenu.get(), m_shapeMenu->GetStyle());
        const YColor base = styled.GetStdColor(static_cast<YStdColor>(1));
        preview = std::make_unique<YBitmap>();
        YDrawWavePreview(*preview, PreviewWidth, PreviewHeight, YSignalGenerator::Tables().Base[shape],
                         YSignalGeneratorTables::BaseLength, PreviewScale, PreviewBaseline, base);
        drawn = true;
    }
    m_previewDraws += drawn ? 1 : 0;
}

void YSignalGeneratorEditor::ShowShapeMenu(YOnClickParams&)
{
    // An earlier menu is dropped first, as it may still be open. The items point to bitmaps owned
    // by m_previews, so those must outlive the menu; the destructor resets the menu before the
    // members go.
    m_shapeMenu.reset();
    m_shapeMenu = std::make_unique<YMenu>(this, YString(T::ShapeMenuId));
    m_shapeMenu->SetColumnCount(2);
    DrawShapePreviews();
    for (int32_t shape = 0; shape < ShapeCount; ++shape) {
        m_shapeMenu->AddItem(new YMenuItem(YSignalGeneratorBaseShapeName(shape),
                                           m_previews[static_cast<size_t>(shape)].get(), shape));
    }
    m_shapeMenu->AddSeparator();
    m_shapeMenu->AddSeparator();
    const auto process = static_cast<int32_t>(YStdIcon::Process);
    m_shapeMenu->AddItem(
        new YMenuItem(YTranslate(T::Presets), YTranslate(T::PresetsDescription), process, PresetsEntry));
    m_shapeMenu->AddItem(
        new YMenuItem(YTranslate(T::Randomize), YTranslate(T::RandomizeDescription), process, RandomizeEntry));
    m_shapeMenu->OnClose.Connect(this, &YSignalGeneratorEditor::OnSignalTypeMenu);
    m_shapeMenu->Show(this);
}

void YSignalGeneratorEditor::OnSignalTypeMenu(YOnNotifyParams& params)
{
    ApplyShapeMenuValue(YMenu::ChosenValueOnClose(params, m_shapeMenu.get()));
}

// Values below PresetsEntry are shape numbers: 3 sets the shape to 3.0, refreshes its control and
// finishes. 100 opens the preset window and 101 picks a random preset. These two do not call
// Finish; the preset manager's changeEvent leads to OnPresetLoaded instead.
void YSignalGeneratorEditor::ApplyShapeMenuValue(int32_t value)
{
    if (value < 0) {
        return;
    }
    YSignalGenerator& generator = *GetGenerator();
    if (value < PresetsEntry) {
        const double shape = static_cast<double>(value);
        if (m_shapeValue.GetValue() != shape) {
            m_shapeValue.SetValue(shape);
        }
        if (m_valueControls[0] != nullptr) {
            m_valueControls[0]->Actualise();
        }
        // Read back from the value object and not from the menu number, so the generator and the
        // displayed control hold the same shape.
        generator.Shape = m_shapeValue.GetValue();
        Finish();
    } else if (value == PresetsEntry) {
        generator.PresetManager.ShowPresetWindow(this);
    } else if (value == RandomizeEntry) {
        generator.PresetManager.Randomize();
    }
}
