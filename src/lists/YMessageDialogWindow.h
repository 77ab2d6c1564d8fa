// The framework's modal message boxes: information, error and yes/no question, all one window
// class; and the guard that lets a modal dialog show ordinary cursors while a cursor is forced.
#pragma once

#include <array>
#include <cstdint>

#include "controls/YContent.h"
#include "controls/YControl.h"

class YButton;
class YScroller;
class YStatic;

// A picture on the left, the message filling the rest and up to eight buttons along the bottom in
// creation order. The buttons start empty with modal value 1; the caller gives them their contents
// and modal values.
class YMessageDialogWindow : public YControl
{
public:
    static constexpr int32_t MaxButtons = 8;

    // A count outside 0 to 8 is brought into it; a default index outside the buttons makes none
    // the default and moves no focus.
    YMessageDialogWindow(YControl* owner, const YString& title, YContent message, YContent picture,
                         int32_t buttonCount, int32_t defaultButton);

    YStatic* GetInfo() const noexcept { return m_info; }
    YStatic* GetImage() const noexcept { return m_image; }
    int32_t GetButtonCount() const noexcept { return m_buttonCount; }
    // Null outside the buttons.
    YButton* GetButton(int32_t index) const noexcept;

    // At the first layout the box is placed over its shown owner, else in the middle of the work
    // area, and always inside the work area.
    void UpdateGeometry() override;
    // A text that scrolls takes the scrolling keys (Page Up, Page Down, Home, End, Up and Down)
    // before the focused button, which keeps Return, Escape, Tab, Left and Right.
    bool PreviewEvent(YControl* child, YSystemEvent& event) override;

private:
    YStatic* m_info = nullptr;
    // Null while the message fits.
    YScroller* m_scroller = nullptr;
    YStatic* m_image = nullptr;
    std::array<YButton*, MaxButtons> m_buttons{};
    int32_t m_buttonCount = 0;
    bool m_placed = false;
};

// An empty title gives the box's default title. The owner may be null.
void YShowInformation(const YContent& message, YControl* owner, const YString& title);
void YShowError(const YContent& message, YControl* owner, const YString& title);
// True when the user chose Yes; No, Escape never, and a close by the system answer false.
bool YAskQuestion(const YContent& message, YControl* owner, bool yesIsDefault, const YString& title);

// For the time of a modal dialog: no forced cursor, and the forced one back afterwards, also when
// the dialog throws. The foreground window of ours shows the right cursor at both ends.
class YCursorOverrideGuard
{
public:
    YCursorOverrideGuard();
    ~YCursorOverrideGuard();
    YCursorOverrideGuard(const YCursorOverrideGuard&) = delete;
    YCursorOverrideGuard& operator=(const YCursorOverrideGuard&) = delete;

    // The foreground window of ours shows the cursor it should now.
    static void RefreshForeground();

private:
    int32_t m_saved = -1;
};
