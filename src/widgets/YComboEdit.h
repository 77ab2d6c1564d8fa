// A single-line edit with a drop-down menu of suggested texts, opened at the pointer by its "Menu"
// button or by Up and Down; choosing an entry puts its text into the edit.
#pragma once

#include <memory>
#include <vector>

#include "widgets/YEdit.h"

template <class T> class YMenuT;

class YComboEdit : public YEdit
{
public:
    // A row of the drop-down (lists/YComboEditMenu.h).
    class MenuItem;
    using DropDown = YMenuT<MenuItem>;

    YComboEdit(YControl* parent, const YString& id, const YString& text);
    ~YComboEdit() override;

    // Replaces every entry of the drop-down, in the list's order.
    void SetItems(const std::vector<YString>& texts);
    std::vector<YString> GetItems();
    // Opens the drop-down at the pointer with the combo edit as its owner; its close acts on the
    // outcome.
    void ShowDropDown();
    DropDown& GetDropDown() const noexcept { return *m_dropDown; }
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
    // A chosen entry becomes the text; a dismissed drop-down changes nothing. Neither posts a
    // notification.
    void OnDropDownClosed(YOnNotifyParams& params);

    // Its own top-level window, made with the combo edit and gone with it.
    std::unique_ptr<DropDown> m_dropDown;
    YButton* m_menuButton = nullptr;
};
