// A button that a program adds to a control's caption: its content, the content it shows while
// checked, its checked state (its own or an outside byte), name, help text and flags. The style
// shows it as a button control in the control's caption panel and fires OnClick when it is clicked.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "core/YString.h"
#include "windowing/YEvent.h"
#include "windowing/YTagTable.h"

class YXmlItem;

class YCaptionButton : public YEventTarget
{
public:
    static constexpr uint16_t Visible = 1;
    static constexpr uint16_t Switchable = 2;
    static constexpr uint16_t Unswitchable = 4;
    static constexpr uint16_t ShowsCheckedContent = 8;
    static constexpr uint16_t GapBefore = 16;
    static constexpr uint16_t Enabled = 32;

    // With a state pointer the button shows and changes that byte; otherwise its own, which takes
    // the initial value when one is given.
    YCaptionButton(const YString& name, const YContent& content, bool switchable, uint8_t initial = 0,
                   uint8_t* state = nullptr, bool initialGiven = false);
    // Deletes the button control the style made for it.
    ~YCaptionButton() override;

    // A switchable button reads its state from the attribute of its name (its current state by
    // default).
    void LoadState(YXmlItem& item);
    // A switchable button writes its state under its name.
    void SaveState(YXmlItem& item) const;

    YString GetHelp() const { return m_help; }
    void SetHelp(const YString& help) { m_help = help; }
    YContent GetContent() const { return m_content; }
    YContent GetAlternateContent() const { return m_checkedContent; }
    void SetAlternateContent(const YContent& content) { m_checkedContent = content; }
    const YString& GetName() const noexcept { return m_name; }
    bool IsChecked() const noexcept { return *m_state != 0; }
    uint8_t* GetStatePointer() const noexcept { return m_state; }
    bool IsStateGiven() const noexcept { return m_stateGiven; }
    void SetState(uint8_t state) noexcept
    {
        *m_state = state;
        m_stateGiven = true;
    }

    uint16_t flags = Visible | Unswitchable | Enabled;
    int32_t minimalClientWidth = 0;
    int32_t minimalClientHeight = 0;
    // The style's special tag (the button control) under SpecialTag.
    YTagTable<8> tags;
    YEvent<YOnItemParams<YCaptionButton*>> OnClick;

private:
    YString m_name;
    YString m_help;
    YContent m_content;
    YContent m_checkedContent;
    uint8_t m_ownState = 0;
    uint8_t* m_state;
    bool m_stateGiven;
};
