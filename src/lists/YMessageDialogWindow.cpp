// The message boxes: building the box, the three functions and the cursor-override guard.
#include "lists/YMessageDialogWindow.h"

#include <algorithm>

#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YTranslate.h"
#include "lists/ListsTexts.h"
#include "widgets/YButton.h"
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

    m_image = new YStatic(this, YString(ListsTexts::ImageId), picture, false);

    YContentData& text = message.Edit();
    text.alignment = 0;
    if (text.textFormat == OneLine) {
        text.textFormat = Wrapping;
    }
    m_info = new YStatic(this, YString(ListsTexts::InfoId), message, false);
    m_info->plasticAdaptSize = true;
    m_info->layoutBorderX = 10;
    m_info->layoutBorderY = 10;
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
    SetCaptionFlags(0);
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
