// The envelope graph's point menu: building its rows, the handlers that change the envelope and its
// target points under the graph's lock, the two closing commands and the point type icons.
#include "audio/YEnvelopeGraphMenu.h"

#include <cmath>
#include <memory>

#include "audio/AudioTexts.h"
#include "audio/YEnvelope.h"
#include "audio/YEnvelopeComputer.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YGraphEditor.h"
#include "audio/YStepSequencerEditor.h"
#include "controls/YContent.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YLock.h"
#include "core/YRandom.h"
#include "core/YTranslate.h"
#include "lists/YMenu.h"
#include "raster/YCircleRaster.h"
#include "raster/YLineRaster.h"
#include "widgets/YCheckBox.h"
#include "widgets/YSelector.h"

namespace {

namespace T = AudioTexts::EnvelopeMenu;

// Types run from 0 to 11. The selector's items are added in this order, and OnCurvatureChange
// stores the selector's value directly as the point's type, so position and type must stay in
// step.
constexpr int32_t TypeCount = 12;
// The icons' unit square: 42 pixels from the lower left corner (3, 45).
constexpr double IconLeft = 3.0;
constexpr double IconBottom = 45.0;
// A height f from 0 to 1 maps to the row 45 - 42 * f, so 0 lies on row 45 and 1 on row 3.
constexpr double IconSpan = 42.0;
// Curvature and parameter of the sample curves drawn in the icons.
constexpr double IconCurvature = 0.9;
constexpr double IconRepetitions = 0.2;
// The selector's items: the icon above the name, centred both ways, in image size class 1.
constexpr uint8_t ItemTextFormat = YTextLayout::CenterH | YTextLayout::CenterV;
constexpr uint8_t ItemImageFit = 1;
// Randomize moves a point by up to this share of the y range, in steps of 1/16384 of it.
constexpr double RandomShare = 0.1;
// OnRandomize multiplies this step by a whole number from -16383 to 16384, which yields a factor
// just above -1 up to exactly 1.
constexpr double RandomStep = 1.0 / 16384.0;

bool Has(const YEnvelopePoint& point, uint8_t flag) noexcept
{
    return (point.Flags & flag) != 0;
}

void SetFlag(YEnvelopePoint& point, uint8_t flag, bool on) noexcept
{
    // The bit operations work on int, so the result has to be cast back to the flags' eight bits.
    point.Flags = static_cast<uint8_t>(on ? point.Flags | flag : point.Flags & ~flag);
}

YValueRef<int8_t> BoxState(bool on)
{
    return YValueRef<int8_t>(static_cast<int8_t>(on ? 1 : 0));
}

// A missing box counts as unchecked. The snapping boxes are missing when the editor has no grid
// for their axis.
bool IsChecked(YCheckBoxWithInfo* box)
{
    return box != nullptr && box->GetCheckState() != 0;
}

// A handler's body: a YException ends it silently, anything else is reported with the place.
template <class Body> void Guarded(const char* place, Body body) noexcept
{
    // The function is noexcept, so an exception leaving it would terminate the program; the two
    // handlers together catch everything the body throws.
    try {
        body();
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException(YString(place));
    }
}

YCheckBoxWithInfo* AddBox(YControl* parent, YLayout* row, const char* id, const char* caption,
                          const char* help, bool on)
{
    auto* box =
        new YCheckBoxWithInfo(parent, YString(id), YTranslate(caption), YTranslate(help), BoxState(on));
    row->AddControl(box);
    return box;
}

YButton* AddButton(YControl* parent, YLayout* row, const char* id, const char* caption, const char* help,
                   YStdIcon icon)
{
    auto* button = new YButtonWithInfo(parent, YString(id), YTranslate(caption), YTranslate(help),
                                       static_cast<int32_t>(icon));
    row->AddControl(button);
    return button;
}

// The sample curve of a polyline icon at u in 0..1.
double IconCurve(int32_t type, double u)
{
    using C = YEnvelopeComputer;
    switch (type) {
    case 0:
        return u * u;
    case 1:
        return u * u * u * u;
    case 2:
        return C::ItemExponencial(0.0, 0.0, 1.0, 1.0, IconCurvature).Value(u);
    case 3:
        // The middle pair (1.0, 0.2) is the control point; DrawTypeIcon marks the same place with
        // a dot, so the two must be changed together.
        return C::ItemBezier(0.0, 0.0, 1.0, 0.2, 1.0, 1.0).Value(u);
    case 4:
        return C::ItemDouble(0.0, 0.0, 1.0, 1.0, IconCurvature, false).Value(u);
    case 9:
        return C::ItemSaw(0.0, 0.0, 1.0, 1.0, IconRepetitions).Value(u);
    case 10:
        return C::ItemTriangles(0.0, 0.0, 1.0, 1.0, IconRepetitions).Value(u);
    case 11:
        return C::ItemSines(0.0, 0.0, 1.0, 1.0, IconRepetitions).Value(u);
    // Types 7 and 8 do not get here, because DrawTypeIcon draws them from fixed corners and
    // returns first.
    default:
        // The cubic through (0, 0) with slope 2 and (1, 1) with slope 3 (types 5 and 6).
        return 3.0 * u * u * u - 4.0 * u * u + 2.0 * u;
    }
}

void LineTo(YBitmap& icon, double x, double y, YColor color)
{
    YLineRaster::LineTo<YColorOp::Overlay>(icon, YDoublePoint{x, y}, color);
}

void Dot(YBitmap& icon, double x, double y, YColor color)
{
    // The centre is truncated to whole pixels: a row of 34.5 becomes 34.
    YBitmapFillCircle<YColorOp::Overlay>(icon, YPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)}, 2,
                                         color);
}

} // namespace

// Construction.

YEnvelopeGraphMenu::YEnvelopeGraphMenu(YGraphEditor* editor, YEnvelopeGraph* graph, const YPoint& position,
                                       YList<YEnvelopePoint*>* targets, bool insert)
    : YWindowMenu(YString(T::Id)), m_editor(editor), m_graph(graph), m_targets(targets), m_position(position)
{
    // An exception while building is caught here, so the constructor still completes, with the
    // rows added up to that point.
    Guarded(T::ConstructorPlace, [this, insert] {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        Build(insert);
    });
}

YEnvelopeGraphMenu::~YEnvelopeGraphMenu() = default;

// Builds the menu from top to bottom. It first counts the locked targets, because AddCommonRows
// compares that count with the number of targets to set the lock box. The envelope is read under
// the graph's lock, which is released before controls are created.
void YEnvelopeGraphMenu::Build(bool insert)
{
    const int32_t count = m_targets->GetCount();
    int32_t pointCount = 0;
    {
        YOptionalLockGuard editing(m_graph->GetLock(), -1);
        for (const YEnvelopePoint* target : *m_targets) {
            m_lockedCount += Has(*target, YEnvelopePoint::Locked) ? 1 : 0;
        }
        pointCount = Envelope() != nullptr ? Envelope()->points.GetCount() : 0;
    }
    YString caption;
    // This test comes first, so the single point of a one-point envelope gets the caption for all
    // points.
    if (count == pointCount) {
        caption = YTranslate(T::CaptionAll);
    } else if (count == 1) {
        caption = YTranslate(T::CaptionOne);
    } else {
        caption = (YFormatter(YTranslate(T::CaptionSome)) << count).ToString();
    }
    SetCaption(caption, static_cast<int32_t>(YCaptionType::Normal));
    SetControlType(static_cast<int32_t>(YControlType::Window));
    m_buttonRow = YButtonRow::CreateOkCancel(this, false);
    dragByCaption = false;

    AddCommonRows(insert);
    // The rows for points read the first target, so they must not be built for an empty list.
    if (count == 0) {
        new YLayoutOccupyBorder(this, 0, 2, 0, 0);
        return;
    }
    AddPointRows();
}

// Adds what the menu shows with or without targets: drawing mode, the lock, snapping for the axes
// that have a grid, and the commands. The envelope's state is copied under the lock first; without
// an envelope the defaults apply.
void YEnvelopeGraphMenu::AddCommonRows(bool insert)
{
    bool drawingMode = false;
    bool snapX = false;
    bool snapY = false;
    int32_t pointCount = 0;
    {
        YOptionalLockGuard editing(m_graph->GetLock(), -1);
        if (const YEnvelope* shown = Envelope()) {
            drawingMode = shown->DrawingMode;
            snapX = shown->SnapToGridX;
            snapY = shown->SnapToGridY;
            pointCount = shown->points.GetCount();
        }
    }
    auto* flags = new YLayoutTop(this);
    m_drawingModeBox = AddBox(this, flags, T::DrawingModeId, T::DrawingMode, T::DrawingModeHelp, drawingMode);
    m_drawingModeBox->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnGlobalChange);
    // Checked when all targets are locked: two locked points among three leave the box empty, and
    // checking it then locks the third as well.
    m_lockedBox =
        AddBox(this, flags, T::LockedId, T::Locked, T::LockedHelp, m_lockedCount == m_targets->GetCount());
    m_lockedBox->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnLockChange);

    const bool gridX = !m_editor->snapGridX.IsEmpty();
    const bool gridY = !m_editor->snapGridY.IsEmpty();
    // Without a grid in an axis its box pointer stays null, which OnGlobalChange takes as a sign
    // to leave that axis's snapping alone.
    if (gridX || gridY) {
        auto* snapping = new YLayoutTop(this);
        if (gridX) {
            m_snapToGridXBox = AddSnapBox(snapping, false);
            // AddSnapBox creates the box unchecked; the envelope's setting is filled in here.
            m_snapToGridXBox->SetValue(BoxState(snapX));
        }
        if (gridY) {
            m_snapToGridYBox = AddSnapBox(snapping, true);
            m_snapToGridYBox->SetValue(BoxState(snapY));
        }
    }

    auto* commands = new YLayoutTop(this);
    if (insert) {
        m_insertButton = AddButton(this, commands, T::InsertId, T::Insert, T::InsertHelp, YStdIcon::Pencil);
        // The button has no click handler: its modal value comes back from ShowModal, and
        // ExecuteMenu does the insertion after the menu has closed.
        m_insertButton->SetModalValue(InsertResult);
        // The same limit as in InsertPoint, which adds nothing once maxPointCount is reached.
        m_insertButton->SetEnabled(pointCount < m_graph->maxPointCount);
    }
    m_stepSequencerButton = AddButton(this, commands, T::StepSequencerId, T::StepSequencer,
                                      T::StepSequencerHelp, YStdIcon::Process);
    m_stepSequencerButton->OnClick.Connect(this, &YEnvelopeGraphMenu::OnStepSequencer);
}

// Both axes share the handlers. OnGlobalChange reads the two boxes itself, and OnAxisDivisions
// recognises the axis by comparing the sender with the button stored here.
YCheckBoxWithInfo* YEnvelopeGraphMenu::AddSnapBox(YLayout* row, bool yAxis)
{
    YCheckBoxWithInfo* box =
        AddBox(this, row, yAxis ? T::SnapYId : T::SnapXId, yAxis ? T::SnapY : T::SnapX, T::SnapHelp, false);
    box->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnGlobalChange);
    auto* button = new YButton(box, YString(T::SnapMenuId),
                               YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Process), 0));
    (new YLayoutRight(box))->AddControl(button);
    button->OnClick.Connect(this, &YEnvelopeGraphMenu::OnAxisDivisions);
    (yAxis ? m_snapMenuY : m_snapMenuX) = button;
    return box;
}

void YEnvelopeGraphMenu::AddPointRows()
{
    const int32_t count = m_targets->GetCount();
    int32_t pointCount = 0;
    {
        YOptionalLockGuard editing(m_graph->GetLock(), -1);
        pointCount = Envelope() != nullptr ? Envelope()->points.GetCount() : 0;
    }
    auto* commands = new YLayoutTop(this);
    // Distributing keeps the first and the last target in place, so it needs at least one more
    // between them.
    if (count > 2) {
        m_distributeButton =
            AddButton(this, commands, T::DistributeId, T::Distribute, T::DistributeHelp, YStdIcon::Process);
        m_distributeButton->OnClick.Connect(this, &YEnvelopeGraphMenu::OnDistribute);
    }
    m_randomizeButton =
        AddButton(this, commands, T::RandomizeId, T::Randomize, T::RandomizeHelp, YStdIcon::Process);
    m_randomizeButton->OnClick.Connect(this, &YEnvelopeGraphMenu::OnRandomize);
    m_clearButton =
        AddButton(this, commands, T::ClearId, T::ClearPoints, T::ClearPointsHelp, YStdIcon::Delete);
    m_clearButton->SetModalValue(ClearResult);
    // Enabled while the envelope has more than minPointCount points. Like the insertion, the work
    // is done by ExecuteMenu after closing.
    m_clearButton->SetEnabled(pointCount > m_graph->minPointCount);

    AddCurvaturePanel();
    AddSmoothingPanel();
}

// Needs at least one target, whose type is preselected. With several targets of different types
// the selector shows that of the first.
void YEnvelopeGraphMenu::AddCurvaturePanel()
{
    YColor color;
    m_editor->GetColor(color, YStdColor::Shape);
    for (int32_t type = 0; type < TypeCount; ++type) {
        // The icons are members of the menu because the items below are given their addresses.
        DrawTypeIcon(m_typeIcons[static_cast<size_t>(type)], type, color);
    }
    int32_t firstType = 0;
    {
        YOptionalLockGuard editing(m_graph->GetLock(), -1);
        firstType = (*m_targets)[0]->Type;
    }

    auto* panel = new YPanel(this, YString(T::CurvatureId), true);
    panel->SetCaption(YTranslate(T::Curvature), static_cast<int32_t>(YCaptionType::Normal));
    (new YLayoutTop(this))->AddControl(panel);
    m_curvatureSelector = new YSelector(panel, YString(T::SelectorId), nullptr, false);
    for (int32_t type = 0; type < TypeCount; ++type) {
        YContent item = YContent::FromBitmap(&m_typeIcons[static_cast<size_t>(type)], ItemImageFit);
        YContentData& data = item.Edit();
        data.SetText(YEnvelopeItemTypeName(type));
        data.textFormat = ItemTextFormat;
        data.imagePosition = YContentData::ImageAbove;
        m_curvatureSelector->AddItem(item);
    }
    // The value is set before the handler is connected, so showing the first target's type cannot
    // run OnCurvatureChange and give that type to the other targets.
    m_curvatureSelector->SetValue(YValueRef<int32_t>(firstType), false);
    m_curvatureSelector->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnCurvatureChange);
    (new YLayoutTop(panel))->AddControl(m_curvatureSelector);

    m_clearCurvatureButton = AddButton(panel, new YLayoutTop(panel), T::ClearId, T::ClearCurvature,
                                       T::ClearCurvatureHelp, YStdIcon::Delete);
    m_clearCurvatureButton->OnClick.Connect(this, &YEnvelopeGraphMenu::OnClearCurvature);
}

void YEnvelopeGraphMenu::AddSmoothingPanel()
{
    // A copy of the first target, taken under the lock, supplies the initial state of the three
    // boxes, so the lock is not needed while the controls are created.
    YEnvelopePoint first;
    {
        YOptionalLockGuard editing(m_graph->GetLock(), -1);
        first = *(*m_targets)[0];
    }
    auto* panel = new YPanel(this, YString(T::SmoothingId), true);
    panel->SetCaption(YTranslate(T::Smoothing), static_cast<int32_t>(YCaptionType::Normal));
    (new YLayoutTop(this))->AddControl(panel);

    auto* sides = new YLayoutTop(panel);
    m_lockSidesBox = AddBox(panel, sides, T::LockSidesId, T::LockSides, T::LockSidesHelp,
                            Has(first, YEnvelopePoint::LockSides));
    m_lockSidesBox->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnLockSidesChange);
    m_proportionalBox = AddBox(panel, sides, T::ProportionalId, T::Proportional, T::ProportionalHelp,
                               Has(first, YEnvelopePoint::Proportional));
    m_proportionalBox->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnProportionalChange);

    // Any smoothing type other than 0 shows as checked; OnSmoothnessCheckChange writes back 1 or
    // 0.
    m_fasterSmoothnessBox = AddBox(panel, new YLayoutTop(panel), T::FasterSmoothnessId, T::FasterSmoothness,
                                   T::FasterSmoothnessHelp, first.SmoothingType != 0);
    m_fasterSmoothnessBox->OnNotify.Connect(this, &YEnvelopeGraphMenu::OnSmoothnessCheckChange);

    m_clearSmoothingButton = AddButton(panel, new YLayoutTop(panel), T::ClearId, T::ClearSmoothing,
                                       T::ClearSmoothingHelp, YStdIcon::Delete);
    m_clearSmoothingButton->OnClick.Connect(this, &YEnvelopeGraphMenu::OnClearSmoothing);
}

// Running.

void YEnvelopeGraphMenu::Run(YEnvelopeGraph& graph, YGraphEditor& editor, const YPoint& mouse,
                             YList<YEnvelopePoint*>& targets, int32_t kind)
{
    // The menu lives on the stack for the length of the modal call and works on the caller's
    // target list. The insert button is left out when the menu was opened on a point.
    YEnvelopeGraphMenu menu(&editor, &graph, mouse, &targets, kind != YEnvelopeGraph::MenuForPoint);
    menu.ExecuteMenu();
}

// Shows the menu at the cursor and carries out the two commands that work through modal values.
// Both run after ShowModal has returned. If an exception comes before that, the result stays 0.
int32_t YEnvelopeGraphMenu::ExecuteMenu()
{
    int32_t result = 0;
    Guarded(T::ExecuteMenuPlace, [this, &result] {
        ComputeMinimalSizes();
        SetWindowPosition(GetCursorScreenPosition());
        result = ShowModal(m_editor);
        if (result == InsertResult) {
            // The position is the one where the menu was opened. Direction 0 means no stroke, so
            // CleanUpStroke removes no neighbour.
            m_graph->InsertPoint(*m_editor, m_position.x, m_position.y, 0);
        } else if (result == ClearResult) {
            ClearPoints();
        }
    });
    return result;
}

void YEnvelopeGraphMenu::ClearPoints()
{
    {
        YOptionalLockGuard editing(m_graph->GetLock(), -1);
        // Points can disappear from the envelope while the menu is open, so the targets are
        // compared with the current list before they are read. Without an envelope this empties
        // the list and the loop does not run.
        DropVanishedTargets();
        YEnvelope* shown = Envelope();
        for (YEnvelopePoint* target : *m_targets) {
            // A point fixed in either axis stays in the envelope.
            if (Has(*target, YEnvelopePoint::FixedX | YEnvelopePoint::FixedY)) {
                continue;
            }
            const int32_t index = shown->IndexOf(target);
            if (index >= 0) {
                shown->points.Delete(index);
            }
        }
        // The deleted points are gone; nothing may reach them through the list any more.
        DropVanishedTargets();
    }
    // Posted after the lock's scope has ended, as in ChangeTargets.
    PostNotify();
}

// Announces a change made by the menu: OnChange carries the graph as its parameter and
// OnSecondChange carries the menu. Both go through the global event processor, and the editor is
// marked for redrawing.
void YEnvelopeGraphMenu::PostNotify()
{
    YOnNotifyParams changed{nullptr, static_cast<YGraph*>(m_graph)};
    m_graph->OnChange.Post(&YGlobalEventProcessor(), changed);
    m_graph->OnSecondChange.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, this});
    m_editor->Invalidate();
}

YEnvelope* YEnvelopeGraphMenu::Envelope() const noexcept
{
    return m_graph->GetEnvelope();
}

void YEnvelopeGraphMenu::DropVanishedTargets()
{
    const YEnvelope* shown = Envelope();
    // Goes backwards, so that removing entry i does not shift the entries still to be checked.
    // Remove takes the pointer out of the target list alone.
    for (int32_t i = m_targets->GetCount() - 1; i >= 0; --i) {
        if (shown == nullptr || shown->IndexOf((*m_targets)[i]) < 0) {
            m_targets->Remove(i);
        }
    }
}

// The common frame of the handlers that edit the targets: lock, drop vanished targets, change,
// unlock, notify. The change can rely on its targets being in the envelope. If it throws,
// PostNotify is not reached.
template <class Change> void YEnvelopeGraphMenu::ChangeTargets(const char* place, Change change)
{
    Guarded(place, [this, &change] {
        {
            YOptionalLockGuard editing(m_graph->GetLock(), -1);
            DropVanishedTargets();
            change();
        }
        PostNotify();
    });
}

// Handlers.

void YEnvelopeGraphMenu::OnGlobalChange(YOnNotifyParams&)
{
    Guarded(T::OnGlobalChangePlace, [this] {
        const bool drawingMode = IsChecked(m_drawingModeBox);
        const bool snapX = IsChecked(m_snapToGridXBox);
        const bool snapY = IsChecked(m_snapToGridYBox);
        if (YEnvelope* shown = Envelope()) {
            shown->DrawingMode = drawingMode;
            // IsChecked returns false for a missing box, so without this test a setting that has
            // no box would be switched off by any change of the other boxes.
            if (m_snapToGridXBox != nullptr) {
                shown->SnapToGridX = snapX;
            }
            if (m_snapToGridYBox != nullptr) {
                shown->SnapToGridY = snapY;
            }
        }
        m_editor->Invalidate();
    });
}

void YEnvelopeGraphMenu::SetTargetsFlag(const char* place, YCheckBoxWithInfo* box, uint8_t flag)
{
    // The box is read before ChangeTargets takes the lock. All targets get the same state,
    // whatever they had before.
    const bool on = IsChecked(box);
    ChangeTargets(place, [this, on, flag] {
        for (YEnvelopePoint* target : *m_targets) {
            SetFlag(*target, flag, on);
        }
    });
}

void YEnvelopeGraphMenu::OnLockChange(YOnNotifyParams&)
{
    SetTargetsFlag(T::OnLockChangePlace, m_lockedBox, YEnvelopePoint::Locked);
}

void YEnvelopeGraphMenu::OnCurvatureChange(YOnNotifyParams&)
{
    const int32_t type = m_curvatureSelector != nullptr ? m_curvatureSelector->GetValue() : 0;
    ChangeTargets(T::OnCurvatureChangePlace, [this, type] {
        for (YEnvelopePoint* target : *m_targets) {
            target->Type = type;
        }
    });
}

void YEnvelopeGraphMenu::OnLockSidesChange(YOnNotifyParams&)
{
    SetTargetsFlag(T::OnLockSidesChangePlace, m_lockSidesBox, YEnvelopePoint::LockSides);
}

void YEnvelopeGraphMenu::OnProportionalChange(YOnNotifyParams&)
{
    SetTargetsFlag(T::OnProportionalChangePlace, m_proportionalBox, YEnvelopePoint::Proportional);
}

void YEnvelopeGraphMenu::OnSmoothnessCheckChange(YOnNotifyParams&)
{
    const int32_t smoothingType = IsChecked(m_fasterSmoothnessBox) ? 1 : 0;
    ChangeTargets(T::OnSmoothnessCheckChangePlace, [this, smoothingType] {
        for (YEnvelopePoint* target : *m_targets) {
            target->SmoothingType = smoothingType;
        }
    });
}

void YEnvelopeGraphMenu::OnDistribute(YOnClickParams&)
{
    ChangeTargets(T::OnDistributePlace, [this] {
        const int32_t n = m_targets->GetCount();
        // Tested again although the button needs three targets, because ChangeTargets may just
        // have dropped some.
        if (n < 3) {
            return;
        }
        const double x0 = (*m_targets)[0]->X;
        const double x1 = (*m_targets)[n - 1]->X;
        // Spaces the inner targets evenly between the first and the last in list order. Five
        // targets from 0 to 1 give the inner ones 0.25, 0.5 and 0.75; the values in y stay.
        for (int32_t i = 1; i < n - 1; ++i) {
            (*m_targets)[i]->X = x0 + i * (x1 - x0) / (n - 1);
        }
    });
}

void YEnvelopeGraphMenu::OnRandomize(YOnClickParams&)
{
    ChangeTargets(T::OnRandomizePlace, [this] {
        YEnvelope* shown = Envelope();
        if (shown == nullptr) {
            return;
        }
        const double range = RandomShare * (shown->MaxY - shown->MinY);
        for (YEnvelopePoint* target : *m_targets) {
            // The mask leaves 0 to 32767, and taking off 16383 centres that around zero. For a y
            // range of 1, k = 8192 moves the point by 8192 / 16384 * 0.1 = 0.05.
            const int32_t k = static_cast<int32_t>(YRandomState.Next() & 0x7FFF) - 0x3FFF;
            target->Y = target->Y + k * RandomStep * range;
        }
        // The random shift is not limited to MinY..MaxY above, so the envelope is normalised once
        // all targets have moved.
        shown->Normalize();
    });
}

void YEnvelopeGraphMenu::OnClearCurvature(YOnClickParams&)
{
    ChangeTargets(T::OnClearCurvaturePlace, [this] {
        // The type stays as it is; just its two curvature values go back to the middle position.
        for (YEnvelopePoint* target : *m_targets) {
            target->CurvatureX = 0.0;
            target->Curvature = 0.0;
        }
    });
}

void YEnvelopeGraphMenu::OnClearSmoothing(YOnClickParams&)
{
    ChangeTargets(T::OnClearSmoothingPlace, [this] {
        for (YEnvelopePoint* target : *m_targets) {
            target->SmoothX1 = 0.0;
            target->SmoothX2 = 0.0;
        }
    });
}

// Lets the user edit a row of steps and, on confirmation, replaces the entire envelope with one
// point per step, not just the menu's targets.
void YEnvelopeGraphMenu::OnStepSequencer(YOnClickParams&)
{
    Guarded(T::OnStepSequencerPlace, [this] {
        YEnvelopeGraph& graph = *m_graph;
        // A negative count means that no steps have been set up for this graph. It then starts
        // with eight steps at the base value; later calls find the steps kept in the graph.
        if (graph.stepCount < 0) {
            graph.stepCount = 8;
            YFillSteps(graph.stepValues, static_cast<float>(graph.fillBase));
        }
        YEnvelope* shown = Envelope();
        if (shown == nullptr) {
            return;
        }
        YStepSequencerEditor editor(YString(AudioTexts::StepSequencer::EnvelopeEditorId),
                                    YTranslate(AudioTexts::StepSequencer::Caption), &graph.stepCount,
                                    graph.stepValues, nullptr, nullptr);
        // The bars take the envelope's y range, so a step's value can be used as a point's y below
        // without conversion.
        editor.GetBars().valueMinimum = shown->MinY;
        editor.GetBars().valueMaximum = shown->MaxY;
        editor.GetBars().baseValue = graph.fillBase;
        // Any result other than 1 leaves the envelope's points as they are.
        if (editor.ShowModal(this) != 1) {
            return;
        }
        {
            YOptionalLockGuard editing(graph.GetLock(), -1);
            shown = Envelope();
            shown->points.Clear();
            const int32_t count = graph.stepCount;
            for (int32_t i = 0; i < count; ++i) {
                // The unique_ptr holds the point until the list has taken it. If Add throws, the
                // point is freed; after Add, release hands the ownership over.
                auto point = std::make_unique<YEnvelopePoint>();
                // Each point stands at the left edge of its step. For eight steps over 0 to 1,
                // step 3 lies at 0.375 and the last one at 0.875, so no point falls on MaxX. The
                // cast keeps i / count from being an integer division.
                point->X = shown->MinX + (static_cast<double>(i) / count) * (shown->MaxX - shown->MinX);
                point->Y = graph.stepValues[i];
                point->Flags = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
                point->Type = static_cast<int32_t>(YEnvelopeItemType::Stairs);
                shown->points.Add(point.get());
                point.release();
            }
            // The menu's targets were points of the old list.
            DropVanishedTargets();
        }
        PostNotify();
        // The points this menu was opened for have been replaced, so it closes as well.
        Close(1);
    });
}

void YEnvelopeGraphMenu::OnAxisDivisions(YOnClickParams& params)
{
    Guarded(T::OnAxisDivisionsPlace, [this, &params] {
        // An unknown or null sender is treated as the x axis.
        const bool yAxis = params.sender != nullptr && params.sender == m_snapMenuY;
        YMenu popup(nullptr, YString(T::SnapMenuId));
        YEnvelopeAxisDivisions::Run(popup, *m_graph, *m_editor, yAxis, this);
    });
}

// The point type icons.

void YEnvelopeGraphMenu::DrawTypeIcon(YBitmap& icon, int32_t type, YColor color)
{
    // Starts from a fully transparent square with the pen at the lower left corner. The drawing
    // below is a chain of LineTo calls, each continuing from where the last one ended, so their
    // order matters.
    icon.Create(IconSize, IconSize, true);
    icon.Fill(YColor{0, 0, 0, 0});
    icon.SetDoublePenPosition(YDoublePoint{IconLeft, IconBottom});
    const auto y = [](double f) { return IconBottom - IconSpan * f; };
    if (type == 7) {
        const double steps[] = {13.5, 24.0, 34.5, 45.0};
        const double levels[] = {0.0, 0.33, 0.66, 1.0};
        for (int32_t i = 0; i < 4; ++i) {
            // Each pass draws a level and then the riser to the next one. The fourth level ends
            // the line at (45, 3) and has no riser.
            LineTo(icon, steps[i], y(levels[i]), color);
            if (i < 3) {
                LineTo(icon, steps[i], y(levels[i + 1]), color);
            }
        }
        return;
    }
    if (type == 8) {
        // The pen comes from (3, 45), so the first corner draws the opening vertical edge; from
        // there the line alternates between the top and bottom rows.
        const YDoublePoint corners[] = {{3, 3},    {13.5, 3},  {13.5, 45}, {24, 45}, {24, 3},
                                        {34.5, 3}, {34.5, 45}, {45, 45},   {45, 3}};
        for (const YDoublePoint& corner : corners) {
            LineTo(icon, corner.x, corner.y, color);
        }
        return;
    }
    constexpr int32_t Columns = 42;
    // One line per pixel column, for u from 1/42 to 41/42. The sampling stops one column short of
    // the right edge.
    for (int32_t j = 1; j < Columns; ++j) {
        const double u = static_cast<double>(j) / Columns;
        LineTo(icon, IconLeft + j, y(IconCurve(type, u)), color);
    }
    if (type == 0 || type == 1 || type == 2 || type == 4) {
        // The dot marks the curve at u = 0.5, in column 24. For type 0 the height is 0.25, which
        // gives row 34.5.
        const int32_t middle = Columns / 2;
        Dot(icon, IconLeft + middle, y(IconCurve(type, static_cast<double>(middle) / Columns)), color);
    }
    if (type == 2) {
        // Adds the last stretch to the corner (45, 3), which the sampling leaves out.
        LineTo(icon, IconLeft + IconSpan, y(1.0), color);
    } else if (type == 3) {
        // The control point lies outside the curve itself: column 3 + 42 = 45 and row 45 - 8 = 37,
        // as 42 * 0.2 = 8.4 is truncated.
        Dot(icon, IconLeft + std::trunc(IconSpan * 1.0), IconBottom - std::trunc(IconSpan * 0.2), color);
    }
}
