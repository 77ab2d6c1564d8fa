// The plain tree item: linked to its parent and siblings, owning its children, showing a content.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"

class YControl;
class YXmlItem;

class YTreeControlItem
{
public:
    static constexpr int32_t AttachedNone = 0;
    static constexpr int32_t AttachedOwned = 2;
    // Enabled, open, with a check box, unchecked.
    static constexpr uint8_t NewItemFlags = 0x34;

    // A fresh single-line content that fills the row's width, centred vertically.
    YTreeControlItem();
    explicit YTreeControlItem(const YString& text);
    YTreeControlItem(const YTreeControlItem&) = delete;
    YTreeControlItem& operator=(const YTreeControlItem&) = delete;
    // Deletes an owned attached object and every child.
    ~YTreeControlItem();

    // Links a new child as the last one; the item owns it. Returns the child.
    YTreeControlItem* AddChild(YTreeControlItem* child);

    // The content attributes, the marks ("check", "hascheckbox", "enabled", "open", "selected") and
    // one new child per "item" sub-element; the last item in document order marked "selected", or
    // none.
    YTreeControlItem* LoadFromXml(YXmlItem& element);

    // The arguments are not used.
    YString GetText(YControl* tree) const;
    YContent GetContent(YControl* tree, uint32_t drawFlags) const;

    YTreeControlItem* parent = nullptr;
    YTreeControlItem* nextSibling = nullptr;
    YTreeControlItem* previousSibling = nullptr;
    int32_t depth = 0;
    YList<YTreeControlItem, 2> children;
    uint8_t flags = NewItemFlags;
    YContent content;
    int32_t attachedKind = AttachedNone;
    YObject* attachedObject = nullptr;
};
