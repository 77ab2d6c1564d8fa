// The list box's three XML faces: the settings and items a window reads, the window state kept by
// item text, and the help description.
#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "controls/ControlsTexts.h"
#include "controls/YControlDescriber.h"
#include "core/YTranslate.h"
#include "lists/ListsTexts.h"
#include "lists/YListBox.h"
#include "xml/YXmlItem.h"

namespace {

using Flags = YListBoxItemBaseWithFeatures;

constexpr uint8_t SingleLineText = 0x18;
constexpr uint8_t LeftCenter = 1;

// The attribute's decimal value, held to 32 bits; false when the attribute is absent.
bool ReadNumber(YXmlItem& item, const char* name, int32_t& value)
{
    if (!item.HasAttribute(name)) {
        return false;
    }
    value = static_cast<int32_t>(std::clamp<int64_t>(item.GetCachedAttribute().ToInt64(),
                                                     std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    return true;
}

// Sets or clears the item flag by the low byte of the attribute's value.
void ReadItemFlag(YXmlItem& element, const char* name, uint8_t flag, uint8_t& flags)
{
    int32_t value = 0;
    if (ReadNumber(element, name, value)) {
        flags = static_cast<uint8_t>((value & 0xFF) != 0 ? flags | flag : flags & ~flag);
    }
}

// The items of a list by the text that FindItemByText matches, so that a state of many entries is
// restored in time linear in the items and entries.
class ItemsByText
{
public:
    explicit ItemsByText(YListBoxBase& list)
    {
        const int32_t count = list.GetItemCount();
        m_first.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            // Of two items that match alike, the first one keeps the entry.
            m_first.emplace(Key(list.GetItemText(i)), i);
        }
    }
    // The same index as FindItemByText: -1 for an empty text or one that no item matches.
    int32_t Find(const YString& text) const
    {
        if (text.IsEmpty()) {
            return -1;
        }
        const auto found = m_first.find(Key(text));
        return found != m_first.end() ? found->second : -1;
    }

private:
    // Texts that CompareNoCase finds equal fold alike; its comparison ends at the first NUL.
    static std::u16string Key(const YString& text)
    {
        std::u16string key = text.FoldNoCase().ToStdU16();
        key.resize(std::min(key.find(u'\0'), key.size()));
        return key;
    }

    std::unordered_map<std::u16string, int32_t> m_first;
};

} // namespace

void YListBoxBase::LoadFromXml(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControl::LoadFromXml(item);
    // Any value other than 0 counts as set.
    const auto readFlag = [&item, this](const char* name, uint16_t flag) {
        int32_t value = 0;
        if (ReadNumber(item, name, value)) {
            SetListFlag(flag, value != 0);
        }
    };
    readFlag("multiselect", MultipleSelection);
    readFlag("selectonmove", SelectOnMove);
    readFlag("itemchecks", ItemChecks);
    readFlag("itemmovable", ItemMovable);
    int32_t value = 0;
    if (ReadNumber(item, "itemheight", value)) {
        SetItemHeight(value);
    }
    // A list always has a column: the count divides the width.
    if (ReadNumber(item, "columncount", value)) {
        SetColumnCount(std::max(value, 1));
    }
    if (ReadNumber(item, "columnwidth", value)) {
        SetColumnWidth(value);
    }
    if (ReadNumber(item, "computecolumncount", value)) {
        SetComputeColumnCount(value != 0);
    }
    if (ReadNumber(item, "minvisiblerows", value)) {
        SetMinimumVisibleRows(value);
    }
    if (ReadNumber(item, "selected", value)) {
        SetSelected(value, false);
    }
}

void YListBoxBase::SaveState(YXmlItem& item)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YControl::SaveState(item);
    if (!KeepsStateByText() || !m_hasItemList) {
        return;
    }
    if (IsValidIndex(m_current)) {
        const YString text = GetItemText(m_current);
        if (!text.IsEmpty()) {
            item.SetAttribute("selected", text);
        }
    }
    const bool checks = HasListFlag(ItemChecks);
    const bool marks = HasListFlag(MultipleSelection);
    if (!checks && !marks) {
        return;
    }
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        const YString text = GetItemText(i);
        if (text.IsEmpty()) {
            continue;
        }
        const int32_t check = checks ? ItemFlags(i) & Flags::CheckStateMask : 0;
        const bool marked = marks && IsItemMarked(i);
        if (check == 0 && !marked) {
            continue;
        }
        YXmlItem* saved = item.AddSubItem(new YXmlItem(YString("item")));
        saved->SetAttribute("id", text);
        if (check != 0) {
            saved->SetIntAttribute("check", check);
        }
        if (marked) {
            saved->SetIntAttribute("selected", 1);
        }
    }
}

void YListBoxBase::LoadState(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControl::LoadState(item);
    ClearItemMarks();
    if (!KeepsStateByText() || !m_hasItemList) {
        return;
    }
    const ItemsByText items(*this);
    if (item.HasAttribute("selected")) {
        const int32_t index = items.Find(item.GetCachedAttribute());
        if (index >= 0) {
            SetSelected(index, true);
        }
    }
    const bool checks = HasListFlag(ItemChecks);
    if (!checks && !HasListFlag(MultipleSelection)) {
        return;
    }
    YXmlItemIterator saved(&item, YString("item"));
    while (YXmlItem* entry = saved.Next()) {
        const int32_t index = items.Find(entry->GetAttribute("id", YString()));
        if (index < 0) {
            continue;
        }
        int32_t value = 0;
        if (checks && (GetItemFlags(index) & Flags::HasCheckBox) != 0) {
            ReadNumber(*entry, "check", value);
            SetItemCheckState(index, value, true);
        }
        value = 0;
        ReadNumber(*entry, "selected", value);
        SetItemSelected(index, value != 0, true);
    }
}

void YListBoxBase::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber describer(*this, item);
    const bool multiple = HasListFlag(MultipleSelection);
    // A list names its kind without a description of it.
    item.SetAttribute(
        ControlsTexts::DescriptionName,
        YTranslate(YString(multiple ? ListsTexts::MultiSelectionListBoxName : ListsTexts::ListBoxName),
                   YString::Empty));
    describer.AddUsage(ListsTexts::ListBoxClick);
    if (HasListFlag(ItemMovable)) {
        describer.AddUsage(ListsTexts::ListBoxDrag);
    }
    describer.AddUsages({ListsTexts::ListBoxWheel, ListsTexts::ListBoxArrows, ListsTexts::ListBoxSpace,
                         ListsTexts::ListBoxHomeEnd});
    if (multiple) {
        describer.AddUsages({ListsTexts::ListBoxCtrlClick, ListsTexts::ListBoxShiftClick});
    }
}

void YListBox::LoadFromXml(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YListBoxT<YListBoxItem>::LoadFromXml(item);
    EnsureItemList();
    SetListFlag(OwnsItems, true);
    YXmlItemIterator elements(&item, YString("item"));
    while (YXmlItem* element = elements.Next()) {
        AddItem(ReadItem(*element));
    }
    int32_t selected = 0;
    if (ReadNumber(item, "selected", selected)) {
        SetSelected(selected, false);
    }
}

YListBoxItem* YListBox::ReadItem(YXmlItem& element)
{
    YContent content = YContent::FromText(YString(), SingleLineText);
    content.Edit().alignment = LeftCenter;
    content.ReadFromXml(element);
    auto* item = new YListBoxItem(content);
    item->flags = YListBoxItemBaseWithFeatures::NewItemFlags;
    int32_t check = 0;
    if (ReadNumber(element, "check", check)) {
        item->flags =
            static_cast<uint8_t>((item->flags & ~Flags::CheckStateMask) | (check & Flags::CheckStateMask));
    }
    ReadItemFlag(element, "hascheckbox", Flags::HasCheckBox, item->flags);
    ReadItemFlag(element, "enabled", Flags::Enabled, item->flags);
    ReadItemFlag(element, "selected", Flags::SelectedMark, item->flags);
    return item;
}
