// Text entry: one line or many lines of plain text with a caret, a selection, keyboard and mouse
// editing, the clipboard and its context menu, a character filter, a maximum length, a password
// mask and a button for the on-screen keyboard.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/YControl.h"
#include "windowing/YAlphaMask.h"

namespace YCharFilter {
class Interface;
}
class YButton;
class YKeyboardControl;
class YMenu;
class YScrollBar;

class YEdit : public YControl
{
public:
    struct Line
    {
        int32_t start = 0;
        int32_t length = 0;
        bool operator==(const Line& other) const noexcept = default;
    };

    // Mode bits.
    static constexpr uint8_t WrapLines = 0x01;
    static constexpr uint8_t ReadOnly = 0x02;
    static constexpr uint8_t MultiLine = 0x04;
    static constexpr uint8_t CenterText = 0x08;
    // Values of the context menu's rows.
    static constexpr int32_t MenuCopy = 0;
    static constexpr int32_t MenuPaste = 1;
    static constexpr int32_t MenuCut = 2;
    static constexpr int32_t MenuClear = 3;
    static constexpr int32_t CaretPeriod = 200;

    YEdit(YControl* parent, const YString& id, const YString& text, bool withKeyboardButton);
    ~YEdit() override;

    // Text and caret.
    YString GetText();
    // Any difference counts, letter case and accents included.
    void SetText(const YString& text);
    int32_t GetCursorPosition();
    // Clamped into the text.
    void SetCursorPosition(int32_t index);
    // The selected range, first and last character, clamped to the text.
    void GetSelection(int32_t& start, int32_t& end);
    bool HasSelection();
    void SetSelection(int32_t anchor, int32_t end);
    void ClearSelection();
    void ExtendSelection();
    void DeleteSelection();
    void InsertChar(YChar ch);
    // The text, or one show character per character in a masked single-line edit.
    YString GetDisplayText();
    // A point in the edit's coordinates to a text index (-1 left of a scrolled single line).
    int32_t PositionFromPoint(int32_t x, int32_t y);
    int32_t GetCurrentLine();

    // Settings.
    // Cuts the text and clamps the caret and the selection at once.
    void SetMaxLength(int32_t length);
    int32_t GetMaxLength() const noexcept { return m_maxLength; }
    // Not owned: one of the shared filters.
    void SetCharFilter(const YCharFilter::Interface* filter);
    void SetMultiLine(bool multiLine);
    void SetReadOnly(bool readOnly);
    void SetWrapLines(bool wrap);
    void SetCenterText(bool center);
    void SetShowChar(YChar ch);
    YChar GetShowChar() const noexcept { return m_showChar; }
    void SetHorizontalScroll(int32_t scroll);
    // The line is at least as wide as the widest of these texts in the edit's font, with the caret
    // after it, so that none of them is cut.
    void SetFittingTexts(std::vector<YString> texts);
    bool HasMode(uint8_t bit) const noexcept { return (derivedFlags & bit) != 0; }
    // Text, font, caret, selection, limits, filter, mask, modes and minimal client size.
    void CopySettingsTo(YEdit& other);

    // Clipboard and menu. Copy and Cut are refused while a show character masks the text.
    bool Copy();
    void Paste();
    // Shows a new context menu at the pointer, replacing the previous one; its close acts on the
    // chosen value.
    void ShowContextMenu();
    void OnMenuItem(int32_t value);
    YMenu* GetContextMenu() const noexcept { return m_contextMenu.get(); }
    // An on-screen keyboard inside the dialog, typing into this edit; the dialog owns it.
    YControl* CreateKeyboard(YControl* dialog);
    // A keyboard window over the edit with a copy of it to type into; closing it brings the text
    // and the caret back. It replaces the previous keyboard window.
    void OpenKeyboard();
    YKeyboardControl* GetKeyboardWindow() const noexcept { return m_keyboardWindow.get(); }
    YEdit* GetKeyboardEdit() const noexcept { return m_keyboardEdit; }
    const YCharFilter::Interface* GetCharFilter() const noexcept { return m_filter; }

    // Lines and scrolling.
    void RebuildLines();
    void UpdateScrollBars();
    void ScrollToCursor();
    std::vector<Line> GetLines();
    int32_t GetFirstVisibleLine();
    int32_t GetVisibleLines();
    int32_t GetHorizontalScroll();
    YScrollBar* GetVerticalScrollBar() const noexcept { return m_verticalBar; }
    YScrollBar* GetHorizontalScrollBar() const noexcept { return m_horizontalBar; }
    YButton* GetKeyboardButton() const noexcept { return m_keyboardButton; }
    bool IsCaretShown() const noexcept { return m_caretShown != 0; }

    virtual YRect GetTextRectangle();

    void LoadFromXml(YXmlItem& item) override;
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void GetAdaptDirections(uint8_t& directions) override;
    void UpdateGeometry() override;
    // "text": the text; a state without it keeps the text. A masked text is never written to disk.
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;
    void Paint(YDrawer& drawer) override;
    // Its kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    void OnTimer() override;

    // Posted when Return is pressed in a single-line edit.
    YEvent<YOnNotifyParams> OnEnter;

private:
    void OnScrollBarChanged(YOnNotifyParams& params);
    void OnKeyboardButton(YOnClickParams& params);
    void OnKeyboardClosed(YOnNotifyParams& params);
    void OnContextMenuClosed(YOnNotifyParams& params);
    bool OnKeyDown(YSystemEvent& event);
    bool OnKeyUp(YSystemEvent& event);
    bool OnMouse(YSystemEvent& event);
    void SetMode(uint8_t bit, bool on);
    // Sets a mode bit; the lines follow when the window was laid out.
    void SetLineMode(uint8_t bit, bool on);
    // Caret moved by a key: the selection extended with Shift, else cleared.
    void Moved(int32_t target, bool shift);
    // After a change of the text by a key.
    void Edited();
    void SelectWord(int32_t index);
    void ClampCaretAndSelection();
    // Inverts the selected box of the text, drawn at full strength inside it first.
    void InvertSelection(YDrawer& drawer, YFont& current, const YRect& box, const YRect& textArea,
                         const YString& text, int32_t flags, YColor color);
    void PaintMultiLine(YDrawer& drawer, YFont& font, const YRect& area, const YString& display,
                        YColor color);
    void PaintSingleLine(YDrawer& drawer, YFont& font, const YRect& area, const YString& display,
                         YColor color);
    int32_t LineHeight();

    std::vector<Line> m_lines;
    std::vector<YString> m_fittingTexts;
    int32_t m_cursor = 0;
    int32_t m_horizontalScroll = 0;
    int32_t m_firstVisibleLine = 0;
    int32_t m_visibleLines = 1;
    int32_t m_widestLine = 0;
    int32_t m_caretShown = 0;
    YString m_text;
    int32_t m_anchor = 0;
    int32_t m_selectionEnd = -1;
    YScrollBar* m_verticalBar = nullptr;
    YScrollBar* m_horizontalBar = nullptr;
    int32_t m_maxLength = 2147483647;
    const YCharFilter::Interface* m_filter;
    YChar m_showChar = 0;
    std::unique_ptr<YAlphaMask> m_keyIcon;
    YButton* m_keyboardButton = nullptr;
    YEdit* m_keyboardEdit = nullptr;
    std::unique_ptr<YMenu> m_contextMenu;
    // Last, so that the keyboard window goes first while the edit is still whole.
    std::unique_ptr<YKeyboardControl> m_keyboardWindow;
};

class YMultiLineEdit : public YEdit
{
public:
    YMultiLineEdit(YControl* parent, const YString& id, const YString& text, bool withKeyboardButton);
};
