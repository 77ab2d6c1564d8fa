/*
 * Builds and runs a window that edits a step sequence directly in the caller's memory: the bars,
 * the count tracker and the random buttons all work on the same count and values pointers. The
 * constructor copies that state first, so that OnCancel can write it back before closing. Bar
 * edits, count changes and random draws are passed on as notifications, while the labels and the
 * base line are derived again from the live count and the generator's flag. With a generator, the
 * plot shows its rendered signal instead of plain bars, and the window gains a shape panel and
 * random buttons. LoadSteps and StoreSteps move the same state through a preset item.
 */
#include "audio/YStepSequencerEditor.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioTexts.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorViewer.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YRandom.h"
#include "core/YTranslate.h"
#include "presets/YPresetButtons.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YCaptionButton.h"
#include "styles/YDrawerUsingStyle.h"
#include "widgets/YLabeledControls.h"
#include "widgets/YValueControls.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlArchive.h"

namespace {

namespace T = AudioTexts::StepSequencer;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr int32_t StepCapacity = YStepSequencerGraphBase::Capacity;

YContent Text(const char* text)
{
    return YContent::FromText(YTranslate(text), OneLine);
}

} // namespace

void YFillSteps(float* values, float value) noexcept
{
    std::fill(values, values + StepCapacity, value);
}

void YStepSequencerEditor::Bars::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    // Without a generator there is no signal to render, so the base class draws the step values
    // themselves.
    if (m_owner.m_generator == nullptr) {
        YBarGraph<YStepSequencerGraphBase>::Paint(editor, drawer);
    } else {
        m_owner.PaintSteps(editor, drawer);
    }
}

YStepSequencerEditor::YStepSequencerEditor(const YString& id, const YString& caption, int32_t* count,
                                           float* values, YSignalGenerator* generator,
                                           YStepChangeNotifier* notificationOwner)
    : YWindow(nullptr, id, caption, 1), m_bars(*this), m_generator(generator)
{
    // Held until the constructor returns, so the child controls below are created under the write
    // lock of the tree.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    saveSubControlState = false;
    SetCaptionType(static_cast<int32_t>(YCaptionType::Normal));
    SetCaptionFlags(CaptionHelpButton);

    // The bars receive the caller's pointers, not copies: an edit in the graph is at once an edit
    // of the caller's data.
    m_bars.values = values;
    m_bars.count = count;
    m_bars.stepTypeOwner = generator;
    m_bars.notificationOwner = notificationOwner;
    // -1 is also the off value of the shape buttons' radio group, so no shape is selected at
    // first.
    m_bars.currentType = -1;
    m_bars.valueMinimum = -1.0;
    m_bars.valueMaximum = 1.0;
    m_bars.baseValue = 0.0;
    // The owner's event is served in addition to OnBarChange, which passes the edit on as the
    // window's own notification.
    if (notificationOwner != nullptr) {
        m_bars.OnChange.Connect(&notificationOwner->OnStepChange, &YEvent<YOnItemParams<YGraph*>>::OnForward);
    }
    m_bars.OnChange.Connect(this, &YStepSequencerEditor::OnBarChange);

    // Taken before the count value exists, because that value limits the count: a caller's count
    // of 40 is backed up as 40 and Cancel brings back 40, not 32.
    m_backupCount = *count;
    // All 32 entries are copied whatever the count is, so the caller's array needs its full length
    // even for a sequence of 2 steps.
    std::copy(values, values + StepCapacity, m_backupValues.begin());
    if (generator != nullptr) {
        std::copy(std::begin(generator->StepTypes), std::end(generator->StepTypes), m_backupTypes.begin());
    }

    // The count value holds the caller's count within 2..32 from here on.
    m_countValue = std::make_unique<YValueNumber<int32_t, int32_t, 1, 0>>(YValueRef<int32_t>::Bind(*count),
                                                                         MinimumCount, MaximumCount);
    m_countTracker = new YTracker(this, YString(T::CountId), m_countValue.get(), false);
    YAddLabeledControl(this, Text(T::CountLabel), m_countTracker);
    m_countTracker->OnNotify.Connect(this, &YStepSequencerEditor::OnCountChange);

    if (generator != nullptr) {
        // The button works on the generator's flag itself, viewed as a byte, so OnBaseChange takes
        // no state from the event and reads the flag again.
        auto base = std::make_unique<YCaptionButton>(YString(T::BaseId), Text(T::Base), true, 0,
                                                     reinterpret_cast<uint8_t*>(&generator->StepBaseLowest));
        base->OnClick.Connect(this, &YStepSequencerEditor::OnBaseChange);
        // Sizing has to come before the move below, after which base is empty.
        YPresetButtonsDetail::FitToContent(*this, *base);
        AddCaptionButton(std::move(base));
    }

    m_graphEditor = new YGraphEditor(this, YString(T::GraphId));
    m_graphEditor->AddGraph(&m_bars, true);
    m_graphEditor->minimalClientWidth = 300;
    m_graphEditor->minimalClientHeight = 200;
    m_graphEditor->SetFlags(YGraphEditor::ZoomX | YGraphEditor::ZoomY, false);
    SetClientControl(m_graphEditor);

    m_buttons = YButtonRow::CreateOkCancel(this, true);
    // Cancel restores before it closes the window: the click is posted, so its own modal value
    // could end the run before the restore.
    m_buttons.second->SetModalValue(0);
    m_buttons.second->OnClick.Connect(this, &YStepSequencerEditor::OnCancel);

    presets.typeWord = YString(PresetTexts::StepSequenceTypeWord);
    presets.target = this;
    presets.ownerControl = nullptr;
    presets.CreateRandomButton(this);
    presets.CreatePresetButtons(this, true, false);

    if (generator != nullptr) {
        BuildShapePanel();
        AddRandomButtons();
    }
    // Both calls write to m_graphEditor and read the bars' count, so they come after the graph
    // editor and the count value are set up.
    UpdateStepLabels();
    UpdateStepBase();
}

YStepSequencerEditor::~YStepSequencerEditor()
{
    // Bar events still waiting for delivery would reach OnBarChange of a window that is being
    // destroyed.
    m_bars.OnChange.CancelPosted();
    // The tracker outlives the count value it shows.
    if (m_countTracker != nullptr) {
        m_countTracker->SetValues(nullptr, false);
    }
    // The label renderers are members and are destroyed before the YWindow base class, so the
    // graph editor must lose its pointers to them here.
    if (m_graphEditor != nullptr) {
        m_graphEditor->bottomRenderer = nullptr;
        m_graphEditor->leftRenderer = nullptr;
    }
    m_xLabels.ClearLabels();
    m_yLabels.ClearLabels();
}

void YStepSequencerEditor::BuildShapePanel()
{
    auto* panel = new YContainer(this, YString(T::TypesId));
    (new YLayoutLeft(this))->AddControl(panel);
    auto* first = new YLayoutTop(panel);
    YLayoutGrid* grid = nullptr;
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(this, GetStyle());
    const YColor color = drawer.GetStdColor(static_cast<YStdColor>(1));
    // Both member arrays have 37 slots, so StepCount must not exceed that. Shape 0 gets a row of
    // its own and creates the grid that takes the remaining shapes, which is why grid is set
    // before its first use.
    for (int32_t t = 0; t < YSignalGeneratorTables::StepCount; ++t) {
        auto icon = std::make_unique<YBitmap>();
        DrawShapeIcon(*icon, t, color);
        YString buttonId(T::TypeIdPrefix);
        buttonId.Append(YString::FromInt64(t, 10, 0, u'0'));
        auto* button = new YButton(panel, buttonId, YContent::FromBitmap(icon.get(), 0));
        button->SetSwitchable(true);
        button->SetSwitchOffAllowed(true);
        // The buttons share m_bars.currentType as their radio variable: switching on button 5
        // stands for the value 5, switching it off again for -1.
        button->SetRadioGroup(&m_bars.currentType);
        button->SetRadioValue(t);
        button->SetRadioOffValue(-1);
        button->OnClick.Connect(this, &YStepSequencerEditor::OnTypeClick);
        if (t == 0) {
            first->AddControl(button);
            grid = new YLayoutGrid(panel, 4);
        } else {
            grid->AddControl(button);
        }
        // Moving the unique_ptr hands ownership to the window but leaves the bitmap at the address
        // from which the button's content was made.
        m_icons[static_cast<size_t>(t)] = std::move(icon);
        m_typeButtons[static_cast<size_t>(t)] = button;
    }
}

void YStepSequencerEditor::AddRandomButtons()
{
    auto* row = new YLayoutTop(this);
    row->AddControl(new YButton(this, YString(T::RandomValuesId), Text(T::RandomValues), this,
                                &YStepSequencerEditor::OnRandomValues));
    row->AddControl(new YButton(this, YString(T::RandomShapesId), Text(T::RandomShapes), this,
                                &YStepSequencerEditor::OnRandomShapes));
}

void YStepSequencerEditor::DrawShapeIcon(YBitmap& icon, int32_t type, YColor color)
{
    YDrawWavePreview(icon, IconSize, IconSize, YSignalGenerator::Tables().Step[type], YSignalGeneratorTables::StepLength,
                     32.0, IconSize - 1, color);
}

// Renders the whole sequence into m_work, then picks one sample per pixel column, fills the column
// between sample and base, and joins the columns with a line.
void YStepSequencerEditor::PaintSteps(YGraphEditor& editor, YDrawer& drawer)
{
    const YRect& plot = editor.plot;
    const double span = editor.viewMaxY - editor.viewMinY;
    // Width and span are divisors further down. Writing the test as !(span > 0.0) also rejects a
    // NaN span.
    if (plot.GetWidth() < 1 || plot.GetHeight() < 1 || !(span > 0.0)) {
        return;
    }
    // The buffer is a member so that repeated paints can reuse its memory.
    m_work.resize(YSignalGenerator::Length);
    m_generator->RenderSteps(m_work.data(), 1.0);
    YClipRectSaver clip(drawer, plot, true);
    const YColor line = m_bars.GetColor(&editor, drawer);
    const YColor fill = YGraph::Translucent(line, 100);
    const double height = static_cast<double>(plot.bottom - plot.top);
    // The base enters as it is, the samples mapped from -1..1 to the unit range.
    const int32_t base = YRoundPixel(plot.bottom - height * (m_bars.baseValue - editor.viewMinY) / span);
    const YRect columns = drawer.GetClipRect();
    const int64_t width = plot.GetWidth();
    // Only columns inside both the clip rectangle and the plot are drawn. The sample index depends
    // on x alone, so a partial repaint picks the same samples as a full one.
    for (int32_t x = std::max(columns.left, plot.left); x <= std::min(columns.right, plot.right); ++x) {
        // The product is formed in 64 bits before the division. For a width of 300, offset 0 gives
        // sample 0, offset 150 the middle one and offset 299 an index still below Length.
        const int64_t index = (static_cast<int64_t>(x) - plot.left) * YSignalGenerator::Length / width;
        const double sample = std::clamp(static_cast<double>(m_work[static_cast<size_t>(index)]), -1.0, 1.0);
        const int32_t y = YRoundPixel(plot.bottom - height * ((sample + 1.0) * 0.5 - editor.viewMinY) / span);
        drawer.FillRectangle(YRect{x, std::min(y, base), x, std::max(y, base)}, fill, YColorOp::Alphablend);
        // The first drawn column has no predecessor and only sets the starting point of the line.
        if (x > std::max(columns.left, plot.left)) {
            drawer.LineTo(YPoint{x, y}, line, YColorOp::Alphablend);
        } else {
            drawer.MoveTo(YPoint{x, y});
        }
    }
}

void YStepSequencerEditor::UpdateStepBase()
{
    // Without a generator the flag counts as clear.
    const bool lowest = m_generator != nullptr && m_generator->StepBaseLowest;
    m_bars.baseValue = lowest ? -1.0 : 0.0;
    m_graphEditor->yMin = lowest ? 0.0 : -1.0;
    m_yLabels.SetRange(lowest ? 0.0 : -100.0, 100.0, 20.0);
    m_graphEditor->leftRenderer = &m_yLabels;
    m_graphEditor->Invalidate();
}

void YStepSequencerEditor::UpdateStepLabels()
{
    // Detached while the list is rebuilt, so the graph editor never refers to a half-filled set of
    // labels.
    m_graphEditor->bottomRenderer = nullptr;
    m_xLabels.ClearLabels();
    const int32_t n = *m_bars.count;
    // n + 1 labels mark the step borders: a count of 4 puts 0, 1, 2, 3, 4 at 0, 0.25, 0.5, 0.75
    // and 1. The division relies on the count being at least 2.
    for (int32_t i = 0; i <= n; ++i) {
        m_xLabels.AddLabel(static_cast<double>(i) / n, YContent::FromText(YString::FromInt64(i, 10, 0, u'0'), OneLine));
    }
    m_graphEditor->bottomRenderer = &m_xLabels;
}

// Repaints and notifies but leaves the X labels alone, so a handler that changes the count must
// call UpdateStepLabels itself.
void YStepSequencerEditor::Refresh()
{
    m_graphEditor->Invalidate();
    PostNotify();
}

void YStepSequencerEditor::OnCountChange(YOnNotifyParams&)
{
    UpdateStepLabels();
    Refresh();
}

void YStepSequencerEditor::OnBaseChange(YOnItemParams<YCaptionButton*>&)
{
    UpdateStepBase();
    Refresh();
}

void YStepSequencerEditor::OnCancel(YOnClickParams&)
{
    std::copy(m_backupValues.begin(), m_backupValues.end(), m_bars.values);
    *m_bars.count = m_backupCount;
    if (m_generator != nullptr) {
        // Writes 32 bytes back, while the constructor copied the whole of StepTypes into 32 bytes;
        // the two arrays must therefore keep the same length.
        std::copy(m_backupTypes.begin(), m_backupTypes.end(), std::begin(m_generator->StepTypes));
    }
    // Posted after the restore, so that a listener reading the caller's data finds the old
    // sequence again.
    PostNotify();
    Close(2);
}

void YStepSequencerEditor::OnRandomValues(YOnClickParams&)
{
    for (int32_t i = 0; i < m_bars.GetBarCount(); ++i) {
        // The masked draw 0..32767 becomes -16383..16384, and the scaling gives about -0.99994 up
        // to exactly 1.0, which stays within the bars' -1..1.
        const int32_t draw = static_cast<int32_t>(YRandomState.Next() & 0x7FFF) - 0x3FFF;
        m_bars.values[i] = static_cast<float>(draw * (1.0 / 16384.0));
    }
    Refresh();
}

void YStepSequencerEditor::OnRandomShapes(YOnClickParams&)
{
    // The button exists only with a generator, but the handler is public and can be called without
    // one.
    if (m_generator == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_bars.GetBarCount(); ++i) {
        m_generator->StepTypes[i] = static_cast<uint8_t>(YRandomState.Next() % YSignalGeneratorTables::StepCount);
    }
    Refresh();
}

void YStepSequencerEditor::OnTypeClick(YOnClickParams&)
{
    // A click on a shape selects what m_bars.currentType holds; this handler changes no step and
    // posts no notification.
    Actualise();
}

void YStepSequencerEditor::OnBarChange(YOnItemParams<YGraph*>& params)
{
    const YOnNotifyParams forwarded{params.processor, params.item};
    // Without a processor nothing can be queued, so the listeners are called directly; otherwise
    // the notification is posted to the same processor.
    if (params.processor == nullptr) {
        OnNotify.Fire(forwarded);
    } else {
        OnNotify.Post(params.processor, forwarded);
    }
}

void YStepSequencerEditor::LoadSteps(YXmlItem& item)
{
    // Mode 0 reads and mode 1, used by StoreSteps, writes, so the two methods make the same
    // Serialize calls and must be changed together.
    const YXmlArchive archive{0, &item};
    const YString countName(T::PresetCount);
    // A preset without the attribute keeps the current count. The 64-bit number is first limited
    // to the int32 range, so 4294967301 ends as 32 instead of wrapping to 5.
    if (item.HasAttribute(countName)) {
        // A count outside 2..32 would reach past the 32 steps.
        *m_bars.count = std::clamp(static_cast<int32_t>(std::clamp<int64_t>(item.GetAttribute(countName, YString()).ToInt64(10),
                                                                              INT32_MIN, INT32_MAX)),
                                   MinimumCount, MaximumCount);
    }
    archive.SerializeFloats(m_bars.values, YString(T::PresetItem), 0);
    if (m_generator != nullptr) {
        // Uses the count just loaded, so it has to follow the count above; the types of later
        // steps are not part of the request.
        const int32_t n = std::clamp(*m_bars.count, 0, StepCapacity);
        archive.SerializeFlags(m_generator->StepTypes, n, YString(T::PresetTypes), 0, 0);
    }
}

void YStepSequencerEditor::StoreSteps(YXmlItem& item)
{
    const YXmlArchive archive{1, &item};
    item.SetIntAttribute(YString(T::PresetCount), *m_bars.count);
    archive.SerializeFloats(m_bars.values, YString(T::PresetItem), 0);
    if (m_generator != nullptr) {
        const int32_t n = std::clamp(*m_bars.count, 0, StepCapacity);
        archive.SerializeFlags(m_generator->StepTypes, n, YString(T::PresetTypes), 0, 0);
    }
}

bool YStepSequencerEditor::LoadPreset(YXmlItem& item, void*)
{
    LoadSteps(item);
    PostNotify();
    // The count was changed behind the tracker's back, so its display is brought up to date here.
    m_countTracker->Actualise();
    UpdateStepLabels();
    m_graphEditor->Invalidate();
    return true;
}

bool YStepSequencerEditor::StorePreset(YXmlItem& item, int32_t index, YControl* owner, bool silent)
{
    // The name comes first, so a cancelled prompt leaves the item without any step data from this
    // call.
    if (!YAskPresetName(item, index, owner, silent)) {
        return false;
    }
    StoreSteps(item);
    return true;
}

const YBitmap* YStepSequencerEditor::GetShapeIcon(int32_t type) const
{
    // An index outside the array gives null, and so does an empty slot when no shape panel was
    // built.
    return type >= 0 && type < static_cast<int32_t>(m_icons.size()) ? m_icons[static_cast<size_t>(type)].get()
                                                                      : nullptr;
}

YButton* YStepSequencerEditor::GetTypeButton(int32_t type) const
{
    return type >= 0 && type < static_cast<int32_t>(m_typeButtons.size()) ? m_typeButtons[static_cast<size_t>(type)]
                                                                            : nullptr;
}
