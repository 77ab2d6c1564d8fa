// Push buttons: a content control that posts OnClick when clicked with the left mouse button or the
// Enter key, and can toggle, act in a radio group, be its window's default button or end its
// window's modal run. The repeater repeats its click while held, the button with information shows
// an icon, a bold title and a text, and a button row puts OK and Cancel (or Close) at the bottom.
#pragma once

#include <cstdint>

#include "controls/YControlContent.h"
#include "windowing/YEvent.h"
#include "xml/YValueRef.h"

class YButton : public YControlContent
{
public:
    // The standard dialog buttons.
    enum StandardKind : int32_t
    {
        KindOk,
        KindCancel,
        KindClose,
        KindYes,
        KindNo,
        KindProcess
    };

    // Flag bits.
    static constexpr uint8_t Switchable = 0x01;
    static constexpr uint8_t SwitchOffAllowed = 0x02;
    static constexpr uint8_t UseSwitchedContent = 0x04;
    static constexpr uint8_t DefaultButton = 0x08;
    static constexpr uint8_t PressedByMouse = 0x10;
    static constexpr uint8_t PressedByEnter = 0x20;
    // The draw-state bit the style draws the pressed image for.
    static constexpr uint8_t DrawPressed = 0x08;

    YButton(YControl* parent, const YString& id, const YContent& content);
    // With a click handler: a member of the target that takes the click record.
    template <class T, class C, class R>
    YButton(YControl* parent, const YString& id, const YContent& content, T* target,
            R (C::*member)(YOnClickParams&))
        : YButton(parent, id, content)
    {
        OnClick.Connect(target, member);
    }
    // A standard dialog button: its caption, icon and modal value; a kind above 5 shows nothing.
    YButton(YControl* parent, const YString& id, int32_t kind);
    ~YButton() override;

    void LoadFromXml(YXmlItem& item) override;
    void GetDrawState(uint8_t& state) override;
    // Without background (type 1): a highlight while hovered, its inverse while checked or pressed.
    void PaintBackground(YDrawer& drawer) override;
    // The content in use: the switched one while it is shown.
    void Paint(YDrawer& drawer) override;
    // Enter down and up reach the default button from anywhere in the window.
    bool OnWindowEvent(YSystemEvent& event) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;
    // Centres the content in both directions.
    void OnContentChanged(YContent* field) override;
    // The switched content while it is in use and the button is checked, else the main one.
    YContent GetContent() override;

    // Toggles when switchable (notify posted), posts OnClick, then ends the window's run with the
    // modal value when there is one.
    virtual void Click(int32_t x, int32_t y);
    virtual void OnMouseDown(int32_t x, int32_t y);
    // Clicks when the window point lies inside the button.
    virtual void OnMouseUp(int32_t x, int32_t y);
    virtual void OnEnterDown(int32_t x, int32_t y);
    virtual void OnEnterUp(int32_t x, int32_t y);

    bool IsChecked();
    // A radio button is selected by true and switched off by false where that is allowed; anything
    // else leaves it as it is. The previously selected member of the group is repainted.
    void SetChecked(bool checked);
    // The group variable is outside and must outlive the button; buttons of one group are linked.
    void SetRadioGroup(int32_t* group);
    void SetRadioValue(int32_t value);
    void SetRadioOffValue(int32_t value);
    // A bound reference makes its variable the state in use; a carried value is copied into the
    // state in use; a reference without value goes back to the button's own state.
    void BindChecked(const YValueRef<uint8_t>& state);
    void SetSwitchedContent(const YContent& content);
    void DropSwitchedContent();
    // The window offers the button the events no control took, Enter among them.
    void MakeDefault();
    void SetSwitchable(bool switchable);
    void SetSwitchOffAllowed(bool allowed);
    // 0 (none) leaves the window open.
    void SetModalValue(int32_t value) noexcept { m_modalValue = value; }
    int32_t GetModalValue() const noexcept { return m_modalValue; }
    uint8_t GetButtonFlags() const noexcept { return m_buttonFlags; }
    int32_t GetRadioValue() const noexcept { return m_radioValue; }
    int32_t GetRadioOffValue() const noexcept { return m_radioOffValue; }
    // Whether the state was ever written.
    bool IsStateSet() const noexcept { return m_stateSet; }
    YButton* GetNextRadioButton() const noexcept { return m_nextRadio; }

    // A YStdColor: the colour of the highlight of buttons without background.
    int32_t highlightColorId = 1;
    YEvent<YOnClickParams> OnClick;

protected:
    // Sets or clears the pressed flag; whether it changed.
    bool SetPressed(uint8_t flag, bool pressed);

private:
    static constexpr int32_t KeyEnter = 13;

    void InitDefaults();
    // Enter down and up; false for other events.
    bool HandleEnter(YSystemEvent& event);
    // As the window's default button: enabled and shown (the button and every control above it,
    // whatever their size), or already pressed by Enter, whose release it then takes.
    bool TakesWindowEnter();
    bool IsCheckedUnlocked() const noexcept;
    void LinkRadioGroup();
    void UnlinkRadioGroup() noexcept;
    void StoreAndRepaint(int32_t& field, int32_t value);

    YContent m_switchedContent;
    int32_t m_modalValue = 0;
    uint8_t m_ownState = 0;
    uint8_t* m_state = &m_ownState;
    bool m_stateSet = true;
    int32_t* m_radioGroup = nullptr;
    int32_t m_radioValue = 0;
    int32_t m_radioOffValue = -1;
    YButton* m_nextRadio = nullptr;
    uint8_t m_buttonFlags = 0;
};

// Clicks at once when pressed, then again after the first interval and ever faster down to the
// shortest one while held; never on release.
class YRepeaterButton : public YButton
{
public:
    static constexpr int32_t FirstInterval = 200;
    static constexpr int32_t ShortestInterval = 40;

    YRepeaterButton(YControl* parent, const YString& id, const YContent& content);

    void OnTimer() override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnEnterDown(int32_t x, int32_t y) override;
    void OnEnterUp(int32_t x, int32_t y) override;

    int32_t GetCurrentInterval() const noexcept { return m_currentInterval; }

private:
    void StartRepeat(int32_t x, int32_t y);
    void StopRepeat();

    int32_t m_currentInterval = FirstInterval;
    int32_t m_shortestInterval = ShortestInterval;
    int32_t m_firstInterval = FirstInterval;
};

// An icon, a bold title and an information text as rich text; icon -1 shows none.
class YButtonWithInfo : public YButton
{
public:
    YButtonWithInfo(YControl* parent, const YString& id, const YString& title, const YString& information,
                    int32_t icon);
};

// The standard buttons at the bottom of a window. The window owns the layout and the buttons; the
// record only refers to them.
struct YButtonRow
{
    YLayout* layout = nullptr;
    YButton* first = nullptr;
    YButton* second = nullptr;

    // OK as the default button, and Cancel after it when asked.
    static YButtonRow CreateOkCancel(YControl* window, bool withCancel);
    // Close as the default button.
    static YButtonRow CreateClose(YControl* window);
};
