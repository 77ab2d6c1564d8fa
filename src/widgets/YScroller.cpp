// The scroller's bars and container geometry, and the viewer's text with its screen-shaped size.
#include "widgets/YScroller.h"

#include <algorithm>
#include <cmath>

#include "controls/YContent.h"
#include "controls/YControlContent.h"
#include "controls/YLayoutCorner.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "styles/YStyle.h"
#include "widgets/YScrollBar.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

// Pixels per arrow step and per wheel notch, as the bars count in pixels here.
constexpr int32_t PixelStep = 16;
constexpr int32_t ViewerBorder = 10;
// The text's minimal width unless FitToScreen replaces it.
constexpr int32_t ViewerMinimalWidth = 200;

} // namespace

YScroller::YScroller(YControl* parent, const YString& id, uint8_t barFlags, int32_t type)
    : YControl(parent, id)
{
    controlType = type;
    tabStop = false;
    defersToParent = true;
    childrenExtendMinimalSize = false;
    ApplyDefaultSize();

    auto* corners = new YLayoutCorner(this);
    if (YStyle* current = GetStyle()) {
        corners->SetLayoutSpace(current->GetMetric(static_cast<int32_t>(YStyleMetric::ScrollerLayoutSpace)));
    }
    // The range and page are placeholders until PlaceAlong sets the real ones during layout. Both
    // bars are created whatever the flags say, and a hidden one is told apart by its visibility
    // alone.
    m_horizontalBar = new YScrollBar(this, "hscrollbar", YScrollBar::Horizontal, 0, 100, 0, 10, 1);
    m_verticalBar = new YScrollBar(this, "vscrollbar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    for (YScrollBar* bar : {m_horizontalBar, m_verticalBar}) {
        bar->SetStep(PixelStep);
        bar->OnNotify.Connect(this, &YScroller::OnBarChanged);
    }
    m_horizontalBar->SetVisible((barFlags & HorizontalBar) != 0);
    m_verticalBar->SetVisible((barFlags & VerticalBar) != 0);
    corners->GetBottomStrip().AddControl(m_horizontalBar);
    corners->GetRightStrip().AddControl(m_verticalBar);
    // Placed by the scroller itself, outside every layout.
    m_container = new YContainer(this, "container");
}

void YScroller::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    // An absent attribute leaves the visibility chosen by the constructor's flags.
    if (item.HasAttribute("hscrollbar")) {
        m_horizontalBar->SetVisible(item.GetCachedAttribute().ToInt64() != 0);
    }
    if (item.HasAttribute("vscrollbar")) {
        m_verticalBar->SetVisible(item.GetCachedAttribute().ToInt64() != 0);
    }
}

// Along an axis whose bar is shown, the caller's value is left untouched rather than set to zero.
void YScroller::GetMinimalContentSize(int32_t& width, int32_t& height)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!m_horizontalBar->visible) {
        width = m_container->minimalWidth;
    }
    if (!m_verticalBar->visible) {
        height = m_container->minimalHeight;
    }
}

void YScroller::GetAdaptDirections(uint8_t& directions)
{
    directions = 3;
}

void YScroller::PlaceAlong(YScrollBar& bar, int32_t area, int32_t minimal, int32_t& extent, int32_t& offset)
{
    if (!bar.visible) {
        // Without a bar nothing can scroll back: the container lies at the start.
        extent = area;
        offset = 0;
        return;
    }
    // The range 0 .. extent holds one unit more than the content: the last position shows one
    // column past it.
    extent = std::max(minimal, area);
    // For content of 500 in an area of 300 the range is 0 to 500 with a page of 300, so the
    // position goes up to 201. When the content fits, Reset puts the position back to 0. Neither
    // call notifies: OnBarChanged would ask for another layout from within this one.
    if (area < extent) {
        bar.SetRange(0, extent, bar.GetPosition(), area, false);
    } else {
        bar.Reset(false);
    }
    // Read back after the range is set, since that may have pulled the position in. If the area
    // above grows to 400 while the bar stands at 201, the position drops to 101 and the offset
    // becomes -101.
    offset = -bar.GetPosition();
}

void YScroller::UpdateGeometry()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControl::UpdateGeometry();
    // Read after the base class has done its part. The edges are inclusive, so 0 to 299 is 300
    // wide.
    const int32_t areaWidth = remainingArea.right - remainingArea.left + 1;
    const int32_t areaHeight = remainingArea.bottom - remainingArea.top + 1;
    // The container's own place stays fixed; scrolling changes only its scroll offset.
    m_container->x = 0;
    m_container->y = 0;
    PlaceAlong(*m_horizontalBar, areaWidth, m_container->minimalWidth, m_container->width,
               m_container->scrollOffsetX);
    PlaceAlong(*m_verticalBar, areaHeight, m_container->minimalHeight, m_container->height,
               m_container->scrollOffsetY);
}

void YScroller::Actualise()
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // UpdateGeometry takes the bars' ranges from these sizes, so they have to be renewed
        // before the layout. The layout is asked for once the guard is gone.
        m_container->ComputeMinimalSizes();
    }
    UpdateLayout();
}

bool YScroller::OnEvent(YSystemEvent& event)
{
    if (event.type == YSystemEvent::MouseWheel && m_verticalBar != nullptr) {
        // The bar moves its own position, and its notification leads back here through
        // OnBarChanged.
        return m_verticalBar->OnEvent(event);
    }
    return YControl::OnEvent(event);
}

bool YScroller::IsScrollKey(const YSystemEvent& event)
{
    const bool key = event.type == YSystemEvent::KeyDown || event.type == YSystemEvent::KeyUp;
    return key && (event.key == YKeyCodes::PageUp || event.key == YKeyCodes::PageDown ||
                   event.key == YKeyCodes::End || event.key == YKeyCodes::Home);
}

// Scrolling is a layout pass: UpdateGeometry reads the bars' positions again and turns them into
// the container's offsets.
void YScroller::OnBarChanged(YOnNotifyParams&)
{
    UpdateLayout();
}

// The viewer.

YViewer::YViewer(YControl* parent, const YString& id, const YContent& content, bool autoSize)
    : YScroller(parent, id, VerticalBar, static_cast<int32_t>(YControlType::Panel))
{
    new YLayoutOccupyBorder(this, ViewerBorder, ViewerBorder, ViewerBorder, ViewerBorder);
    m_static = new YStaticMultiLine(GetContainer(), "static", YString(), 0);
    m_static->SetMultiLineContent(content);
    m_static->layoutRatioX = 100;
    m_static->layoutRatioY = 100;
    m_static->plastic = true;
    m_static->minimalClientWidth = ViewerMinimalWidth;
    GetContainer()->SetClientControl(m_static);
    if (autoSize) {
        // Comes last, because it measures the content already set on the static.
        FitToScreen();
    }
}

void YViewer::FitToScreen()
{
    const YRect area = GetWorkArea(this);
    const int32_t halfWidth = (area.right - area.left + 1) / 2;
    // A work area under two pixels high would divide by zero below.
    const int32_t halfHeight = std::max((area.bottom - area.top + 1) / 2, 1);
    const YContent content = m_static->GetContent();
    const ReleaseDrawer drawer(m_static);
    // With nothing to measure or to measure with, the minimal width set by the constructor stands.
    if (drawer.Get() == nullptr || content.IsNull()) {
        return;
    }
    int32_t w = 0;
    int32_t h = 0;
    content->Measure(content, *drawer.Get(), w, h);
    bool final = false;
    // Text wider than half the work area is wrapped at that width. If it is then still too high,
    // it gets half the area each way and the rest is scrolled.
    if (w > halfWidth) {
        w = halfWidth;
        h = content->GetHeightForWidth(content, *drawer.Get(), halfWidth, nullptr);
        if (h > halfHeight) {
            h = halfHeight;
            final = true;
        }
    }
    if (!final) {
        // Roughly the screen's aspect ratio, in doubles: the product overflows 32 bits.
        const double shaped = std::sqrt(static_cast<double>(h) * w * halfWidth / halfHeight);
        w = std::max(halfWidth / 4, static_cast<int32_t>(std::trunc(shaped)));
        h = content->GetHeightForWidth(content, *drawer.Get(), w, nullptr);
    }
    m_static->minimalClientWidth = w;
    m_static->minimalClientHeight = h;
    // The viewer needs the size as well: along the axis with a bar, GetMinimalContentSize passes
    // nothing on from the container.
    minimalClientWidth = w;
    minimalClientHeight = h;
}
