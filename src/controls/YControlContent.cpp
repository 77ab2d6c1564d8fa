/*
 * Gives a control its content by keeping one content handle and passing measuring and painting on
 * to whatever that handle refers to. Sizing needs a drawer outside a paint pass, so a scoped
 * ReleaseDrawer borrows or builds one and gives it back on leaving the scope. Where both locks are
 * taken, the tree lock comes before the content lock, and code added here must keep that order.
 * Replacing the content notifies subclasses first and then invalidates the control.
 */
#include "controls/YControlContent.h"

#include "controls/YTextLayout.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "windowing/YDrawer.h"
#include "windowing/YRenderer.h"

YControl::ReleaseDrawer::ReleaseDrawer(YControl* control)
{
    YStyle* style = control->GetStyle();
    if (style == nullptr) {
        return;
    }
    m_renderer = style->GetRenderer(control);
    m_drawer = m_renderer != nullptr ? m_renderer->CreateDrawer(control) : nullptr;
    // Reached both when the style has no renderer and when the renderer returns no drawer; m_own
    // then tells the destructor to delete instead of handing back.
    if (m_drawer == nullptr) {
        // A renderer that keeps no drawers still leaves the style to answer.
        m_drawer = new YDrawerUsingStyle<YDrawerToYBitmap>(control, style);
        m_own = true;
    }
}

YControl::ReleaseDrawer::~ReleaseDrawer()
{
    if (m_own) {
        delete m_drawer;
    } else if (m_drawer != nullptr) {
        // A drawer that isn't owned can only have come from m_renderer, so the renderer is
        // non-null here.
        m_renderer->ReleaseDrawer(m_drawer);
    }
}

YControlContent::YControlContent(YControl* parent, const YString& id, const YContent& content)
    : YControl(parent, id), m_content(content)
{
}

YControlContent::~YControlContent() = default;

void YControlContent::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    m_content.ReadFromXml(item);
}

void YControlContent::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    contentWidth = 0;
    contentHeight = 0;
    YLockGuard holding(m_contentLock, -1);
    const ReleaseDrawer drawer(this);
    const YContent content = m_content;
    // Without a drawer or content the size stays at the zeros set above.
    if (drawer.Get() == nullptr || content.IsNull()) {
        return;
    }
    if (plastic) {
        contentWidth = content->GetNaturalWidth(content, *drawer.Get());
        contentHeight = content->GetNaturalHeight(content, *drawer.Get());
    } else {
        content->Measure(content, *drawer.Get(), contentWidth, contentHeight);
    }
}

int32_t YControlContent::ComputePlasticSize(int32_t direction, int32_t extent)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    const ReleaseDrawer drawer(this);
    const YContent content = m_content;
    if (drawer.Get() == nullptr || content.IsNull()) {
        return 0;
    }
    return direction == 1 ? content->GetWidthForHeight(content, *drawer.Get(), extent)
                          : content->GetHeightForWidth(content, *drawer.Get(), extent, nullptr);
}

void YControlContent::PaintBackground(YDrawer& drawer)
{
    if (!invertColours) {
        YControl::PaintBackground(drawer);
        return;
    }
    YColor shape;
    GetColor(shape, YStdColor::Shape);
    const uint32_t stateAlpha = static_cast<uint32_t>(drawer.GetStateMetric()) & 0xFF;
    // Adding 1 to the alpha before the shift keeps full opacity intact: 255 with state 255 gives
    // 256 * 255 >> 8 = 255, while 127 with state 128 gives 64.
    const YColor inverted{static_cast<uint8_t>(255 - shape.b), static_cast<uint8_t>(255 - shape.g),
                          static_cast<uint8_t>(255 - shape.r),
                          static_cast<uint8_t>(((shape.a + 1u) * stateAlpha) >> 8)};
    drawer.FillRectangle(YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}, inverted,
                         YColorOp::Alphablend);
}

void YControlContent::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    const YContent content = m_content;
    if (!content.IsNull()) {
        content->Draw(content, drawer, GetContentRectangle());
    }
}

void YControlContent::OnContentChanged(YContent*) {}

YContent YControlContent::GetContent()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    return m_content;
}

YContent* YControlContent::GetContentField()
{
    return &m_content;
}

void YControlContent::SetContent(const YContent& content)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    {
        YLockGuard holding(m_contentLock, -1);
        m_content = content;
        // Runs with the tree write lock and the content lock both held, so an override sees the
        // new content before other lock-taking readers can.
        OnContentChanged(&m_content);
    }
    Invalidate();
}

void YControlContent::SetMultiLineContent(const YContent& content)
{
    if (content.IsNull()) {
        SetContent(content);
        return;
    }
    // The format is edited on a local handle before any lock is taken; SetContent then does the
    // locking, notice and invalidation.
    YContent own = content;
    YContentData& data = own.Edit();
    // Clears just the SingleLine bit and leaves the other format flags as they were.
    data.textFormat = static_cast<uint8_t>(data.textFormat & ~YTextLayout::SingleLine);
    SetContent(own);
}
