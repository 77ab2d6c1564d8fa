// The value controls' common base: binding, text, steps, positions, reset, entry and choices.
#include "widgets/YControlValue.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/YLayoutSide.h"
#include "controls/YTextLayout.h"
#include "core/YTranslate.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMenu.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YWindowMenu.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YDrawer.h"
#include "windowing/YFont.h"
#include "xml/YStorable.h"
#include "xml/YXmlItem.h"

namespace {

// Centred both ways on one line.
constexpr uint8_t ValueTextFormat = YTextLayout::SingleLine | YTextLayout::CenterV | YTextLayout::CenterH;

// Used for a single value only; Actualise then sets the centred format on the result. A range
// builds its content from the joined text instead.
YContent ValueContent(YValue& value)
{
    return YContent::FromText(value.GetText(), static_cast<uint8_t>(YValue::ContentTextFlags));
}

bool IsAsciiLetter(YChar ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// HasRunOfFive and the column split of ShowGroupedChoice both compare through here, so they agree
// on what one group is: "Saw" and "SAW" are the same word.
bool SameWord(const YString& a, const YString& b)
{
    return a.EqualsNoCase(b);
}

// Five steps in a row with one non-empty word.
bool HasRunOfFive(const std::vector<YString>& words)
{
    int32_t run = 1;
    for (size_t i = 1; i < words.size(); ++i) {
        // An empty word starts the count again at 1, so steps that begin with a digit or a sign
        // never make a run. "Saw", "saw", "Saw", "Saw", "Saw" counts 1, 2, 3, 4, 5 and returns
        // true at the fifth.
        run = !words[i].IsEmpty() && SameWord(words[i], words[i - 1]) ? run + 1 : 1;
        if (run >= 5) {
            return true;
        }
    }
    return false;
}

// The width the content takes with another text.
int32_t MeasuredWidth(const YContent& content, YDrawer& drawer, const YString& text)
{
    // The text is put on a copy of the content, so the flags and the format that the drawn content
    // has also take part in the measure.
    YContent sample = content;
    sample.Edit().SetText(text);
    int32_t width = 0;
    int32_t height = 0;
    sample->Measure(sample, drawer, width, height);
    return width;
}

// The texts a value can show: the one it shows now (a text callback may word it its own way), then
// every step of a value with up to a thousand or so, else its ends and evenly spaced places between.
std::vector<YString> ShownTexts(YValue& value)
{
    constexpr int32_t Places = 32;
    constexpr int32_t MostSteps = 1024;
    std::vector<YString> texts{value.GetText()};
    const int32_t count = value.GetCount();
    // A count below 1 goes to the sampling branch as well, and so does one above 1024. Sampling
    // takes 33 positions from 0/32 to 32/32 and can miss a wider text between two of them;
    // WidenForShownText makes up for that once such a text is shown.
    if (count >= 1 && count <= MostSteps) {
        for (int32_t i = 0; i < count; ++i) {
            texts.push_back(value.GetIndexText(i));
        }
    } else {
        for (int32_t i = 0; i <= Places; ++i) {
            texts.push_back(value.GetTextAt(static_cast<double>(i) / Places));
        }
    }
    return texts;
}

} // namespace

// Rounds the position to the nearest step. With 5 steps a position of 0.6 scales to 2.4 and gives
// 2, and 0.625 scales to 2.5 and gives 3. Position 1 scales to count - 1, the last step. A count
// of 1 or less gives 0.
int32_t YGetStepIndex(const YValue& value)
{
    const int32_t count = value.GetCount();
    if (count <= 1) {
        return 0;
    }
    const double scaled = value.GetNormalized() * (count - 1);
    const double whole = std::floor(scaled);
    return static_cast<int32_t>(whole) + (scaled - whole >= 0.5 ? 1 : 0);
}

// "Sine 2" gives "Sine", "Noise" stays whole as it has no blank, and "1/4 note" gives an empty
// word because it starts with a digit. Only the letters A to Z in either case count as a start.
YString YChoiceGroupWord(const YString& text)
{
    if (text.IsEmpty() || !IsAsciiLetter(text[0])) {
        return YString();
    }
    const int32_t blank = text.Find(u' ');
    return blank < 0 ? text : text.Mid(0, blank);
}

// Starts with an empty text content, which stays as it is when there is no value. With a value,
// Actualise fills it in; called from a constructor, it is this class's version that runs, not a
// subclass's override. The kept text width is still 0 then, so no layout is arranged from here.
YControlValue::YControlValue(YControl* parent, const YString& id, YValue* value, bool ownsValue,
                             YValue* secondValue, bool ownsSecondValue)
    : YControlContent(parent, id,
                      YContent::FromText(YString(), static_cast<uint8_t>(YValue::ContentTextFlags))),
      m_value(value), m_secondValue(secondValue)
{
    SetFlag(OwnsValue, ownsValue);
    SetFlag(OwnsSecondValue, ownsSecondValue);
    SetFlag(ChoiceMenuAllowed | EntryAllowed, true);
    if (m_value != nullptr) {
        Actualise();
    }
}

YControlValue::~YControlValue()
{
    // Menu and entry window go before the values, as the entry window may hold editor controls
    // that the main value added to it.
    m_choiceMenu.reset();
    m_entryDialog.reset();
    DeleteOwnedValues();
}

// Clears the pointers and the ownership bits together, so a second call deletes nothing. Values
// that are not owned are only forgotten. SetValues and LoadFromXml call it under the tree's write
// lock, so that a reader holding that lock does not meet a deleted value.
void YControlValue::DeleteOwnedValues() noexcept
{
    if (HasFlag(OwnsValue)) {
        delete m_value;
    }
    if (HasFlag(OwnsSecondValue)) {
        delete m_secondValue;
    }
    m_value = nullptr;
    m_secondValue = nullptr;
    SetFlag(OwnsValue | OwnsSecondValue, false);
}

void YControlValue::SetValues(YValue* value, bool ownsValue, YValue* secondValue, bool ownsSecondValue)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        DeleteOwnedValues();
        m_value = value;
        m_secondValue = secondValue;
        SetFlag(OwnsValue, ownsValue);
        SetFlag(OwnsSecondValue, ownsSecondValue);
    }
    // Outside the block above, as Actualise takes the write lock for itself and may arrange
    // layouts after giving it back. New values may be null; the content then becomes an empty
    // text.
    Actualise();
}

void YControlValue::LoadFromXml(YXmlItem& item)
{
    // Held to the end of the method, so a reader does not see the moment between the old values'
    // deletion and the new ones. Actualise enters the same lock again on this thread.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControlContent::LoadFromXml(item);
    DeleteOwnedValues();
    // Owned from the start: a second value that fails to load must not leak the first.
    SetFlag(OwnsValue | OwnsSecondValue, true);
    if (YXmlItem* element = item.FindSubItem(WidgetsTexts::ValueElement)) {
        m_value = YControl::YXmlLoader::CreateValue(*element).release();
    }
    if (YXmlItem* element = item.FindSubItem(WidgetsTexts::MaxValueElement)) {
        m_secondValue = YControl::YXmlLoader::CreateValue(*element).release();
    }
    Actualise();
}

// Finds the widest text of each value first and then measures the joined line once, with the same
// " .. " that Actualise puts between the two. Returns 0 without a value or a content, which
// WidenForShownText takes as not measured yet. The caller holds the tree lock and the content
// lock.
int32_t YControlValue::MeasureWidestValueText(YDrawer& drawer)
{
    const auto measure = [&](const YString& text) { return MeasuredWidth(m_content, drawer, text); };
    const auto widest = [&](YValue& value) {
        YString chosen;
        int32_t chosenWidth = -1;
        for (const YString& text : ShownTexts(value)) {
            const int32_t width = measure(text);
            if (width > chosenWidth) {
                chosen = text;
                chosenWidth = width;
            }
        }
        return chosen;
    };
    if (m_value == nullptr || m_content.IsNull()) {
        return 0;
    }
    YString text = widest(*m_value);
    if (m_secondValue != nullptr) {
        text.Append(" .. ");
        text.Append(widest(*m_secondValue));
    }
    return measure(text);
}

void YControlValue::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YControlContent::GetMinimalContentSize(contentWidth, contentHeight);
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    const ReleaseDrawer drawer(this);
    if (drawer.Get() == nullptr) {
        return;
    }
    const int32_t widest = MeasureWidestValueText(*drawer.Get());
    // This may lower a width that WidenForShownText had raised, but not below the present text of
    // a single value, since ShownTexts lists that text too.
    m_valueTextWidth.store(widest, std::memory_order_relaxed);
    // A value field at the side takes its width from the style; elsewhere the text fills the box.
    if (!ShowsValueButton()) {
        contentWidth = std::max(contentWidth, widest);
    }
}

void YControlValue::UpdateGeometry()
{
    YControlContent::UpdateGeometry();
    Actualise();
}

void YControlValue::Actualise()
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        YLockGuard holding(m_contentLock, -1);
        if (m_value == nullptr) {
            m_content = YContent::FromText(YString(), static_cast<uint8_t>(YValue::ContentTextFlags));
        } else if (m_secondValue == nullptr) {
            m_content = ValueContent(*m_value);
            m_content.Edit().textFormat = ValueTextFormat;
        } else {
            // A range keeps its main value at or below the second one.
            const double low = m_value->GetNormalized();
            const double high = m_secondValue->GetNormalized();
            // Positions are compared, and both were read before either is written, so the two can
            // trade places. A main value at 0.7 with a second at 0.3 ends as 0.3 and 0.7. This is
            // how a main value moved past the second one comes back into order.
            if (high < low) {
                m_value->SetNormalized(high);
                m_secondValue->SetNormalized(low);
            }
            YString text = m_value->GetText();
            text.Append(" .. ");
            text.Append(m_secondValue->GetText());
            m_content = YContent::FromText(text, ValueTextFormat);
        }
        OnContentChanged(&m_content);
    }
    // The style places the text box by the kept width: a wider text widens the value field into
    // the track.
    if (WidenForShownText() && realised) {
        ArrangeLayouts();
    }
    Invalidate();
}

bool YControlValue::WidenForShownText()
{
    // Only once measured: the size pass measures everything the value can show.
    if (m_valueTextWidth.load(std::memory_order_relaxed) <= 0) {
        return false;
    }
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    const ReleaseDrawer drawer(this);
    if (drawer.Get() == nullptr || m_content.IsNull()) {
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    m_content->Measure(m_content, *drawer.Get(), width, height);
    // The kept width only grows here; a shorter text leaves it alone, so the value field does not
    // change size with each new value.
    if (width <= m_valueTextWidth.load(std::memory_order_relaxed)) {
        return false;
    }
    m_valueTextWidth.store(width, std::memory_order_relaxed);
    return true;
}

void YControlValue::Paint(YDrawer& drawer)
{
    if (m_valueBarAlpha != 0 && m_value != nullptr) {
        const YRect client = GetClientRectangle();
        const double position = m_value->GetNormalized();
        // Adding 0.5 before the floor rounds to the nearest column. With a client area from 10 to
        // 110, position 0.25 gives 35.5 and so 35. The clamp holds the bar inside the client area.
        const int32_t x = std::clamp(
            static_cast<int32_t>(std::floor(client.left + position * (client.right - client.left) + 0.5)),
            client.left, client.right);
        YColor color = drawer.GetStdColor(static_cast<YStdColor>(1));
        // Scales the bar's alpha by the style colour's own. The added 1 lets an opaque colour keep
        // the bar's alpha unchanged: 128 * 256 >> 8 is 128, while a colour alpha of 127 gives 128
        // * 128 >> 8, which is 64.
        color.a = static_cast<uint8_t>((static_cast<uint32_t>(m_valueBarAlpha) * (color.a + 1u)) >> 8);
        drawer.FillRectangle(YRect{client.left, client.top, x, client.bottom}, color, YColorOp::Alphablend);
    }
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    const YRect box = GetContentRectangle();
    // A control whose style keeps the text to a field it has no room for shows none.
    if (box.IsEmpty()) {
        return;
    }
    const YContent shown = FittedContent(drawer, box);
    if (!shown.IsNull()) {
        shown->Draw(shown, drawer, box);
    }
}

// Serves both Paint and GetDisplayedText, so the reported text is the drawn one. A content with a
// document, a content object or a text callback comes back unchanged, as its plain text is not
// what decides the picture.
YContent YControlValue::FittedContent(YDrawer& drawer, const YRect& box)
{
    const YContent content = m_content;
    if (content.IsNull() || content->GetDocument() != nullptr || content->GetContentObject() != nullptr ||
        content->textCallback) {
        return content;
    }
    // The right edge counts as part of the box: 10 to 59 is 50 wide.
    const int32_t room = box.right - box.left + 1;
    const YString& text = content->text;
    // A text may run past its box and its margins as long as the control shows it whole (a rotator's
    // under its dial); a value field's text never leaves the field for the track beside it.
    YFont* font = ResolveFont();
    if (MeasuredWidth(content, drawer, text) <= room ||
        (!ShowsValueButton() && font != nullptr && font->GetTextWidth(text) <= GetEffectiveWidth())) {
        return content;
    }
    // Both ends stay: a range's or a blend's first and last parts tell most.
    const int32_t length = text.GetLength();
    YString fitted;
    // Drops one more character per round until the text fits, and the start keeps the extra one
    // when the number is odd. "ABCDEF" is tried as "ABC…EF", then "AB…EF", then "AB…F". At 0 only
    // the ellipsis is left, and it is used even if it is too wide as well.
    for (int32_t kept = length - 1; kept >= 0; --kept) {
        fitted = text.Mid(0, (kept + 1) / 2);
        fitted.Append(YString::FromChar(Ellipsis));
        fitted.Append(text.Mid(length - kept / 2, kept / 2));
        if (MeasuredWidth(content, drawer, fitted) <= room) {
            break;
        }
    }
    YContent shown = content;
    shown.Edit().SetText(fitted);
    return shown;
}

YString YControlValue::GetDisplayedText()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    const ReleaseDrawer drawer(this);
    if (drawer.Get() == nullptr) {
        // With no drawer nothing can be measured, so the whole text is returned uncut.
        return m_content.IsNull() ? YString() : m_content->text;
    }
    const YRect box = GetContentRectangle();
    if (box.IsEmpty()) {
        return YString();
    }
    const YContent shown = FittedContent(*drawer.Get(), box);
    return shown.IsNull() ? YString() : shown->text;
}

void YControlValue::SaveState(YXmlItem& item)
{
    YControlContent::SaveState(item);
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (m_value != nullptr) {
        m_value->SaveToXml(item);
    }
    if (m_secondValue != nullptr) {
        // A sub-element of its own keeps the second value from writing over the main value's
        // attribute when both have the same name.
        m_secondValue->SaveToXml(*item.GetOrAddSubItem(WidgetsTexts::MaxValueState));
    }
}

void YControlValue::LoadState(YXmlItem& item)
{
    YControlContent::LoadState(item);
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // A value reads back unclamped; a state file may hold any number, and the control takes
        // only what its range allows (a count that sizes a table, for one).
        if (m_value != nullptr && item.HasAttribute(m_value->GetName())) {
            m_value->LoadFromXml(item);
            m_value->Clamp();
        }
        YXmlItem* second = item.FindSubItem(WidgetsTexts::MaxValueState);
        if (m_secondValue != nullptr && second != nullptr && second->HasAttribute(m_secondValue->GetName())) {
            m_secondValue->LoadFromXml(*second);
            m_secondValue->Clamp();
        }
    }
    Actualise();
    // Calls the handlers directly instead of going through PostNotify, and does so even when the
    // item held neither value.
    OnChanged.Call(YOnNotifyParams{nullptr, this});
}

// The callers close their write lock block before they come here, so the notification is not
// posted from inside it. Nothing is redrawn or announced when the value reports no change.
void YControlValue::ChangedByUser(bool changed)
{
    if (changed) {
        Actualise();
        PostNotify();
    }
}

void YControlValue::StepValue(int32_t steps, bool second)
{
    if (m_value == nullptr || steps == 0) {
        return;
    }
    bool changed = false;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Asking for the second value when there is none steps the main one, because ChosenValue
        // falls back to it.
        changed = ChosenValue(second)->Increment(steps);
    }
    ChangedByUser(changed);
}

void YControlValue::ResetValue()
{
    if (m_value == nullptr) {
        return;
    }
    bool changed = false;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        changed = m_value->ResetToDefault();
        if (m_secondValue != nullptr) {
            // The reset stands left of the || on purpose: with the operands swapped, a changed
            // main value would short-circuit the expression and leave the second value as it was.
            changed = m_secondValue->ResetToDefault() || changed;
        }
    }
    ChangedByUser(changed);
}

void YControlValue::SetNormalizedValue(double position, bool second)
{
    if (m_value == nullptr) {
        return;
    }
    bool changed = false;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        changed = ChosenValue(second)->SetNormalized(std::clamp(position, 0.0, 1.0));
    }
    // The position may carry one value of a range past the other; Actualise then trades them. With
    // 0.2 and 0.5, moving the main value to 0.8 ends as 0.5 and 0.8.
    ChangedByUser(changed);
}

bool YControlValue::HasSteps()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_value != nullptr && m_secondValue == nullptr && m_value->GetCount() > 0;
}

void YControlValue::EnterValue(bool second)
{
    // Not ChosenValue: asking for a second value that does not exist opens nothing, rather than an
    // entry for the main value under the wrong title.
    YValue* value = second ? m_secondValue : m_value;
    if (value == nullptr) {
        return;
    }
    YString text;
    const YCharFilter::Interface* filter = nullptr;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        text = value->GetText();
        // A value that names itself through its callback reads those names back: any character.
        filter = value->GetTextCallback() != nullptr ? nullptr : value->GetCharFilter();
    }
    const char* title = second ? WidgetsTexts::EnterNewMaximumValue : WidgetsTexts::EnterNewValue;
    YCursorOverrideGuard cursor;
    m_entryDialog.reset();
    auto dialog = std::make_unique<YEditTextDialog>(this, YContent(), text, true,
                                                    YTranslate(YString(title), YString()), filter, false, false);
    if (second) {
        dialog->OnText.Connect(this, &YControlValue::OnSecondValueEntered);
    } else {
        value->AddTextEditorControls(*dialog);
        dialog->OnText.Connect(this, &YControlValue::OnValueEntered);
    }
    // TakeEnteredText compares the entered text with this one to tell an edit from a plain OK. The
    // window must stay in the member because Show returns at once and the text comes later through
    // OnText.
    m_entryText = text;
    m_entryDialog = std::move(dialog);
    m_entryDialog->Show(this);
}

void YControlValue::OnValueEntered(YOnStringParams& params)
{
    // Uses the value held at the time of the OK, not the one the window was opened for. If it has
    // been removed meanwhile, TakeEnteredText does nothing.
    TakeEnteredText(m_value, params.text);
}

void YControlValue::OnSecondValueEntered(YOnStringParams& params)
{
    TakeEnteredText(m_secondValue, params.text);
}

void YControlValue::TakeEnteredText(YValue* value, const YString& text)
{
    if (value == nullptr) {
        return;
    }
    // The shown text need not read back as the value (a rounded number, a name): OK without an
    // edit keeps the value.
    if (text != m_entryText) {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        value->AcceptText(text);
    }
    // The text is shown again and the change announced even when the value kept its number.
    Actualise();
    PostNotify();
}

void YControlValue::ShowChoiceMenu()
{
    // HasSteps also rules out a range and a missing value, so the code below can use m_value and a
    // count of at least 1.
    if (!HasSteps() || !HasFlag(ChoiceMenuAllowed)) {
        return;
    }
    int32_t count = 0;
    std::vector<YString> words;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        count = m_value->GetCount();
        words.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            words.push_back(YChoiceGroupWord(m_value->GetIndexText(i)));
        }
    }
    // Both conditions are needed. 24 steps that include "Saw 1" to "Saw 5" in a row open the
    // grouped window; 19 such steps, or 24 without a run of five, get the plain menu.
    if (count >= GroupedMenuSteps && HasRunOfFive(words)) {
        ShowGroupedChoice(count, words);
    } else {
        ShowPlainChoice(count);
    }
}

void YControlValue::ShowPlainChoice(int32_t count)
{
    auto menu = std::make_unique<YMenu>(nullptr, YString());
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        for (int32_t i = 0; i < count; ++i) {
            const YContent step =
                YContent::FromText(m_value->GetIndexText(i), static_cast<uint8_t>(YValue::ContentTextFlags));
            // The item's value is the step index, which OnChoiceMenuClosed hands on to ChooseStep.
            menu->AddItem(new YMenuItem(step, i));
        }
        const int32_t columns = m_value->GetMenuColumnCount();
        // A count of 0 or less leaves the menu's own column setting in place.
        if (columns > 0) {
            menu->SetColumnCount(columns);
        }
    }
    menu->OnClose.Connect(this, &YControlValue::OnChoiceMenuClosed);
    // Replaces the previous menu. The menu has to outlive this method, since Show does not wait
    // for the choice and OnChoiceMenuClosed still asks the member for it.
    m_choiceMenu = std::move(menu);
    m_choiceMenu->Show(this);
}

void YControlValue::OnChoiceMenuClosed(YOnNotifyParams& params)
{
    ChooseStep(YMenu::ChosenValueOnClose(params, m_choiceMenu.get()));
}

void YControlValue::ShowGroupedChoice(int32_t count, const std::vector<YString>& words)
{
    auto window = std::make_unique<YWindowMenu>(YString::Concat(GetId(), YString(WidgetsTexts::MenuSuffix)));
    {
        YERWLockGuard writing(window->GetTreeLock(), YERWLock::ModeWrite);
        YLayout* column = new YLayoutLeft(window.get());
        int32_t run = 0;
        for (int32_t i = 0; i < count; ++i) {
            const YString& word = words[static_cast<size_t>(i)];
            // Each run of one word gets a column, and the single steps between runs share one. The
            // words A A A B C D D give the columns A A A, then B C, then D D: B ends a run and so
            // opens a column, C joins it, and D opens the next because the following word is the
            // same.
            if (i == 0 || (!word.IsEmpty() && SameWord(word, words[static_cast<size_t>(i) - 1]))) {
                ++run;
            } else if (run > 0) {
                column = new YLayoutLeft(window.get());
                run = 0;
            } else if (i + 1 < count && SameWord(word, words[static_cast<size_t>(i) + 1])) {
                column = new YLayoutLeft(window.get());
            }
            YString text;
            {
                YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
                text = m_value->GetIndexText(i);
            }
            auto* button =
                new YButton(window.get(), YString::FromInt(i),
                            YContent::FromText(text, static_cast<uint8_t>(YValue::ContentTextFlags)));
            // Step 3 ends the modal loop with 103. A result below 100 comes from no step button
            // and turns negative when the base is taken off again, which ChooseStep ignores.
            button->SetModalValue(i + ChoiceResultBase);
            column->AddControl(button);
        }
    }
    window->ComputeMinimalSizes();
    window->SetWindowPosition(GetCursorScreenPosition());
    const int32_t result = window->ShowModal(this);
    // The window is destroyed before ChooseStep announces the change, so it is already gone when
    // the notification goes out.
    window.reset();
    ChooseStep(result - ChoiceResultBase);
}

void YControlValue::ChooseStep(int32_t index)
{
    if (index < 0 || m_value == nullptr) {
        return;
    }
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_value->SetIndex(index);
    }
    // Posted for a chosen step even if it was the current one already, unlike StepValue and
    // SetNormalizedValue, which stay quiet without a change.
    PostNotify();
    UpdateLayout();
}

double YControlValue::GetNormalizedValue()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_value != nullptr ? m_value->GetNormalized() : 0.0;
}

bool YControlValue::GetSecondNormalizedValue(double& value)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // On false the caller's variable is left untouched.
    if (m_secondValue == nullptr) {
        return false;
    }
    value = m_secondValue->GetNormalized();
    return true;
}
