// The combo edit: its drop-down button, the entries, the keys that open the drop-down and the
// entries read from XML.
#include "widgets/YComboEdit.h"

#include "controls/YContent.h"
#include "controls/YLayoutSide.h"
#include "lists/YComboEditMenu.h"
#include "lists/YMenu.h"
#include "widgets/YButton.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

// Joins a single edit line to a drop-down of ready texts. The menu button and the Up and Down keys
// both end in ShowDropDown, which shows the menu and takes no result itself; the choice arrives
// later through the menu's OnClose, and only then does the edit's text change. The entries live in
// the menu alone, so SetItems, GetItems and LoadFromXml all work on its item list under its tree
// lock.
YComboEdit::YComboEdit(YControl* parent, const YString& id, const YString& text)
    : YEdit(parent, id, text, true), m_dropDown(std::make_unique<DropDown>(nullptr, YString()))
{
    m_menuButton = new YButton(this, "Menu", YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Down), 0));
    m_menuButton->OnClick.Connect(this, &YComboEdit::OnMenuButton);
    m_menuButton->useParentHelp = true;
    // After the keyboard button's layout: the drop-down button sits left of it.
    (new YLayoutRight(this))->AddControl(m_menuButton);
    m_dropDown->OnClose.Connect(this, &YComboEdit::OnDropDownClosed);
}

YComboEdit::~YComboEdit() = default;

void YComboEdit::SetItems(const std::vector<YString>& texts)
{
    // Held over both the removal and the refill, so GetItems, which reads under the same lock,
    // meets the old list or the new one but no half-filled one.
    YERWLockGuard writing(m_dropDown->GetTreeLock(), YERWLock::ModeWrite);
    m_dropDown->RemoveAllItems();
    for (const YString& text : texts) {
        m_dropDown->AddItem(new MenuItem(text));
    }
}

std::vector<YString> YComboEdit::GetItems()
{
    YERWLockGuard reading(m_dropDown->GetTreeLock(), YERWLock::ModeRead);
    std::vector<YString> texts;
    for (int32_t i = 0; i < m_dropDown->GetItemCount(); ++i) {
        texts.push_back(m_dropDown->GetItem(i)->GetText());
    }
    return texts;
}

void YComboEdit::ShowDropDown()
{
    m_dropDown->Show(this);
}

void YComboEdit::OnDropDownClosed(YOnNotifyParams& params)
{
    if (YMenuBase::ChosenValueOnClose(params, m_dropDown.get()) == YMenuBase::NothingChosen) {
        return;
    }
    const auto* chosen = static_cast<const MenuItem*>(m_dropDown->GetChosenItem());
    if (chosen != nullptr) {
        SetText(chosen->GetText());
    }
}

void YComboEdit::OnMenuButton(YOnClickParams&)
{
    ShowDropDown();
}

bool YComboEdit::OnEvent(YSystemEvent& event)
{
    const bool arrow = event.key == YKeyCodes::Up || event.key == YKeyCodes::Down;
    if (arrow && event.type == YSystemEvent::KeyDown) {
        ShowDropDown();
        return true;
    }
    // The press was taken above without reaching YEdit, so its release is kept from YEdit too.
    if (arrow && event.type == YSystemEvent::KeyUp) {
        return true;
    }
    return YEdit::OnEvent(event);
}

void YComboEdit::LoadFromXml(YXmlItem& item)
{
    YEdit::LoadFromXml(item);
    std::vector<YString> texts;
    // Looked up only: loading never adds an "items" element to the caller's document.
    if (const YXmlItem* items = item.FindSubItem(YString("items"))) {
        for (int32_t i = 0; i < items->GetSubItemCount(); ++i) {
            const YXmlItem* entry = items->GetSubItem(i);
            // The element name matches in either case; children with other names are skipped.
            if (entry->name.EqualsNoCase(YString("item"))) {
                texts.push_back(entry->GetRequiredAttribute(YString("text")));
            }
        }
    }
    // Also runs without an "items" element, which then leaves the drop-down empty.
    SetItems(texts);
}
