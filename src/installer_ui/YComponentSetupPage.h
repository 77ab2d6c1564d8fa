// The wizard's components page: the optional "files" groups and "copy" elements gathered into
// components by name, each one a check box (eight or fewer) or a checked item of a list; the chosen
// configuration decides which start checked, and Next writes every component's choice into the
// "enabled" attribute of its elements.
#pragma once

#include <cstdint>
#include <vector>

#include "core/YList.h"
#include "installer_ui/YSetupPage.h"
#include "lists/YListBox.h"
#include "lists/YListBoxItems.h"

class YCheckBox;
class YXmlItem;

// One component: the elements it switches, its name and the text of its first element.
class YComponentListBoxItem : public YSTMLListBoxItem<0>
{
public:
    // Components have no text to be remembered by.
    static constexpr bool KeepsStateByText = false;

    // Enabled, with an unchecked box.
    YComponentListBoxItem(YXmlItem* element, const YString& name);

    // The name in bold over the description as a justified paragraph.
    YSTML* BuildSTML(YControl* list, bool selected) override;

    YList<YXmlItem*, 0> elements; // not owned
    YString name;
    YString description;
};

using YComponentListBox = YListBoxT<YComponentListBoxItem>;

class YComponentSetupPage : public YSetupPage
{
public:
    // More components than this are shown as a list.
    static constexpr int32_t MostCheckBoxes = 8;

    // Throws when an optional "copy" has no "name" and neither has its group.
    YComponentSetupPage(YSetupWindow* window, const YString& id);
    ~YComponentSetupPage() override;

    // Going forward the chosen configuration decides the checks; true (skip) when the
    // configuration's "setup" is 0.
    bool Activate(int32_t direction) override;
    // Writes every component's check state into the "enabled" of its elements.
    bool OnNext() override;

    YComponentListBox* GetList() const noexcept { return m_list; }
    // Empty when the list is in use.
    const std::vector<YCheckBox*>& GetCheckBoxes() const noexcept { return m_boxes; }

private:
    void AddComponent(YXmlItem& element);
    void ApplyConfiguration();
    bool IsChecked(int32_t index);

    YComponentListBox* m_list = nullptr;
    std::vector<YCheckBox*> m_boxes; // not owned: children of the page
};
