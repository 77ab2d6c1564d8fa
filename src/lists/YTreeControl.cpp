// The tree control read from a window definition.
#include "lists/YTreeControl.h"

#include "xml/YXmlItem.h"

// Reads the tree's attributes, builds a fresh root recursively, counts the rows and then selects
// the marked item.
void YTreeControl::LoadFromXml(YXmlItem& element)
{
    YTreeControlT<YTreeControlItem>::LoadFromXml(element);
    CreateRootItem();
    YTreeControlItem* selected = GetRootItem()->LoadFromXml(*element.GetOrAddSubItem(YString("item")));
    Actualise();
    if (selected != nullptr) {
        SetSelectedItem(selected, false);
    }
}

void YTreeControl::CreateRootItem()
{
    SetRootItem(new YTreeControlItem());
    // Set after the swap, because SetRootItem deletes the old root when this flag is on.
    SetTreeFlag(OwnsRoot, true);
}
