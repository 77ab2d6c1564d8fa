// The combo edit: its drop-down button, the entries, the keys that open the drop-down and the
// entries read from XML.
#include "widgets/YComboEdit.h"

#include "controls/YContent.h"
#include "controls/YLayoutSide.h"
#include "io/YMessageService.h"
#include "widgets/YButton.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

YComboEdit::YComboEdit(YControl* parent, const YString& id, const YString& text)
    : YEdit(parent, id, text, true)
{
    m_menuButton = new YButton(this, "Menu", YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Down), 0));
    m_menuButton->OnClick.Connect(this, &YComboEdit::OnMenuButton);
    m_menuButton->useParentHelp = true;
    // After the keyboard button's layout: the drop-down button sits left of it.
    (new YLayoutRight(this))->AddControl(m_menuButton);
}

YComboEdit::~YComboEdit() = default;

void YComboEdit::SetItems(const std::vector<YString>& texts)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_items = texts;
}

std::vector<YString> YComboEdit::GetItems()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_items;
}

void YComboEdit::ShowDropDown()
{
    std::vector<YMessageMenuRow> rows;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        rows.reserve(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) {
            rows.push_back(YMessageMenuRow{m_items[i], 0, static_cast<int>(i), true});
        }
    }
    // The choice may run a loop of its own: no part of the tree lock is held meanwhile.
    OnDropDownClosed(YMessageService::ChooseMenuItem(rows));
}

void YComboEdit::OnDropDownClosed(int32_t chosen)
{
    YString text;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (chosen < 0 || static_cast<size_t>(chosen) >= m_items.size()) {
            return;
        }
        text = m_items[static_cast<size_t>(chosen)];
    }
    SetText(text);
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
            if (entry->name.EqualsNoCase(YString("item"))) {
                texts.push_back(entry->GetRequiredAttribute(YString("text")));
            }
        }
    }
    SetItems(texts);
}
