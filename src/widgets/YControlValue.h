// The base of the controls that show and change a typed value, or a range of two values: the
// content follows the value's text, and steps, positions, resets, typed entry and the choice of a
// discrete step change it, each change posting the control's notification.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/YControlContent.h"
#include "styles/YStyledControlQueries.h"

class YEditTextDialog;
class YMenu;
class YValue;
struct YOnStringParams;

class YControlValue : public YControlContent, public YValueControlQueries
{
public:
    // Bits of derivedFlags; bits 4 to 6 belong to the subclasses.
    static constexpr uint8_t OwnsValue = 0x01;
    static constexpr uint8_t OwnsSecondValue = 0x02;
    static constexpr uint8_t ChoiceMenuAllowed = 0x04;
    static constexpr uint8_t EntryAllowed = 0x08;
    // Stands for the middle of a text too wide for its box.
    static constexpr YChar Ellipsis = u'\u2026';
    // Choice menus of at least this many steps may be grouped into columns by their first words.
    static constexpr int32_t GroupedMenuSteps = 20;
    // The grouped window's buttons end its run with the step index plus this.
    static constexpr int32_t ChoiceResultBase = 100;

    YControlValue(YControl* parent, const YString& id, YValue* value, bool ownsValue,
                  YValue* secondValue = nullptr, bool ownsSecondValue = false);
    ~YControlValue() override;

    // The content attributes, then the owned values from the "value" and "maxvalue" sub-elements.
    void LoadFromXml(YXmlItem& item) override;
    // At least as wide as the widest text the value can show (unless the style's value field shows
    // it), which is kept for the style.
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    // Every layout brings the shown text up to date.
    void UpdateGeometry() override;
    // The value bar (when its alpha is not 0) under the content; a text wider than the control (or
    // than its value field) is cut in the middle to the box's width, around an ellipsis. An empty box
    // shows no text.
    void Paint(YDrawer& drawer) override;
    // The text the box shows: the value's text, or its start and end around an ellipsis when the
    // whole text is wider than the control (or its value field); nothing in an empty box.
    YString GetDisplayedText();
    // The content becomes the value's text; a range pair is put in order first.
    void Actualise() override;
    // The main value's own attributes, the second value's in the sub-element "MaxValue".
    void SaveState(YXmlItem& item) override;
    // A value without its attribute (the second: without its sub-element) keeps its value; a read
    // value is held to its range.
    void LoadState(YXmlItem& item) override;

    // Nothing without a value or for 0 steps.
    void StepValue(int32_t steps, bool second);
    void ResetValue();
    // The position is clamped to 0..1.
    void SetNormalizedValue(double position, bool second);
    // One value, no range, with discrete steps.
    bool HasSteps();
    // Opens the text-entry window, without a modal loop, for a new text of the main (or second)
    // value; the main value may add its own editor to it. It replaces the previous one.
    void EnterValue(bool second);
    // The entry window's OK: the value takes an edited text, and the change is announced either way.
    void OnValueEntered(YOnStringParams& params);
    void OnSecondValueEntered(YOnStringParams& params);
    // The last entry window, null when none was opened.
    YEditTextDialog* GetEntryDialog() const noexcept { return m_entryDialog.get(); }
    // The value's steps as a popup menu at the pointer (replacing the previous one; its close takes
    // the chosen step), or as a modal window of buttons in columns when many steps share their first
    // words.
    void ShowChoiceMenu();
    YMenu* GetChoiceMenu() const noexcept { return m_choiceMenu.get(); }

    // What the style draws: the values' places in their ranges (0 without a value); no value field.
    double GetNormalizedValue() override;
    bool GetSecondNormalizedValue(double& value) override;
    bool ShowsValueButton() override { return false; }
    int32_t GetValueTextWidth() override { return m_valueTextWidth.load(std::memory_order_relaxed); }

    YValue* GetValue() const noexcept { return m_value; }
    YValue* GetSecondValue() const noexcept { return m_secondValue; }
    // Replaces the values (owned ones are deleted) and shows the new ones.
    void SetValues(YValue* value, bool ownsValue, YValue* secondValue = nullptr,
                   bool ownsSecondValue = false);
    void SetValueBarAlpha(uint8_t alpha) noexcept { m_valueBarAlpha = alpha; }
    uint8_t GetValueBarAlpha() const noexcept { return m_valueBarAlpha; }

protected:
    // The second value when asked for and present; else the main one (may be null).
    YValue* ChosenValue(bool second) const noexcept
    {
        return second && m_secondValue != nullptr ? m_secondValue : m_value;
    }
    // Refreshes and notifies when a change happened.
    void ChangedByUser(bool changed);
    // Takes the chosen step (0 or more) of a choice.
    void ChooseStep(int32_t index);
    bool HasFlag(uint8_t flag) const noexcept { return (derivedFlags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) noexcept
    {
        derivedFlags = static_cast<uint8_t>(on ? derivedFlags | flag : derivedFlags & ~flag);
    }

private:
    void DeleteOwnedValues() noexcept;
    void ShowPlainChoice(int32_t count);
    void OnChoiceMenuClosed(YOnNotifyParams& params);
    void ShowGroupedChoice(int32_t count, const std::vector<YString>& words);

    // Takes the entered text into the value and announces the change.
    void TakeEnteredText(YValue* value, const YString& text);
    // The content, its text cut in the middle when it is wider than the control (content lock held).
    YContent FittedContent(YDrawer& drawer, const YRect& box);
    // The widest of the texts the values can show, measured as the content is drawn.
    int32_t MeasureWidestValueText(YDrawer& drawer);
    // A shown text wider than any measured (a text callback's own wording) widens the kept width,
    // so that the style's value field grows with it; true when it did.
    bool WidenForShownText();

    YValue* m_value = nullptr;
    YValue* m_secondValue = nullptr;
    uint8_t m_valueBarAlpha = 0;
    // Written by the size pass, read by the style while it paints.
    std::atomic<int32_t> m_valueTextWidth{0};
    std::unique_ptr<YEditTextDialog> m_entryDialog;
    // The text the entry window opened with.
    YString m_entryText;
    std::unique_ptr<YMenu> m_choiceMenu;
};

// The index of the discrete step nearest to the value's normalised position (half rounds up).
int32_t YGetStepIndex(const YValue& value);

// The word a choice groups a step under: its text up to the first blank when it starts with a
// letter, else empty.
YString YChoiceGroupWord(const YString& text);
