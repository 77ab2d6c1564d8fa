// The list box over an owned list of items of one type. The item type starts with the flag byte of
// YListBoxItemBaseWithFeatures and answers GetContent(list, flags) and GetText().
#pragma once

#include <memory>

#include "core/YList.h"
#include "lists/YListBoxBase.h"
#include "lists/YListBoxItems.h"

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
    int32_t GetItemCount() const override { return m_items ? m_items->GetCount() : 0; }
    // The first item whose text equals the text, ASCII case ignored and accents folded; -1 when none.
    int32_t FindItemByText(const YString& text)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (text.IsEmpty() || !m_items) {
            return -1;
        }
        for (int32_t i = 0; i < m_items->GetCount(); ++i) {
            if (YString::CompareNoCase((*m_items)[i]->GetText(), text) == 0) {
                return i;
            }
        }
        return -1;
    }
    YContent GetItemContent(int32_t index, uint8_t itemFlags) override
    {
        return (*m_items)[index]->GetContent(this, itemFlags);
    }

    YEvent<YOnItemParams<T*>> OnItemCheckChanged;

protected:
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
