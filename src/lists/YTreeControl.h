// The tree control of plain items that a window definition builds from nested "item" elements.
#pragma once

#include "lists/YTreeControlItem.h"
#include "lists/YTreeControlT.h"

class YTreeControl : public YTreeControlT<YTreeControlItem>
{
public:
    using YTreeControlT<YTreeControlItem>::YTreeControlT;

    // The tree's attributes, then a new owned root read from the first "item" sub-element; the
    // item marked "selected" last becomes the selection without notification.
    void LoadFromXml(YXmlItem& element) override;
    // A new plain item becomes the root, owned by the tree.
    void CreateRootItem();
};
