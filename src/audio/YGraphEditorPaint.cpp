// The graph editor's picture: axis lines, labels and the grid (from axis renderers or its own evenly
// spaced labels), the graphs, the value label and the zoom rectangle.
#include <algorithm>

#include "audio/YGraphEditor.h"
#include "controls/YAxisRenderer.h"
#include "controls/YTextLayout.h"
#include "core/YLock.h"
#include "windowing/YDrawer.h"
#include "windowing/YFont.h"

namespace {

// Label text formats: 16 a single line; horizontally 0 left, 1 centred, 2 right; vertically 0 top,
// 4 bottom, 8 centred.
constexpr int32_t BottomStartFormat = 24;
constexpr int32_t BottomEndFormat = 26;
constexpr int32_t BottomInnerFormat = 25;
// The left labels are aligned right, towards the plot. The low value stands at the bottom, 16 + 4
// + 2, and the high one at the top, 16 + 2.
constexpr int32_t LeftStartFormat = 22;
constexpr int32_t LeftEndFormat = 18;
constexpr int32_t LeftInnerFormat = 26;
// The mirror image of the left axis: aligned left, towards the plot, with the low value at the
// bottom, 16 + 4, and the high one at the top.
constexpr int32_t RightStartFormat = 20;
constexpr int32_t RightEndFormat = 16;
constexpr int32_t RightInnerFormat = 24;
// The gap between the plot and the labels of a vertical axis.
constexpr int32_t VerticalLabelGap = 4;
constexpr int32_t InnerLabelHeight = 20;
// Renderer labels only while more than this part of the axis shows.
constexpr double RendererViewThreshold = 0.1;
constexpr int32_t RendererMinimalGap = 10;
constexpr int32_t ValueLabelPadding = 4;
constexpr int32_t ValueLabelDistance = 20;
constexpr auto StyleColor = static_cast<YStdColor>(1);
constexpr auto SelectionColor = static_cast<YStdColor>(7);
constexpr auto LabelFont = static_cast<YStdFont>(3);

// The alpha stays as it is, so an inverted colour is as opaque as its source.
YColor Inverse(YColor color) noexcept
{
    return YColor::FromRGBA(static_cast<uint8_t>(255 - color.r), static_cast<uint8_t>(255 - color.g),
                            static_cast<uint8_t>(255 - color.b), color.a);
}

// A placed label drawn in its box in the colour.
void DrawLabel(YDrawer& drawer, const YAxisPlacedLabel& label, YColor color)
{
    // The label is const, so the colour is set on a copy of its content.
    YContent content = label.content;
    if (content.IsNull()) {
        return;
    }
    YContentData& data = content.Edit();
    data.textColorId = -1;
    data.ownTextColor = color;
    data.Draw(content, drawer, label.box);
}

void VerticalLine(YDrawer& drawer, int32_t x, int32_t top, int32_t bottom, YColor color)
{
    // Rectangles are inclusive, so equal left and right edges give a line one pixel wide.
    drawer.FillRectangle(YRect{x, top, x, bottom}, color, YColorOp::Alphablend);
}

void HorizontalLine(YDrawer& drawer, int32_t y, int32_t left, int32_t right, YColor color)
{
    drawer.FillRectangle(YRect{left, y, right, y}, color, YColorOp::Alphablend);
}

// Minor lines and snap values between neighbouring labels, or at the renderer's own positions.
template <class Line>
void PaintMinorLines(const YAxisLayoutResult& layout, int32_t subdivisions, YList<double>& snap, Line line)
{
    // Positions from the renderer replace the even subdivision; the two are not mixed.
    if (layout.hasGridPositions) {
        for (const YAxisGridPosition& position : layout.gridPositions) {
            line(position.pixel);
            snap.Add(position.value);
        }
        return;
    }
    // Fewer than two labels, or a subdivision of 1 or less, give nothing. Labels at pixels 100 and
    // 200 with the values 0.2 and 0.4 and a subdivision of 4 give lines at 125, 150 and 175 and
    // the snap values 0.25, 0.3 and 0.35. The signed difference also serves vertical axes, whose
    // pixels fall as the values rise.
    for (size_t i = 1; i < layout.labels.size(); ++i) {
        const YAxisPlacedLabel& low = layout.labels[i - 1];
        const YAxisPlacedLabel& high = layout.labels[i];
        for (int32_t k = 1; k < subdivisions; ++k) {
            const double part = static_cast<double>(k) / subdivisions;
            line(YRoundPixel(low.pixel + (high.pixel - low.pixel) * part));
            snap.Add(low.value + (high.value - low.value) * part);
        }
    }
}

} // namespace

YAxisRenderer* YGraphEditor::GetBottomRenderer() const noexcept
{
    return bottomRendererOverride != nullptr ? bottomRendererOverride : bottomRenderer;
}

YAxisRenderer* YGraphEditor::GetLeftRenderer() const noexcept
{
    return leftRendererOverride != nullptr ? leftRendererOverride : leftRenderer;
}

YAxisRenderer* YGraphEditor::GetRightRenderer() const noexcept
{
    return rightRendererOverride != nullptr ? rightRendererOverride : rightRenderer;
}

// The axes, grid and graphs come first, then the value label over them, and the zoom rectangle
// last. The order is needed: the axes fill the snap grid anew, and the graphs may set the status
// text that the label shows.
void YGraphEditor::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // An empty or one-pixel plot, or a view without extent, has no pixel mapping.
    if (!HasUsablePlot()) {
        // Leaves before anything is cleared, so the snap grid and the status text of the last full
        // paint remain.
        return;
    }
    YColor style;
    GetColor(style, StyleColor);
    const YColor text = YGraph::Translucent(style, 150);
    const YColor major = YGraph::Translucent(Inverse(style), 120);
    const YColor minor = YGraph::Translucent(Inverse(style), 50);
    YFont* font = drawer.GetFont(LabelFont);

    if (HasFlags(AxisLines)) {
        if (HasFlags(BottomAxis)) {
            drawer.MoveTo(YPoint{plot.left, plot.bottom});
            drawer.LineTo(YPoint{plot.right, plot.bottom}, text, YColorOp::Alphablend);
        }
        if (HasAnyFlag(LeftAxis | RightAxis)) {
            drawer.MoveTo(YPoint{plot.left, plot.top});
            drawer.LineTo(YPoint{plot.left, plot.bottom}, text, YColorOp::Alphablend);
        }
    }
    // The axis painters only add to these lists, so they have to be emptied first. Resetting the
    // completed bits makes the next snap add 0 and 1 and sort again.
    snapGridX.Clear();
    snapGridY.Clear();
    snapGridXCompleted = false;
    snapGridYCompleted = false;
    {
        // Covers the renderers' layout and the graphs' painting; the block ends before the value
        // label and the zoom rectangle are drawn.
        YOptionalLockGuard painting(paintLock, -1);
        // The labels are text: the style's text colour reads on the ground, the style colour need not.
        const YColor labels = drawer.GetStdColor(YStdColor::Text);
        PaintHorizontalAxis(drawer, font, labels, major, minor);
        PaintVerticalAxes(drawer, font, labels, major, minor);
        PaintGraphs(drawer);
    }

    // A graph's own text takes precedence over the values under the mouse.
    if (!statusText.IsEmpty()) {
        DrawValueLabel(drawer, statusText, statusColor);
    } else if (HasFlags(CursorValue)) {
        const YPoint mouse = GetCursorPosition();
        if (plot.Contains(mouse.x, mouse.y)) {
            // From the pixel to the view and on to the data range: halfway across a view from 0.5
            // to 1 is 0.75, and with data from 0 to 200 that shows 150. The product with the
            // double extent comes before the division, so no fraction is lost to integer
            // arithmetic.
            const double x =
                xMin + (viewMinX + (viewMaxX - viewMinX) * (mouse.x - plot.left) / (plot.right - plot.left)) *
                           (xMax - xMin);
            const double y = yMin + (viewMinY + (viewMaxY - viewMinY) * (plot.bottom - mouse.y) /
                                                    (plot.bottom - plot.top)) *
                                        (yMax - yMin);
            DrawValueLabel(drawer, GetPointText(x, y), drawer.GetStdColor(StyleColor));
        }
    }
    // The corners are stored in view units and mapped to pixels at each paint. The HasUsablePlot
    // test above rules out the zero extent that this mapping would divide by.
    if (HasFlags(ZoomingRectangle)) {
        drawer.DrawSelectionRectangle(YRoundPixel(ViewToPixelX(startX)), YRoundPixel(ViewToPixelY(startY)),
                                      YRoundPixel(ViewToPixelX(endX)), YRoundPixel(ViewToPixelY(endY)),
                                      SelectionColor);
    }
}

// Either a renderer lays out the axis, or the editor spaces labels and grid lines evenly by
// pixels. Only the first way feeds snapGridX, so without a renderer SnapX changes nothing.
void YGraphEditor::PaintHorizontalAxis(YDrawer& drawer, YFont* font, YColor text, YColor major, YColor minor)
{
    const YRect labels{plot.left, plot.bottom + 1, plot.right, clientRect.bottom};
    YAxisRenderer* renderer = GetBottomRenderer();
    // Once a tenth of the axis or less is visible, the evenly spaced labels take over: a view from
    // 0.3 to 0.35 does not use the renderer.
    if (renderer != nullptr && viewMaxX - viewMinX > RendererViewThreshold) {
        YAxisLayoutResult layout;
        YAxisLayoutParameters parameters;
        parameters.minimalGap = RendererMinimalGap;
        renderer->Layout(drawer, labels, YAxisRenderer::Horizontal, layout, parameters, viewMinX, viewMaxX);
        // The clip spans the plot and the label strip below it, so neither lines nor labels run
        // past the plot's left and right edges.
        YClipRectSaver clip(drawer, YRect{plot.left, plot.top, plot.right, clientRect.bottom}, true);
        for (size_t i = 0; i < layout.labels.size(); ++i) {
            const YAxisPlacedLabel& label = layout.labels[i];
            // Only the text depends on the axis bit; the grid lines and the snap values are made
            // without it too.
            if (HasFlags(BottomAxis)) {
                DrawLabel(drawer, label, text);
            }
            // The first and last labels get no major line, yet they still count as snap values and
            // as ends for the minor lines.
            if (i != 0 && i + 1 != layout.labels.size()) {
                VerticalLine(drawer, label.pixel, plot.top, plot.bottom, major);
            }
            snapGridX.Add(label.value);
        }
        PaintMinorLines(layout, gridSubdivisionsX, snapGridX,
                        [&](int32_t x) { VerticalLine(drawer, x, plot.top, plot.bottom, minor); });
        return;
    }
    // The plot is inclusive, hence the added pixel: 41 to 294 is 254 pixels wide.
    const int32_t width = plot.right - plot.left + 1;
    if (HasFlags(BottomAxis)) {
        const double low = xMin + viewMinX * (xMax - xMin);
        const double high = xMin + viewMaxX * (xMax - xMin);
        drawer.AlignedTextOut(font, labels, GetXText(low), BottomStartFormat, text, YColorOp::Alphablend);
        drawer.AlignedTextOut(font, labels, GetXText(high), BottomEndFormat, text, YColorOp::Alphablend);
        // A width of 254 with a label distance of 60 gives 4 parts and so 3 inner labels, at 63,
        // 127 and 190 pixels from the left edge. Below twice the distance there are none. The
        // distance must not be 0, as it is a divisor here.
        const int32_t count = width / minimalLabelDistanceX;
        for (int32_t i = 1; i < count; ++i) {
            const int32_t x = plot.left + i * width / count;
            // The box reaches one label distance to each side of the position, and the centred
            // format puts the text over it.
            const YRect box{x - minimalLabelDistanceX, plot.bottom + 1, x + minimalLabelDistanceX,
                            clientRect.bottom};
            drawer.AlignedTextOut(font, box, GetXText(low + (high - low) * i / count), BottomInnerFormat,
                                  text, YColorOp::Alphablend);
        }
    }
    // Label distances of 60 and 30 give 2, so the columns are split twice as often and the grid
    // cells come out roughly as wide as they are high.
    const int32_t perLabel = std::max(1, minimalLabelDistanceX / std::max(1, minimalLabelDistanceY));
    const int32_t cells = width / minimalLabelDistanceX * gridSubdivisionsX * perLabel;
    for (int32_t j = 1; j < cells; ++j) {
        const bool isMajor = gridSubdivisionsX > 0 && j % gridSubdivisionsX == 0;
        VerticalLine(drawer, plot.left + j * width / cells, plot.top, plot.bottom, isMajor ? major : minor);
    }
}

// The left axis provides the horizontal grid lines and the snap values for y, while the right axis
// adds only labels. Each side chooses between its renderer and the evenly spaced labels by itself.
void YGraphEditor::PaintVerticalAxes(YDrawer& drawer, YFont* font, YColor text, YColor major, YColor minor)
{
    const YRect leftLabels{clientRect.left, plot.top, plot.left - VerticalLabelGap, plot.bottom};
    const YRect rightLabels{plot.right + VerticalLabelGap, plot.top, clientRect.right, plot.bottom};
    const bool wideView = viewMaxY - viewMinY > RendererViewThreshold;
    YAxisLayoutParameters parameters;
    parameters.minimalGap = RendererMinimalGap;
    YAxisRenderer* left = GetLeftRenderer();
    YAxisRenderer* right = GetRightRenderer();
    if (left != nullptr && wideView) {
        YAxisLayoutResult layout;
        left->Layout(drawer, leftLabels, YAxisRenderer::Vertical, layout, parameters, viewMinY, viewMaxY);
        // One clip serves the labels and the lines, so it runs from the client edge across the
        // whole plot; the right axis needs only its label strip.
        YClipRectSaver clip(drawer, YRect{clientRect.left, plot.top, plot.right, plot.bottom}, true);
        for (size_t i = 0; i < layout.labels.size(); ++i) {
            const YAxisPlacedLabel& label = layout.labels[i];
            DrawLabel(drawer, label, text);
            if (i != 0 && i + 1 != layout.labels.size()) {
                HorizontalLine(drawer, label.pixel, plot.left, plot.right, major);
            }
            snapGridY.Add(label.value);
        }
        PaintMinorLines(layout, gridSubdivisionsY, snapGridY,
                        [&](int32_t y) { HorizontalLine(drawer, y, plot.left, plot.right, minor); });
    }
    if (right != nullptr && wideView) {
        YAxisLayoutResult layout;
        right->Layout(drawer, rightLabels, YAxisRenderer::Vertical, layout, parameters, viewMinY, viewMaxY);
        YClipRectSaver clip(drawer, rightLabels, true);
        for (const YAxisPlacedLabel& label : layout.labels) {
            DrawLabel(drawer, label, text);
        }
    }
    const int32_t height = plot.bottom - plot.top + 1;
    const int32_t count = height / minimalLabelDistanceY;
    const double low = yMin + viewMinY * (yMax - yMin);
    const double high = yMin + viewMaxY * (yMax - yMin);
    // Shared by both sides, which differ in box, text callback and alignment. The callback is
    // passed in because the right axis has its own, rightYText, and a null one gives empty labels.
    const auto defaultLabels = [&](const YRect& box, ValueText valueText, int32_t startFormat,
                                   int32_t endFormat, int32_t innerFormat) {
        const auto textOf = [&](double value) {
            return valueText != nullptr ? valueText(*this, value) : YString();
        };
        drawer.AlignedTextOut(font, box, textOf(low), startFormat, text, YColorOp::Alphablend);
        drawer.AlignedTextOut(font, box, textOf(high), endFormat, text, YColorOp::Alphablend);
        for (int32_t i = 1; i < count; ++i) {
            // Counted up from the bottom, where the low value stands: for a plot from 5 to 182
            // there are 178 / 30 = 5 parts, and the first inner label lies at 182 - 35 = 147, a
            // fifth of the way to the high value.
            const int32_t y = plot.bottom - i * height / count;
            // Twenty rows around the position: for 147 the box runs from 137 to 156, and the
            // vertically centred format does the rest.
            const YRect inner{box.left, y - InnerLabelHeight / 2, box.right, y + InnerLabelHeight / 2 - 1};
            drawer.AlignedTextOut(font, inner, textOf(low + (high - low) * i / count), innerFormat, text,
                                  YColorOp::Alphablend);
        }
    };
    if (left == nullptr || !wideView) {
        if (HasFlags(LeftAxis)) {
            defaultLabels(leftLabels, yText, LeftStartFormat, LeftEndFormat, LeftInnerFormat);
        }
        // The counterpart of the factor for the columns: 30 / 60 rounds down to 0 and is raised to
        // 1, so with the default distances only the columns are split further.
        const int32_t perLabel = std::max(1, minimalLabelDistanceY / std::max(1, minimalLabelDistanceX));
        const int32_t cells = count * gridSubdivisionsY * perLabel;
        for (int32_t j = 1; j < cells; ++j) {
            const bool isMajor = gridSubdivisionsY > 0 && j % gridSubdivisionsY == 0;
            // Measured from the bottom like the labels, so that the major lines meet them.
            HorizontalLine(drawer, plot.bottom - j * height / cells, plot.left, plot.right,
                           isMajor ? major : minor);
        }
    }
    if ((right == nullptr || !wideView) && HasFlags(RightAxis)) {
        defaultLabels(rightLabels, rightYText, RightStartFormat, RightEndFormat, RightInnerFormat);
    }
}

void YGraphEditor::PaintGraphs(YDrawer& drawer)
{
    // Cleared before the graphs paint, so a text that no graph sets again disappears with this
    // paint.
    statusText = YString();
    statusColor = YColor{};
    // Graphs with their own layer are left out here because their overlay painter draws them.
    const auto paintsHere = [](const YGraph* graph) {
        return graph->HasFlags(YGraph::Visible) && !graph->HasFlags(YGraph::OwnLayer);
    };
    // From the last graph to the first, so the first one added ends up above the others of its
    // pass, matching RouteToGraphs, which asks it first.
    for (auto it = m_graphs.rbegin(); it != m_graphs.rend(); ++it) {
        if (paintsHere(*it) && !(*it)->HasFlags(YGraph::OnTop)) {
            (*it)->Paint(*this, drawer);
        }
    }
    // A second pass puts the OnTop graphs over the rest, whatever their place in the list.
    for (auto it = m_graphs.rbegin(); it != m_graphs.rend(); ++it) {
        if (paintsHere(*it) && (*it)->HasFlags(YGraph::OnTop)) {
            (*it)->Paint(*this, drawer);
        }
    }
}

void YGraphEditor::DrawValueLabel(YDrawer& drawer, const YString& text, YColor color)
{
    const YPoint mouse = GetCursorPosition();
    YFont* font = ResolveFont();
    int32_t width = 0;
    int32_t height = 0;
    if (font != nullptr) {
        YTextLayout::GetExtent(YTextLayoutReader(text, font), width, height);
    }
    width += ValueLabelPadding;
    height += ValueLabelPadding;

    // Right of the mouse, or left of it where the plot's right edge would cut the box.
    YRect box;
    box.left = std::max(mouse.x, plot.left) + ValueLabelDistance;
    box.right = box.left + width + 1;
    // With the mouse at 280, a plot ending at 294 and a width of 50, the box would run from 300 to
    // 351, so it moves to the left side, from 209 to 260.
    if (box.right >= plot.right) {
        box.right = std::min(mouse.x, plot.right) - ValueLabelDistance;
        box.left = box.right - width - 1;
    }
    // Centred on the mouse, then kept inside the plot's top and bottom edges.
    box.top = mouse.y - height / 2;
    if (box.top <= plot.top) {
        box.top = plot.top + 1;
    }
    box.bottom = box.top + height + 1;
    if (box.bottom >= plot.bottom) {
        box.bottom = plot.bottom - 1;
        // A box higher than the plot keeps its top just below the upper edge and is cut at the
        // bottom, so the first line of text remains readable.
        box.top = std::max(plot.bottom - height - 2, plot.top + 1);
    }

    // Alpha 0 means that no colour was given, which is how PaintGraphs leaves statusColor.
    const YColor textColor = color.a != 0 ? color : Inverse(drawer.GetStdColor(StyleColor));
    const YColor inverse = Inverse(textColor);
    // The brightness of the inverted text colour, so dark text gets a light box and light text a
    // dark one. The weights add up to 65535, so the shifted sum fits a byte: black text gives 254
    // and white text 0.
    const auto grey = static_cast<uint8_t>((19595 * inverse.r + 38469 * inverse.g + 7471 * inverse.b) >> 16);
    const YColor boxColor = YColor::FromRGBA(grey, grey, grey, textColor.a);
    drawer.Rectangle(box, boxColor, YColorOp::Alphablend);
    // The fill starts one pixel inside so that it does not blend over the border, and its lower
    // alpha lets the graphs show through.
    drawer.FillRectangle(YRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                         YGraph::Translucent(boxColor, 100), YColorOp::Alphablend);
    // The inset of two pixels on each side is the room that ValueLabelPadding added to the text's
    // extent.
    drawer.AlignedTextOut(font, YRect{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, text, 0,
                          textColor, YColorOp::Alphablend);
}
