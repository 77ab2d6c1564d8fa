// A row (or column) of equal cells, one per choice, of which one is selected: the steps of an
// enumeration value, all visible at once, chosen by the mouse or by Left and Right.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "xml/YValueRef.h"

class YValue;

class YSelector : public YControl
{
public:
    // Bits of derivedFlags.
    static constexpr uint8_t OwnsValueObject = 0x01;
    static constexpr uint8_t Vertical = 0x02;
    static constexpr uint8_t GradientHighlight = 0x04;
    static constexpr uint8_t AlwaysFocusWash = 0x08;

    YSelector(YControl* parent, const YString& id, YValue* valueObject, bool owned);
    ~YSelector() override;

    // The items become the value's steps and the selection its step. The selector owns the new
    // value only when told so; an owned previous value is deleted.
    void SetValueObject(YValue* valueObject, bool owned = false);
    YValue* GetValueObject() const noexcept { return m_valueObject; }
    // A private copy of the content, centred both ways.
    void AddItem(const YContent& content);
    void DeleteItems();
    int32_t GetItemCount();
    // Binds an outside variable, takes a carried index, or (empty) returns to the own index; the
    // index is then limited to the items and the value object follows it.
    void SetValue(const YValueRef<int32_t>& reference, bool notify);
    int32_t GetValue();
    // Set whenever the selection was set; the owner clears it when it has read the selection.
    bool IsChanged();
    void ClearChanged();
    int32_t GetHoveredItem();

    // Control coordinates; {0, 0, -1, -1} outside the items.
    YRect GetItemRectangle(int32_t index);
    // The first item containing the point (control coordinates), or -1.
    int32_t GetItemAt(int32_t x, int32_t y);

    void SetFlag(uint8_t flag, bool on) noexcept
    {
        derivedFlags = static_cast<uint8_t>(on ? derivedFlags | flag : derivedFlags & ~flag);
    }
    bool HasFlag(uint8_t flag) const noexcept { return (derivedFlags & flag) != 0; }

    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void UpdateGeometry() override;
    void Paint(YDrawer& drawer) override;
    // Repaints; with a value object the selection follows the value's step, silently.
    void Actualise() override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

private:
    YRect ItemRectangleUnlocked(int32_t index) const noexcept;
    int32_t ItemAtUnlocked(int32_t x, int32_t y) const noexcept;
    void DeleteOwnedValueObject() noexcept;
    void SetHoveredItem(int32_t index);

    std::vector<YContent> m_items;
    int32_t m_ownValue = 0;
    int32_t* m_value = &m_ownValue;
    bool m_changed = true;
    int32_t m_hoveredItem = -1;
    YValue* m_valueObject = nullptr;
};
