// The plain tree item's content, text and ownership.
#include "lists/YTreeControlItem.h"

#include "lists/YTreeControlT.h"

namespace {

// One line (the default format with the single-line flag).
constexpr uint8_t SingleLineText = 0x18;
// Fills the width, centred vertically.
constexpr uint8_t FillWidthAlignment = 1;

} // namespace

YTreeControlItem::YTreeControlItem()
{
    YContentData& data = content.Edit();
    data.textFormat = SingleLineText;
    data.alignment = FillWidthAlignment;
}

YTreeControlItem::YTreeControlItem(const YString& text) : YTreeControlItem()
{
    content.Edit().SetText(text);
}

YTreeControlItem::~YTreeControlItem()
{
    if (attachedKind == AttachedOwned) {
        delete attachedObject;
        attachedKind = AttachedNone;
    }
    attachedObject = nullptr;
    children.Clear();
}

YTreeControlItem* YTreeControlItem::AddChild(YTreeControlItem* child)
{
    YTreeAppendChild(this, child);
    return child;
}

YString YTreeControlItem::GetText(YControl*) const
{
    return content.IsNull() ? YString() : content.GetText();
}

YContent YTreeControlItem::GetContent(YControl*, uint32_t) const
{
    return content;
}
