// Buttons: clicks by mouse and Enter, toggling, radio groups, the default button, modal values,
// buttons without background, the repeater, the button with information and the button rows.
#include "widgets/YButton.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "controls/YLayoutSide.h"
#include "controls/YTextLayout.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "widgets/WidgetsTexts.h"
#include "windowing/YDrawer.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlItem.h"

namespace {

// Single line, centred vertically.
constexpr uint8_t SingleLineFormat = YTextLayout::SingleLine | YTextLayout::CenterV;

// One row per standard kind: the untranslated caption, the icon drawn beside it and the modal
// value that the kind constructor copies into the button.
struct StandardButton
{
    const char* caption;
    YStdIcon icon;
    YModalValue modalValue;
};

// The kind is the index into this table, so the rows must stay in the order of the button kinds.
// Inserting a row in the middle would shift the caption, icon and modal value of each later kind.
constexpr StandardButton StandardButtons[] = {
    {WidgetsTexts::Ok, YStdIcon::Ok, YModalValue::Ok},
    {WidgetsTexts::Cancel, YStdIcon::Cancel, YModalValue::Cancel},
    {WidgetsTexts::Close, YStdIcon::Cancel, YModalValue::None},
    {WidgetsTexts::Yes, YStdIcon::Ok, YModalValue::Yes},
    {WidgetsTexts::No, YStdIcon::Cancel, YModalValue::No},
    {WidgetsTexts::Process, YStdIcon::Process, YModalValue::None},
};

// Returns null for a kind outside the table, negative ones included, so callers have to test the
// result. With six rows, kinds 0 to 5 are found and 6 gives null.
const StandardButton* FindStandardButton(int32_t kind)
{
    return kind >= 0 && kind < static_cast<int32_t>(std::size(StandardButtons)) ? &StandardButtons[kind]
                                                                                : nullptr;
}

// An unknown kind yields empty single-line text instead of failing, so the button is still
// constructed, just without a caption.
YContent StandardContent(int32_t kind)
{
    const StandardButton* standard = FindStandardButton(kind);
    if (standard == nullptr) {
        return YContent::FromText(YString(), SingleLineFormat);
    }
    YContent content(YTranslate(YString(standard->caption), YString()), standard->icon,
                     YContentData::ImageLeft);
    // The constructor taking text and icon is given no text format, so the single-line format is
    // set afterwards.
    content.Edit().textFormat = SingleLineFormat;
    return content;
}

// Alpha scaled by a factor of 0..255 as the drawing code scales it.
uint8_t ScaleAlpha(uint32_t alpha, uint32_t factor)
{
    // Adding 1 before the shift lets full alpha reach the factor itself: 255 with factor 230 gives
    // 256 * 230 >> 8 = 230, where 255 * 230 >> 8 would give 229. Alpha 0 stays 0 for factors up to
    // 255.
    return static_cast<uint8_t>(((alpha + 1u) * factor) >> 8);
}

// Walks the tree depth first, parent before children, and also descends into buttons. It appends
// without clearing the vector, and the control passed in must not be null.
void CollectButtons(YControl* control, std::vector<YButton*>& buttons)
{
    if (auto* button = dynamic_cast<YButton*>(control)) {
        buttons.push_back(button);
    }
    for (YControl* child : control->GetChildren()) {
        CollectButtons(child, buttons);
    }
}

} // namespace

YButton::YButton(YControl* parent, const YString& id, const YContent& content)
    : YControlContent(parent, id, content)
{
    InitDefaults();
    // The content handed to the base constructor gets the same alignment reset as content set
    // later.
    OnContentChanged(&m_content);
}

YButton::YButton(YControl* parent, const YString& id, int32_t kind)
    : YButton(parent, id, StandardContent(kind))
{
    // The delegated constructor has finished by now, so this overrides the initial modal value.
    // For an unknown kind that initial value stays.
    if (const StandardButton* standard = FindStandardButton(kind)) {
        m_modalValue = static_cast<int32_t>(standard->modalValue);
    }
}

YButton::~YButton()
{
    // The other members of the radio ring hold raw pointers to this button, so it has to leave the
    // ring before its memory goes away.
    UnlinkRadioGroup();
}

void YButton::InitDefaults()
{
    controlType = static_cast<int32_t>(YControlType::Button);
    hoverHighlight = true;
}

void YButton::LoadFromXml(YXmlItem& item)
{
    YControlContent::LoadFromXml(item);
    // Each value is read straight after its own HasAttribute test, because GetCachedAttribute
    // takes no name and refers to the attribute just looked up. An absent attribute leaves the
    // present setting alone.
    if (item.HasAttribute("switchable")) {
        SetSwitchable(item.GetCachedAttribute().ToInt64() != 0);
    }
    if (item.HasAttribute("unswitchable")) {
        SetSwitchOffAllowed(item.GetCachedAttribute().ToInt64() != 0);
    }
    if (item.HasAttribute("switched")) {
        SetChecked(item.GetCachedAttribute().ToInt64() != 0);
    }
    if (item.HasAttribute("switchedvalue")) {
        SetRadioValue(static_cast<int32_t>(item.GetCachedAttribute().ToInt64()));
    }
    if (item.HasAttribute("unswitchedvalue")) {
        SetRadioOffValue(static_cast<int32_t>(item.GetCachedAttribute().ToInt64()));
    }
    if (item.HasAttribute("modalvalue")) {
        m_modalValue = YParseModalValue(item.GetCachedAttribute());
    }
    if (item.HasAttribute("showbackground")) {
        SetControlType(static_cast<int32_t>(
            item.GetCachedAttribute().ToInt64() != 0 ? YControlType::Button : YControlType::NoBackground));
    }
}

// Drawing.

void YButton::GetDrawState(uint8_t& state)
{
    YControlContent::GetDrawState(state);
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // A checked button looks pressed even when nobody holds it, and a held one looks pressed
    // whether or not it is checked.
    const bool down = IsCheckedUnlocked() || (m_buttonFlags & (PressedByMouse | PressedByEnter)) != 0;
    // The pressed bit is decided here alone: it is cleared as well as set, so whatever the base
    // class put there does not survive.
    state = static_cast<uint8_t>(down ? state | DrawPressed : state & ~DrawPressed);
}

// Without a background the button paints a highlight only when it is down or bit 4 of its draw
// state is set. Down uses the inverted highlight colour, nearly opaque; the other case uses the
// plain colour, faintly. In any other state nothing is filled.
void YButton::PaintBackground(YDrawer& drawer)
{
    if (controlType != static_cast<int32_t>(YControlType::NoBackground)) {
        YControlContent::PaintBackground(drawer);
        return;
    }
    uint8_t state = 0;
    GetDrawState(state);
    const bool down = (state & DrawPressed) != 0;
    // Updated on each paint without a background, before the early return, so that the inversion
    // also ends once the button is released.
    invertColours = down;
    YColor color = drawer.GetStdColor(static_cast<YStdColor>(highlightColorId));
    if (down) {
        color = YColor{static_cast<uint8_t>(255 - color.b), static_cast<uint8_t>(255 - color.g),
                       static_cast<uint8_t>(255 - color.r), ScaleAlpha(color.a, 230)};
    } else if ((state & 4) != 0) {
        color.a = ScaleAlpha(color.a, 30);
    } else {
        return;
    }
    // The second scaling applies on top of the first. A fully opaque colour on a pressed button
    // has alpha 230 by now; a metric of 128 then makes it 231 * 128 >> 8 = 115.
    color.a = ScaleAlpha(color.a, static_cast<uint32_t>(drawer.GetStateMetric()) & 0xFF);
    drawer.FillRectangle(YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}, color,
                         YColorOp::Alphablend);
}

void YButton::Paint(YDrawer& drawer)
{
    const YContent content = GetContent();
    if (!content.IsNull()) {
        content->Draw(content, drawer, GetContentRectangle());
    }
}

YStdCursor YButton::GetCursorType(int32_t, int32_t, YCursor*&)
{
    return YStdCursor::Link;
}

void YButton::OnContentChanged(YContent* field)
{
    // Accepts a null pointer as well as a null content, since Edit is called only when there is
    // something to change.
    if (field != nullptr && !field->IsNull()) {
        field->Edit().alignment = 0;
    }
}

YContent YButton::GetContent()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    // The second content shows only while it is enabled and the button is checked; otherwise the
    // normal one is used. The tree lock is taken before the content lock, the same order as in
    // SetSwitchedContent, and both must keep it to avoid a deadlock.
    return (m_buttonFlags & UseSwitchedContent) != 0 && IsCheckedUnlocked() ? m_switchedContent : m_content;
}

void YButton::SetSwitchedContent(const YContent& content)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        YLockGuard holding(m_contentLock, -1);
        m_switchedContent = content;
        // Has to follow the assignment, as it adjusts the alignment of the content just stored.
        OnContentChanged(&m_switchedContent);
        m_buttonFlags |= UseSwitchedContent;
    }
    Invalidate();
}

void YButton::DropSwitchedContent()
{
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        m_buttonFlags &= static_cast<uint8_t>(~UseSwitchedContent);
    }
    Invalidate();
}

// Input.

bool YButton::SetPressed(uint8_t flag, bool pressed)
{
    const bool was = (m_buttonFlags & flag) != 0;
    m_buttonFlags = static_cast<uint8_t>(pressed ? m_buttonFlags | flag : m_buttonFlags & ~flag);
    // Tells whether the flag really changed, which lets HandleEnter skip a repaint when Return is
    // released without having been marked as pressed.
    return was != pressed;
}

// Shared by the focused button and by the window's events. The write lock is held while the press
// and release handlers run, and those reach SetChecked, which takes the same lock again, so the
// lock has to allow nesting in one thread.
bool YButton::HandleEnter(YSystemEvent& event)
{
    if (event.key != KeyEnter || (event.type != YSystemEvent::KeyDown && event.type != YSystemEvent::KeyUp)) {
        return false;
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (event.type == YSystemEvent::KeyDown) {
        SetPressed(PressedByEnter, true);
        Invalidate();
        OnEnterDown(event.x, event.y);
    } else {
        if (SetPressed(PressedByEnter, false)) {
            Invalidate();
        }
        OnEnterUp(event.x, event.y);
    }
    return true;
}

bool YButton::OnEvent(YSystemEvent& event)
{
    if (event.type == YSystemEvent::LeftDown || event.type == YSystemEvent::LeftUp) {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const bool down = event.type == YSystemEvent::LeftDown;
        // The flag changes before the handler is called, so OnMouseDown already sees the button
        // pressed and OnMouseUp already sees it released. The repeater reads the flags in its
        // handlers and depends on this.
        SetPressed(PressedByMouse, down);
        Invalidate();
        if (down) {
            OnMouseDown(event.x, event.y);
        } else {
            OnMouseUp(event.x, event.y);
        }
        return true;
    }
    return HandleEnter(event) || YControlContent::OnEvent(event);
}

bool YButton::TakesWindowEnter()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // A press that has begun must also get its release, even if the button was disabled or hidden
    // in between; otherwise the flag would stay set and the button would keep looking pressed.
    if ((m_buttonFlags & PressedByEnter) != 0)
        return true;
    // A control can be visible itself inside a hidden parent, so the whole chain up to the root is
    // checked.
    for (const YControl* control = this; control != nullptr; control = control->GetParent()) {
        if (!control->visible)
            return false;
    }
    return IsEnabled();
}

bool YButton::OnWindowEvent(YSystemEvent& event)
{
    // The window's default button takes Return only when it can be pressed: a greyed or hidden
    // one does nothing, as a click on it would.
    if (event.key == KeyEnter && !TakesWindowEnter())
        return YControlContent::OnWindowEvent(event);
    return HandleEnter(event) || YControlContent::OnWindowEvent(event);
}

void YButton::OnMouseDown(int32_t, int32_t) {}

void YButton::OnMouseUp(int32_t pointX, int32_t pointY)
{
    // Moving the pointer off the button before letting go cancels the click, though the release
    // itself is still consumed.
    if (HitTest(pointX, pointY)) {
        Click(pointX, pointY);
    }
}

void YButton::OnEnterDown(int32_t, int32_t) {}

void YButton::OnEnterUp(int32_t pointX, int32_t pointY)
{
    // No hit test here: Return acts on the button wherever the pointer is.
    Click(pointX, pointY);
}

void YButton::Click(int32_t pointX, int32_t pointY)
{
    // Only a switchable button changes its state on a click; belonging to a radio group is not
    // enough. The state changes before the notification and OnClick, so both are raised with the
    // new state in place. The notification goes out even when SetChecked refuses, as when a
    // selected radio member may not be switched off.
    if ((m_buttonFlags & Switchable) != 0) {
        SetChecked(!IsChecked());
        PostNotify();
    }
    OnClick.Post(&YGlobalEventProcessor(), YOnClickParams{nullptr, this, pointX, pointY});
    // Closing comes last, after the click has been posted. A modal value of 0 leaves the window
    // open.
    if (m_modalValue != 0) {
        GetWindow()->Close(m_modalValue);
    }
}

void YButton::MakeDefault()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_buttonFlags |= DefaultButton;
    SetFont(1);
    RegisterInWindow();
}

// Checked state and radio groups.

bool YButton::IsCheckedUnlocked() const noexcept
{
    // The caller must hold the tree lock. In a radio group the shared integer alone decides and
    // the button's own state is ignored: with the group at 2, of members with values 1, 2 and 3
    // only the second is checked.
    return m_radioGroup != nullptr ? *m_radioGroup == m_radioValue : *m_state != 0;
}

bool YButton::IsChecked()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return IsCheckedUnlocked();
}

void YButton::SetChecked(bool checked)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_radioGroup == nullptr) {
        // Compares as true or false, so a stored 5 counts as checked already and is not
        // overwritten with 1.
        if ((*m_state != 0) != checked) {
            *m_state = checked ? 1 : 0;
            m_stateSet = true;
            Invalidate();
        }
        return;
    }
    // In a group, checking writes this button's value into the shared integer, which deselects the
    // former member without touching it. Unchecking works only on the selected member and only
    // when switching off is allowed; otherwise the call does nothing.
    const bool selected = *m_radioGroup == m_radioValue;
    if (checked && !selected) {
        // The member shown selected until now is repainted as well.
        for (YButton* member = m_nextRadio; member != nullptr && member != this;
             member = member->m_nextRadio) {
            // This has to run before the group is overwritten, since it looks for the old value.
            // With the group at 1 and this button's value 3, the member with value 1 is repainted
            // and then the group becomes 3.
            if (member->m_radioValue == *m_radioGroup) {
                member->Invalidate();
            }
        }
        *m_radioGroup = m_radioValue;
        Invalidate();
    } else if (!checked && selected && (m_buttonFlags & SwitchOffAllowed) != 0) {
        *m_radioGroup = m_radioOffValue;
        Invalidate();
    }
}

// The button keeps only the pointer, so the integer must outlive the membership. Null takes the
// button out of its group, after which its own state counts again.
void YButton::SetRadioGroup(int32_t* group)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (group != m_radioGroup) {
            // The order matters: the old ring is left first, and LinkRadioGroup then searches by
            // the new pointer, which must already be stored.
            UnlinkRadioGroup();
            m_radioGroup = group;
            LinkRadioGroup();
        }
    }
    Invalidate();
}

void YButton::LinkRadioGroup()
{
    if (m_radioGroup == nullptr) {
        return;
    }
    std::vector<YButton*> buttons;
    // Members find each other by pointing to the same integer anywhere in the window. One match is
    // enough, because the ring leads to the rest. The first member finds nobody and keeps a null
    // link until a second one joins.
    CollectButtons(GetWindow(), buttons);
    for (YButton* member : buttons) {
        if (member != this && member->m_radioGroup == m_radioGroup) {
            // Joins the member's ring right after it.
            YButton* after = member->m_nextRadio != nullptr ? member->m_nextRadio : member;
            // A lone member is its own successor here, so two buttons end up pointing at each
            // other. If the ring is A, B and this button joins at A, the order becomes A, this, B
            // and back to A.
            m_nextRadio = after;
            member->m_nextRadio = this;
            return;
        }
    }
}

void YButton::UnlinkRadioGroup() noexcept
{
    if (m_nextRadio == nullptr) {
        return;
    }
    // The ring is linked one way only, so the predecessor is found by going all the way round. The
    // loop ends because a button with a link is always part of a closed ring.
    YButton* previous = m_nextRadio;
    while (previous->m_nextRadio != this) {
        previous = previous->m_nextRadio;
    }
    // A ring of two leaves the other member alone.
    previous->m_nextRadio = previous == m_nextRadio ? nullptr : m_nextRadio;
    m_nextRadio = nullptr;
}

// The field is passed by reference so that the write itself happens under the lock; the repaint is
// requested after the lock is released.
void YButton::StoreAndRepaint(int32_t& field, int32_t value)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        field = value;
    }
    Invalidate();
}

void YButton::SetRadioValue(int32_t value)
{
    StoreAndRepaint(m_radioValue, value);
}

void YButton::SetRadioOffValue(int32_t value)
{
    StoreAndRepaint(m_radioOffValue, value);
}

void YButton::BindChecked(const YValueRef<uint8_t>& state)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Taken before the pointer may move, so that the old and new states can be compared at the
    // end.
    const bool before = *m_state != 0;
    // A bound reference makes the button read and write the caller's byte directly, so that byte
    // must outlive the binding. A plain value is written to wherever the state lives now, which
    // may be a byte bound earlier. With neither, the button returns to its own byte and whatever
    // that last held.
    if (state.IsBound()) {
        m_state = state.GetBound();
        m_stateSet = true;
    } else if (state.IsSet()) {
        *m_state = state.Get();
    } else {
        m_state = &m_ownState;
    }
    // Only a change between zero and nonzero is visible, so going from 1 to 2 causes no repaint.
    if ((*m_state != 0) != before) {
        Invalidate();
    }
}

void YButton::SetSwitchable(bool switchable)
{
    m_buttonFlags =
        static_cast<uint8_t>(switchable ? m_buttonFlags | Switchable : m_buttonFlags & ~Switchable);
}

void YButton::SetSwitchOffAllowed(bool allowed)
{
    m_buttonFlags =
        static_cast<uint8_t>(allowed ? m_buttonFlags | SwitchOffAllowed : m_buttonFlags & ~SwitchOffAllowed);
}

void YButton::SaveState(YXmlItem& item)
{
    YControlContent::SaveState(item);
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // An ordinary push button has no lasting state, so nothing is written for it.
    if ((m_buttonFlags & Switchable) != 0 || m_radioGroup != nullptr) {
        item.SetIntAttribute("switched", IsCheckedUnlocked() ? 1 : 0);
    }
}

void YButton::LoadState(YXmlItem& item)
{
    YControlContent::LoadState(item);
    // The group pointer decides how the saved value is applied, so the button has to be in its
    // group before its state is loaded.
    if (m_radioGroup != nullptr) {
        // A group member is selected as a click would select it; "0" leaves the group alone.
        if (item.HasAttribute("switched") && item.GetCachedAttribute().ToInt64() != 0) {
            SetChecked(true);
        }
    } else if ((m_buttonFlags & Switchable) != 0 && item.HasAttribute("switched")) {
        SetChecked(item.GetCachedAttribute().ToInt64() != 0);
    }
}

// The repeater.

YRepeaterButton::YRepeaterButton(YControl* parent, const YString& id, const YContent& content)
    : YButton(parent, id, content)
{
}

void YRepeaterButton::OnMouseDown(int32_t pointX, int32_t pointY)
{
    StartRepeat(pointX, pointY);
}

void YRepeaterButton::OnEnterDown(int32_t pointX, int32_t pointY)
{
    StartRepeat(pointX, pointY);
}

// The press has already clicked, so the release only ends the repetition; the base class would
// click once more here.
void YRepeaterButton::OnMouseUp(int32_t, int32_t)
{
    StopRepeat();
}

void YRepeaterButton::OnEnterUp(int32_t, int32_t)
{
    StopRepeat();
}

void YRepeaterButton::StartRepeat(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Both flags set means that the second input arrived while the first is still held. The
    // repetition is already running then, so there is no extra click and the interval does not
    // start over.
    if ((GetButtonFlags() & (PressedByMouse | PressedByEnter)) == (PressedByMouse | PressedByEnter)) {
        return;
    }
    // The first click comes at once on the press; the timer adds further ones after the first
    // interval.
    Click(pointX, pointY);
    m_currentInterval = m_firstInterval;
    StartTimer(m_currentInterval);
}

void YRepeaterButton::StopRepeat()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if ((GetButtonFlags() & (PressedByMouse | PressedByEnter)) == (PressedByMouse | PressedByEnter)) {
        return;
    }
    StopTimer();
}

void YRepeaterButton::OnTimer()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Repeated clicks carry the pointer's current position, not that of the press. There is no hit
    // test, so they go on when the pointer leaves the button.
    const YPoint position = GetCursorWindowPosition();
    Click(position.x, position.y);
    // Each wait is a tenth shorter, truncated to a whole number, down to the shortest interval.
    // Starting from 100 with a shortest of 75, the waits are 100, 90, 81 and then 75, since 72 is
    // below the limit.
    m_currentInterval = std::max(static_cast<int32_t>(m_currentInterval * 0.9), m_shortestInterval);
    StartTimer(m_currentInterval);
}

// The button with information.

YButtonWithInfo::YButtonWithInfo(YControl* parent, const YString& id, const YString& title,
                                 const YString& information, int32_t icon)
    : YButton(parent, id, YContent::FromText(YString(), SingleLineFormat))
{
    YString iconMarkup;
    // An icon outside the name table, such as -1, leaves the markup empty, so the icon's cell
    // stays blank while the title and text are kept.
    if (icon >= 0 && icon < static_cast<int32_t>(std::size(YStdIconNames))) {
        iconMarkup = (YFormatter(YString(WidgetsTexts::ButtonWithInfoIcon)) << YString(YStdIconNames[icon]))
                         .ToString();
    }
    YContent content;
    // The order of the arguments matters: they fill {0}, {1} and {2} of the template in turn. The
    // result replaces the empty content given to the base constructor.
    content.Edit().SetSTML(
        (YFormatter(YString(WidgetsTexts::ButtonWithInfo)) << iconMarkup << title << information).ToString());
    SetContent(content);
}

// Button rows.

YButtonRow YButtonRow::CreateOkCancel(YControl* window, bool withCancel)
{
    YButtonRow row;
    row.layout = new YLayoutBottom(window);
    row.first = new YButton(window, YString(WidgetsTexts::OkButtonId), YButton::KindOk);
    row.first->minimalClientHeight = 20;
    // Ok is the default button whether or not Cancel is present.
    row.first->MakeDefault();
    row.layout->AddControl(row.first);
    // Without Cancel, the second member is not assigned here, so callers must not count on a
    // button being there.
    if (withCancel) {
        row.second = new YButton(window, YString(WidgetsTexts::CancelButtonId), YButton::KindCancel);
        row.layout->AddControl(row.second);
    }
    return row;
}

YButtonRow YButtonRow::CreateClose(YControl* window)
{
    YButtonRow row;
    row.layout = new YLayoutBottom(window);
    row.first = new YButton(window, YString(WidgetsTexts::CloseButtonId), YButton::KindClose);
    row.first->MakeDefault();
    row.layout->AddControl(row.first);
    return row;
}
