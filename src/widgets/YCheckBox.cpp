// Check boxes: states kept in the box or an outside byte, toggling by mouse press and Enter, groups
// with one checked box, and the box with a title and an information text.
#include "widgets/YCheckBox.h"

#include <algorithm>

#include "controls/YContent.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "styles/YStyle.h"
#include "widgets/WidgetsTexts.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

// Keeps a check state in a byte reached through one pointer, either the box's own or one of the
// owner's, and clamps it to 0 to 2 whenever it is read. Mouse and key presses go through Toggle
// into SetValue, which stores the state, lets the group correct it and then repaints. State
// changes run under the tree's write lock, which is taken again in nested calls, so it must be
// re-entrant. A group writes its members' bytes directly, without passing through SetValue.
constexpr uint8_t SingleLineFormat = YTextLayout::SingleLine | YTextLayout::CenterV;

} // namespace

// Clamping happens in 64 bits before the narrowing: 256 gives 2, where a plain cast to int8_t
// would give 0.
int8_t YCheckBox::ClampState(int64_t state) noexcept
{
    return static_cast<int8_t>(std::clamp<int64_t>(state, Off, Grayed));
}

YCheckBox::YCheckBox(YControl* parent, const YString& id, const YContent& content,
                     const YValueRef<int8_t>& state)
    : YControlContent(parent, id, content)
{
    // The box keeps the bound pointer and writes through it, so the outside byte must outlive that
    // use. Whichever byte is chosen is then clamped in place: an outside 9 becomes 2 here, while
    // SetValue leaves a newly bound byte as it is.
    if (state.IsBound()) {
        m_state = state.GetBound();
    } else if (state.IsSet()) {
        m_ownState = state.Get();
    }
    *m_state = CurrentState();
    m_stateSet = true;
    // The initial state doubles as the default until a "default" attribute replaces it.
    m_defaultState = *m_state;
    UpdateLayout();
    controlType = static_cast<int32_t>(YControlType::CheckBox);
    hoverHighlight = true;
    layoutRatioY = 0;
    ApplyDefaultSize();
}

YCheckBox::~YCheckBox()
{
    if (m_group != nullptr) {
        m_group->Remove(this);
    }
}

bool YCheckBox::StoreState(int8_t state)
{
    state = ClampState(state);
    // The comparison uses the raw byte, so an outside 7, which reads as 2, is rewritten and
    // reported as changed when 2 is stored. Locking and repainting are left to the caller.
    if (*m_state == state) {
        return false;
    }
    *m_state = state;
    return true;
}

void YCheckBox::SetValue(const YValueRef<int8_t>& state)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (state.IsBound()) {
            m_stateSet = true;
            if (state.GetBound() == m_state) {
                return;
            }
            m_state = state.GetBound();
        } else if (state.IsSet()) {
            m_stateSet = true;
            if (!StoreState(state.Get())) {
                return;
            }
        } else {
            // The own byte is not written while an outside one is bound, so the box returns to the
            // value it held before the binding.
            if (m_state == &m_ownState) {
                return;
            }
            m_state = &m_ownState;
        }
        // The group turns this box on whatever was just stored, so switching off its checked box
        // has no lasting effect.
        if (m_group != nullptr) {
            m_group->OnBoxChanged(this);
        }
    }
    Invalidate();
}

void YCheckBox::Toggle(int32_t, int32_t)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const int8_t state = CurrentState();
        // With three states 2 wraps to 0, since (2 + 1) % 3 is 0. With two states only off leads
        // to on, so a grayed box goes off.
        const int8_t next = m_threeState ? static_cast<int8_t>((state + 1) % 3) : (state == Off ? On : Off);
        SetValue(YValueRef<int8_t>(next));
    }
    PostNotify();
}

int32_t YCheckBox::GetCheckState()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return CurrentState();
}

int32_t YCheckBox::GetDefaultState()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_defaultState;
}

bool YCheckBox::IsStateSet()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_stateSet;
}

bool YCheckBox::IsThreeState()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_threeState;
}

void YCheckBox::SetThreeState(bool threeState)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // The state itself is kept: a grayed box stays grayed after the third state is turned off,
        // until the next toggle.
        m_threeState = threeState;
    }
    UpdateLayout();
}

bool YCheckBox::IsRadioBox()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_group != nullptr;
}

YBitmap* YCheckBox::GetStateImage(int32_t state, uint8_t& opacity)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The images are kept in the order on, off, grayed.
    static constexpr size_t Slots[] = {1, 0, 2};
    // The check must come before the lookup, because the state indexes a table of three entries.
    if (state < Off || state > Grayed) {
        throw YException(YString(), YString(WidgetsTexts::InvalidCheckBoxState), 0);
    }
    const size_t slot = Slots[state];
    opacity = m_stateOpacities[slot];
    return m_stateImages[slot];
}

// Loading and state keys.

void YCheckBox::LoadFromXml(YXmlItem& item)
{
    YControlContent::LoadFromXml(item);
    if (item.HasAttribute("threestate")) {
        SetThreeState(item.GetCachedAttribute().ToInt64() == 1);
    }
    if (item.HasAttribute("default")) {
        m_defaultState = ClampState(item.GetCachedAttribute().ToInt64());
    }
    if (item.HasAttribute("check")) {
        SetValue(YValueRef<int8_t>(ClampState(item.GetCachedAttribute().ToInt64())));
    }
}

void YCheckBox::SaveState(YXmlItem& item)
{
    YControlContent::SaveState(item);
    item.SetIntAttribute("check", GetCheckState());
}

void YCheckBox::LoadState(YXmlItem& item)
{
    YControlContent::LoadState(item);
    // Without a saved "check" the box returns to its default instead of keeping its present state.
    const int64_t state =
        item.HasAttribute("check") ? item.GetCachedAttribute().ToInt64() : GetDefaultState();
    SetValue(YValueRef<int8_t>(ClampState(state)));
}

// Measuring and input.

int32_t YCheckBox::IconSize()
{
    YStyle* current = GetStyle();
    // Without a style the icon takes no room, and the measuring below reduces to that of the plain
    // content.
    return current != nullptr ? current->GetMetric(static_cast<int32_t>(YStyleMetric::CheckBoxIconSize)) : 0;
}

void YCheckBox::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YControlContent::GetMinimalContentSize(contentWidth, contentHeight);
    contentWidth += IconSize();
}

int32_t YCheckBox::ComputePlasticSize(int32_t direction, int32_t extent)
{
    const int32_t icon = IconSize();
    if (direction == 1) {
        return YControlContent::ComputePlasticSize(direction, extent) + icon;
    }
    // The label gets only what the icon leaves: 100 with an icon of 20 gives 80, and 10 gives 1,
    // never zero or less.
    return YControlContent::ComputePlasticSize(direction, std::max(1, extent - icon));
}

void YCheckBox::AdjustClientRectangles(YRect& client, YRect& inner)
{
    const int32_t icon = IconSize();
    // Only the left edges move, which takes up the width that GetMinimalContentSize added for the
    // icon.
    client.left += icon;
    inner.left += icon;
}

bool YCheckBox::OnEvent(YSystemEvent& event)
{
    if (event.type == YSystemEvent::LeftDown) {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (HitTest(event.x, event.y)) {
            Toggle(event.x, event.y);
        }
        return true;
    }
    // Return, and the space bar as on every desktop.
    if (event.key == YKeyCodes::Return || event.key == YKeyCodes::Space) {
        if (event.type == YSystemEvent::KeyDown) {
            Toggle(event.x, event.y);
            return true;
        }
        // The release is consumed as well, so the base class does not see half of a key press
        // handled here.
        if (event.type == YSystemEvent::KeyUp) {
            return true;
        }
    }
    return YControlContent::OnEvent(event);
}

YStdCursor YCheckBox::GetCursorType(int32_t, int32_t, YCursor*&)
{
    return YStdCursor::Link;
}

// The box with information.

YCheckBoxWithInfo::YCheckBoxWithInfo(YControl* parent, const YString& id, const YString& title,
                                     const YString& information, const YValueRef<int8_t>& state)
    : YCheckBox(parent, id, YContent::FromText(YString(), SingleLineFormat), state)
{
    // The base was built with an empty text as a placeholder; the filled template replaces it as a
    // whole.
    YContent content;
    content.Edit().SetSTML(
        (YFormatter(YString(WidgetsTexts::CheckBoxWithInfo)) << title << information).ToString());
    SetContent(content);
}

// Groups.

YCheckBoxGroup::~YCheckBoxGroup()
{
    // Clearing the back pointers keeps a box destroyed later from calling Remove on a group that
    // is gone.
    for (YCheckBox* box : m_boxes) {
        box->m_group = nullptr;
    }
}

void YCheckBoxGroup::Add(YCheckBox* box)
{
    m_boxes.push_back(box);
    box->m_group = this;
    if (m_checked != nullptr) {
        // StoreState is used because SetValue would report back to the group and make the newcomer
        // the checked box.
        box->StoreState(YCheckBox::Off);
        box->m_stateSet = true;
    } else if (box->CurrentState() == YCheckBox::On) {
        m_checked = box;
    }
}

void YCheckBoxGroup::OnBoxChanged(YCheckBox* box)
{
    for (YCheckBox* member : m_boxes) {
        // Storing directly also avoids a recursion through SetValue. If A is on and B is set on, A
        // goes to 0 and is repainted here, while B already holds 1 and is repainted by SetValue.
        if (member->StoreState(member == box ? YCheckBox::On : YCheckBox::Off)) {
            member->m_stateSet = true;
            member->Invalidate();
        }
    }
    m_checked = box;
}

void YCheckBoxGroup::Remove(YCheckBox* box) noexcept
{
    m_boxes.erase(std::remove(m_boxes.begin(), m_boxes.end(), box), m_boxes.end());
    // No other box is promoted, so the group has no checked box until one changes or a box that is
    // on is added.
    if (m_checked == box) {
        m_checked = nullptr;
    }
    box->m_group = nullptr;
}
