// The message boxes: building the box, the three functions and the cursor-override guard.
#include "lists/YMessageDialogWindow.h"

#include <algorithm>

#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YTranslate.h"
#include "lists/ListsTexts.h"
#include "styles/YStyle.h"
#include "widgets/YButton.h"
#include "widgets/YScrollBar.h"
#include "widgets/YScroller.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace {

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;
constexpr uint8_t Wrapping = YTextLayout::CenterV;
// Buttons with text and icon draw the icon at image size class 1.
constexpr uint8_t ButtonImageFit = 1;

YString TitleOr(const YString& title, const char* fallback)
{
    return title.IsEmpty() ? YTranslate(fallback) : title;
}

YContent TextAndIcon(const char* text, YStdIcon icon)
{
    YContent content(YTranslate(text), icon, YContentData::ImageLeft);
    YContentData& data = content.Edit();
    data.textFormat = OneLine;
    data.imageFit = ButtonImageFit;
    return content;
}

void SetButton(YButton* button, const YContent& content, YModalValue value)
{
    button->SetContent(content);
    button->SetModalValue(static_cast<int32_t>(value));
}

YString ButtonId(int32_t index)
{
    return YString::Concat(YString(ListsTexts::ButtonIdPrefix), YString::FromInt64(index + 1, 10, 0, '0'));
}

YContent Picture(YStdBitmap bitmap)
{
    return YContent::FromStdBitmap(static_cast<int32_t>(bitmap), 0);
}

// The message beside the picture. It asks for the width of its text on one line, at least what a
// box a quarter of the work area wide leaves beside the picture and at most what a box half as
// wide as the work area leaves, where it wraps into lines of even length. Its height follows the
// width it gets, which is all the width beside the picture. It is never offered less than that
// width for a greater height: the box would otherwise squeeze it to the height of a tall picture.
class MessageText : public YStatic
{
public:
    MessageText(YControl* parent, const YContent& message, const YControl* picture)
        : YStatic(parent, YString(ListsTexts::InfoId), message, false), m_picture(picture)
    {
        plastic = true;
        layoutBorderX = Border;
        layoutBorderY = Border;
    }

    void GetMinimalContentSize(int32_t& width, int32_t& height) override
    {
        const int32_t areaWidth = static_cast<int32_t>(GetWorkArea(this).GetWidth());
        YStyle* style = GetStyle();
        YControl* box = GetWindow();
        const auto beside = [&](int32_t boxWidth) {
            const int32_t inner = style != nullptr ? style->SubtractFrame(box, false, boxWidth) : boxWidth;
            const int32_t column = m_picture->minimalWidth + 2 * m_picture->layoutBorderX +
                                   (m_pictureLayout != nullptr ? m_pictureLayout->GetSpace() : 0);
            return std::max(1, inner - column - 2 * Border);
        };
        const int32_t narrowest = beside(areaWidth / 4);
        const int32_t widest = std::max(narrowest, beside(areaWidth / 2));
        // The lines the widest text needs, then the narrowest width that keeps to them.
        width = YStatic::ComputePlasticSize(1, YStatic::ComputePlasticSize(0, widest));
        width = std::clamp(width, narrowest, widest);
        height = YStatic::ComputePlasticSize(0, width);
        m_width = width;
    }

    // The layout that puts the picture beside the text.
    void SetPictureLayout(const YLayout* layout) { m_pictureLayout = layout; }

    int32_t ComputePlasticSize(int32_t direction, int32_t extent) override
    {
        const int32_t size = YStatic::ComputePlasticSize(direction, extent);
        return direction == 1 ? std::max(size, m_width) : size;
    }

    static constexpr int32_t Border = 10;

private:
    const YControl* m_picture;
    const YLayout* m_pictureLayout = nullptr;
    // The width asked for in the last minimal-size pass.
    int32_t m_width = 0;
};

// The message when it is taller than the work area leaves: it scrolls under a vertical bar in a
// frame as tall as the box can give it beside the buttons.
class MessageScroller : public YScroller
{
public:
    explicit MessageScroller(YControl* parent)
        : YScroller(parent, YString(), VerticalBar, static_cast<int32_t>(YControlType::NoBackground))
    {
    }

    void GetMinimalContentSize(int32_t& width, int32_t& height) override
    {
        YScroller::GetMinimalContentSize(width, height);
        height = std::min(GetContainer()->minimalHeight, HeightLeft(*GetWindow(), this));
    }

    // What the work area leaves for the message below the caption and above the buttons.
    static int32_t HeightLeft(YControl& box, const YControl* message)
    {
        const int32_t areaHeight = static_cast<int32_t>(GetWorkArea(&box).GetHeight());
        // The frame and the caption: what the box adds around an empty inside.
        int32_t frameWidth = 0;
        int32_t frameHeight = 0;
        if (YStyle* style = box.GetStyle()) {
            style->ContentToControlSize(&box, 0, 0, frameWidth, frameHeight, true);
        }
        const int32_t left = areaHeight - frameHeight;
        int32_t row = 0;
        for (YControl* child : box.GetChildren()) {
            if (child != message && dynamic_cast<YButton*>(child) != nullptr) {
                row = std::max(row, child->GetEffectiveHeight() + 2 * child->layoutBorderY);
            }
        }
        return std::max(1, left - row - ButtonRowSpace);
    }

    // Room for the button row's own borders and spacing.
    static constexpr int32_t ButtonRowSpace = 16;
};

} // namespace

YMessageDialogWindow::YMessageDialogWindow(YControl* owner, const YString& title, YContent message,
                                           YContent picture, int32_t buttonCount, int32_t defaultButton)
    : YControl(nullptr, YString())
{
    const YRect area = GetWorkArea(this);
    CreateTopLevelWindow(owner, title, 1, YPoint{0, 0}, YWindowSize{(area.right - area.left + 1) / 4, 1}, 0);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    resizableX = false;
    resizableY = false;
    autoSaveState = false;
    autoDetectMinimalSize = false;
    layoutSizesDone = false;
    closeOnDeactivation = false;
    // A box that waits while the process ends gives its "no" answer: work it was asked for (an
    // installation's copy) stops and takes back instead of waiting for the end's bound.
    closeOnProcessEnd = true;
    // Placed by the box itself, over its owner.
    moveToScreenCenter = false;

    m_image = new YStatic(this, YString(ListsTexts::ImageId), picture, false);

    YContentData& text = message.Edit();
    text.alignment = 0;
    if (text.textFormat == OneLine) {
        text.textFormat = Wrapping;
    }
    auto* messageText = new MessageText(this, message, m_image);
    m_info = messageText;
    SetClientControl(m_info);

    auto* buttons = new YLayoutBottom(this);
    m_buttonCount = std::clamp(buttonCount, 0, MaxButtons);
    for (int32_t i = 0; i < m_buttonCount; ++i) {
        // Named by place, so that walks and tests can reach them.
        auto* button = new YButton(this, ButtonId(i), YContent::FromText(YString(), OneLine));
        button->SetModalValue(static_cast<int32_t>(YModalValue::Ok));
        m_buttons[static_cast<size_t>(i)] = button;
        buttons->AddControl(button);
    }
    if (defaultButton >= 0 && defaultButton < m_buttonCount) {
        YButton* chosen = m_buttons[static_cast<size_t>(defaultButton)];
        chosen->MakeDefault();
        chosen->SetFocus();
    }
    auto* left = new YLayoutLeft(this);
    left->AddControl(m_image);
    messageText->SetPictureLayout(left);
    SetCaptionFlags(0);

    // A message too tall for the work area scrolls. The buttons have no contents yet, so an eighth
    // of the work area stands for their row here.
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    messageText->GetMinimalContentSize(textWidth, textHeight);
    const int32_t room = MessageScroller::HeightLeft(*this, messageText) -
                         static_cast<int32_t>(area.GetHeight()) / 8 - 2 * MessageText::Border;
    if (textHeight > room) {
        delete messageText;
        auto* scroller = new MessageScroller(this);
        messageText = new MessageText(scroller->GetContainer(), message, m_image);
        messageText->SetPictureLayout(left);
        scroller->GetContainer()->SetClientControl(messageText);
        m_info = messageText;
        m_scroller = scroller;
        SetClientControl(scroller);
    }
}

bool YMessageDialogWindow::PreviewEvent(YControl* child, YSystemEvent& event)
{
    // The arrows stay with the buttons, as in a box whose text does not scroll: the same keys give
    // the same answer whatever the text's length.
    if (m_scroller != nullptr && YScroller::IsScrollKey(event)) {
        return m_scroller->GetVerticalScrollBar()->OnEvent(event);
    }
    return YControl::PreviewEvent(child, event);
}

void YMessageDialogWindow::UpdateGeometry()
{
    YControl::UpdateGeometry();
    if (m_placed || !prepared) {
        return;
    }
    m_placed = true;
    YControl* owner = GetOwner();
    const YRect area = GetWorkArea(owner);
    YRect over = area;
    if (owner != nullptr && owner->IsWindowVisible()) {
        const YControl* window = owner->GetWindow();
        over = YRect{window->x, window->y, window->x + window->GetEffectiveWidth() - 1,
                     window->y + window->GetEffectiveHeight() - 1};
    }
    const int32_t left = over.left + (over.right - over.left + 1) / 2 - GetEffectiveWidth() / 2;
    const int32_t top = over.top + (over.bottom - over.top + 1) / 2 - GetEffectiveHeight() / 2;
    MoveWindow(YPoint{std::max(std::min(left, area.right - GetEffectiveWidth() + 1), area.left),
                      std::max(std::min(top, area.bottom - GetEffectiveHeight() + 1), area.top)});
}

YButton* YMessageDialogWindow::GetButton(int32_t index) const noexcept
{
    return index >= 0 && index < m_buttonCount ? m_buttons[static_cast<size_t>(index)] : nullptr;
}

void YShowInformation(const YContent& message, YControl* owner, const YString& title)
{
    YCursorOverrideGuard cursor;
    YMessageDialogWindow box(owner, TitleOr(title, ListsTexts::InformationTitle), message,
                             Picture(YStdBitmap::Notice), 1, 0);
    SetButton(box.GetButton(0), YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Ok), 0),
              YModalValue::Ok);
    box.ShowModal(YControl::KeepOwner());
}

void YShowError(const YContent& message, YControl* owner, const YString& title)
{
    YCursorOverrideGuard cursor;
    YMessageDialogWindow box(owner, TitleOr(title, ListsTexts::ErrorTitle), message,
                             Picture(YStdBitmap::Exclamation), 1, 0);
    SetButton(box.GetButton(0), TextAndIcon(ListsTexts::Close, YStdIcon::Close), YModalValue::Ok);
    box.ShowModal(YControl::KeepOwner());
}

bool YAskQuestion(const YContent& message, YControl* owner, bool yesIsDefault, const YString& title)
{
    YCursorOverrideGuard cursor;
    YMessageDialogWindow box(owner, TitleOr(title, ListsTexts::QuestionTitle), message,
                             Picture(YStdBitmap::Question), 2, yesIsDefault ? 0 : 1);
    SetButton(box.GetButton(0), TextAndIcon(ListsTexts::Yes, YStdIcon::Ok), YModalValue::Yes);
    SetButton(box.GetButton(1), TextAndIcon(ListsTexts::No, YStdIcon::Close), YModalValue::No);
    box.closeOnEscape = false;
    return box.ShowModal(YControl::KeepOwner()) == static_cast<int32_t>(YModalValue::Yes);
}

YCursorOverrideGuard::YCursorOverrideGuard()
{
    YWindows* windows = YGetWindows();
    if (windows == nullptr) {
        return;
    }
    m_saved = windows->GetForcedCursor();
    windows->SetForcedCursor(-1);
    RefreshForeground();
}

YCursorOverrideGuard::~YCursorOverrideGuard()
{
    YWindows* windows = YGetWindows();
    if (windows == nullptr) {
        return;
    }
    windows->SetForcedCursor(m_saved);
    RefreshForeground();
}

void YCursorOverrideGuard::RefreshForeground()
{
    YWindowSystem* system = YGetWindows()->GetWindowSystem();
    YControl* foreground = system != nullptr ? system->GetForegroundControl() : nullptr;
    if (foreground != nullptr) {
        foreground->RefreshCursor();
    }
}
