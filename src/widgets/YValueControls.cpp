// Input, cursors and pictures of the tracker, rotator, knob, value button and switcher.
#include "widgets/YValueControls.h"

#include "controls/YLayoutSide.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "styles/YStyle.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "windowing/YDrawer.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YSystemEvent.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"
#include "xml/YStorable.h"

namespace {

// Turns mouse, wheel and key events into changes of a control's value, and picks the cursor and
// draws the knob's picture. The dragged controls share one base that keeps the anchor of a
// relative drag and the position saved at a press; each control's OnEvent decides which gesture
// begins on the press, and the later moves, keys and release act on the flags that press set.
// Events a control does not use go on to its base class. The switcher stands apart, with two
// repeater buttons, a choice menu and single steps. Values written here directly are changed under
// the tree's write lock, with notification after its release.
constexpr uint8_t LabelFormat = YTextLayout::SingleLine | YTextLayout::CenterV | YTextLayout::CenterH;

bool IsStepKey(int32_t key)
{
    // A range test, so it depends on the numeric order of YKeyCodes: a code placed between End and
    // Down counts as a step key, and unless HandleStepKeys names it, it steps the value up.
    return key >= YKeyCodes::End && key <= YKeyCodes::Down;
}

bool IsRestoreKey(int32_t key)
{
    return key == YKeyCodes::Escape || key == YKeyCodes::Backspace;
}

bool IsKey(const YSystemEvent& event)
{
    // Releases count as well as presses, so that a handler which acted on a press can also consume
    // the matching release instead of letting the base class see it.
    return event.type == YSystemEvent::KeyDown || event.type == YSystemEvent::KeyUp;
}

bool HasModifier(const YSystemEvent& event, uint8_t modifier)
{
    return (event.modifiers & modifier) != 0;
}

// Every value control ends its construction so: the style's size, no minimal size.
void SizeFromStyle(YControl& control)
{
    // The style is handed the control itself, so the constructors set controlType before they call
    // this. Without a style the width and height stay as they were.
    if (YStyle* style = control.GetStyle()) {
        style->GetDefaultControlSize(&control, control.width, control.height);
    }
    control.minimalWidth = 0;
    control.minimalHeight = 0;
}

} // namespace

// Shared drag and key handling.

bool YDraggedValueControl::ShiftHeld()
{
    YWindows* windows = YGetWindows();
    YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    // Asks the window system for the present state rather than an event, so GetCursorType, which
    // gets no event, can use the same test as the press and release handlers. Without a window
    // system, Shift counts as not held.
    return system != nullptr && (system->GetInputState() & YSystemEvent::Shift) != 0;
}

void YDraggedValueControl::StartRelativeDrag(const YSystemEvent& event)
{
    // The point stored here is the anchor that DragStep measures from, so a drag flagged without
    // it would start with a jump from an old point.
    SetFlag(RelativeDrag, true);
    m_lastX = LocalX(event);
    m_lastY = LocalY(event);
}

void YDraggedValueControl::DragStep(const YSystemEvent& event, int32_t factor, bool second)
{
    const int32_t pointX = LocalX(event);
    const int32_t pointY = LocalY(event);
    // Only vertical movement changes the value, and a smaller y raises it: from an anchor at y 50
    // to a pointer at y 47 with factor 4, the step is 4 * (50 - 47) = 12. A sideways move steps by
    // 0.
    StepValue(factor * (m_lastY - pointY), second);
    // A pointer already on the anchor needs no putting back. This also ends the matter when
    // putting the pointer back brings a move event of its own.
    if (pointX == m_lastX && pointY == m_lastY) {
        return;
    }
    // Where the pointer cannot be put back, the drag goes on from where it is.
    if (!SetCursorPosition(m_lastX, m_lastY)) {
        // The anchor moves only when the pointer could not be put back; otherwise the distance
        // just counted would be counted again on the next move. After a successful return the
        // anchor stays, so a long drag is not stopped by the screen's edge.
        m_lastX = pointX;
        m_lastY = pointY;
    }
}

int32_t YDraggedValueControl::FineFactor(const YSystemEvent& event) const noexcept
{
    // The condition covers both tests: Control or a pressed middle button gives 1 step per unit of
    // movement, anything else 4.
    return HasModifier(event, YSystemEvent::Control) || middlePressed ? 1 : 4;
}

bool YDraggedValueControl::HandleStepKeys(const YSystemEvent& event, bool second)
{
    if (!IsKey(event) || !IsStepKey(event.key)) {
        return false;
    }
    // The release is consumed without a step, so one press and release changes the value once, not
    // twice.
    if (event.type == YSystemEvent::KeyUp) {
        return true;
    }
    switch (event.key) {
    case YKeyCodes::End:
        SetNormalizedValue(1.0, second);
        break;
    case YKeyCodes::Home:
        SetNormalizedValue(0.0, second);
        break;
    case YKeyCodes::Left:
    case YKeyCodes::Down:
        StepValue(-1, second);
        break;
    default:
        // Reached by the keys of the range that have no case above; they step up by one.
        StepValue(1, second);
        break;
    }
    return true;
}

bool YDraggedValueControl::HandleRestoreKeys(const YSystemEvent& event, bool restoring, bool second)
{
    if (!IsKey(event) || !IsRestoreKey(event.key)) {
        return false;
    }
    // During a relative drag the release is consumed too; outside one it is left to the caller's
    // base class.
    if (event.type == YSystemEvent::KeyUp) {
        return IsDragging();
    }
    if (!restoring) {
        return false;
    }
    YValue* value = ChosenValue(second);
    // Puts back the position saved at the press but clears no drag flag, so the gesture goes on
    // and a further move changes the value again. The key is consumed even when there is no value.
    if (value != nullptr) {
        {
            YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
            value->SetNormalized(m_savedPosition);
        }
        // Both calls come after the inner block has released the write lock, so the update and the
        // notification do not run under it.
        Actualise();
        PostNotify();
    }
    return true;
}

bool YDraggedValueControl::HandleFineDragAndWheel(const YSystemEvent& event)
{
    if (event.type == YSystemEvent::MouseWheel) {
        // One step per wheel step, whatever the modifiers: FineFactor applies to drags only.
        StepValue(event.GetWheelSteps(), false);
        return true;
    }
    if (event.type == YSystemEvent::MouseMove && IsDragging()) {
        DragStep(event, FineFactor(event), false);
        return true;
    }
    return false;
}

// Tracker.

YTracker::YTracker(YControl* parent, const YString& id, YValue* value, bool ownsValue, YValue* secondValue,
                   bool ownsSecondValue)
    : YDraggedValueControl(parent, id, value, ownsValue, secondValue, ownsSecondValue)
{
    controlType = static_cast<int32_t>(YControlType::Tracker);
    SetFlag(RelativeDrag | AbsoluteTracking, false);
    SetFlag(ValueField, true);
    hoverHighlight = true;
    layoutRatioY = 0;
    SizeFromStyle(*this);
}

bool YTracker::InField(int32_t pointX, int32_t pointY)
{
    YRect field{};
    if (YStyle* style = GetStyle()) {
        style->GetTrackerValueButtonRectangle(field, this);
    }
    // The rectangle starts out as zeros, so without a style, or with an empty field, the size
    // tests fail and no point counts as inside.
    return field.left < field.right && field.top < field.bottom && field.Contains(pointX, pointY);
}

double YTracker::PositionAt(int32_t pointX)
{
    YStyle* style = GetStyle();
    return style != nullptr ? style->GetTrackerValueAt(this, pointX) : 0.0;
}

bool YTracker::OnPress(const YSystemEvent& event, bool second)
{
    const int32_t pointX = LocalX(event);
    // The order of the tests decides the gesture: Control starts a relative drag even over the
    // value field, and the entry gesture comes before the reset and the jump to the pointer.
    if (HasModifier(event, YSystemEvent::Control)) {
        StartRelativeDrag(event);
    } else if (HasFlag(EntryAllowed) && (ShiftHeld() || InField(pointX, LocalY(event)))) {
        // The release opens the entry.
    } else if (event.type == YSystemEvent::RightDown && GetSecondValue() == nullptr) {
        ResetValue();
    } else {
        // A right press gets here only when there is a second value, since the branch above resets
        // otherwise. The value jumps to the pointer at once, and the flag lets later moves follow
        // it.
        SetFlag(AbsoluteTracking, true);
        SetNormalizedValue(PositionAt(pointX), second);
    }
    return true;
}

bool YTracker::OnEvent(YSystemEvent& event)
{
    // Alt turns every step, position and restore to the upper end of a range.
    const bool upper = GetSecondValue() != nullptr && HasModifier(event, YSystemEvent::Alt);
    switch (event.type) {
    case YSystemEvent::LeftDown:
    case YSystemEvent::LeftDoubleClick: {
        YValue* value = ChosenValue(upper);
        // Saved before OnPress, which may move the value to the pointer at once; saved afterwards,
        // Escape would bring back the new position instead of the old one.
        m_savedPosition = value != nullptr ? value->GetNormalized() : 0.0;
        return OnPress(event, false);
    }
    case YSystemEvent::RightDown:
        return OnPress(event, true);
    case YSystemEvent::MiddleDown:
        StartRelativeDrag(event);
        return true;
    case YSystemEvent::MouseMove:
        if (IsDragging()) {
            // The tracker's relative drag always uses factor 1; its coarse movement is the
            // absolute tracking below.
            DragStep(event, 1, upper);
            return true;
        }
        if (IsTracking()) {
            if (leftPressed) {
                SetNormalizedValue(PositionAt(LocalX(event)), false);
                return true;
            }
            if (rightPressed && GetSecondValue() != nullptr) {
                SetNormalizedValue(PositionAt(LocalX(event)), true);
                return true;
            }
        }
        break;
    case YSystemEvent::LeftUp:
        // The entry opens only if the press began neither tracking nor a drag, so a gesture that
        // merely ends over the field does not open it. RelativeDrag is cleared after this test
        // because the test needs it.
        if (IsTracking()) {
            SetFlag(AbsoluteTracking, false);
        } else if (!IsDragging() && HasFlag(EntryAllowed) &&
                   (ShiftHeld() || InField(LocalX(event), LocalY(event)))) {
            EnterValue(false);
        }
        SetFlag(RelativeDrag, false);
        return true;
    case YSystemEvent::RightUp:
        if (GetSecondValue() == nullptr) {
            break;
        }
        SetFlag(RelativeDrag, false);
        if (IsTracking()) {
            SetFlag(AbsoluteTracking, false);
        } else if (HasFlag(EntryAllowed) && (ShiftHeld() || InField(LocalX(event), LocalY(event)))) {
            EnterValue(true);
        }
        return true;
    case YSystemEvent::MiddleUp:
        SetFlag(RelativeDrag, false);
        return true;
    case YSystemEvent::MouseWheel:
        // Four steps for each wheel step, so a turn of -2 moves the value by -8.
        StepValue(4 * event.GetWheelSteps(), upper);
        return true;
    default:
        // Step keys work at any time, restore keys only while the value is being dragged or
        // tracked.
        if (HandleStepKeys(event, upper) || HandleRestoreKeys(event, IsDragging() || IsTracking(), upper)) {
            return true;
        }
        break;
    }
    return YDraggedValueControl::OnEvent(event);
}

YStdCursor YTracker::GetCursorType(int32_t pointX, int32_t pointY, YCursor*& cursor)
{
    // Tested before the drag states, as a pointer over the field or a held Shift marks where the
    // entry can be opened.
    if (HasFlag(EntryAllowed) && (ShiftHeld() || InField(pointX, pointY))) {
        return YStdCursor::Link;
    }
    if (IsDragging()) {
        return YStdCursor::Hollow;
    }
    if (IsTracking()) {
        return YStdCursor::Arrow;
    }
    return YDraggedValueControl::GetCursorType(pointX, pointY, cursor);
}

// Rotator and knob.

YRotator::YRotator(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YDraggedValueControl(parent, id, value, ownsValue)
{
    controlType = static_cast<int32_t>(YControlType::Rotator);
    SetFlag(RelativeDrag, false);
    layoutRatioX = 0;
    layoutRatioY = 0;
    SizeFromStyle(*this);
}

bool YRotator::InTextArea(int32_t, int32_t)
{
    // A plain rotator has no text area, so its entry opens only with Shift.
    return false;
}

bool YRotator::OnEvent(YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::LeftDown:
    case YSystemEvent::LeftDoubleClick:
        if (HasFlag(EntryAllowed) && (ShiftHeld() || InTextArea(LocalX(event), LocalY(event)))) {
            // Consumed without starting a drag: the release opens the entry only when it finds no
            // drag under way.
            return true;
        }
        StartRelativeDrag(event);
        if (GetValue() != nullptr) {
            // Starting the drag does not change the value, so this is still the position before
            // the gesture, which the restore keys put back.
            m_savedPosition = GetValue()->GetNormalized();
        }
        return true;
    case YSystemEvent::RightDown:
        ResetValue();
        return true;
    case YSystemEvent::LeftUp:
        if (!IsDragging() && HasFlag(EntryAllowed) &&
            (ShiftHeld() || InTextArea(LocalX(event), LocalY(event)))) {
            EnterValue(false);
        }
        SetFlag(RelativeDrag, false);
        return true;
    case YSystemEvent::MouseMove:
    case YSystemEvent::MouseWheel:
        if (HandleFineDragAndWheel(event)) {
            return true;
        }
        break;
    default:
        if (HandleStepKeys(event, false) || HandleRestoreKeys(event, IsDragging(), false)) {
            return true;
        }
        break;
    }
    return YDraggedValueControl::OnEvent(event);
}

YStdCursor YRotator::GetCursorType(int32_t pointX, int32_t pointY, YCursor*&)
{
    if (HasFlag(EntryAllowed) && (ShiftHeld() || InTextArea(pointX, pointY))) {
        return YStdCursor::Link;
    }
    return IsDragging() ? YStdCursor::Hollow : YStdCursor::ArrowUD;
}

YKnob::YKnob(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YRotator(parent, id, value, ownsValue), m_label(YContent::FromText(YString(), LabelFormat))
{
    controlType = static_cast<int32_t>(YControlType::Knob);
    layoutRatioX = 100;
    layoutRatioY = 0;
    // The base constructor has already taken a size with the Rotator type; it is taken again now
    // that the type is Knob.
    SizeFromStyle(*this);
}

bool YKnob::InTextArea(int32_t pointX, int32_t pointY)
{
    // Leaves out a strip at the left as wide as the control is high: with a height of 40, x = 40
    // is outside the text area and x = 41 inside, up to and including the client rectangle's
    // edges.
    return pointX > GetEffectiveHeight() && pointX >= clientRect.left && pointX <= clientRect.right &&
           pointY >= clientRect.top && pointY <= clientRect.bottom;
}

int32_t YKnob::LabelFont() const noexcept
{
    return font == 0 ? static_cast<int32_t>(YStdFont::Bold) : font;
}

void YKnob::SetLabel(const YContent& content)
{
    {
        // Tree lock first, content lock second, as in Paint. Taking them in the opposite order
        // could leave two threads waiting for each other.
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        YLockGuard holding(m_contentLock, -1);
        m_label = content;
        OnContentChanged(&m_label);
        if (!m_label.IsNull()) {
            // Overrides whatever format the caller's content came with, so the label stays centred
            // on a single line. A null label is kept as null, and painting and measuring skip it.
            m_label.Edit().textFormat = LabelFormat;
        }
    }
    Invalidate();
}

YContent YKnob::GetLabel()
{
    YLockGuard holding(m_contentLock, -1);
    return m_label;
}

void YKnob::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    // Done, like the base class's measuring, before the content lock is taken. Without a drawer or
    // a label, the base class's size stands.
    Actualise();
    YRotator::GetMinimalContentSize(contentWidth, contentHeight);
    YLockGuard holding(m_contentLock, -1);
    const ReleaseDrawer drawer(this);
    if (drawer.Get() == nullptr || m_label.IsNull()) {
        return;
    }
    YContent label = m_label;
    // The same font choice as in Paint, so the label is measured with the font it is drawn in.
    label.Edit().fontId = LabelFont();
    int32_t labelWidth = 0;
    int32_t labelHeight = 0;
    label->Measure(label, *drawer.Get(), labelWidth, labelHeight);
    contentWidth = std::max(contentWidth, labelWidth);
    contentHeight = std::max(contentHeight, labelHeight);
}

void YKnob::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YLockGuard holding(m_contentLock, -1);
    const YRect area = GetContentRectangle();
    // The label gets the upper half and the value's content the lower one. Integer division gives
    // an odd pixel to the lower half: from 0 to 41 the middle is 20, so the halves are 20 and 21
    // high.
    const int32_t middle = (area.top + area.bottom) / 2;
    if (!m_label.IsNull()) {
        YContent label = m_label;
        label.Edit().fontId = LabelFont();
        label->Draw(label, drawer, YRect{area.left, area.top, area.right, middle});
    }
    const YContent content = m_content;
    if (!content.IsNull()) {
        content->Draw(content, drawer, YRect{area.left, middle, area.right, area.bottom});
    }
}

// Value button.

YValueButton::YValueButton(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YDraggedValueControl(parent, id, value, ownsValue)
{
    controlType = static_cast<int32_t>(YControlType::Edit);
    SetFlag(RelativeDrag, false);
    const int32_t count = value != nullptr ? value->GetCount() : 0;
    // Decides whether a click opens the choice menu or a left press drags. A missing value counts
    // 0 steps, which is not few, so the button then behaves as a dragged one.
    SetFlag(FewSteps, count >= 1 && count < GroupedMenuSteps);
    SetValueBarAlpha(BarAlpha);
    hoverHighlight = true;
    layoutRatioY = 0;
    SizeFromStyle(*this);
}

bool YValueButton::OnEvent(YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::LeftDown:
        // With few steps, or with Shift held for the entry, no drag begins, and the release then
        // opens the menu or the entry. The press is consumed in either case.
        if (!HasFlag(FewSteps) && !(HasFlag(EntryAllowed) && ShiftHeld())) {
            StartRelativeDrag(event);
        }
        return true;
    case YSystemEvent::MiddleDown:
        // Works even with few steps, where the left button does not drag. While the middle button
        // is down, FineFactor gives single steps.
        StartRelativeDrag(event);
        return true;
    case YSystemEvent::RightDown:
        ResetValue();
        return true;
    case YSystemEvent::LeftUp:
        // A release that ends a drag does nothing else. Otherwise few steps take precedence over
        // Shift, so such a button opens its menu and not the entry.
        if (IsDragging()) {
            SetFlag(RelativeDrag, false);
        } else if (HasFlag(FewSteps)) {
            if (HasSteps()) {
                ShowChoiceMenu();
            }
        } else if (HasFlag(EntryAllowed) && ShiftHeld()) {
            EnterValue(false);
        }
        return true;
    case YSystemEvent::MiddleUp:
        SetFlag(RelativeDrag, false);
        return true;
    case YSystemEvent::LeftDoubleClick:
        if (HasFlag(EntryAllowed)) {
            EnterValue(false);
            return true;
        }
        break;
    case YSystemEvent::MouseMove:
    case YSystemEvent::MouseWheel:
        if (HandleFineDragAndWheel(event)) {
            return true;
        }
        break;
    default:
        // The restore keys are not handled here, as no press on this button saves a position to go
        // back to.
        if (HandleStepKeys(event, false)) {
            return true;
        }
        break;
    }
    return YDraggedValueControl::OnEvent(event);
}

YStdCursor YValueButton::GetCursorType(int32_t, int32_t, YCursor*&)
{
    if (HasFlag(FewSteps) || (HasFlag(EntryAllowed) && ShiftHeld())) {
        return YStdCursor::Link;
    }
    return IsDragging() ? YStdCursor::Hollow : YStdCursor::ArrowUD;
}

// Switcher.

YSwitcher::YSwitcher(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YControlValue(parent, id, value, ownsValue)
{
    controlType = static_cast<int32_t>(YControlType::Switcher);
    tabStop = true;
    // Both buttons are built alike and differ only in id, icon and handler; the handlers end in
    // StepOnce with opposite directions.
    const auto makeButton = [this](const char* buttonId, YStdIcon icon,
                                   void (YSwitcher::*handler)(YOnClickParams&)) {
        auto* button = new YRepeaterButton(this, YString(buttonId),
                                           YContent::FromStdIcon(static_cast<int32_t>(icon), 0));
        button->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
        button->useParentHelp = true;
        (new YLayoutRight(this))->AddControl(button);
        button->OnClick.Connect(this, handler);
        return button;
    };
    m_up = makeButton(WidgetsTexts::UpButtonId, YStdIcon::Right, &YSwitcher::OnUp);
    m_down = makeButton(WidgetsTexts::DownButtonId, YStdIcon::Left, &YSwitcher::OnDown);
    layoutRatioY = 0;
    SizeFromStyle(*this);
}

void YSwitcher::StepOnce(int32_t direction)
{
    YValue* value = GetValue();
    if (value == nullptr) {
        return;
    }
    bool changed = false;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        changed = value->StepBy(direction, 0);
    }
    // Called after the write lock is released, and also when the step changed nothing: the flag
    // passes that on.
    ChangedByUser(changed);
}

void YSwitcher::OnUp(YOnClickParams&)
{
    StepOnce(1);
}

void YSwitcher::OnDown(YOnClickParams&)
{
    StepOnce(-1);
}

bool YSwitcher::OnEvent(YSystemEvent& event)
{
    // The release must lie in the client area, so a press that slides off the control before the
    // release opens no menu.
    if (event.type == YSystemEvent::LeftUp && clientRect.Contains(event.x - originX, event.y - originY) &&
        HasSteps()) {
        ShowChoiceMenu();
        return true;
    }
    if (IsKey(event)) {
        const bool down = event.type == YSystemEvent::KeyDown;
        // The menu opens on the press, and the release is consumed as well. Without steps to
        // choose from, Return goes on to the base class.
        if (event.key == YKeyCodes::Return && HasSteps()) {
            if (down) {
                ShowChoiceMenu();
            }
            return true;
        }
        if (event.key == YKeyCodes::Up || event.key == YKeyCodes::Down) {
            if (down) {
                StepOnce(event.key == YKeyCodes::Up ? 1 : -1);
            }
            return true;
        }
    }
    if (event.type == YSystemEvent::MouseWheel) {
        YValue* value = GetValue();
        if (value != nullptr) {
            bool changed = false;
            {
                YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
                // The whole turn is applied in one call under one lock, with a single report
                // afterwards, instead of one StepOnce for each wheel step.
                changed = value->Increment(event.GetWheelSteps());
            }
            ChangedByUser(changed);
        }
        return true;
    }
    return YControlValue::OnEvent(event);
}

YStdCursor YSwitcher::GetCursorType(int32_t pointX, int32_t pointY, YCursor*& cursor)
{
    // Shows the link cursor under the same HasSteps condition that lets a click open the menu.
    return HasSteps() ? YStdCursor::Link : YControlValue::GetCursorType(pointX, pointY, cursor);
}
