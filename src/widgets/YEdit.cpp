// Edits: the line table and its wrapping, caret and selection, keys, mouse, clipboard and context
// menu, painting, and the settings read from XML.
#include "widgets/YEdit.h"

#include <algorithm>

#include "controls/YContent.h"
#include "controls/YLayoutSide.h"
#include "controls/YTextLayout.h"
#include "core/YCharFilter.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YClipboard.h"
#include "io/YMessageService.h"
#include "lists/YMenu.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YKeyboardControl.h"
#include "widgets/YScrollBar.h"
#include "windowing/YBuiltinArt.h"
#include "windowing/YDrawer.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YFont.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

// The letter and digit keys are matched by their upper-case ASCII codes, so a plain range test
// covers each group.
constexpr int32_t KeyA = 65;
constexpr int32_t KeyC = 67;
constexpr int32_t KeyV = 86;
constexpr int32_t KeyZ = 90;
constexpr int32_t Key0 = 48;
constexpr int32_t Key9 = 57;

// Folding comes before the range tests, so a character that folds to a basic Latin letter or to a
// digit counts as part of a word. Blanks, punctuation and the underscore end a word unless folding
// turns them into one of these.
bool IsWordChar(YChar ch)
{
    const YChar folded = YString::FoldToAnsiChar(ch);
    return (folded >= u'a' && folded <= u'z') || (folded >= u'A' && folded <= u'Z') ||
           (folded >= u'0' && folded <= u'9');
}

bool IsLetterOrDigitKey(int32_t key)
{
    return (key >= KeyA && key <= KeyZ) || (key >= Key0 && key <= Key9);
}

} // namespace

// Builds a single-line edit. Both scroll bars are created whatever the mode and start hidden,
// because UpdateScrollBars and OnScrollBarChanged use the two pointers without a null test. The
// keyboard button is optional, so its pointer has to be tested before use, as SetReadOnly does.
YEdit::YEdit(YControl* parent, const YString& id, const YString& text, bool withKeyboardButton)
    : YControl(parent, id), m_text(text), m_filter(&YCharFilter::All)
{
    // The wrap bit is set from the start but has no effect until MultiLine is set too, since
    // RebuildLines leaves early for a single-line edit.
    derivedFlags = WrapLines;
    hoverHighlight = true;
    controlType = static_cast<int32_t>(YControlType::Edit);
    layoutRatioY = 0;
    ApplyDefaultSize();

    m_verticalBar = new YScrollBar(this, "VScrollBar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    m_horizontalBar = new YScrollBar(this, "HScrollBar", YScrollBar::Horizontal, 0, 100, 0, 10, 1);
    for (YScrollBar* bar : {m_verticalBar, m_horizontalBar}) {
        bar->OnNotify.Connect(this, &YEdit::OnScrollBarChanged);
        bar->SetVisible(false);
    }
    (new YLayoutRight(this))->AddControl(m_verticalBar);
    (new YLayoutBottom(this))->AddControl(m_horizontalBar);
    if (withKeyboardButton) {
        // The edit owns the mask and the button's content is built from a raw pointer to it, so
        // the mask has to stay in the member rather than in a local.
        m_keyIcon = std::make_unique<YAlphaMask>();
        m_keyIcon->LoadFromMemory(YEditKeyMask, YEditKeyMaskSize);
        m_keyboardButton = new YButton(this, "Key", YContent::FromAlphaMask(m_keyIcon.get(), 1, 0));
        m_keyboardButton->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
        m_keyboardButton->tabStop = false;
        m_keyboardButton->OnClick.Connect(this, &YEdit::OnKeyboardButton);
        (new YLayoutRight(this))->AddControl(m_keyboardButton);
    }
}

// Defaulted in this file, where the included headers make the menu and keyboard types complete, as
// unique pointers need for destruction.
YEdit::~YEdit() = default;

// Text and caret.

YString YEdit::GetText()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_text;
}

// Replaces the whole text and drops the selection, but posts no notification; callers that need
// one, such as the Clear command, post it themselves.
void YEdit::SetText(const YString& text)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Exact: a change of letter case or accents is a change.
    if (!(text == m_text)) {
        m_text = text;
    }
    // Passing the old caret back in clamps it to the new text: a caret at 8 moves to 3 when the
    // text becomes "abc". This has to precede ClearSelection, which copies the caret into the
    // anchor.
    SetCursorPosition(m_cursor);
    RebuildLines();
    ClearSelection();
    Invalidate();
}

int32_t YEdit::GetCursorPosition()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_cursor;
}

void YEdit::SetCursorPosition(int32_t index)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The length itself is a valid caret position, the one behind the last character. Callers may
    // therefore pass a position one step outside the text, as the arrow keys do, and rely on this
    // clamp.
    index = std::clamp(index, 0, m_text.GetLength());
    if (index != m_cursor) {
        m_cursor = index;
        Invalidate();
    }
}

// Turns the anchor and the moving end, which may lie in either order, into an inclusive character
// range. Anchor 2 and end 5, or the reverse, give start 2 and end 4. With no selection the moving
// end is -1, so start comes out as -1 and the range means nothing; test for a selection first.
void YEdit::GetSelection(int32_t& start, int32_t& end)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const int32_t last = m_text.GetLength() - 1;
    start = std::min(std::min(m_anchor, m_selectionEnd), last);
    end = std::min(std::max(m_anchor, m_selectionEnd) - 1, last);
}

// A moving end of -1 stands for no selection. An end equal to the anchor is an empty one, which
// also counts as none here.
bool YEdit::HasSelection()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_selectionEnd >= 0 && m_selectionEnd != m_anchor;
}

// The second position is exclusive, unlike the one GetSelection returns: anchor 2 with end 5
// covers characters 2 to 4. A negative end means no selection.
void YEdit::SetSelection(int32_t anchor, int32_t end)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (anchor != m_anchor || end != m_selectionEnd) {
        m_anchor = anchor;
        m_selectionEnd = end;
        Invalidate();
    }
}

// Moves the anchor to the caret as well, so a later ExtendSelection starts from where the caret
// stands now. The caret must already be at its new place when this is called.
void YEdit::ClearSelection()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_selectionEnd >= 0) {
        Invalidate();
    }
    m_selectionEnd = -1;
    m_anchor = m_cursor;
}

// Pulls the moving end to the caret and leaves the anchor alone, so callers move the caret first
// and extend afterwards.
void YEdit::ExtendSelection()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_selectionEnd != m_cursor) {
        m_selectionEnd = m_cursor;
        Invalidate();
    }
}

// Removes the selected characters and puts the caret where they began. In "abcdef" with anchor 1
// and end 4 the range is 1 to 3, so three characters go, "aef" remains and the caret is at 1.
// Without a selection nothing changes. Posting the notification is left to the caller.
void YEdit::DeleteSelection()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!HasSelection()) {
        return;
    }
    int32_t start = 0;
    int32_t end = 0;
    GetSelection(start, end);
    start = std::max(start, 0);
    if (end >= start) {
        m_text.Remove(start, end - start + 1);
    }
    m_cursor = start;
    ClearSelection();
    RebuildLines();
}

// Puts one character in place of the selection or at the caret. It does not ask whether the
// character is allowed; OnEvent tests read-only mode, length and filter before it calls this for
// typed characters.
void YEdit::InsertChar(YChar ch)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        DeleteSelection();
        m_text.InsertChar(m_cursor, ch);
        ++m_cursor;
        m_anchor = m_cursor;
        // The line table must match the new text before ScrollToCursor looks up the caret's line
        // in it.
        RebuildLines();
        ScrollToCursor();
    }
    Invalidate();
    PostNotify();
}

// The mask applies to single-line text only. It has as many characters as the real text, so caret,
// selection and scroll positions index both strings alike.
YString YEdit::GetDisplayText()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (HasMode(MultiLine) || m_showChar == 0) {
        return m_text;
    }
    return YString().AppendFill(m_showChar, m_text.GetLength());
}

int32_t YEdit::GetCurrentLine()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const auto count = static_cast<int32_t>(m_lines.size());
    for (int32_t i = 0; i < count; ++i) {
        const Line& line = m_lines[static_cast<size_t>(i)];
        if (line.start <= m_cursor && (i == count - 1 || line.length >= m_cursor - line.start)) {
            return i;
        }
    }
    return count - 1;
}

// Maps a point in the edit's coordinates to a caret position, measuring the displayed text so that
// a masked edit is hit where its mask characters stand. The result can be -1, which
// SetCursorPosition turns into 0.
int32_t YEdit::PositionFromPoint(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Centred text is not hit-tested: the caret's own position is returned, so a click leaves it
    // where it is.
    if (HasMode(CenterText)) {
        return m_cursor;
    }
    YFont* font = ResolveFont();
    const YRect area = GetTextRectangle();
    const YString display = GetDisplayText();
    if (font == nullptr) {
        return m_cursor;
    }
    if (HasMode(MultiLine)) {
        if (m_lines.empty()) {
            return 0;
        }
        // A font height of 0 would divide by zero below.
        const int32_t height = std::max(LineHeight(), 1);
        const int32_t index = std::clamp(m_firstVisibleLine + (pointY - area.top) / height, 0,
                                         static_cast<int32_t>(m_lines.size()) - 1);
        const Line& line = m_lines[static_cast<size_t>(index)];
        // In multi-line mode the horizontal scroll is in pixels, so it is added to the pixel
        // offset. In the single-line code further down it is the index of the first character
        // shown.
        const int32_t n = font->GetCharCountForWidth(display.Mid(line.start, line.length),
                                                     pointX - area.left + m_horizontalScroll);
        return line.start + std::max(n, 0);
    }
    int32_t distance = pointX - area.left;
    if (distance >= 0) {
        return m_horizontalScroll +
               font->GetCharCountForWidth(display.Mid(m_horizontalScroll, display.GetLength()), distance);
    }
    // The point lies left of the text area, as when dragging out of it, so walk back over the
    // characters scrolled out of view and add their widths until the offset is used up. With
    // scroll 10, offset -12 and characters 7 pixels wide, index 9 gives -5 and index 8 gives 2, so
    // the result is 8.
    int32_t i = m_horizontalScroll - 1;
    while (i > 0) {
        distance += font->GetTextWidth(display.Mid(i, 1));
        if (distance >= 0) {
            break;
        }
        --i;
    }
    return i;
}

// Settings.

void YEdit::SetMode(uint8_t bit, bool on)
{
    // The cast is needed because the bit operators promote both operands to int.
    derivedFlags = static_cast<uint8_t>(on ? derivedFlags | bit : derivedFlags & ~bit);
}

// Changes a mode bit that the line table depends on. Before the window is prepared only the bit is
// stored, and UpdateGeometry builds the table when it runs.
void YEdit::SetLineMode(uint8_t bit, bool on)
{
    const bool changed = HasMode(bit) != on;
    SetMode(bit, on);
    if (changed && GetWindow()->prepared) {
        RebuildLines();
        Invalidate();
    }
}

// Limits the three positions from above only, so a moving end of -1 keeps its meaning of no
// selection.
void YEdit::ClampCaretAndSelection()
{
    const int32_t length = m_text.GetLength();
    m_cursor = std::min(m_cursor, length);
    m_anchor = std::min(m_anchor, length);
    if (m_selectionEnd > length) {
        m_selectionEnd = length;
    }
}

void YEdit::SetMaxLength(int32_t length)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (length == m_maxLength) {
            return;
        }
        // A negative limit is stored as 0, which cuts the text to nothing.
        m_maxLength = std::max(length, 0);
        if (m_text.GetLength() > m_maxLength) {
            m_text = m_text.Mid(0, m_maxLength);
            // Nothing may point past the cut text.
            ClampCaretAndSelection();
            RebuildLines();
        }
    }
    Invalidate();
}

// The filter is kept as a pointer and must outlive its use by the edit. It applies to what is
// typed or pasted later; the text already present is not run through it. Null selects the filter
// that the constructor also starts with.
void YEdit::SetCharFilter(const YCharFilter::Interface* filter)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (filter == m_filter) {
            return;
        }
        m_filter = filter != nullptr ? filter : &YCharFilter::All;
    }
    UpdateLayout();
}

void YEdit::SetMultiLine(bool multiLine)
{
    SetLineMode(MultiLine, multiLine);
    // SetLineMode may have stored only the bit, so the visibility of the bars is brought in line
    // here in either case.
    UpdateScrollBars();
}

void YEdit::SetWrapLines(bool wrap)
{
    SetLineMode(WrapLines, wrap);
}

// Alignment does not change where lines break, so a redraw is enough and the line table stays.
void YEdit::SetCenterText(bool center)
{
    if (HasMode(CenterText) != center) {
        SetMode(CenterText, center);
        Invalidate();
    }
}

void YEdit::SetReadOnly(bool readOnly)
{
    SetMode(ReadOnly, readOnly);
    if (m_keyboardButton != nullptr) {
        m_keyboardButton->SetVisible(!readOnly);
    }
}

// Zero turns masking off. While a mask is set on a single-line edit, Copy refuses and SaveState
// leaves the text out.
void YEdit::SetShowChar(YChar ch)
{
    m_showChar = ch;
    Invalidate();
}

// The unit depends on the mode: pixels for multi-line text, the index of the first character shown
// for single-line text. In multi-line mode without wrapping, UpdateScrollBars then replaces the
// value with the position the bar reports.
void YEdit::SetHorizontalScroll(int32_t scroll)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    scroll = std::max(scroll, 0);
    if (scroll != m_horizontalScroll) {
        m_horizontalScroll = scroll;
        UpdateScrollBars();
    }
}

// Used in both directions: OpenKeyboard fills the pop-up's edit with it, and OnKeyboardClosed
// brings the result back. The read-only bit is not copied.
void YEdit::CopySettingsTo(YEdit& other)
{
    other.SetText(GetText());
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    other.SetFont(font);
    // These go after SetText, which would otherwise move the caret and drop the selection again.
    other.m_cursor = m_cursor;
    other.m_anchor = m_anchor;
    other.m_selectionEnd = m_selectionEnd;
    other.SetMaxLength(m_maxLength);
    other.SetCharFilter(m_filter);
    other.m_showChar = m_showChar;
    other.SetLineMode(MultiLine, HasMode(MultiLine));
    other.UpdateScrollBars();
    other.SetLineMode(WrapLines, HasMode(WrapLines));
    other.SetCenterText(HasMode(CenterText));
    other.minimalClientWidth = minimalClientWidth;
    other.minimalClientHeight = minimalClientHeight;
    other.m_fittingTexts = m_fittingTexts;
    // The caret and selection were stored directly, without range checks, so they are limited to
    // the text that the other edit ended up with.
    other.ClampCaretAndSelection();
}

// Lines and scrolling.

int32_t YEdit::LineHeight()
{
    // Gives 0 when there is no font, so a caller that divides by the height has to guard against
    // it.
    YFont* current = ResolveFont();
    return current != nullptr ? current->GetLineHeight() : 0;
}

// Recomputes the line table from the text, the area and the font, and has to run after a change to
// one of them. Each entry holds a start index and a length, without the newline or blank that
// ended the line. For single-line text the table is left untouched.
void YEdit::RebuildLines()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!HasMode(MultiLine)) {
        UpdateScrollBars();
        return;
    }
    // Emptied before the checks below, so with no width or no font the table stays empty. Code
    // that indexes it has to allow for that.
    m_lines.clear();
    const YRect area = GetTextRectangle();
    // Rectangles include their right and bottom edges, hence the added 1.
    const int32_t width = area.right - area.left + 1;
    YFont* current = ResolveFont();
    if (width <= 0 || current == nullptr) {
        return;
    }
    const int32_t length = m_text.GetLength();
    if (HasMode(WrapLines)) {
        int32_t start = 0;
        while (start < length) {
            // The break depends only on the characters up to it: measure a window of the rest,
            // widened while the whole window fits, rather than copying the rest for every line.
            YString rest;
            int32_t n = 0;
            // The window doubles from 256 characters while its whole content fits on the line. The
            // 64-bit counter keeps the doubling from overflowing for long texts.
            for (int64_t window = 256;; window *= 2) {
                rest = m_text.Mid(start, static_cast<int32_t>(std::min<int64_t>(window, length - start)));
                // The limit is one column short of the area, the same column that
                // GetMinimalContentSize adds for the caret.
                n = current->GetLineBreak(rest, width - 1);
                if (n < rest.GetLength() || rest.GetLength() == length - start || window > length) {
                    break;
                }
            }
            // Every line takes at least one character, even one wider than the edit.
            n = std::max(n, 1);
            // The count n includes the character at the break. If "hello world" breaks after the
            // blank, n is 6, the stored line is {0,5} and the next one starts at 6.
            const YChar last = rest[n - 1];
            const bool separated = last <= 32;
            if (start + n < length) {
                // The newline, blank or control character at the break belongs to no line; a
                // break inside a word keeps every character.
                m_lines.push_back(Line{start, separated ? n - 1 : n});
            } else if (last == u'\n') {
                // A newline at the very end opens one more, empty line for the caret to stand on:
                // "ab" plus a newline gives {0,2} and {3,0}.
                m_lines.push_back(Line{start, n - 1});
                m_lines.push_back(Line{length, 0});
            } else {
                // The last line keeps a trailing blank, since no line follows that it could
                // separate: "ab" plus a blank gives {0,3}.
                m_lines.push_back(Line{start, n});
            }
            start += n;
        }
    } else {
        // The widest line is needed as the horizontal bar's range, which is used only without
        // wrapping.
        m_widestLine = 0;
        int32_t start = 0;
        // The loop goes one step past the text to close the last line, and the test for the end
        // comes first so that no character is read there. A text of "a", newline, "b" gives {0,1}
        // and {2,1}.
        for (int32_t i = 0; i <= length; ++i) {
            if (i == length || m_text[i] == u'\n') {
                m_lines.push_back(Line{start, i - start});
                m_widestLine = std::max(m_widestLine, current->GetTextWidth(m_text.Mid(start, i - start)));
                start = i + 1;
            }
        }
    }
    // Reached with an empty table when wrapping finds no text. One empty line gives the caret a
    // place.
    if (m_lines.empty()) {
        m_lines.push_back(Line{0, 0});
    }
    // The text may have become shorter, so the first visible line is pulled back into the table.
    m_firstVisibleLine = std::max(std::min(m_firstVisibleLine, static_cast<int32_t>(m_lines.size()) - 1), 0);
    const int32_t height = current->GetLineHeight();
    // Only whole lines count: an area 50 pixels high with lines of 16 holds 3.
    m_visibleLines = height > 0 ? (area.bottom - area.top + 1) / height : 1;
    UpdateScrollBars();
}

// Passes the scroll state to the bars and reads the positions back, so that the fields and the
// bars agree even if a bar adjusted the value to its range. It relies on the line table, widest
// line and visible line count, so RebuildLines calls it last.
void YEdit::UpdateScrollBars()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!HasMode(MultiLine)) {
        m_verticalBar->SetVisible(false);
        m_horizontalBar->SetVisible(false);
        return;
    }
    const YRect area = GetTextRectangle();
    const bool horizontal = !HasMode(WrapLines);
    m_horizontalBar->SetVisible(horizontal);
    if (horizontal) {
        m_horizontalBar->SetRange(0, m_widestLine, m_horizontalScroll, area.right - area.left, false);
        m_horizontalScroll = m_horizontalBar->GetPosition();
    }
    m_verticalBar->SetVisible(true);
    m_verticalBar->SetRange(0, static_cast<int32_t>(m_lines.size()) - 1, m_firstVisibleLine, m_visibleLines,
                            false);
    m_firstVisibleLine = m_verticalBar->GetPosition();
}

// Brings the caret's line, and without wrapping its column, into view. The line table must be up
// to date. Single-line edits return at once, because PaintSingleLine adjusts their scroll
// position.
void YEdit::ScrollToCursor()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!HasMode(MultiLine) || m_lines.empty()) {
        return;
    }
    const int32_t line = GetCurrentLine();
    const int32_t before = m_firstVisibleLine;
    if (line < m_firstVisibleLine) {
        m_firstVisibleLine = line;
    } else if (line >= m_firstVisibleLine + m_visibleLines) {
        m_firstVisibleLine = line - m_visibleLines + 1;
    }
    if (m_firstVisibleLine != before) {
        UpdateScrollBars();
        Invalidate();
    }
    YFont* current = ResolveFont();
    if (HasMode(WrapLines) || current == nullptr) {
        return;
    }
    const Line& record = m_lines[static_cast<size_t>(line)];
    const int32_t x = current->GetTextWidth(m_text.Mid(record.start, m_cursor - record.start));
    const YRect area = GetTextRectangle();
    const int32_t width = area.right - area.left + 1;
    if (x < m_horizontalScroll) {
        SetHorizontalScroll(x);
    } else if (x >= m_horizontalScroll + width) {
        // Puts the caret on the last column of the area: for x 250 and width 200 the scroll
        // becomes 51, and 250 - 51 is column 199.
        SetHorizontalScroll(x - width + 1);
    }
}

// Returns a copy, so the caller can walk through it after the lock is released.
std::vector<YEdit::Line> YEdit::GetLines()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_lines;
}

int32_t YEdit::GetFirstVisibleLine()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_firstVisibleLine;
}

int32_t YEdit::GetVisibleLines()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_visibleLines;
}

int32_t YEdit::GetHorizontalScroll()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_horizontalScroll;
}

// Serves both bars, so it takes over both positions without asking which one moved.
void YEdit::OnScrollBarChanged(YOnNotifyParams&)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_firstVisibleLine = m_verticalBar->GetPosition();
        m_horizontalScroll = m_horizontalBar->GetPosition();
    }
    Invalidate();
}

YRect YEdit::GetTextRectangle()
{
    // Wrapping, hit testing, scrolling and painting all take their area from here, so they agree
    // on where the text lies.
    return GetClientRectangle();
}

// Clipboard and menu.

bool YEdit::Copy()
{
    // The selected text is copied out under the read lock, and the lock taken here ends before the
    // clipboard call. The result tells the Cut command whether it may delete; a missing selection
    // gives false without a message.
    YString selected;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        // A masked text never leaves the edit.
        if (!HasSelection() || (m_showChar != 0 && !HasMode(MultiLine))) {
            return false;
        }
        int32_t start = 0;
        int32_t end = 0;
        GetSelection(start, end);
        start = std::max(start, 0);
        // The end is inclusive, so the count needs the added 1.
        selected = m_text.Mid(start, end - start + 1);
    }
    try {
        YClipboard::SetText(selected);
    } catch (const YException& error) {
        YMessageService::ShowError(error.GetMessage());
        return false;
    }
    return true;
}

// Reads the clipboard first, so a failure leaves the text and the selection as they were.
void YEdit::Paste()
{
    YString pasted;
    try {
        pasted = YClipboard::GetText();
    } catch (const YException& error) {
        YMessageService::ShowError(error.GetMessage());
        return;
    }
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Deleting the selection before the length test makes its room available: with a limit of
        // 10, a full text and 4 characters selected, 4 characters can be pasted.
        DeleteSelection();
        if (m_text.GetLength() < m_maxLength) {
            if (!HasMode(MultiLine)) {
                pasted.BlankControlChars();
            }
            pasted.Filter(*m_filter);
            // Cut after filtering, so characters that the filter drops do not use up the remaining
            // room.
            pasted = pasted.Mid(0, m_maxLength - m_text.GetLength());
            m_text.Insert(m_cursor, pasted);
            // The caret moves after the insertion, because SetCursorPosition clamps it to the
            // current length.
            SetCursorPosition(m_cursor + pasted.GetLength());
            m_anchor = m_cursor;
            RebuildLines();
        }
    }
    Invalidate();
    PostNotify();
}

void YEdit::ShowContextMenu()
{
    auto menu = std::make_unique<YMenu>(nullptr, YString());
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        // The state of the items is settled once, when the menu opens. Copy checks the selection
        // and the mask again when it runs.
        const bool selection = HasSelection();
        const bool masked = m_showChar != 0 && !HasMode(MultiLine);
        const bool writable = !HasMode(ReadOnly);
        const auto add = [&menu](const char* text, YStdIcon icon, int32_t value, bool enabled) {
            auto* item =
                new YMenuItem(YTranslate(YString(text), YString()), static_cast<int32_t>(icon), value);
            item->SetEnabled(enabled);
            menu->AddItem(item);
        };
        add(WidgetsTexts::MenuCopy, YStdIcon::ClipboardCopy, MenuCopy, selection && !masked);
        add(WidgetsTexts::MenuPaste, YStdIcon::ClipboardPaste, MenuPaste, writable);
        add(WidgetsTexts::MenuCut, YStdIcon::Delete, MenuCut, writable && selection && !masked);
        add(WidgetsTexts::MenuClear, YStdIcon::Cancel, MenuClear, writable && !m_text.IsEmpty());
    }
    menu->OnClose.Connect(this, &YEdit::OnContextMenuClosed);
    // Stored before it is shown, because OnContextMenuClosed reads the chosen value through this
    // member. Storing it also destroys the previous menu.
    m_contextMenu = std::move(menu);
    m_contextMenu->Show(this);
}

void YEdit::OnContextMenuClosed(YOnNotifyParams& params)
{
    OnMenuItem(YMenu::ChosenValueOnClose(params, m_contextMenu.get()));
}

// Carries out a menu command. A value that matches none of the four cases does nothing.
void YEdit::OnMenuItem(int32_t value)
{
    switch (value) {
    case MenuCopy:
        Copy();
        break;
    case MenuPaste:
        Paste();
        break;
    case MenuCut:
        // What is cut goes to the clipboard first; nothing is deleted when it could not.
        if (Copy()) {
            DeleteSelection();
            ClearSelection();
            Invalidate();
            PostNotify();
        }
        break;
    case MenuClear:
        // Clears the whole text, whether or not part of it is selected.
        SetText(YString());
        Invalidate();
        PostNotify();
        break;
    default:
        break;
    }
}

// Makes a keyboard inside the given dialog that types straight into this edit. OpenKeyboard
// instead opens a window of its own with a second edit and copies the text there and back.
YControl* YEdit::CreateKeyboard(YControl* dialog)
{
    auto* keyboard =
        new YKeyboardControl(dialog, YString(WidgetsTexts::KeyboardId), GetCharFilter(), HasMode(MultiLine));
    keyboard->SetTarget(this);
    return keyboard;
}

void YEdit::OpenKeyboard()
{
    // This pointer leads into the old window, so it is cleared before the window is destroyed;
    // OnKeyboardClosed does nothing while it is null.
    m_keyboardEdit = nullptr;
    m_keyboardWindow.reset();
    auto keyboard = std::make_unique<YKeyboardControl>(nullptr, YString(WidgetsTexts::KeyboardId),
                                                       GetCharFilter(), HasMode(MultiLine));
    keyboard->CreateTopLevelWindow(this, YTranslate(YString(WidgetsTexts::KeyboardCaption), YString::Empty),
                                   1, YPoint{0, 0}, YWindowSize{1, 1}, 0);
    YEdit* typed = nullptr;
    {
        YERWLockGuard writing(keyboard->GetTreeLock(), YERWLock::ModeWrite);
        // The last argument leaves out the keyboard button, so the pop-up's edit cannot open a
        // further keyboard.
        typed = new YEdit(keyboard.get(), YString(WidgetsTexts::KeyboardEditId), GetText(), false);
        CopySettingsTo(*typed);
        // Set after CopySettingsTo, which would overwrite the larger font with this edit's own.
        typed->SetFont(static_cast<int32_t>(YStdFont::Large1));
        keyboard->GetTopLayout()->AddControl(typed);
        keyboard->SetTarget(typed);
        auto* close = new YButton(keyboard.get(), YString(WidgetsTexts::CloseButtonId), YButton::KindClose);
        close->tabStop = false;
        // A Close button has no modal value: it closes the modeless window through the close query.
        close->OnClick.Connect(keyboard.get(), &YControl::OnCloseButton);
        keyboard->GetBottomLayout()->AddControl(close);
        keyboard->SetCaptionType(0);
        keyboard->autoSaveState = false;
        keyboard->enableSaveState = false;
        keyboard->dragByCaption = false;
        keyboard->moveToScreenCenter = false;
        keyboard->autoDetectMinimalSize = false;
        keyboard->closeOnDeactivation = true;
    }
    // The minimal width has to be known before the position is worked out from it.
    keyboard->ComputeMinimalSizes();
    const YPoint screen = GetScreenPosition();
    const int32_t editWidth = GetEffectiveWidth();
    // Centres the window over the edit, level with its top. For an edit at x 100 with width 200
    // and a keyboard 300 wide, x is 100 + (100 - 150) = 50.
    keyboard->SetWindowPosition(YPoint{screen.x + (editWidth / 2 - keyboard->minimalWidth / 2), screen.y});
    keyboard->OnClose.Connect(this, &YEdit::OnKeyboardClosed);
    typed->SetFocus();
    // Both members are set before Show, so OnKeyboardClosed finds the edit to copy from.
    m_keyboardEdit = typed;
    m_keyboardWindow = std::move(keyboard);
    m_keyboardWindow->Show(this);
}

// Takes over what was typed whichever way the window was closed; there is no path here that
// discards it.
void YEdit::OnKeyboardClosed(YOnNotifyParams&)
{
    if (m_keyboardEdit == nullptr) {
        return;
    }
    m_keyboardEdit->CopySettingsTo(*this);
    Invalidate();
    PostNotify();
}

void YEdit::OnKeyboardButton(YOnClickParams&)
{
    OpenKeyboard();
}

// Input.

void YEdit::Moved(int32_t target, bool shift)
{
    // The caret has to move first: ExtendSelection takes it as the moving end, ClearSelection as
    // the new anchor.
    SetCursorPosition(target);
    if (shift) {
        ExtendSelection();
    } else {
        ClearSelection();
    }
    ScrollToCursor();
}

// Follows a deletion by key. The lines are rebuilt before scrolling, which looks the caret up in
// them.
void YEdit::Edited()
{
    ClearSelection();
    RebuildLines();
    ScrollToCursor();
    Invalidate();
    PostNotify();
}

// True means the key is used up; on false OnEvent hands the event to YControl. Moving and copying
// also work in a read-only edit, while keys that change the text give false there.
bool YEdit::OnKeyDown(YSystemEvent& event)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const bool writable = !HasMode(ReadOnly);
    const bool multiLine = HasMode(MultiLine);
    const bool shift = (event.modifiers & YSystemEvent::Shift) != 0;
    const bool control = (event.modifiers & YSystemEvent::Control) != 0;
    const int32_t length = m_text.GetLength();
    switch (event.key) {
    case YKeyCodes::Backspace:
        if (!writable) {
            return false;
        }
        if (HasSelection()) {
            DeleteSelection();
        } else if (m_cursor > 0) {
            // The caret steps back first and then marks the character to remove: in "abc" with
            // caret 2 it goes to 1 and "b" is removed.
            --m_cursor;
            m_text.Remove(m_cursor, 1);
        }
        Edited();
        return true;
    case YKeyCodes::Delete:
        if (!writable) {
            return false;
        }
        if (HasSelection()) {
            DeleteSelection();
        } else if (m_cursor < length) {
            m_text.Remove(m_cursor, 1);
        }
        Edited();
        return true;
    case YKeyCodes::Tab:
        // A plain Tab is left to the base class; with Control it inserts a tab character.
        if (!writable || !control) {
            return false;
        }
        InsertChar(9);
        return true;
    case YKeyCodes::Return:
        if (!writable) {
            return false;
        }
        if (multiLine) {
            InsertChar(10);
            return true;
        }
        // In a single-line edit Return is used up only if somebody listens to OnEnter; otherwise
        // it goes on to the base class.
        if (OnEnter.GetHandlerCount() == 0) {
            return false;
        }
        OnEnter.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, this});
        return true;
    case YKeyCodes::Space:
        // The blank itself is inserted by the Character event. Claiming the key here keeps it from
        // the base class.
        return writable;
    case YKeyCodes::Home:
    case YKeyCodes::End: {
        int32_t target = event.key == YKeyCodes::Home ? 0 : length;
        // Multi-line text uses the ends of the caret's line, single-line text those of the whole
        // text. End stops before the newline or blank that closed the line.
        if (multiLine && !m_lines.empty()) {
            const Line& line = m_lines[static_cast<size_t>(GetCurrentLine())];
            target = event.key == YKeyCodes::Home ? line.start : line.start + line.length;
        }
        Moved(target, shift);
        return true;
    }
    case YKeyCodes::Left:
    case YKeyCodes::Right: {
        const bool left = event.key == YKeyCodes::Left;
        SetCursorPosition(m_cursor + (left ? -1 : 1));
        if (shift) {
            ExtendSelection();
        } else {
            // Without Shift an arrow key collapses a selection to its edge instead of stepping:
            // with anchor 2 and end 5, Left goes to 2 and Right to 5.
            if (m_selectionEnd >= 0) {
                SetCursorPosition(left ? std::min(m_anchor, m_selectionEnd)
                                       : std::max(m_anchor, m_selectionEnd));
            }
            ClearSelection();
        }
        ScrollToCursor();
        return true;
    }
    case YKeyCodes::Up:
    case YKeyCodes::Down:
    case YKeyCodes::PageUp:
    case YKeyCodes::PageDown: {
        if (!multiLine || m_lines.empty()) {
            return false;
        }
        const int32_t current = GetCurrentLine();
        const int32_t lastLine = static_cast<int32_t>(m_lines.size()) - 1;
        int32_t target = current;
        if (event.key == YKeyCodes::Up) {
            target = current - 1;
        } else if (event.key == YKeyCodes::Down) {
            target = current + 1;
        } else if (event.key == YKeyCodes::PageUp) {
            // At the first line the target becomes -1, and for PageDown at the last line one past
            // the end. Both fail the range test below, so the caret stays, yet the key counts as
            // used.
            target = current > 0 ? std::max(0, current - m_visibleLines) : -1;
        } else {
            target = current < lastLine ? std::min(lastLine, current + m_visibleLines) : lastLine + 1;
        }
        if (target >= 0 && target <= lastLine) {
            YFont* current_font = ResolveFont();
            const Line& from = m_lines[static_cast<size_t>(current)];
            const Line& to = m_lines[static_cast<size_t>(target)];
            // The column is kept as a pixel offset, not a character count, so the caret moves
            // straight up or down in a font with uneven widths.
            const int32_t x = current_font != nullptr
                                  ? current_font->GetTextWidth(m_text.Mid(from.start, m_cursor - from.start))
                                  : 0;
            const int32_t n = current_font != nullptr
                                  ? current_font->GetCharCountForWidth(m_text.Mid(to.start, to.length), x)
                                  : 0;
            Moved(to.start + n, shift);
        }
        return true;
    }
    case KeyA:
        if (control) {
            m_anchor = 0;
            SetCursorPosition(length);
            ExtendSelection();
            // Needed when the caret and the moving end are already at the end of the text: then
            // the two calls above change nothing, but the anchor may have moved.
            Invalidate();
            return true;
        }
        break;
    case KeyC:
        if (control) {
            Copy();
            return true;
        }
        break;
    case KeyV:
        if (control && writable) {
            Paste();
            return true;
        }
        break;
    default:
        break;
    }
    // Letters and digits are claimed here although their text arrives with the Character event,
    // which does the inserting.
    return writable && IsLetterOrDigitKey(event.key);
}

// Decides which key releases stay with the edit and changes nothing. Return follows the same
// condition as in OnKeyDown.
bool YEdit::OnKeyUp(YSystemEvent& event)
{
    if (HasMode(ReadOnly)) {
        return false;
    }
    const bool control = (event.modifiers & YSystemEvent::Control) != 0;
    switch (event.key) {
    case YKeyCodes::Backspace:
    case YKeyCodes::Space:
    case YKeyCodes::End:
    case YKeyCodes::Home:
    case YKeyCodes::Left:
    case YKeyCodes::Right:
    case YKeyCodes::Delete:
        return true;
    case YKeyCodes::Return:
        return HasMode(MultiLine) || OnEnter.GetHandlerCount() > 0;
    case YKeyCodes::Up:
    case YKeyCodes::Down:
        return HasMode(MultiLine);
    case KeyA:
    case KeyC:
    case KeyV:
        if (control) {
            return true;
        }
        break;
    default:
        break;
    }
    return IsLetterOrDigitKey(event.key);
}

// Selects the run of word characters around the index and leaves the caret where it was clicked.
// In "one two" index 5 selects 4 to 7, while index 3, on the blank, still touches "one" and
// selects 0 to 3. With no word character on either side, both ends are equal and nothing is
// selected.
void YEdit::SelectWord(int32_t index)
{
    SetCursorPosition(index);
    int32_t anchor = m_cursor;
    int32_t end = m_cursor;
    while (anchor > 0 && IsWordChar(m_text[anchor - 1])) {
        --anchor;
    }
    while (end < m_text.GetLength() && IsWordChar(m_text[end])) {
        ++end;
    }
    m_anchor = anchor;
    m_selectionEnd = end;
    ScrollToCursor();
    Invalidate();
}

bool YEdit::OnMouse(YSystemEvent& event)
{
    // Event coordinates are made relative to the edit, as PositionFromPoint expects.
    const int32_t pointX = event.x - originX;
    const int32_t pointY = event.y - originY;
    const bool shift = (event.modifiers & YSystemEvent::Shift) != 0;
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    switch (event.type) {
    case YSystemEvent::LeftDown:
        SetCursorPosition(PositionFromPoint(pointX, pointY));
        if (shift) {
            ExtendSelection();
        } else {
            // Also sets the anchor to the clicked position, from which a following drag extends
            // the selection.
            ClearSelection();
        }
        ScrollToCursor();
        return true;
    case YSystemEvent::MouseMove:
        if (!leftPressed) {
            return false;
        }
        SetCursorPosition(PositionFromPoint(pointX, pointY));
        ExtendSelection();
        ScrollToCursor();
        return true;
    case YSystemEvent::LeftDoubleClick:
        SelectWord(PositionFromPoint(pointX, pointY));
        return true;
    case YSystemEvent::RightDown:
        return true;
    case YSystemEvent::RightUp:
        ShowContextMenu();
        return true;
    case YSystemEvent::MouseWheel:
        if (HasMode(MultiLine)) {
            // The bar handles the wheel.
            return m_verticalBar->DispatchEvent(event);
        }
        return false;
    default:
        return false;
    }
}

bool YEdit::OnEvent(YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::KeyDown:
        if (OnKeyDown(event)) {
            return true;
        }
        break;
    case YSystemEvent::KeyUp:
        if (OnKeyUp(event)) {
            return true;
        }
        break;
    case YSystemEvent::Character: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Codes below 32 are not inserted from here; tab and newline come in through OnKeyDown.
        // The event counts as used even if the character is refused.
        if (!HasMode(ReadOnly) && m_text.GetLength() < m_maxLength && event.character >= 32 &&
            m_filter->Accepts(event.character)) {
            InsertChar(event.character);
        }
        return true;
    }
    case YSystemEvent::FocusGained:
    case YSystemEvent::FocusLost: {
        const bool gained = event.type == YSystemEvent::FocusGained;
        // The caret appears at once on gaining focus, and the timer then toggles it. Losing focus
        // hides it and stops the timer. The event still goes on to the base class.
        m_caretShown = gained ? 1 : 0;
        Invalidate();
        if (gained) {
            StartTimer(CaretPeriod);
        } else {
            StopTimer();
        }
        break;
    }
    default:
        if (OnMouse(event)) {
            return true;
        }
        break;
    }
    return YControl::OnEvent(event);
}

void YEdit::OnTimer()
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_caretShown = m_caretShown != 0 ? 0 : 1;
    }
    InvalidateRectangle(GetClientRectangle());
    UpdateNow();
}

YStdCursor YEdit::GetCursorType(int32_t, int32_t, YCursor*&)
{
    return YStdCursor::IBeam;
}

bool YEdit::ProvidesOwnHelp()
{
    return true;
}

// Sizes.

void YEdit::SetFittingTexts(std::vector<YString> texts)
{
    // The texts are used for the minimal width the next time it is computed.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_fittingTexts = std::move(texts);
}

void YEdit::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    // The height is one line of text, also in multi-line mode. The width is only ever raised above
    // what the caller passed in, and stays as it was without fitting texts or without a font.
    contentHeight = LineHeight();
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YFont* current = m_fittingTexts.empty() ? nullptr : ResolveFont();
    if (current == nullptr) {
        return;
    }
    for (const YString& text : m_fittingTexts) {
        // One column more for the caret behind the last character.
        contentWidth = std::max(contentWidth, current->GetTextWidth(text) + 1);
    }
}

void YEdit::GetAdaptDirections(uint8_t& directions)
{
    directions = HasMode(MultiLine) ? 3 : 1;
}

void YEdit::UpdateGeometry()
{
    // The base class goes first, since wrapping has to measure the new client area.
    YControl::UpdateGeometry();
    RebuildLines();
}

// Painting.

void YEdit::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YString display = GetDisplayText();
    if (display.IsEmpty()) {
        m_selectionEnd = -1;
        m_anchor = m_cursor;
    }
    YFont* current = ResolveFont();
    if (current == nullptr) {
        return;
    }
    const YRect area = GetTextRectangle();
    // Lines scrolled to the left start outside the area, and the last one may reach below it;
    // clipping cuts both.
    YClipRectSaver clip(drawer, area, true);
    YColor color;
    GetColor(color, static_cast<YStdColor>(0));
    if (HasMode(MultiLine)) {
        PaintMultiLine(drawer, *current, area, display, color);
    } else {
        PaintSingleLine(drawer, *current, area, display, color);
    }
}

// Inverts the box over text that is already drawn. The text area, text and flags must be those of
// the first drawing, so that a second one falls on the same pixels.
void YEdit::InvertSelection(YDrawer& drawer, YFont& current, const YRect& box, const YRect& textArea,
                            const YString& text, int32_t flags, YColor color)
{
    // A faded text (a disabled edit) inverted as it is turns grey on grey: the selected part is
    // drawn at full strength first, so the selection reads as in an enabled edit.
    if (color.a != 255) {
        color.a = 255;
        const YClipRectSaver clipping(drawer, box, true);
        drawer.AlignedTextOut(&current, textArea, text, flags, color, YColorOp::Alphablend);
    }
    drawer.FillRectangle(box, color, YColorOp::Invert);
}

void YEdit::PaintMultiLine(YDrawer& drawer, YFont& current, const YRect& area, const YString& display,
                           YColor color)
{
    const int32_t height = current.GetLineHeight();
    const int32_t left = area.left - m_horizontalScroll;
    const int32_t flags = YTextLayout::SingleLine | (HasMode(CenterText) ? YTextLayout::CenterH : 0);
    int32_t start = 0;
    int32_t end = -1;
    const bool selection = m_selectionEnd >= 0;
    if (selection) {
        GetSelection(start, end);
    }
    const auto count = static_cast<int32_t>(m_lines.size());
    int32_t top = area.top;
    // The loop runs until a line would start below the area, so a partly visible last line is
    // drawn as well.
    for (int32_t i = m_firstVisibleLine; i < count && top <= area.bottom; ++i, top += height) {
        const Line& line = m_lines[static_cast<size_t>(i)];
        const YString text = display.Mid(line.start, line.length);
        drawer.AlignedTextOut(&current, YRect{left, top, area.right, area.bottom}, text, flags, color,
                              YColorOp::Alphablend);
        if (selection) {
            // Cuts the selection down to this line, counted from the line's start and inclusive.
            // For line {6,5} and selection 3 to 8, a is 0 and b is 2, so three characters are
            // marked. A line outside the selection, or an empty one, gives a greater than b.
            const int32_t a = std::max(0, start - line.start);
            const int32_t b = std::min(line.length - 1, end - line.start);
            if (a <= b) {
                const int32_t x = left + current.GetTextWidth(text.Mid(0, a));
                const int32_t w = current.GetTextWidth(text.Mid(a, b - a + 1));
                InvertSelection(drawer, current, YRect{x, top, x + w - 1, top + height - 1},
                                YRect{left, top, area.right, area.bottom}, text, flags, color);
            }
        }
        const int32_t offset = m_cursor - line.start;
        // After a break inside a word the caret position fits two lines, the end of one and the
        // start of the next. GetCurrentLine settles on one, so the caret is drawn once.
        if (m_caretShown != 0 && offset >= 0 && (offset <= line.length || i == count - 1) &&
            GetCurrentLine() == i) {
            const int32_t x = left + current.GetTextWidth(text.Mid(0, offset));
            drawer.FillRectangle(YRect{x, top, x, top + height - 1}, color, YColorOp::Invert);
        }
    }
}

void YEdit::PaintSingleLine(YDrawer& drawer, YFont& current, const YRect& area, const YString& display,
                            YColor color)
{
    // Here the scroll position is a character index. It drops to the caret if that lies further
    // left; otherwise it advances until the text up to the caret fits. With 10-pixel characters, a
    // limit of 95 and the caret at 12, it stops at 3, where 90 pixels remain.
    if (m_cursor < m_horizontalScroll) {
        SetHorizontalScroll(m_cursor);
    } else {
        while (current.GetTextWidth(display.Mid(m_horizontalScroll, m_cursor - m_horizontalScroll)) >
                   area.right - area.left &&
               m_horizontalScroll < display.GetLength()) {
            SetHorizontalScroll(m_horizontalScroll + 1);
        }
    }
    const YString visible = display.Mid(m_horizontalScroll, display.GetLength() - m_horizontalScroll);
    const int32_t flags =
        YTextLayout::SingleLine | YTextLayout::CenterV | (HasMode(CenterText) ? YTextLayout::CenterH : 0);
    drawer.AlignedTextOut(&current, area, visible, flags, color, YColorOp::Alphablend);
    if (m_selectionEnd >= 0) {
        int32_t start = 0;
        int32_t end = 0;
        GetSelection(start, end);
        const int32_t a = std::max(0, start - m_horizontalScroll);
        const int32_t b = std::max(0, end - m_horizontalScroll);
        if (a <= b && end >= start) {
            const int32_t x = area.left + current.GetTextWidth(visible.Mid(0, a));
            const int32_t w = current.GetTextWidth(visible.Mid(a, b - a + 1));
            InvertSelection(drawer, current, YRect{x, area.top, x + w - 1, area.bottom}, area, visible, flags,
                            color);
        }
    }
    if (m_caretShown != 0) {
        // The visible text begins at the scroll position, so the caret's index is reduced by it
        // before measuring.
        const int32_t x = area.left + current.GetTextWidth(visible.Mid(0, m_cursor - m_horizontalScroll));
        drawer.FillRectangle(YRect{x, area.top, x, area.bottom}, color, YColorOp::Invert);
    }
}

// Loading.

void YEdit::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // A masked text is not written to the saved state, and LoadState applies the same test before
    // reading one.
    const bool masked = m_showChar != 0 && !HasMode(MultiLine);
    if (!masked) {
        item.SetAttribute(YString("text"), m_text);
    }
}

void YEdit::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    const bool masked = m_showChar != 0 && !HasMode(MultiLine);
    if (!masked && item.HasAttribute("text")) {
        SetText(item.GetCachedAttribute());
    }
    // The handlers are called whether or not the item held a text.
    OnChanged.Call(YOnNotifyParams{nullptr, this});
}

void YEdit::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    // Reads an on/off attribute from the lowest bit of its number. A missing attribute returns
    // false, so the current setting stays.
    const auto flag = [&item](const char* name, bool& on) {
        if (!item.HasAttribute(name)) {
            return false;
        }
        on = (item.GetCachedAttribute().ToInt64() & 1) != 0;
        return true;
    };
    bool on = false;
    if (flag("wraplines", on)) {
        SetWrapLines(on);
    }
    if (flag("readonly", on)) {
        SetReadOnly(on);
    }
    if (flag("multiline", on)) {
        SetMultiLine(on);
    }
    if (flag("centertext", on)) {
        SetCenterText(on);
    }
    if (item.HasAttribute("maxlength")) {
        SetMaxLength(static_cast<int32_t>(item.GetCachedAttribute().ToInt64()));
    }
    if (item.HasAttribute("text")) {
        SetText(item.GetCachedAttribute());
    }
    // Read after the text, because the caret is clamped to the text present at that moment.
    if (item.HasAttribute("cursorpos")) {
        SetCursorPosition(static_cast<int32_t>(item.GetCachedAttribute().ToInt64()));
    }
    if (item.HasAttribute("showchar")) {
        const YString value = item.GetCachedAttribute();
        if (!value.IsEmpty()) {
            // Only the first character of the value is used, and an empty value leaves the mask as
            // it is.
            SetShowChar(value[0]);
        }
    }
    int32_t start = 0;
    int32_t end = 0;
    GetSelection(start, end);
    const int32_t anchor =
        static_cast<int32_t>(item.GetAttribute(YString("selectionstart"), YString::FromInt(start)).ToInt64());
    const int32_t last =
        static_cast<int32_t>(item.GetAttribute(YString("selectionend"), YString::FromInt(end)).ToInt64());
    SetSelection(anchor, last);
    if (item.HasAttribute("filter")) {
        const YString name = item.GetCachedAttribute();
        // A name other than "int" or "float" in any letter case gives the filter that accepts
        // everything by name; without the attribute the current filter stays.
        const YCharFilter::Interface* filter = &YCharFilter::All;
        if (name.EqualsNoCase(YString("int"))) {
            filter = &YCharFilter::Integer;
        } else if (name.EqualsNoCase(YString("float"))) {
            filter = &YCharFilter::Float;
        }
        SetCharFilter(filter);
    }
}

YMultiLineEdit::YMultiLineEdit(YControl* parent, const YString& id, const YString& text,
                               bool withKeyboardButton)
    : YEdit(parent, id, text, withKeyboardButton)
{
    // The base constructor has already turned wrapping on, so this edit starts wrapped and without
    // a horizontal bar until SetWrapLines turns it off.
    SetMultiLine(true);
    layoutRatioY = 100;
}
