// The list box over an owned list of items of one type. The item type starts with the flag byte of
// YListBoxItemBaseWithFeatures and answers GetContent(list, flags) and GetText().
#pragma once

#include <memory>

#include "core/YList.h"
#include "lists/YListBoxBase.h"
#include "lists/YListBoxItems.h"

// Items are remembered by their text in the window state unless their type declares
// "static constexpr bool KeepsStateByText = false".
template <class T> constexpr bool YListItemKeepsStateByText()
{
    if constexpr (requires { T::KeepsStateByText; }) {
        return T::KeepsStateByText;
    } else {
        return true;
    }
}

template <class T> class YListBoxT : public YListBoxBase
{
public:
    YListBoxT(YControl* parent, const YString& id) : YListBoxBase(parent, id) {}
    ~YListBoxT() override
    {
        if (!HasListFlag(OwnsItems) && m_items) {
            m_items->Clear(true);
        }
    }

    // The list takes the item over.
    void AddItem(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        EnsureItemList();
        m_items->Add(item);
        Actualise();
    }
    void RemoveItem(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (!m_items) {
            return;
        }
        for (int32_t i = 0; i < m_items->GetCount(); ++i) {
            if ((*m_items)[i] == item) {
                RemoveItemAt(i);
                return;
            }
        }
    }
    void RemoveItemAt(int32_t index)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (IsValidIndex(index)) {
            m_items->Delete(index, !HasListFlag(OwnsItems));
            Actualise();
        }
    }
    void RemoveAllItems()
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (m_items) {
            m_items->Clear(!HasListFlag(OwnsItems));
            Actualise();
        }
    }
    void EnsureItemList()
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (!m_items) {
            m_items = std::make_unique<YList<T, 2>>();
            MarkItemListCreated();
        }
    }
    // No range check: callers check with IsValidIndex.
    T* GetItem(int32_t index)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return (*m_items)[index];
    }
    // The item at the current index; null when there is none.
    T* GetSelectedItem()
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return IsValidIndex(GetCurrentIndex()) ? (*m_items)[GetCurrentIndex()] : nullptr;
    }
    int32_t GetItemCount() const override { return m_items ? m_items->GetCount() : 0; }
    YString GetItemText(int32_t index) override { return (*m_items)[index]->GetText(); }
    YContent GetItemContent(int32_t index, uint8_t itemFlags) override
    {
        return (*m_items)[index]->GetContent(this, itemFlags);
    }

    YEvent<YOnItemParams<T*>> OnItemCheckChanged;

protected:
    // The items themselves, for an item type that reads and orders them in bulk; the caller re-lays
    // the list out afterwards.
    YList<T, 2>& EditItems()
    {
        EnsureItemList();
        return *m_items;
    }
    bool KeepsStateByText() const override { return YListItemKeepsStateByText<T>(); }
    // The items' own texts, compared where they lie when the item type hands out a reference.
    int32_t FindItemWithText(const YString& text) override
    {
        // The comparison ends at the first NUL of either text. Without one in the text sought, an
        // item text of another length is equal only when it holds a NUL where that text ends.
        const int32_t length = text.GetLength();
        bool holdsNul = false;
        for (int32_t i = 0; i < length && !holdsNul; ++i) {
            holdsNul = text.GetChar(i) == 0;
        }
        const int32_t count = GetItemCount();
        for (int32_t i = 0; i < count; ++i) {
            const auto& itemText = (*m_items)[i]->GetText();
            const int32_t itemLength = itemText.GetLength();
            if (!holdsNul && itemLength != length && (itemLength < length || itemText.GetChar(length) != 0)) {
                continue;
            }
            if (YString::CompareNoCase(itemText, text) == 0) {
                return i;
            }
        }
        return -1;
    }
    uint8_t& ItemFlags(int32_t index) override { return (*m_items)[index]->flags; }
    void MoveItem(int32_t from, int32_t to) override { m_items->Move(from, to); }
    bool PostItemCheckChanged(int32_t index) override
    {
        YEventProcessor& processor = YGlobalEventProcessor();
        return OnItemCheckChanged.Post(&processor, YOnItemParams<T*>{&processor, (*m_items)[index], index});
    }

private:
    std::unique_ptr<YList<T, 2>> m_items;
};

// The list box of plain items that windows read from XML ("listbox"): each "item" element gives
// one item.
class YListBox : public YListBoxT<YListBoxItem>
{
public:
    YListBox(YControl* parent, const YString& id) : YListBoxT<YListBoxItem>(parent, id) {}

    // The list's settings, then its items in document order; "selected" picks an item by index.
    void LoadFromXml(YXmlItem& item) override;
    // A new item: a single-line text centred vertically, with the element's content attributes,
    // check state and flags.
    virtual YListBoxItem* ReadItem(YXmlItem& element);
};
