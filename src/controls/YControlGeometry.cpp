// Where a control is and how large it must be: positions and origins, the minimal-size and
// current-size passes, plastic controls, the layout pass and placement in cells, and the draw state,
// colours, background and font the paint pass uses.
#include <algorithm>
#include <cmath>

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "controls/YLayout.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "styles/YStyle.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YRenderer.h"

// Positions.

int32_t YControl::ComputeParentX() const noexcept
{
    if (overlayControl) {
        return x;
    }
    if (inLayout) {
        return noScrollOffset ? x : x + scrollOffsetX;
    }
    // A freely placed child counts from the parent's remaining area, the part its layouts left
    // over. With x 5, scrollOffsetX -20 and remainingArea.left 100 the result is 85, so the
    // position moves whenever ArrangeLayouts changes that area.
    return m_parent != nullptr ? x + scrollOffsetX + m_parent->remainingArea.left : x + scrollOffsetX;
}

int32_t YControl::ComputeParentY() const noexcept
{
    if (overlayControl) {
        return y;
    }
    if (inLayout) {
        return noScrollOffset ? y : y + scrollOffsetY;
    }
    return m_parent != nullptr ? y + scrollOffsetY + m_parent->remainingArea.top : y + scrollOffsetY;
}

YPoint YControl::GetPositionInParent() const noexcept
{
    return YPoint{ComputeParentX(), ComputeParentY()};
}

YRect YControl::GetRectangleInParent() const noexcept
{
    const YPoint position = GetPositionInParent();
    // Right and bottom are inclusive: x 10 with width 50 gives right 59. Hence the -1 here and the
    // +1 in PlaceOnAxis.
    return YRect{position.x, position.y, position.x + GetEffectiveWidth() - 1,
                 position.y + GetEffectiveHeight() - 1};
}

// Turns the position in the parent into window coordinates by adding the parent's origin, which
// must already be up to date. Children are not visited; UpdateGeometryTree reaches them
// afterwards, parent before child.
void YControl::UpdateOrigin()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_parent == nullptr) {
        originX = 0;
        originY = 0;
        return;
    }
    originX = m_parent->originX + ComputeParentX();
    originY = m_parent->originY + ComputeParentY();
}

// Starts the rectangles afresh from the style, or from the whole control when there is no style.
// This discards what the layouts took from remainingArea, so ArrangeLayouts calls it before
// placing anything.
void YControl::UpdateClientRectangles()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (YStyle* current = GetStyle()) {
        current->GetRectangles(this, clientRect, remainingArea);
    } else {
        clientRect = YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        remainingArea = clientRect;
    }
    AdjustClientRectangles(clientRect, remainingArea);
    innerArea = remainingArea;
}

void YControl::AdjustClientRectangles(YRect&, YRect&) {}

YRect YControl::GetContentRectangle()
{
    YRect rectangle = GetClientRectangle();
    if (YStyle* current = GetStyle()) {
        current->AdjustContentRectangle(this, rectangle);
    }
    return rectangle;
}

// Default sizes.

void YControl::ApplyDefaultSize()
{
    if (YStyle* current = GetStyle()) {
        current->GetDefaultControlSize(this, width, height);
    }
    minimalWidth = 0;
    minimalHeight = 0;
}

void YControl::ApplyDefaultSizes()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (inLayout && followsMinimalSize) {
        ApplyDefaultSize();
    }
    for (YControl* child : m_children) {
        child->ApplyDefaultSizes();
    }
}

// Size passes.

void YControl::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    contentWidth = 0;
    contentHeight = 0;
}

void YControl::GetPreferredContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    contentWidth = 0;
    contentHeight = 0;
    GetMinimalContentSize(contentWidth, contentHeight);
}

// Given the length of one side, an override returns the other: direction 0 takes a width and
// returns a height, direction 1 the reverse. The base version throws, so a control that is
// measured as plastic must override it.
int32_t YControl::ComputePlasticSize(int32_t, int32_t)
{
    YFormatter message(YTranslate(YString(IoTexts::ServiceNotImplemented), YString::Empty));
    message << YString(ControlsTexts::ComputePlasticSize);
    throw YException(YString::Empty, message.ToString(), 0);
}

// Same question as ComputePlasticSize, but for outer lengths: the frame comes off the given side
// and goes back on the answer. With a frame of 10 on each axis, a height of 60 asks for the width
// at 50, and an answer of 200 becomes 210.
int32_t YControl::ComputePlasticExtent(int32_t direction, int32_t extent)
{
    YStyle* current = GetStyle();
    const bool givenHeight = direction == 1;
    const int32_t inner = current != nullptr ? current->SubtractFrame(this, givenHeight, extent) : extent;
    const int32_t other = ComputePlasticSize(direction, inner);
    return current != nullptr ? current->AddFrame(this, !givenHeight, other) : other;
}

// Collects the directions in which something inside can adapt: bit 1 for the width, bit 2 for the
// height, as ComputeMinimalSizes reads them. The client control is asked first because its call
// overwrites the value; the layouts then add their bits.
void YControl::GetAdaptDirections(uint8_t& directions)
{
    directions = 0;
    if (m_clientControl != nullptr && m_clientControl->visible) {
        m_clientControl->GetAdaptDirections(directions);
        if (directions == 3) {
            return;
        }
    }
    for (YLayout* layout : m_layouts) {
        directions = static_cast<uint8_t>(directions | layout->GetAdaptFlags());
    }
}

// Layouts fill the accumulators, the other sources mostly raise the two inner needs, and the sum
// of used and needed space goes through the style's frame. With current set, the client counts
// with the size it has now instead of its minimal one. The result is only handed back; the callers
// store it.
void YControl::ComputeOuterSize(bool current, int32_t& outerWidth, int32_t& outerHeight)
{
    YStyle* style = GetStyle();
    YSizeAccumulators sizes;
    bool nothingInside = true;
    if (current || layoutsMeasured) {
        for (YLayout* layout : m_layouts) {
            if (current) {
                layout->ComputeCurrent(this, sizes);
            } else {
                layout->ComputeMinimal(this, sizes);
            }
        }
    }
    if (minimalClientWidth != 0) {
        const int32_t scaled = style != nullptr ? style->ScaleX(minimalClientWidth) : minimalClientWidth;
        sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, scaled);
    }
    if (minimalClientHeight != 0) {
        const int32_t scaled = style != nullptr ? style->ScaleY(minimalClientHeight) : minimalClientHeight;
        sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, scaled);
    }
    if (YControl* client = m_clientControl; client != nullptr && client->visible) {
        int32_t& needWidth = sizes.innerWidthNeed;
        int32_t& needHeight = sizes.innerHeightNeed;
        if (client->plastic) {
            // Height first (A) or width first (B): the one that grows the inner needs less; B on a tie.
            const int32_t heightA = std::max(client->minimalHeight, needHeight);
            const int32_t widthA = std::max(client->ComputePlasticExtent(1, heightA), needWidth);
            const int32_t widthB = std::max(client->minimalWidth, needWidth);
            const int32_t heightB = std::max(client->ComputePlasticExtent(0, widthB), needHeight);
            // Only growth beyond the present needs counts. With needs of 100 by 50, candidate A of
            // 180 by 60 costs 80 + 10 = 90 and B of 120 by 90 costs 20 + 40 = 60, so B wins.
            const auto growth = [&](int32_t w, int32_t h) {
                return std::max(0, w - needWidth) + std::max(0, h - needHeight);
            };
            if (growth(widthA, heightA) >= growth(widthB, heightB)) {
                needWidth = widthB;
                needHeight = heightB;
            } else {
                needWidth = widthA;
                needHeight = heightA;
            }
        } else if (current) {
            needWidth = std::max(needWidth, client->GetEffectiveWidth());
            needHeight = std::max(needHeight, client->GetEffectiveHeight());
        } else {
            needWidth = std::max(needWidth, client->minimalWidth);
            needHeight = std::max(needHeight, client->minimalHeight);
        }
        needWidth += 2 * client->layoutBorderX;
        needHeight += 2 * client->layoutBorderY;
        nothingInside = false;
    }
    // Freely placed children count by their far edge, x 30 plus width 80 needing 110, and by their
    // present size even in the minimal pass.
    if (childrenExtendMinimalSize) {
        for (const YControl* child : m_children) {
            if (child->visible && !child->inLayout && !child->overlayControl) {
                sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, child->x + child->GetEffectiveWidth());
                sizes.innerHeightNeed =
                    std::max(sizes.innerHeightNeed, child->y + child->GetEffectiveHeight());
                nothingInside = false;
            }
        }
    }
    if (plasticAdaptSize) {
        int32_t fitWidth = sizes.innerWidthNeed;
        int32_t fitHeight = sizes.innerHeightNeed;
        FitPlasticToScreen(fitWidth, fitHeight);
        sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, fitWidth);
        sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, fitHeight);
    }
    // The layouts' spare space is taken off again when neither a visible client nor a counted
    // child lies inside.
    if (nothingInside) {
        sizes.usedWidth -= sizes.spareLeft + sizes.spareRight;
        sizes.usedHeight -= sizes.spareTop + sizes.spareBottom;
    }
    if (!plasticAdaptSize) {
        int32_t contentWidth = 0;
        int32_t contentHeight = 0;
        if (current) {
            GetPreferredContentSize(contentWidth, contentHeight);
        } else {
            GetMinimalContentSize(contentWidth, contentHeight);
        }
        sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, contentWidth);
        sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, contentHeight);
    }
    int32_t clientWidth = sizes.usedWidth + sizes.innerWidthNeed;
    int32_t clientHeight = sizes.usedHeight + sizes.innerHeightNeed;
    outerWidth = clientWidth;
    outerHeight = clientHeight;
    if (style != nullptr) {
        int32_t leastWidth = 0;
        int32_t leastHeight = 0;
        style->GetMinimalContentSize(this, leastWidth, leastHeight);
        clientWidth = std::max(clientWidth, leastWidth);
        clientHeight = std::max(clientHeight, leastHeight);
        style->ContentToControlSize(this, clientWidth, clientHeight, outerWidth, outerHeight, true);
    }
}

// Children are measured first because ComputeOuterSize reads their sizes. The loop runs over a
// copy, so it stays valid if a child's pass changes m_children.
void YControl::ComputeMinimalSizes()
{
    for (YControl* child : std::vector<YControl*>(m_children)) {
        child->ComputeMinimalSizes();
    }
    int32_t outerWidth = 0;
    int32_t outerHeight = 0;
    ComputeOuterSize(false, outerWidth, outerHeight);
    if (autoDetectMinimalSize) {
        // With keepMinimalSize the stored minimum wins over the computed one, and the size applied
        // below follows the stored value too.
        if (keepMinimalSize) {
            outerWidth = minimalWidth;
            outerHeight = minimalHeight;
        } else {
            minimalWidth = outerWidth;
            minimalHeight = outerHeight;
        }
    }
    if (ratioFromMinimalSize) {
        layoutRatioX = minimalWidth;
        layoutRatioY = minimalHeight;
    }
    minimalSizesDone = true;
    if (!followsMinimalSize || overlayControl) {
        return;
    }
    // Without exactMinimalSize a control may grow but not shrink: outer 120 and width 200 keep
    // 200. A top-level window without freeWindowSize still drops to 120 in a direction where
    // nothing inside adapts.
    int32_t newWidth = exactMinimalSize ? outerWidth : std::max(outerWidth, width);
    int32_t newHeight = exactMinimalSize ? outerHeight : std::max(outerHeight, height);
    if (IsTopLevelWindow() && !freeWindowSize) {
        uint8_t directions = 0;
        GetAdaptDirections(directions);
        if ((directions & 1) == 0) {
            newWidth = outerWidth;
        }
        if ((directions & 2) == 0) {
            newHeight = outerHeight;
        }
    }
    ApplySize(newWidth, newHeight);
}

void YControl::ComputeLayoutSize()
{
    int32_t outerWidth = 0;
    int32_t outerHeight = 0;
    ComputeOuterSize(true, outerWidth, outerHeight);
    ApplySize(std::max(outerWidth, width), std::max(outerHeight, height));
    minimalWidth = outerWidth;
    minimalHeight = outerHeight;
}

void YControl::ComputeAdaptSizes()
{
    for (YControl* child : std::vector<YControl*>(m_children)) {
        child->ComputeAdaptSizes();
    }
    if (adaptSize) {
        ComputeLayoutSize();
    }
}

namespace {

// How far a candidate's shape is from the target ratio, 1 when it matches.
double ShapeError(double ratio, int32_t candidateWidth, int32_t candidateHeight)
{
    // With ratio 2 the error is 2 both for 100 by 100 and for 400 by 100, so too narrow and too
    // flat weigh the same.
    const double error = ratio * candidateHeight / std::max(1, candidateWidth);
    return std::max(error, 1.0 / error);
}

} // namespace

// Looks for a size whose shape comes near that of the work area times plasticAspectFactor. A
// narrow candidate from the minimal content width and a wide one from the usable screen width
// bracket the answer; each round replaces the one with the worse shape by a middle candidate. The
// wide one is the result, raised to the sizes passed in where it is smaller. The plastic flag is
// on during the measuring and gets its old value back at the end.
void YControl::FitPlasticToScreen(int32_t& fitWidth, int32_t& fitHeight)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const bool wasPlastic = plastic;
    plastic = true;
    int32_t narrowWidth = fitWidth;
    int32_t narrowHeight = 0;
    GetMinimalContentSize(narrowWidth, narrowHeight);
    narrowHeight = ComputePlasticSize(0, narrowWidth);

    const YRect area = GetWorkArea(this);
    const int32_t areaWidth = static_cast<int32_t>(area.GetWidth());
    const int32_t areaHeight = static_cast<int32_t>(std::max<int64_t>(1, area.GetHeight()));
    const double ratio = static_cast<double>(areaWidth) / areaHeight * plasticAspectFactor;
    YStyle* current = GetStyle();
    const int32_t usableWidth =
        current != nullptr ? current->SubtractFrame(this, false, areaWidth) : areaWidth;
    int32_t wideHeight = ComputePlasticSize(0, usableWidth);
    int32_t wideWidth = ComputePlasticSize(1, wideHeight);

    for (int round = 0; round < 4; ++round) {
        // Half of length is the width that has the target ratio at the mean of both heights: ratio
        // 1.6 with heights 100 and 300 gives 640, and 320 is 1.6 * 200.
        const int32_t length =
            static_cast<int32_t>(std::floor(ratio * wideHeight + ratio * narrowHeight + 0.5));
        int32_t middleHeight = ComputePlasticSize(0, length / 2);
        int32_t middleWidth = ComputePlasticSize(1, middleHeight);
        if (middleWidth == narrowWidth || middleWidth == wideWidth) {
            // The middle candidate landed on one of the two ends; halving between the widths
            // instead gives the search another point.
            middleHeight = ComputePlasticSize(0, (wideWidth + narrowWidth) / 2);
            middleWidth = ComputePlasticSize(1, middleHeight);
        }
        if (ShapeError(ratio, narrowWidth, narrowHeight) > ShapeError(ratio, wideWidth, wideHeight)) {
            narrowWidth = middleWidth;
            narrowHeight = middleHeight;
        } else {
            wideWidth = middleWidth;
            wideHeight = middleHeight;
        }
    }
    fitWidth = std::max(wideWidth, fitWidth);
    fitHeight = std::max(wideHeight, fitHeight);
    plastic = wasPlastic;
}

// Stores the size first, since the layout that follows works from it. An unchanged size returns
// early and causes neither layout nor repaint.
void YControl::ApplySize(int32_t newWidth, int32_t newHeight)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (newWidth == width && newHeight == height) {
        return;
    }
    const YWindowSize before{width, height};
    width = newWidth;
    height = newHeight;
    if (IsTopLevelWindow()) {
        if (prepared) {
            UpdateLayout();
        }
        if (nativeWindowCreated) {
            if (YWindowSystem* system = WindowSystem()) {
                system->SetSize(this, YWindowSize{newWidth, newHeight});
            }
            OnSizeChanged(before, YWindowSize{newWidth, newHeight});
        }
        return;
    }
    if (m_parent == nullptr || !m_window->prepared) {
        return;
    }
    if (inLayout) {
        // A laid-out child shares the parent's space with its siblings, so the whole parent is
        // arranged again; a free one only needs a repaint.
        m_parent->UpdateGeometryTree();
        m_parent->Invalidate();
    } else {
        Invalidate();
    }
}

void YControl::OnSizeChanged(const YWindowSize&, const YWindowSize&) {}

// The layout pass.

void YControl::UpdateLayout()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!m_window->prepared) {
        return;
    }
    if (m_parent == nullptr) {
        PrepareWindow();
        Invalidate();
        return;
    }
    if (visible) {
        Invalidate();
        UpdateGeometryTree();
    }
}

// Parents go before children because UpdateGeometry reads the parent's origin, innerArea,
// remainingArea and visibleRect. Hidden children are skipped and keep their old geometry.
void YControl::UpdateGeometryTree()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!m_window->prepared) {
        return;
    }
    UpdateGeometry();
    for (YControl* child : std::vector<YControl*>(m_children)) {
        if (child->visible) {
            child->UpdateGeometryTree();
        }
    }
    geometryUpdated = true;
}

void YControl::UpdateGeometry()
{
    if (captionType != 0 && (captionFlags & CaptionHelpButton) != 0 && !useParentHelp) {
        CheckHelpAvailable();
    }
    if (YStyle* current = GetStyle()) {
        current->AttachControl(this);
    }
    if (YRenderer* renderer = GetRenderer()) {
        renderer->OnGeometryChanged(this);
    }
    realised = true;
    ArrangeLayouts();
    if (m_parent == nullptr) {
        visibleRect = YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        return;
    }
    const YPoint position = GetPositionInParent();
    YRect visible = GetRectangleInParent();
    if (!overlayControl) {
        // Laid-out children are clipped to innerArea, since remainingArea has already lost the
        // space the layouts gave them.
        visible.Intersect(visible, inLayout ? m_parent->innerArea : m_parent->remainingArea);
    }
    visible.Intersect(visible, m_parent->visibleRect);
    // visibleRect is kept in the control's own coordinates. A control at y 80 with height 40 has
    // bottom 119; in a parent area ending at 99 it is clipped there, which leaves a visible bottom
    // of 19.
    visibleRect = YRect{visible.left - position.x, visible.top - position.y, visible.right - position.x,
                        visible.bottom - position.y};
}

void YControl::ArrangeLayouts()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    UpdateClientRectangles();
    UpdateOrigin();
    YStyle* current = GetStyle();
    for (YControl* child : m_children) {
        if (child->collapsed && current != nullptr) {
            YObject* record = nullptr;
            current->GetCaptionExtent(child, record, child->collapsedHeight);
        }
    }
    YRect rest = innerArea;
    // Each layout gets what the one before it left, so the order of m_layouts matters. The client
    // control takes whatever remains after the last.
    for (YLayout* layout : m_layouts) {
        rest = layout->Place(this, rest);
    }
    remainingArea = rest;
    clientRect.Intersect(clientRect, remainingArea);
    if (m_clientControl != nullptr) {
        m_clientControl->PlaceInCell(remainingArea);
    }
}

void YControl::PlaceInCell(const YRect& cell)
{
    int32_t size = GetEffectiveWidth();
    x = PlaceOnAxis(layoutRatioX, layoutBorderX, cell.left, cell.right, (layoutPlacement & 1) != 0,
                    (layoutPlacement & 2) != 0, size);
    width = size;
    size = GetEffectiveHeight();
    y = PlaceOnAxis(layoutRatioY, layoutBorderY, cell.top, cell.bottom, (layoutPlacement & 4) != 0,
                    (layoutPlacement & 8) != 0, size);
    // While the control is collapsed its stored height is left alone, so the full height is still
    // there when it expands.
    if (!collapsed) {
        height = size;
    }
    UpdateOrigin();
}

int32_t YControl::PlaceOnAxis(int32_t ratio, int32_t border, int32_t start, int32_t end, bool alignStart,
                              bool alignEnd, int32_t& size) const noexcept
{
    // A control with a ratio, or a plastic one, stretches over the cell: 0 to 99 with border 5
    // gives size 90 at 5. Otherwise the size stays, and without alignment it is centred: size 30
    // starts at 35, with the border ignored.
    if (ratio != 0 || plastic) {
        size = end - start + 1 - 2 * border;
        return start + border;
    }
    if (alignStart) {
        return start + border;
    }
    if (alignEnd) {
        return end - size - border;
    }
    return start + (end - start + 1 - size) / 2;
}

// What the paint pass uses.

void YControl::GetDrawState(uint8_t& state)
{
    // The bits add up for the style: 1 enabled, 2 focused, 4 highlighted by hover, 8 pressed. An
    // enabled, focused and pressed control yields 11.
    state = 0;
    if (IsEnabled()) {
        state |= 1;
    }
    if (hovered && hoverHighlight) {
        state |= 4;
    }
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_window->m_focusedControl == this) {
            state |= 2;
        }
    }
    if (pressedLook && leftPressed) {
        state |= 8;
    }
}

YColor& YControl::GetColor(YColor& out, YStdColor id)
{
    uint8_t state = 0;
    GetDrawState(state);
    if (YStyle* current = GetStyle()) {
        current->GetColor(out, id, this, state);
    }
    return out;
}

void YControl::PaintBackground(YDrawer& drawer)
{
    if (IsTopLevelWindow() && backgroundBitmap != nullptr) {
        drawer.BitBlt(YRect{0, 0, backgroundBitmap->GetWidth() - 1, backgroundBitmap->GetHeight() - 1},
                      backgroundBitmap, 0, 0, 255, YColorOp::Copy);
        return;
    }
    if (YStyle* current = GetStyle()) {
        current->DrawControl(this, drawer);
    }
}

void YControl::Paint(YDrawer&) {}

void YControl::Actualise()
{
    Invalidate();
}

YFont* YControl::ResolveFont()
{
    uint8_t state = 0;
    GetDrawState(state);
    YStyle* current = GetStyle();
    return current != nullptr ? current->GetFont(static_cast<YStdFont>(font), this, state) : nullptr;
}
