// An on-screen keyboard for edits: rows of character keys, a number pad, signs, Backspace, Delete,
// Tab and Enter, and a choice of letter case. Its keys send input events to the target edit as a
// physical keyboard would.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "controls/YControl.h"
#include "widgets/YCheckBox.h"
#include "windowing/YAlphaMask.h"

namespace YCharFilter {
class Interface;
}
class YButton;
class YEdit;
class YLayout;

class YKeyboardControl : public YControl
{
public:
    // Bits of the filter's kind that decide the sections.
    static constexpr uint8_t KindLetters = 0x01;
    static constexpr uint8_t KindDigits = 0x02;
    static constexpr uint8_t KindSigns = 0x04;
    static constexpr uint8_t KindLowerLetters = 0x08;
    static constexpr uint8_t KindPunctuation = 0x10;
    // The kind of a keyboard without filter: every section.
    static constexpr uint8_t KindAll = 23;

    // Without filter every key is enabled; multi-line adds Tab and Enter.
    YKeyboardControl(YControl* parent, const YString& id, const YCharFilter::Interface* filter,
                     bool multiLine);
    ~YKeyboardControl() override;

    // The edit the keys type into; the keyboard keeps nothing else of it.
    void SetTarget(YEdit* edit) noexcept { m_target = edit; }
    YEdit* GetTarget() const noexcept { return m_target; }
    // Receives every key event before the target; nothing in the framework sets one.
    void SetSecondReceiver(YControl* control) noexcept { m_secondReceiver = control; }
    // Where the opener adds its edit and its buttons.
    YLayout* GetTopLayout() const noexcept { return m_topLayout; }
    YLayout* GetBottomLayout() const noexcept { return m_bottomLayout; }
    bool IsAutoCaps() const noexcept { return m_autoCaps != 0; }
    bool IsCapsLock() const noexcept { return m_capsLock != 0; }

    // A container of keys, one per character, in the last layout of the parent.
    void AddKeyRow(YControl* parent, const char* characters, const YCharFilter::Interface* filter,
                   int32_t leftBorder, int32_t rightBorder);

private:
    void OnCharacterKey(YOnClickParams& params);
    void OnSpecialKey(YOnClickParams& params);
    YButton* AddSpecialKey(YControl* parent, const char* id, const YContent& content, int32_t code);
    // Whether the next letter is a capital by the text before the caret.
    bool CapitalByText();
    void Send(YSystemEvent& event);

    int8_t m_autoCaps = 1;
    int8_t m_capsLock = 0;
    YCheckBoxGroup m_caseGroup;
    std::unique_ptr<YAlphaMask> m_enterImage;
    std::unique_ptr<YAlphaMask> m_backspaceImage;
    YLayout* m_topLayout = nullptr;
    YLayout* m_bottomLayout = nullptr;
    YControl* m_secondReceiver = nullptr;
    YEdit* m_target = nullptr;
    // The code each key sends.
    std::map<const YObject*, int32_t> m_keyCodes;
};
