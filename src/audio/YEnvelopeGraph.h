// The envelope graph: shows an envelope inside a graph editor with its fill, curve, points,
// smoothing bars and curvature handles, edits it with the mouse, the wheel and keys, stores it as
// presets and state, and installs the integer axis divisions the envelope asks for.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/YEnvelope.h"
#include "audio/YEnvelopeComputer.h"
#include "audio/YGraph.h"
#include "audio/YGraphWithRanges.h"
#include "controls/YAxisRenderer.h"
#include "core/YList.h"
#include "core/YLock.h"
#include "core/YString.h"
#include "presets/YPresetManager.h"
#include "windowing/YEvent.h"
#include "windowing/YGeometry.h"

class YContent;
class YControl;
class YMenu;

// The envelope the graph shows, and the range it gives: the envelope's limits.
class YEnvelopeGraphBase
{
public:
    void GetValueRange(double& xMin, double& xMax, double& yMin, double& yMax) const noexcept;

    // Owned when the graph's OwnsEnvelope flag is set.
    YEnvelope* envelope = nullptr;
};

// What the preset manager and the preset pictures need of an envelope's holder.
class YEnvelopePresetBase
{
public:
    virtual ~YEnvelopePresetBase() = default;

    virtual YEnvelope* GetEnvelope() = 0;
    // The lock that guards the envelope; null when edits are not locked.
    virtual YSynchronizer* GetLock() = 0;
    // Posts the holder's change events.
    virtual void NotifyChanged() = 0;

    // Writes the envelope's XML form and the limits "minx", "maxx", "miny", "maxy" into the item.
    bool StorePreset(YXmlItem& item);
    // Loads the envelope's points and settings from the item; the envelope keeps its own limits.
    bool LoadPreset(YXmlItem& item);
    // The preset's curve in a faint frame on a transparent field, 48 x 48 units of the showing
    // control's style, as the content's image. True.
    bool CreatePresetPreview(YXmlItem& preset, YContent& content, YControl* showing);
};

class YEnvelopeGraph : public YGraphWithRanges<YEnvelopeGraphBase>, public YGraph, public YEnvelopePresetBase
{
public:
    // Flag bits besides YGraph's.
    static constexpr uint32_t Dragging = 1u << 4;
    static constexpr uint32_t Filled = 1u << 5;
    static constexpr uint32_t ChangePending = 1u << 7;
    static constexpr uint32_t NotifyImmediately = 1u << 10;
    static constexpr uint32_t OwnsEnvelope = 1u << 11;

    // Drag modes.
    static constexpr int32_t DragRubberBand = 0;
    static constexpr int32_t DragPoint = 1;
    static constexpr int32_t DragSelection = 2;
    static constexpr int32_t DragCurvature = 3;
    static constexpr int32_t DragSegment = 4;
    static constexpr int32_t DragLeftSmoothing = 5;
    static constexpr int32_t DragRightSmoothing = 6;

    // Kinds of the point menu: the point under the mouse, or a group of points.
    static constexpr int32_t MenuForPoint = 0;
    static constexpr int32_t MenuForGroup = 1;
    // The attached object is deleted with the graph.
    static constexpr int32_t AttachedOwned = 2;

    using PointText = YString (*)(YEnvelopeGraph& graph, const YEnvelopePoint& point);
    // Runs the point menu for the targets (pointers into the envelope) and the kind.
    using PointMenuRunner = void (*)(YEnvelopeGraph& graph, YGraphEditor& editor, const YPoint& mouse,
                                     YList<YEnvelopePoint*>& targets, int32_t kind);

    // Owns a new empty envelope with the limits 0..1.
    YEnvelopeGraph();
    ~YEnvelopeGraph() override;

    // Deletes an owned envelope first; ends any drag.
    void SetEnvelope(YEnvelope* shown, bool owns);
    void CreateOwnEnvelope();
    // Posts both change events when notifying immediately and something changed; otherwise keeps
    // the change for the end of the drag.
    void NotifyChanged(bool changed);
    // The selected points, or every point when none is selected.
    void CollectEditTargets(YList<YEnvelopePoint*>& targets);
    // The curvature handle of the segment that starts at the point, in envelope units.
    void GetCurveHandle(int32_t index, double& hx, double& hy);
    // Installs the integer divisions of OverrideUnitsX and OverrideUnitsY (3 to 100) as the
    // editor's bottom and left renderer overrides, or removes them.
    void UpdateAxisDivisions(YGraphEditor& editor);

    // Envelope units under a control-relative pixel, snapped to the editor's grid when asked.
    double PixelToX(YGraphEditor& editor, int32_t x, bool snap);
    double PixelToY(YGraphEditor& editor, int32_t y, bool snap);
    // Hit tests at a control-relative pixel; -1 for none.
    int32_t HitPoint(int32_t x, int32_t y);
    int32_t HitCurveHandle(int32_t x, int32_t y);
    int32_t HitSmoothingHandle(int32_t x, int32_t y, bool& leftSide);
    int32_t HitCurve(YGraphEditor& editor, int32_t x, int32_t y);

    // Inserts a point at the pixel; a direction below 0 draws rightwards, above 0 leftwards, and
    // lets the point that the stroke made redundant go.
    void InsertPoint(YGraphEditor& editor, int32_t x, int32_t y, int32_t direction);
    // Freehand drawing and erasing over the columns swept since the previous x.
    void DrawStroke(YGraphEditor& editor, int32_t x, int32_t y, int32_t previous);
    void ErasePoints(YGraphEditor& editor, int32_t x, int32_t y, int32_t previous);
    // True when the point under the mouse was deleted.
    bool DeletePointAt(YGraphEditor& editor, int32_t x, int32_t y);
    void RunPointMenu(YGraphEditor& editor, const YPoint& mouse, YList<YEnvelopePoint*>& targets,
                      int32_t kind);
    // The point menu (YEnvelopeGraphMenu unless another runner is installed). Returns the runner
    // installed before.
    static PointMenuRunner SetPointMenuRunner(PointMenuRunner runner) noexcept;
    // Not fixed in both axes and not locked.
    static bool IsMovable(const YEnvelopePoint& point) noexcept;

    // YGraph.
    void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) override;
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    int32_t OnInput(YGraphEditor& editor, YSystemEvent& event) override;
    int32_t GetCursor(YGraphEditor& editor, int32_t x, int32_t y, uint32_t modifiers) override;
    void DescribeUsage(YXmlItem& item) override;
    void OnViewChanged(YGraphEditor& editor) override;
    bool SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

    // YEnvelopePresetBase.
    YEnvelope* GetEnvelope() override { return envelope; }
    YSynchronizer* GetLock() override { return editLock; }
    void NotifyChanged() override;

    int32_t dragMode = DragRubberBand;
    // The point or segment being dragged, as of the last event.
    int32_t currentIndex = -1;
    int32_t lastX = 0;
    int32_t lastY = 0;
    // The rubber band, in envelope units.
    double bandStartX = 0.0;
    double bandStartY = 0.0;
    double bandEndX = 0.0;
    double bandEndY = 0.0;
    // Deleting by double-click keeps more than the minimum; insertion stops at the maximum.
    int32_t minPointCount = 0;
    int32_t maxPointCount = 2147483647;
    // Null uses the editor's point text.
    PointText pointText = nullptr;
    // Supplied by the envelope's owner; null leaves edits unlocked.
    YSynchronizer* editLock = nullptr;
    // Rebuilt from a copy of the envelope by every paint; the curve hit test reads it.
    YEnvelopeComputer computer;
    // The row the fill starts from, and the base of the step store.
    double fillBase = 0.0;
    // The point menu's step sequencer settings.
    int32_t stepCount = -1;
    float stepValues[32] = {};
    // The editor's paint lock when it has none of its own.
    YLock ownLock;
    YAxisRendererIntegers xDivisions{0.0, 10.0, 1.0};
    YAxisRendererIntegers yDivisions{0.0, 10.0, 1.0};
    // Always posted together, with the graph as sender.
    YEvent<YOnNotifyParams> OnChange;
    YEvent<YOnNotifyParams> OnSecondChange;
    int32_t attachedKind = 0;
    YObject* attachedObject = nullptr;

private:
    // A dragged point found again by its address in the current list and its unchanged record;
    // a point deleted meanwhile (or another one made at the same address) is not found.
    struct PointIdentity
    {
        // Kept as a number: the point may be gone, and is then never looked at through it.
        uintptr_t address = 0;
        YEnvelopePoint record;

        void Remember(const YEnvelopePoint* point);
        int32_t Find(const YEnvelope& shown) const;
    };

    YObject* Sender() noexcept { return static_cast<YGraph*>(this); }
    void PostChange();
    // Recomputes the mapping from the envelope's present limits; false when nothing maps.
    bool Remap(YGraphEditor& editor);
    static void CurveHandle(const YEnvelope& shown, YEnvelopeComputer& curve, int32_t index, double& hx,
                            double& hy);

    // Painting.
    void PaintPoints(YGraphEditor& editor, YDrawer& drawer, const YEnvelope& shown, YColor curve);
    void PaintHandles(YDrawer& drawer, const YEnvelope& shown, YColor curve);
    void SetStatusText(YGraphEditor& editor, YDrawer& drawer, const YEnvelope& shown);
    YString TextOfPoint(YGraphEditor& editor, const YEnvelopePoint& point);
    // Inside the rubber band, edges widened by a tolerance; InBand only while a band is dragged.
    bool BandContains(const YEnvelopePoint& point) const noexcept;
    bool InBand(const YEnvelopePoint& point) const noexcept;

    // Input.
    int32_t OnLeftPress(YGraphEditor& editor, int32_t x, int32_t y, uint8_t modifiers);
    int32_t OnLeftRelease(YGraphEditor& editor, uint8_t modifiers);
    int32_t OnPendingRelease();
    int32_t OnRightRelease(YGraphEditor& editor, int32_t x, int32_t y);
    int32_t OnDoubleClick(YGraphEditor& editor, int32_t x, int32_t y);
    int32_t OnMove(YGraphEditor& editor, int32_t x, int32_t y, uint8_t modifiers);
    int32_t OnWheel(YGraphEditor& editor, int32_t x, int32_t y, int32_t steps);
    int32_t OnKeyUp(YGraphEditor& editor, int32_t key, uint8_t modifiers);
    // The drag modes of a move; false when the dragged points are gone and the drag ended.
    bool DragPoints(YGraphEditor& editor, int32_t x, int32_t y, bool fine);
    bool DragCurvatureHandle(YGraphEditor& editor, int32_t x, int32_t y);
    bool DragWholeSegment(YGraphEditor& editor, int32_t x, int32_t y, bool fine);
    bool DragSmoothing(YGraphEditor& editor, int32_t x);
    void EndLostDrag();
    void SelectBand(bool add);
    // The columns swept from previous to x, limited to the envelope's x range.
    void SweptColumns(YGraphEditor& editor, int32_t x, int32_t previous, bool snap, int32_t& first,
                      int32_t& last);
    void CleanUpStroke(int32_t index, int32_t direction);
    // Truncated pixel positions for hit tests, and rounded ones for painting, safe for any value.
    int32_t ColumnOf(double value) const noexcept;
    int32_t RowOf(double value) const noexcept;
    static int32_t RoundedPixel(double pixel) noexcept;

    PointIdentity m_dragged;
    PointIdentity m_segmentLeft;
    PointIdentity m_segmentRight;
    // What the last paint rendered; the computer refers to it.
    YEnvelope m_shown;
};

// Presets of the envelope graph: its preset side, with nothing more asked for.
template <> struct YPresetTarget<YEnvelopeGraph>
{
    static bool Store(YEnvelopeGraph& target, YXmlItem& preset, int32_t, YControl*, bool)
    {
        return target.StorePreset(preset);
    }
    static bool Load(YEnvelopeGraph& target, YXmlItem& preset, void*) { return target.LoadPreset(preset); }
};

// The axis divisions popup of the point menu's grid buttons: "Disable" (0) and 3 to 16 for the x
// axis or the y axis, the current choice marked.
namespace YEnvelopeAxisDivisions {

// One entry of the popup: its text, its standard icon (48 the current choice, 47 the others) and
// its value.
struct Entry
{
    YString text;
    int32_t icon;
    int32_t value;
};

std::vector<Entry> GetEntries(const YEnvelope& shown, bool yAxis);
// Appends the popup's items to the menu, marking the envelope's current setting.
void BuildMenu(YMenu& menu, const YEnvelope& shown, bool yAxis);
// Stores a chosen value (below 3 becomes 0) into OverrideUnitsX or OverrideUnitsY, updates the
// editor's divisions and repaints it.
void Apply(YEnvelopeGraph& graph, YGraphEditor& editor, bool yAxis, int32_t value);
// Fills the empty menu, shows it modally over the owner and applies the choice; nothing changes
// when the popup is dismissed. Returns the menu's modal result.
int32_t Run(YMenu& menu, YEnvelopeGraph& graph, YGraphEditor& editor, bool yAxis, YControl* owner);

} // namespace YEnvelopeAxisDivisions
