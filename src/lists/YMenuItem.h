// One row of a popup menu: what it shows (usually a rich-text row of an icon cell and a text cell),
// the value its user gave it, an optional submenu and the event posted when it is chosen.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "lists/YListBoxItems.h"
#include "windowing/YEvent.h"

class YBitmap;
class YControl;
class YMenu;

class YMenuItemBaseWithFeatures : public YListBoxItemBaseWithFeatures
{
};

class YMenuItem : public YObject, public YMenuItemBaseWithFeatures
{
public:
    // Menus are not remembered in window states.
    static constexpr bool KeepsStateByText = false;
    // The icon argument that leaves the icon cell empty.
    static constexpr int32_t NoIcon = -1;

    // The content is shared, unchanged.
    YMenuItem(const YContent& content, int32_t value);
    // A row of the standard icon (or an empty cell) and the text; markup in the text is shown
    // formatted.
    YMenuItem(const YString& text, int32_t icon, int32_t value);
    // A row of the caller's bitmap, which the caller keeps alive while the item exists, and the text.
    YMenuItem(const YString& text, YBitmap* bitmap, int32_t value);
    // A row of the icon and two paragraphs: the title in bold, then the description.
    YMenuItem(const YString& title, const YString& description, int32_t icon, int32_t value);
    YMenuItem(const YMenuItem&) = delete;
    YMenuItem& operator=(const YMenuItem&) = delete;
    // Deletes an owned submenu and an owned attached object.
    ~YMenuItem() override;

    YContent GetContent(YControl* list, uint8_t itemFlags) const;
    // The content's height at the width (its natural height for a width of 0 or less) with the
    // list's style.
    int32_t GetContentHeight(YControl* list, int32_t width, bool selected) const;
    // Menu rows have no text to be found by.
    YString GetText() const { return YString(); }

    // With ownership the item deletes the submenu; a submenu it owned before is deleted.
    void SetSubmenu(YMenu* submenu, bool owned);
    YMenu* GetSubmenu() const noexcept { return m_submenu; }
    bool IsEnabled() const noexcept { return (flags & Enabled) != 0; }
    // A separator row's line spans the whole row, the submenu marks' column included.
    bool IsSeparator() const noexcept { return m_separator; }
    void MakeSeparator() noexcept { m_separator = true; }
    // A disabled item can be neither chosen nor made current by the mouse.
    void SetEnabled(bool enabled) noexcept
    {
        flags = static_cast<uint8_t>(enabled ? (flags | Enabled) : (flags & ~Enabled));
    }

    int32_t value;
    // Posted with the item as sender when the item is chosen.
    YEvent<YOnNotifyParams> OnChosen;
    YListBoxItemAttachment attachment;

private:
    bool m_separator = false;
    YMenu* m_submenu = nullptr;
    bool m_ownsSubmenu = false;
    YContent m_content;
};
