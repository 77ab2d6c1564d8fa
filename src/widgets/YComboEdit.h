// A single-line edit with a drop-down list of suggested texts, opened by its "Menu" button or by Up
// and Down; choosing an entry puts its text into the edit. Until it has a drop-down menu of its own
// the drop-down is the message service's popup-menu choice over the entries' texts.
#pragma once

#include <vector>

#include "widgets/YEdit.h"

class YComboEdit : public YEdit
{
public:
    // A row of the drop-down (lists/YComboEditMenu.h).
    class MenuItem;

    YComboEdit(YControl* parent, const YString& id, const YString& text);
    ~YComboEdit() override;

    // Replaces every entry of the drop-down, in the list's order.
    void SetItems(const std::vector<YString>& texts);
    std::vector<YString> GetItems();
    // Shows the drop-down with the combo edit as its owner and acts on its outcome.
    void ShowDropDown();
    // A chosen entry (0 or more) becomes the text; a dismissed drop-down (below 0) changes nothing.
    // Neither posts a notification.
    void OnDropDownClosed(int32_t chosen);
    YButton* GetMenuButton() const noexcept { return m_menuButton; }

    // The edit's lines first, then its own kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    // The edit's attributes, then "items" with one "item" per entry, each with its required "text".
    // A missing "text" throws before the entries change; the element itself is never changed.
    void LoadFromXml(YXmlItem& item) override;
    // Up and Down open the drop-down, read-only and multi-line alike; their release is taken.
    bool OnEvent(YSystemEvent& event) override;

private:
    void OnMenuButton(YOnClickParams& params);

    std::vector<YString> m_items;
    YButton* m_menuButton = nullptr;
};
