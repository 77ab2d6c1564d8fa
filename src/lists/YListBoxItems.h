// The items a list box holds: the flag byte every list and menu item starts with, and the plain,
// string and rich-text items with the two things a list asks of an item, its content and its text.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "core/YObject.h"
#include "core/YString.h"

class YControl;
class YSTML;

class YListBoxItemBaseWithFeatures
{
public:
    static constexpr uint8_t CheckStateMask = 0x03;
    static constexpr uint8_t Enabled = 0x04;
    static constexpr uint8_t SelectedMark = 0x08;
    static constexpr uint8_t HasCheckBox = 0x20;
    // What every creator gives a new item: enabled, with a check box.
    static constexpr uint8_t NewItemFlags = Enabled | HasCheckBox;

    // An item made in code starts as the XML reader's do; callers clear what they do not want.
    uint8_t flags = NewItemFlags;
};

// What a plain or string item may carry for its list's owner: 1 attached, 2 owned by the item.
class YListBoxItemAttachment
{
public:
    static constexpr int32_t None = 0;
    static constexpr int32_t Attached = 1;
    static constexpr int32_t Owned = 2;

    YListBoxItemAttachment() = default;
    YListBoxItemAttachment(const YListBoxItemAttachment&) = delete;
    YListBoxItemAttachment& operator=(const YListBoxItemAttachment&) = delete;
    ~YListBoxItemAttachment();

    // An owned object attached before is deleted first.
    void Attach(YObject* object, int32_t kind);
    YObject* GetAttachedObject() const noexcept { return m_object; }
    int32_t GetAttachedKind() const noexcept { return m_kind; }

private:
    int32_t m_kind = None;
    YObject* m_object = nullptr;
};

class YListBoxItem : public YListBoxItemBaseWithFeatures
{
public:
    YListBoxItem() = default;
    explicit YListBoxItem(const YContent& shown) : content(shown) {}
    YListBoxItem(const YListBoxItem&) = delete;
    YListBoxItem& operator=(const YListBoxItem&) = delete;

    // The stored content; the arguments are not used.
    YContent GetContent(YControl* list, uint8_t itemFlags) const;
    YString GetText() const;

    YContent content;
    YListBoxItemAttachment attachment;
};

class YStringListBoxItem : public YListBoxItemBaseWithFeatures
{
public:
    YStringListBoxItem() = default;
    explicit YStringListBoxItem(const YString& shown) : text(shown) {}
    YStringListBoxItem(const YStringListBoxItem&) = delete;
    YStringListBoxItem& operator=(const YStringListBoxItem&) = delete;

    // A new single-line content on every call.
    YContent GetContent(YControl* list, uint8_t itemFlags) const;
    const YString& GetText() const { return text; }

    YString text;
    YListBoxItemAttachment attachment;
};

template <int Kind> class YSTMLListBoxItem;

// A rich-text item whose document a subclass builds once, on the first request of its content.
template <> class YSTMLListBoxItem<0> : public YListBoxItemBaseWithFeatures
{
public:
    YSTMLListBoxItem() = default;
    YSTMLListBoxItem(const YSTMLListBoxItem&) = delete;
    YSTMLListBoxItem& operator=(const YSTMLListBoxItem&) = delete;
    virtual ~YSTMLListBoxItem() = default;

    // A new document; the item takes it over.
    virtual YSTML* BuildSTML(YControl* list, bool selected) = 0;
    // Built at the first call with the selected look of that call's flags, then the same content.
    YContent GetContent(YControl* list, uint8_t itemFlags);
    // Rich-text items have no text to be found or remembered by.
    YString GetText() const { return YString(); }

private:
    YContent m_cache{nullptr};
};
