// The control that hosts graphs: a plot rectangle inside optional axis margins, a zoomed and scrolled
// view of the unit square with two zoomers, axis labels and a grid, the snap grid that graphs snap
// edited values to, a value label near the mouse, zoom gestures, one overlay child per graph that
// wants its own layer, and its graphs' saved states. The editor never owns its graphs.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/YGraph.h"
#include "controls/YControl.h"
#include "core/YList.h"
#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YControlInvalidator.h"
#include "windowing/YGeometry.h"

class YAxisRenderer;
class YSynchronizer;
class YZoomer;

class YGraphEditor : public YControl
{
public:
    using ValueText = YString (*)(YGraphEditor& editor, double value);
    using PointText = YString (*)(YGraphEditor& editor, double x, double y);

    // Bits of editorFlags.
    static constexpr uint32_t ZoomX = 1u << 0;
    static constexpr uint32_t ZoomY = 1u << 1;
    static constexpr uint32_t BottomAxis = 1u << 2;
    static constexpr uint32_t LeftAxis = 1u << 3;
    static constexpr uint32_t AxisLines = 1u << 4;
    // Shows the values under the mouse.
    static constexpr uint32_t CursorValue = 1u << 5;
    // Gestures, from a left press to its release.
    static constexpr uint32_t ZoomingRectangle = 1u << 6;
    static constexpr uint32_t Panning = 1u << 7;
    static constexpr uint32_t RightAxis = 1u << 8;

    // The two zoomers, "ZoomerX" below and "ZoomerY" on the right, in a corner layout.
    YGraphEditor(YControl* parent, const YString& id);
    ~YGraphEditor() override;

    // Appends the graph; the first graph may give the full range. A graph with its own layer gets
    // an overlay painter.
    void AddGraph(YGraph* graph, bool takeRange);
    const std::vector<YGraph*>& GetGraphs() const noexcept { return m_graphs; }

    // View units under a control-relative pixel; the y axis grows upwards. A plot one pixel (or
    // less) across gives the low end of the view instead of dividing by zero.
    double PixelToViewX(double x) const noexcept;
    double PixelToViewY(double y) const noexcept;

    YString GetXText(double value);
    YString GetYText(double value);
    YString GetRightYText(double value);
    YString GetPointText(double x, double y);

    // "{0.2}%" below a hundredth in magnitude, else "{0.1}%".
    static YString PercentText(YGraphEditor& editor, double value);
    // The x text, a line feed and the y text.
    static YString XYText(YGraphEditor& editor, double x, double y);

    // The nearest value of the snap grid the last paint built; the value itself without one.
    double SnapX(double value);
    double SnapY(double value);

    // Zoom around the view position under a control-relative point, on each enabled axis.
    void ZoomInAt(const YPoint& point);
    void ZoomOutAt(const YPoint& point);
    // The y view from zoomer Y, a new layout, and every graph told.
    void OnZoomChanged();
    // The zoomers' change events.
    void OnZoomerChanged(YOnNotifyParams& params);

    // The label near the mouse; colour alpha 0 takes the inverse of style colour 1.
    void DrawValueLabel(YDrawer& drawer, const YString& text, YColor color);

    bool HasFlags(uint32_t mask) const noexcept { return (editorFlags & mask) == mask; }
    bool HasAnyFlag(uint32_t mask) const noexcept { return (editorFlags & mask) != 0; }
    void SetFlags(uint32_t mask, bool on) noexcept
    {
        editorFlags = on ? editorFlags | mask : editorFlags & ~mask;
    }
    // Left, top, right and bottom margins around the plot, by the axis bits.
    YRect GetMargins() const noexcept;
    // A plot at least two pixels across and high and a view of some extent on both axes: what the
    // editor needs to paint its axes and grid and to route input to graphs.
    bool HasUsablePlot() const noexcept;

    YZoomer* GetZoomerX() const noexcept { return m_zoomerX; }
    YZoomer* GetZoomerY() const noexcept { return m_zoomerY; }
    YControlInvalidator& GetInvalidator() noexcept { return m_invalidator; }

    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void GetPreferredContentSize(int32_t& width, int32_t& height) override;
    void UpdateGeometry() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override;
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    // The control's state, then "graph0", "graph1" ... one per graph that saved something.
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

    // Control-relative and inclusive; empty until the editor's geometry sets it.
    YRect plot;
    YRect frame;
    // Where overlay painters lie.
    YRect overlayArea;
    // Also the least width of the plot.
    int32_t minimalLabelDistanceX = 60;
    int32_t minimalLabelDistanceY = 30;
    int32_t gridSubdivisionsX = 4;
    int32_t gridSubdivisionsY = 4;
    // The data values at the ends of the unit square.
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;
    // The visible part of the unit square.
    double viewMinX = 0.0;
    double viewMaxX = 1.0;
    double viewMinY = 0.0;
    double viewMaxY = 1.0;
    ValueText xText = &PercentText;
    ValueText yText = &PercentText;
    ValueText rightYText = &PercentText;
    PointText pointText = &XYText;
    // Not owned; an override is used instead of the plain renderer when set.
    YAxisRenderer* bottomRenderer = nullptr;
    YAxisRenderer* leftRenderer = nullptr;
    YAxisRenderer* rightRenderer = nullptr;
    YAxisRenderer* bottomRendererOverride = nullptr;
    YAxisRenderer* leftRendererOverride = nullptr;
    YAxisRenderer* rightRendererOverride = nullptr;
    // Unit values of the renderers' labels and grid lines, rebuilt by every paint.
    YList<double> snapGridX;
    YList<double> snapGridY;
    bool snapGridXCompleted = false;
    bool snapGridYCompleted = false;
    // View units of a zoom rectangle or a scroll drag.
    double startX = 0.0;
    double startY = 0.0;
    double endX = 0.0;
    double endY = 0.0;
    // Held while the graphs paint; not owned, null for none.
    YSynchronizer* paintLock = nullptr;
    // What a graph wants shown in the value label of the current paint; colour 0 for the derived ones.
    YString statusText;
    YColor statusColor{};
    uint32_t editorFlags = ZoomX | ZoomY | BottomAxis | LeftAxis | AxisLines;

private:
    double ViewToPixelX(double view) const noexcept;
    double ViewToPixelY(double view) const noexcept;
    YAxisRenderer* GetBottomRenderer() const noexcept;
    YAxisRenderer* GetLeftRenderer() const noexcept;
    YAxisRenderer* GetRightRenderer() const noexcept;
    void PaintHorizontalAxis(YDrawer& drawer, YFont* font, YColor text, YColor major, YColor minor);
    void PaintVerticalAxes(YDrawer& drawer, YFont* font, YColor text, YColor major, YColor minor);
    void PaintGraphs(YDrawer& drawer);
    // The gestures of a mouse event; true when one took it.
    bool HandleGesture(YSystemEvent& event, int32_t x, int32_t y);
    bool HandleUnhandled(YSystemEvent& event, int32_t x, int32_t y);
    int32_t RouteToGraphs(YSystemEvent& event);
    // Over the overlay area.
    void PlaceOverlay(YControl& painter);
    static double Snap(YList<double>& grid, bool& completed, double value);

    std::vector<YGraph*> m_graphs;
    YZoomer* m_zoomerX = nullptr;
    YZoomer* m_zoomerY = nullptr;
    YControlInvalidator m_invalidator{this};
};

// A graph's own layer: a child of the editor over its overlay area that paints only that graph, so
// that the graph repaints without the axes, the grid and the other graphs.
class YGraph::YOverlayPainter : public YControl
{
public:
    YOverlayPainter(YGraphEditor* editor, YGraph* graph);
    ~YOverlayPainter() override;

    void Paint(YDrawer& drawer) override;
    YControlInvalidator& GetInvalidator() noexcept { return m_invalidator; }

    YGraph* graph;
    YGraphEditor* editor;

private:
    YControlInvalidator m_invalidator{this};
};
