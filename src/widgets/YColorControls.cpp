// Colour boxes, colour buttons and the select button with its modal editor window.
#include "widgets/YColorControls.h"

#include <algorithm>

#include "core/YTranslate.h"
#include "styles/YStyle.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YColorEditor.h"
#include "windowing/YDrawer.h"
#include "xml/YXmlItem.h"

namespace {

constexpr uint8_t ContentFormat = 24;

// Scales one strength from 0 to 255 by another; the added 1 makes 255 neutral. Share(200, 255) is
// 200 * 256 >> 8 = 200, Share(128, 127) is 64, and a 0 on either side gives 0.
uint8_t Share(uint32_t share, uint32_t alpha)
{
    return static_cast<uint8_t>((share * (alpha + 1)) >> 8);
}

} // namespace

// Colour box.

YColorBox::YColorBox(YControl* parent, const YString& id)
    : YControlContent(parent, id, YContent::FromText(YString(), ContentFormat))
{
    tabStop = false;
    defersToParent = true;
    controlType = static_cast<int32_t>(YControlType::NoBackground);
    ApplyDefaultSize();
}

void YColorBox::SetColorId(YStdColor id)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_colorId = static_cast<int32_t>(id);
        // Alpha 0 is the sign by which Paint falls back to m_colorId; the red, green and blue left
        // behind have no effect.
        m_ownColor.a = 0;
    }
    Invalidate();
}

void YColorBox::SetOwnColor(YColor color)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_ownColor = color;
    }
    Invalidate();
}

void YColorBox::SetOpacity(uint8_t opacity)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_opacity = opacity;
    }
    Invalidate();
}

void YColorBox::SetCornerRadius(int32_t radius)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // A negative radius becomes 0, which Paint draws as a plain rectangle.
        m_cornerRadius = std::max(radius, 0);
    }
    Invalidate();
}

void YColorBox::SetInset(int32_t inset)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_inset = inset;
    }
    Invalidate();
}

void YColorBox::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    const YContent content = GetContent();
    if (content.IsNull() || content->IsEmpty(content)) {
        contentWidth = 1;
        contentHeight = 1;
        return;
    }
    YControlContent::GetMinimalContentSize(contentWidth, contentHeight);
}

void YColorBox::Paint(YDrawer& drawer)
{
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        // The box shows its colour as it is, not inverted by the style.
        inverted = false;
        const YRect area{clientRect.left + m_inset, clientRect.top + m_inset, clientRect.right - m_inset,
                         clientRect.bottom - m_inset};
        YColor color = m_ownColor;
        // The choice looks at the alpha before the opacity is applied, so an own colour under
        // opacity 0 disappears instead of giving way to the style colour.
        if (color.a != 0) {
            color.a = Share(m_opacity, m_ownColor.a);
        } else {
            GetColor(color, static_cast<YStdColor>(m_colorId));
            color.a = Share(m_opacity, color.a);
        }
        // The clamp keeps Share in range. Alpha 255 with opacity 128 has become 128, and a metric
        // of 127 then leaves 127 * 129 >> 8 = 63.
        color.a = Share(static_cast<uint32_t>(std::clamp(drawer.GetStateMetric(), 0, 255)), color.a);
        if (m_cornerRadius > 0) {
            drawer.FillRoundRectangle(area, m_cornerRadius, color, YColorOp::Alphablend);
        } else {
            drawer.FillRectangle(area, color, YColorOp::Alphablend);
        }
    }
    const YContent content = GetContent();
    if (!content.IsNull() && !content->IsEmpty(content)) {
        YControlContent::Paint(drawer);
    }
}

// Colour button.

YColorButton::YColorButton(YControl* parent, const YString& id, const YValueRef<YColor>& reference)
    : YButton(parent, id, YContent::FromText(YString(), ContentFormat))
{
    // A bound variable is used in place through its pointer, so it has to stay alive for as long
    // as the button refers to it.
    if (YColor* bound = reference.GetBound()) {
        m_color = bound;
    } else if (reference.IsSet()) {
        m_ownColor = reference.Get();
    }
    m_colorSet = reference.IsSet() || reference.IsBound();
}

void YColorButton::SetColor(const YValueRef<YColor>& reference)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (YColor* bound = reference.GetBound()) {
            m_colorSet = true;
            if (bound == m_color) {
                return;
            }
            m_color = bound;
        } else if (reference.IsSet()) {
            // Marked before the comparison: storing white into a fresh button changes nothing on
            // screen, yet IsColorSet answers true afterwards.
            m_colorSet = true;
            if (reference.Get() == *m_color) {
                return;
            }
            *m_color = reference.Get();
        } else {
            if (m_color == &m_ownColor) {
                return;
            }
            m_color = &m_ownColor;
        }
    }
    Invalidate();
}

YColor YColorButton::GetColor()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return *m_color;
}

bool YColorButton::IsColorSet()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_colorSet;
}

void YColorButton::LoadFromXml(YXmlItem& item)
{
    YButton::LoadFromXml(item);
    if (item.HasAttribute("color")) {
        // GetCachedAttribute takes no name and relies on the HasAttribute just before it, so no
        // other lookup may come between them. The parsed colour is stored through m_color and so
        // overwrites a bound variable.
        SetColor(YValueRef<YColor>(YColor::ParseHex(item.GetCachedAttribute())));
    }
}

void YColorButton::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YStyle* style = GetStyle();
    contentWidth = style != nullptr ? style->ScaleX(32) : 32;
    contentHeight = style != nullptr ? style->ScaleY(16) : 16;
}

void YColorButton::Paint(YDrawer& drawer)
{
    const YRect content = GetContentRectangle();
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // A content rectangle of 0, 0, 32, 16 gives a frame at 4, 4, 28, 12 and, further down, a fill
    // at 5, 5, 27, 11.
    const YRect frame{content.left + 4, content.top + 4, content.right - 4, content.bottom - 4};
    YColor frameColor;
    YControl::GetColor(frameColor, YStdColor::Shape);
    drawer.Rectangle(frame, frameColor, YColorOp::Alphablend);
    YColor fill = *m_color;
    // The fill borrows the frame's alpha: a colour with alpha 0 still shows its red, green and
    // blue, and both parts fade alike.
    fill.a = frameColor.a;
    drawer.FillRectangle(YRect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, fill,
                         YColorOp::Alphablend);
}

void YColorButton::SaveState(YXmlItem& item)
{
    YButton::SaveState(item);
    item.SetAttribute("color", GetColor().ToHexText());
}

void YColorButton::LoadState(YXmlItem& item)
{
    YButton::LoadState(item);
    if (item.HasAttribute("color")) {
        SetColor(YValueRef<YColor>(YColor::ParseHex(item.GetCachedAttribute())));
    }
}

// Click connects this handler for the time the modal editor is open. Each notification stores the
// editor's colour in the button and is passed on to the button's own listeners.
void YColorButton::OnEditorChanged(YOnNotifyParams& params)
{
    auto* editor = dynamic_cast<YColorEditor*>(params.sender);
    if (editor == nullptr) {
        return;
    }
    SetColor(YValueRef<YColor>(editor->GetColor()));
    PostNotify();
}

// Select button.

YColorSelectButton::YColorSelectButton(YControl* parent, const YString& id,
                                       const YValueRef<YColor>& reference)
    : YColorButton(parent, id, reference)
{
}

void YColorSelectButton::Click(int32_t x, int32_t y)
{
    YButton::Click(x, y);
    // Kept before the editor opens, because OnEditorChanged overwrites the button's colour while
    // the user is still choosing.
    const YColor previous = GetColor();
    // The empty reference lets the editor work on its own colour, so a variable bound to the
    // button changes only through the button's SetColor.
    auto editor = std::make_unique<YColorEditor>(
        nullptr, YString::Concat(GetId(), YString(WidgetsTexts::ColorEditorSuffix)), YValueRef<YColor>());
    editor->CreateTopLevelWindow(this, YTranslate(YString(WidgetsTexts::SelectColorCaption), YString::Empty),
                                 1, YPoint{0, 0}, YWindowSize{1, 1}, 0);
    {
        YERWLockGuard writing(editor->GetTreeLock(), YERWLock::ModeWrite);
        YButtonRow::CreateOkCancel(editor.get(), true);
        editor->SetControlType(static_cast<int32_t>(YControlType::Window));
        editor->SetCaptionType(2);
    }
    editor->PrepareWindow();
    editor->SetColor(YValueRef<YColor>(previous), true);
    editor->OnNotify.Connect(this, &YColorSelectButton::OnEditorChanged);
    // This pointer does not own the editor; it is cleared before the editor is destroyed below.
    m_openEditor = editor.get();
    const int32_t result = editor->ShowModal(this);
    m_openEditor = nullptr;
    // Only result 1 takes the editor's colour, any other brings back the previous one. The colour
    // must be read before the reset destroys the editor.
    const YColor chosen = result == 1 ? editor->GetColor() : previous;
    editor.reset();
    SetColor(YValueRef<YColor>(chosen));
    // Posted after a cancel too, since listeners may have followed the live changes and need to
    // hear of the restored colour.
    PostNotify();
}
