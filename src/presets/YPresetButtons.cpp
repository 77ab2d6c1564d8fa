// The shared steps of the preset and clipboard caption buttons.
#include "presets/YPresetButtons.h"

#include "controls/YTextLayout.h"
#include "core/YTranslate.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "windowing/YSystemEvent.h"

namespace YPresetButtonsDetail {

namespace {

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

} // namespace

YCaptionButton* AddButton(YControl& owner, const char* id, const YContent& content, const char* help)
{
    auto button = std::make_unique<YCaptionButton>(YString(id), content, false);
    if (help != nullptr) {
        button->SetHelp(YTranslate(help));
    }
    // Taken before the move, which leaves the unique_ptr empty. The result is a non-owning pointer
    // to a button the owner keeps.
    YCaptionButton* made = button.get();
    // Measured before the hand-over, so the owner receives a button whose minimal width is already
    // set.
    FitToContent(owner, *made);
    owner.AddCaptionButton(std::move(button));
    return made;
}

void FitToContent(YControl& owner, YCaptionButton& button)
{
    const YContent content = button.GetContent();
    // An icon alone has empty text and leaves here with its minimal width untouched.
    if (content.IsNull() || content->text.IsEmpty()) {
        return;
    }
    // The drawer serves only to measure the content in the owner's style; nothing is drawn, and
    // the height is dropped.
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(&owner, owner.GetStyle());
    int32_t width = 0;
    int32_t height = 0;
    content->Measure(content, drawer, width, height);
    button.minimalClientWidth = width;
}

YContent IconContent(YStdIcon icon)
{
    return YContent::FromStdIcon(static_cast<int32_t>(icon), 0);
}

YContent TextContent(const char* text, YStdIcon icon)
{
    return YContent(YTranslate(text), icon, YContentData::ImageLeft);
}

YContent TextContent(const char* text)
{
    return YContent::FromText(YTranslate(text), OneLine);
}

void EndGroup(YCaptionButton& button) noexcept
{
    // Or-ed in, so flags set earlier stay.
    button.flags |= YCaptionButton::GapBefore;
}

bool IsControlHeld()
{
    // The mask ignores other keys or mouse buttons held together with Ctrl.
    return (YControl::GetMouseKeyState() & YSystemEvent::Control) != 0;
}

} // namespace YPresetButtonsDetail
