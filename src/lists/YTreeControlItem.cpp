// The plain tree item's content, text and ownership.
#include "lists/YTreeControlItem.h"

#include "lists/YTreeControlT.h"
#include "xml/YXmlItem.h"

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
    // An object attached with another kind is left alone; only the pointer to it is dropped.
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

YTreeControlItem* YTreeControlItem::LoadFromXml(YXmlItem& element)
{
    content.ReadFromXml(element);
    if (element.HasAttribute("check")) {
        // The mask keeps the two check bits: "5" gives 1, turning the default flags 0x34 into
        // 0x35.
        const auto check = static_cast<uint8_t>(element.GetCachedAttribute().ToInt64() & 3);
        flags = static_cast<uint8_t>((flags & ~YTreeItemFlags::CheckStateMask) | check);
    }
    // A missing attribute keeps the flag's present value, so a new item stays enabled and open;
    // "open" set to 0 turns 0x34 into 0x24.
    const auto readFlag = [this, &element](const char* name, uint8_t flag) {
        if (element.HasAttribute(name)) {
            flags = static_cast<uint8_t>(element.GetCachedAttribute().ToInt64() != 0 ? flags | flag
                                                                                     : flags & ~flag);
        }
    };
    readFlag("hascheckbox", YTreeItemFlags::HasCheckBox);
    readFlag("enabled", YTreeItemFlags::Enabled);
    readFlag("open", YTreeItemFlags::Open);
    YTreeControlItem* selected = element.GetAttribute("selected", "0").ToInt64() != 0 ? this : nullptr;
    for (YXmlItem* sub : element.GetSubItems()) {
        if (YString::CompareNoCase(sub->name, YString("item")) != 0) {
            continue;
        }
        // The child is linked before it is read, since linking sets its depth to the parent's plus
        // one. Under a root at 0, a grandchild gets 2; reading first would leave it at 1. A
        // subtree without a mark answers null and keeps the earlier choice.
        if (YTreeControlItem* marked = AddChild(new YTreeControlItem())->LoadFromXml(*sub)) {
            selected = marked;
        }
    }
    return selected;
}

YString YTreeControlItem::GetText(YControl*) const
{
    // An empty text makes the tree leave this item and its subtree out when it saves its parent's
    // state.
    return content.IsNull() ? YString() : content.GetText();
}

YContent YTreeControlItem::GetContent(YControl*, uint32_t) const
{
    return content;
}
