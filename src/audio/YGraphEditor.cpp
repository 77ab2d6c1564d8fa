// The graph editor: its zoomers and layout, geometry and sizes, the snap grid, zooming, the state of
// its graphs and its description. Painting lives in YGraphEditorPaint.cpp, input in
// YGraphEditorInput.cpp.
#include "audio/YGraphEditor.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioTexts.h"
#include "controls/YControlDescriber.h"
#include "controls/YLayoutCorner.h"
#include "widgets/YScrollBar.h"
#include "widgets/YZoomer.h"
#include "windowing/YDrawer.h"
#include "xml/YValueUnits.h"
#include "xml/YXmlItem.h"

namespace {

// The zoomers' smallest visible part of the unit range.
constexpr double MinimalZoom = 1e-8;
constexpr int32_t AllZoomerButtons = YZoomer::ZoomInButton | YZoomer::ZoomOutButton | YZoomer::DefaultButton;
// Margins: with an axis, room for its labels.
constexpr int32_t AxisMargin = 41;
constexpr int32_t BottomAxisMargin = 17;
// Even without an axis this leaves room for the frame, one pixel outside the plot, and for the
// overlay area, which reaches two pixels past the plot's left and bottom edges.
constexpr int32_t PlainMargin = 5;
// Added to the minimal content size for the preferred one.
constexpr int32_t PreferredExtraWidth = 96;
constexpr int32_t PreferredExtraHeight = 126;

// The name depends on the graph's place in m_graphs, so a saved state finds its graph again only
// if the graphs are added in the same order.
YString StateName(size_t index)
{
    return YString::FormatPrintf("graph%zu", index);
}

} // namespace

YGraphEditor::YGraphEditor(YControl* parent, const YString& id) : YControl(parent, id)
{
    auto* corner = new YLayoutCorner(this);
    m_zoomerX = new YZoomer(this, "ZoomerX", YScrollBar::Horizontal, 0.0, 1.0, AllZoomerButtons, MinimalZoom);
    m_zoomerY = new YZoomer(this, "ZoomerY", YScrollBar::Vertical, 0.0, 1.0, AllZoomerButtons, MinimalZoom);
    corner->GetBottomStrip().AddControl(m_zoomerX);
    corner->GetRightStrip().AddControl(m_zoomerY);
    // Zoomer X writes the view straight into viewMinX and viewMaxX. Zoomer Y gets no targets
    // because it counts from the top while the y view grows upwards; OnZoomChanged converts its
    // position instead.
    m_zoomerX->SetTargets(&viewMinX, &viewMaxX);
    m_zoomerX->OnNotify.Connect(this, &YGraphEditor::OnZoomerChanged);
    m_zoomerY->OnNotify.Connect(this, &YGraphEditor::OnZoomerChanged);
}

YGraphEditor::~YGraphEditor()
{
    // The graphs are their owners' and may be gone already; the painters die with the control tree.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_graphs.clear();
}

// The list keeps the bare pointer, so the graph must stay alive while the editor uses it. The
// order of the calls matters: RouteToGraphs asks from the front of the list and PaintGraphs paints
// from its back, so within one painting pass an earlier graph lies over a later one.
void YGraphEditor::AddGraph(YGraph* graph, bool takeRange)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_graphs.push_back(graph);
        // The size is tested after the push, so 1 means that this graph is the first; takeRange
        // has no effect for later ones.
        if (takeRange && m_graphs.size() == 1) {
            graph->GetRange(xMin, xMax, yMin, yMax);
        }
        // A painter the graph already has is kept. A new one is placed at once rather than waiting
        // for the next UpdateGeometry.
        if (graph->HasFlags(YGraph::OwnLayer) && graph->overlayPainter == nullptr) {
            graph->overlayPainter = new YGraph::YOverlayPainter(this, graph);
            PlaceOverlay(*graph->overlayPainter);
        }
        graph->OnViewChanged(*this);
    }
    Invalidate();
}

// The plot is inclusive, so plot.left gives viewMinX and plot.right gives exactly viewMaxX. With a
// plot from 41 to 141 and a view from 0.5 to 1, pixel 91 gives 0.75. Nothing is clamped: a pixel
// outside the plot gives a position outside the view.
double YGraphEditor::PixelToViewX(double x) const noexcept
{
    if (plot.right <= plot.left) {
        return viewMinX;
    }
    return viewMinX + (viewMaxX - viewMinX) * (x - plot.left) / (static_cast<double>(plot.right) - plot.left);
}

double YGraphEditor::PixelToViewY(double y) const noexcept
{
    if (plot.bottom <= plot.top) {
        return viewMinY;
    }
    return viewMinY +
           (viewMaxY - viewMinY) * (plot.bottom - y) / (static_cast<double>(plot.bottom) - plot.top);
}

// The inverse of PixelToViewX. It divides by the extent of the view without a test, so the caller
// must have checked HasUsablePlot, as Paint does.
double YGraphEditor::ViewToPixelX(double view) const noexcept
{
    return plot.left +
           (view - viewMinX) * (static_cast<double>(plot.right) - plot.left) / (viewMaxX - viewMinX);
}

double YGraphEditor::ViewToPixelY(double view) const noexcept
{
    return plot.bottom -
           (view - viewMinY) * (static_cast<double>(plot.bottom) - plot.top) / (viewMaxY - viewMinY);
}

// Takes a data value, already scaled by xMin and xMax, not a position in the unit square. Without
// a callback the text is empty.
YString YGraphEditor::GetXText(double value)
{
    return xText != nullptr ? xText(*this, value) : YString();
}

YString YGraphEditor::GetYText(double value)
{
    return yText != nullptr ? yText(*this, value) : YString();
}

YString YGraphEditor::GetRightYText(double value)
{
    return rightYText != nullptr ? rightYText(*this, value) : YString();
}

YString YGraphEditor::GetPointText(double x, double y)
{
    return pointText != nullptr ? pointText(*this, x, y) : YString();
}

YString YGraphEditor::PercentText(YGraphEditor&, double value)
{
    return YValuePercents::PercentText(value);
}

YString YGraphEditor::XYText(YGraphEditor& editor, double x, double y)
{
    YString text = editor.GetXText(x);
    text.Append(YString("\n"));
    text.Append(editor.GetYText(y));
    return text;
}

// Only axis renderers fill the grid, so with the editor's own evenly spaced labels it stays empty
// and the value comes back unchanged. Between the neighbours 0.25 and 0.5, 0.3 gives 0.25, while
// the exact middle 0.375 gives 0.5 because the comparison is strict.
double YGraphEditor::Snap(YList<double>& grid, bool& completed, double value)
{
    if (grid.GetCount() == 0) {
        return value;
    }
    // Paint adds labels first and the lines between them afterwards, so the list is unsorted until
    // the first snap after a paint. The ends of the unit square join it here, once, until Paint
    // clears the flag again.
    if (!completed) {
        grid.Add(0.0);
        grid.Add(1.0);
        grid.Sort();
        completed = true;
    }
    const int32_t count = grid.GetCount();
    // The upper limit count - 2 keeps grid[i + 1] inside the list for a value beyond the last
    // entry; with 0 and 1 added there are at least three entries.
    const int32_t i = std::clamp(grid.LowerBound(0, count - 1, value), 0, count - 2);
    const double low = grid[i];
    const double high = grid[i + 1];
    return std::abs(value - low) < std::abs(high - value) ? low : high;
}

double YGraphEditor::SnapX(double value)
{
    return Snap(snapGridX, snapGridXCompleted, value);
}

double YGraphEditor::SnapY(double value)
{
    return Snap(snapGridY, snapGridYCompleted, value);
}

// The y position is mirrored because zoomer Y counts from the top. Both positions are taken before
// OnZoomChanged runs, so the y axis still reads the old view that the point was aimed at.
void YGraphEditor::ZoomInAt(const YPoint& point)
{
    if (HasFlags(ZoomX) && m_zoomerX != nullptr) {
        m_zoomerX->ZoomInAt(PixelToViewX(point.x), false);
    }
    if (HasFlags(ZoomY) && m_zoomerY != nullptr) {
        m_zoomerY->ZoomInAt(1.0 - PixelToViewY(point.y), false);
    }
    OnZoomChanged();
}

void YGraphEditor::ZoomOutAt(const YPoint& point)
{
    if (HasFlags(ZoomX) && m_zoomerX != nullptr) {
        m_zoomerX->ZoomOutAt(PixelToViewX(point.x), false);
    }
    if (HasFlags(ZoomY) && m_zoomerY != nullptr) {
        m_zoomerY->ZoomOutAt(1.0 - PixelToViewY(point.y), false);
    }
    OnZoomChanged();
}

void YGraphEditor::OnZoomChanged()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_zoomerY != nullptr) {
        const double position = m_zoomerY->GetStart();
        const double size = m_zoomerY->GetSize();
        // Turns the zoomer's downward range into the upward view: start 0.2 and size 0.3 give a
        // view from 0.5 to 0.8.
        viewMinY = 1.0 - position - size;
        viewMaxY = 1.0 - position;
    }
    Actualise();
    for (YGraph* graph : m_graphs) {
        graph->OnViewChanged(*this);
    }
}

void YGraphEditor::OnZoomerChanged(YOnNotifyParams&)
{
    OnZoomChanged();
}

// The rectangle only carries four separate widths. The default flags give left 41, top 5, right 5
// and bottom 17.
YRect YGraphEditor::GetMargins() const noexcept
{
    return YRect{HasFlags(LeftAxis) ? AxisMargin : PlainMargin, PlainMargin,
                 HasFlags(RightAxis) ? AxisMargin : PlainMargin,
                 HasFlags(BottomAxis) ? BottomAxisMargin : PlainMargin};
}

bool YGraphEditor::HasUsablePlot() const noexcept
{
    // Written so that NaN fails each test.
    return plot.right > plot.left && plot.bottom > plot.top && viewMaxX - viewMinX > 0.0 &&
           viewMaxY - viewMinY > 0.0 && std::isfinite(viewMaxX - viewMinX) &&
           std::isfinite(viewMaxY - viewMinY);
}

void YGraphEditor::GetMinimalContentSize(int32_t& width, int32_t& height)
{
    const YRect margins = GetMargins();
    width = minimalLabelDistanceX + margins.left + margins.right;
    height = minimalLabelDistanceY + margins.top + margins.bottom;
}

// With the default flags and label distances the minimal size is 106 by 52, which makes 202 by 178
// here.
void YGraphEditor::GetPreferredContentSize(int32_t& width, int32_t& height)
{
    GetMinimalContentSize(width, height);
    width += PreferredExtraWidth;
    height += PreferredExtraHeight;
}

// The visibility of the zoomers is settled before the base class does its part, and clientRect is
// read only after it. The plot, frame and overlay area follow from clientRect, and the graphs are
// told last, when these are all current.
void YGraphEditor::UpdateGeometry()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_zoomerX != nullptr) {
        m_zoomerX->SetVisible(HasFlags(ZoomX));
    }
    if (m_zoomerY != nullptr) {
        m_zoomerY->SetVisible(HasFlags(ZoomY));
    }
    YControl::UpdateGeometry();
    const YRect margins = GetMargins();
    // A client area from 0, 0 to 299, 199 with the default flags gives a plot from 41, 5 to 294,
    // 182 and an overlay area from 39, 0 to 299, 184. A client area smaller than the margins gives
    // an inverted plot, which HasUsablePlot rejects.
    plot = YRect{clientRect.left + margins.left, clientRect.top + margins.top,
                 clientRect.right - margins.right, clientRect.bottom - margins.bottom};
    frame = YRect{plot.left - 1, plot.top - 1, plot.right + 1, plot.bottom + 1};
    overlayArea = YRect{plot.left - 2, clientRect.top, clientRect.right, plot.bottom + 2};
    for (YGraph* graph : m_graphs) {
        graph->OnViewChanged(*this);
        if (graph->HasFlags(YGraph::OwnLayer) && graph->overlayPainter != nullptr) {
            PlaceOverlay(*graph->overlayPainter);
        }
    }
}

void YGraphEditor::PlaceOverlay(YControl& painter)
{
    painter.x = overlayArea.left;
    painter.y = overlayArea.top;
    // An inverted overlay area would have a negative size; it becomes 0 instead.
    painter.width = static_cast<int32_t>(std::clamp<int64_t>(overlayArea.GetWidth(), 0, INT32_MAX));
    painter.height = static_cast<int32_t>(std::clamp<int64_t>(overlayArea.GetHeight(), 0, INT32_MAX));
    painter.UpdateOrigin();
}

void YGraphEditor::Actualise()
{
    UpdateLayout();
}

bool YGraphEditor::ProvidesOwnHelp()
{
    return true;
}

void YGraphEditor::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber describer(*this, item);
    describer.SetKind(AudioTexts::GraphEditorName, AudioTexts::GraphEditorDescription);
    if (HasAnyFlag(ZoomX | ZoomY)) {
        describer.AddUsage(AudioTexts::GraphEditorZoomersUsage);
    }
    // Unlike the zoomers, the rectangle and scroll gestures need both zoom bits, since OnEvent
    // tries HandleGesture only then.
    if (HasFlags(ZoomX | ZoomY)) {
        describer.AddUsages({AudioTexts::GraphEditorWheelUsage, AudioTexts::GraphEditorRectangleUsage,
                             AudioTexts::GraphEditorScrollUsage});
    }
    for (YGraph* graph : m_graphs) {
        graph->DescribeUsage(item);
    }
}

void YGraphEditor::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    for (size_t i = 0; i < m_graphs.size(); ++i) {
        const YString name = StateName(i);
        const bool existed = item.FindSubItem(name) != nullptr;
        YXmlItem* sub = item.GetOrAddSubItem(name);
        const bool wrote = m_graphs[i]->SaveState(*sub);
        // Removes only an item that was created here and stayed empty. One that existed before is
        // kept even if the graph wrote nothing into it.
        if (!wrote && !existed && sub->GetAttributeCount() == 0 && sub->GetSubItemCount() == 0 &&
            sub->text.IsEmpty()) {
            sub->Delete();
        }
    }
}

void YGraphEditor::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        for (size_t i = 0; i < m_graphs.size(); ++i) {
            // A graph without a saved item keeps its current state.
            if (YXmlItem* sub = item.FindSubItem(StateName(i))) {
                m_graphs[i]->LoadState(*sub);
            }
        }
    }
    // Carries the zoomers' present position into the y view, the layout and the graphs, after the
    // graphs have their loaded state.
    OnZoomChanged();
}

// The overlay painter.

YGraph::YOverlayPainter::YOverlayPainter(YGraphEditor* owner, YGraph* painted)
    : YControl(owner, YString()), graph(painted), editor(owner)
{
    // The painter is only a picture: without a background what lies below shows through, without
    // mouse input the editor gets the events and routes them to the graph, and the graph's state
    // is saved by the editor, not here.
    controlType = static_cast<int32_t>(YControlType::NoBackground);
    overlayControl = true;
    tabStop = false;
    takesMouseInput = false;
    enableSaveState = false;
}

YGraph::YOverlayPainter::~YOverlayPainter() = default;

// The painter's own origin is the corner of the overlay area, so the drawer is shifted back by it.
// With an overlay area starting at x 39, the editor's pixel 41 lands on the painter's pixel 2.
void YGraph::YOverlayPainter::Paint(YDrawer& drawer)
{
    if (graph == nullptr || editor == nullptr) {
        return;
    }
    // The graph draws in the editor's coordinates.
    YDrawer translated(&drawer, -editor->overlayArea.left, -editor->overlayArea.top);
    graph->Paint(*editor, translated);
}
