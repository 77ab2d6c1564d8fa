// The control object model: the tree and its walks, the focus ring, the flags that show, enable and
// collapse controls, captions, styles, help and notification, and the base behaviour of the slots.
#include <algorithm>
#include <functional>
#include <mutex>

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "controls/YLayout.h"
#include "styles/YCaptionButton.h"
#include "styles/YStyle.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YRenderer.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"
#include "xml/YXmlItem.h"

// Slots.

YControl* YControl::DeleteThis(uint32_t flag)
{
    // Bit 0 of the flag decides about the memory: 1 or 3 destroys the object and frees it, 0 or 2
    // runs the destructor and leaves the storage to the caller. Either way the returned pointer is
    // an address and no longer a live control.
    if ((flag & 1) != 0) {
        delete this;
    } else {
        this->~YControl();
    }
    return this;
}

// An item whose control has no help text is left untouched, so an attribute it already carried
// stays.
void YControl::Describe(YXmlItem& item)
{
    const YString help = GetHelp();
    if (!help.IsEmpty()) {
        item.SetAttribute(ControlsTexts::DescriptionInfo, help);
    }
}

// The base answer. A true result makes CheckHelpAvailable keep the caption's help button even when
// no help text is set.
bool YControl::ProvidesOwnHelp()
{
    return false;
}

namespace {

// Guards the hook below, which is one for the whole process and not one per window.
std::mutex contextHelpMutex;
YControl::ContextHelpHook contextHelpHook;

} // namespace

// The swap leaves the former hook in the parameter, which is returned so that the caller can put
// it back later.
YControl::ContextHelpHook YControl::SetContextHelpHook(ContextHelpHook hook)
{
    std::lock_guard<std::mutex> guard(contextHelpMutex);
    std::swap(hook, contextHelpHook);
    return hook;
}

void YControl::ShowContextHelp(int32_t flag, YControl* target)
{
    // A control that is not the window passes the request on, so the hook receives the window as
    // its first argument and the control in question as the target.
    if (m_window != this) {
        m_window->ShowContextHelp(flag, target);
        return;
    }
    // The hook is copied under the mutex and called after its release. A hook that itself calls
    // SetContextHelpHook would otherwise lock the same non-recursive mutex twice.
    ContextHelpHook hook;
    {
        std::lock_guard<std::mutex> guard(contextHelpMutex);
        hook = contextHelpHook;
    }
    // An installed hook replaces the default help of YWindows; the two do not both run.
    if (hook) {
        hook(this, flag, target);
    } else if (YWindows* windows = YGetWindows()) {
        windows->ShowContextHelp(flag, target);
    }
}

// Hands the notification to the global event processor and has no result to give. SendNotify fires
// the same parameters directly and returns what the handlers' Fire call yields.
void YControl::PostNotify()
{
    OnNotify.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, this});
}

bool YControl::SendNotify()
{
    return OnNotify.Fire(YOnNotifyParams{nullptr, this});
}

bool YControl::PreviewEvent(YControl*, YSystemEvent& event)
{
    // Preview-stage shortcuts take the key before the focused child sees it.
    if (event.type == YSystemEvent::KeyDown) {
        RefreshCursor();
        return OnKeyboardShortcut.PostKey(&YGlobalEventProcessor(), this, event, 1);
    }
    // A release posts nothing, so a shortcut runs once, on the press. The result tells whether the
    // key belongs to a preview shortcut.
    if (event.type == YSystemEvent::KeyUp) {
        RefreshCursor();
        return OnKeyboardShortcut.HasPreviewShortcut(event.key, event.modifiers);
    }
    // A window being moved or resized takes the pointer's moves and the release that ends it.
    if (m_window == this && ((event.type == YSystemEvent::LeftUp && FinishWindowDrag(event.x, event.y)) ||
                             (event.type == YSystemEvent::MouseMove && DragWindow(event.x, event.y)))) {
        // The window's own OnEvent still sees the event, but its result is ignored: the drag has
        // used the event, so it counts as handled.
        OnEvent(event);
        return true;
    }
    return false;
}

namespace {

constexpr int32_t KeyTab = 9, KeyEscape = 27, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40;

} // namespace

bool YControl::OnEvent(YSystemEvent& event)
{
    // MoveFocus and CloseOnDeactivation take the write lock while this read lock is held, so this
    // method relies on the tree lock letting a reading thread go on to write.
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (event.type == YSystemEvent::WindowFocus && !event.gained && m_window == this) {
        CloseOnDeactivation();
        return false;
    }
    if (event.type != YSystemEvent::KeyDown && event.type != YSystemEvent::KeyUp) {
        return false;
    }
    const bool down = event.type == YSystemEvent::KeyDown;
    switch (event.key) {
    case KeyTab:
        // Focus moves on the press alone, yet the release is reported as handled too, so that both
        // halves of the keystroke get the same answer. The arrow keys below follow the same rule.
        if (down) {
            MoveFocus((event.modifiers & YSystemEvent::Shift) == 0);
        }
        return true;
    case KeyLeft:
    case KeyUp:
    case KeyRight:
    case KeyDown:
        if (down) {
            // Right and Down go forwards through the ring, Left and Up backwards; the direction on
            // screen is not looked at beyond that.
            MoveFocus(event.key == KeyRight || event.key == KeyDown);
        }
        return true;
    case KeyEscape:
        if (!m_window->closeOnEscape) {
            return false;
        }
        // QueryClose can refuse, and the window then stays open. Escape still counts as handled,
        // because the window has declared that it reacts to this key.
        if (down && m_window->QueryClose()) {
            m_window->CloseWithOwnedWindows();
        }
        return true;
    default:
        return false;
    }
}

void YControl::CloseOnDeactivation()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!closeOnDeactivation || !shownAsWindow) {
        return;
    }
    // A window of its own that is still open keeps it open.
    YWindowSystem* system = WindowSystem();
    // Without a window system no owned window can be found visible, so nothing holds the close
    // back in that case.
    for (const YControl* owned : m_ownedWindows) {
        if (owned->nativeWindowCreated && system != nullptr &&
            system->IsVisible(const_cast<YControl*>(owned))) {
            return;
        }
    }
    Close(ClosedResult);
}

// SetCollapsed calls this once the control's own flag has changed, but before the members linked
// to it follow and before any layout, so an override sees the old geometry.
void YControl::OnCollapsedChanged() {}

YStdCursor YControl::GetCursorType(int32_t pointX, int32_t pointY, YCursor*& cursor)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (IsTopLevelWindow()) {
        // A window's borders show the sizing cursors: bits 0 and 1 are the left and right edges.
        uint8_t edges = 0;
        // HitTestBorder fills the edge bits; bits 2 and 3 (0x0C) stand for the upright direction.
        // One bit from both groups means a corner, for example 0x01 with 0x04 gives the Size
        // cursor.
        HitTestBorder(edges, pointX, pointY);
        const bool sideways = (edges & 0x03) != 0;
        const bool upright = (edges & 0x0C) != 0;
        if (sideways && upright) {
            return YStdCursor::Size;
        }
        return sideways ? YStdCursor::ArrowLR : upright ? YStdCursor::ArrowUD : YStdCursor::Arrow;
    }
    if (defersToParent && m_parent != nullptr) {
        // The point is relative to this control's origin and must become relative to the parent's.
        // With pointX 5, an origin at 100 and the parent's at 80, the parent is asked about 5 +
        // 100 - 80 = 25.
        return m_parent->GetCursorType(pointX + originX - m_parent->originX,
                                       pointY + originY - m_parent->originY, cursor);
    }
    return clickable ? YStdCursor::Link : YStdCursor::Arrow;
}

// The base behaviour climbs from parent to parent; if no control on the way takes the files, the
// root answers false.
bool YControl::OnDropFiles(const std::vector<YString>& files)
{
    return m_parent != nullptr && m_parent->OnDropFiles(files);
}

// The tree.

YControl* YControl::FindChildAt(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Where children overlap, the first one in m_children wins.
    for (YControl* child : m_children) {
        if (child->visible && child->HitTest(pointX, pointY)) {
            return child;
        }
    }
    return nullptr;
}

YControl* YControl::FindDeepestChildAt(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The same point is used at every level, since HitTest subtracts each control's own origin.
    // The result is this control when no visible child is hit; whether the point lies inside this
    // control is not tested.
    YControl* control = this;
    while (YControl* child = control->FindChildAt(pointX, pointY)) {
        control = child;
    }
    return control;
}

bool YControl::HitTest(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The style decides the shape, so a control need not be a plain rectangle. Without a style the
    // visible rectangle serves instead. Both tests take the point relative to the control's
    // origin.
    YStyle* current = GetStyle();
    if (current == nullptr) {
        return visibleRect.Contains(pointX - originX, pointY - originY);
    }
    return current->IsPointInside(this, pointX - originX, pointY - originY);
}

namespace {

// A child where its parent shows it, and its place among its siblings as they were made.
struct PlacedChild
{
    YControl* control;
    // Index in the parent's m_children, which restores the original order where positions do not
    // decide.
    size_t made;
    // In the parent's coordinates, with right and bottom included: x 10 and width 20 give 10 to
    // 29.
    YRect place;
};

using PlacedGroup = std::vector<PlacedChild>;

// The group in strips along the axis, split wherever no child reaches across: rows when across is
// false, columns when it is true.
std::vector<PlacedGroup> SplitIntoStrips(PlacedGroup group, bool across)
{
    const auto start = [across](const PlacedChild& child) {
        return across ? child.place.left : child.place.top;
    };
    const auto end = [across](const PlacedChild& child) {
        return across ? child.place.right : child.place.bottom;
    };
    // The sweep below needs ascending starts. Stable sorting keeps children with equal starts in
    // the order they came in.
    std::stable_sort(group.begin(), group.end(),
                     [&start](const PlacedChild& a, const PlacedChild& b) { return start(a) < start(b); });
    std::vector<PlacedGroup> strips;
    int32_t reach = 0;
    for (const PlacedChild& child : group) {
        // Ends are inclusive, so a start one past the reach already opens a new strip. Spans 0-19,
        // 5-30 and 31-50 give two strips: 5 is within reach 19, the reach grows to 30, and 31 lies
        // beyond it.
        if (strips.empty() || start(child) > reach) {
            strips.emplace_back();
            reach = end(child);
        }
        strips.back().push_back(child);
        // The furthest end counts, not the latest one. After spans 0-50 and 10-20 the reach stays
        // 50, so a child at 30-40 still belongs to the same strip.
        reach = std::max(reach, end(child));
    }
    return strips;
}

// Reading order: rows from the top, in each row columns from the left, and so on inside them;
// children that no line divides (stacked over one another) keep the order they were made in.
void AppendInReadingOrder(PlacedGroup group, std::vector<YControl*>& order)
{
    if (group.size() > 1) {
        // Rows are tried before columns. The recursion ends because a split into several non-empty
        // strips leaves fewer children in each of them than in the group.
        for (const bool across : {false, true}) {
            std::vector<PlacedGroup> strips = SplitIntoStrips(group, across);
            if (strips.size() > 1) {
                for (PlacedGroup& strip : strips) {
                    AppendInReadingOrder(std::move(strip), order);
                }
                return;
            }
        }
        // Neither direction splits the group. It may arrive sorted by position from an outer
        // split, so the creation order has to be restored here.
        std::sort(group.begin(), group.end(),
                  [](const PlacedChild& a, const PlacedChild& b) { return a.made < b.made; });
    }
    for (const PlacedChild& child : group) {
        order.push_back(child.control);
    }
}

} // namespace

void YControl::CollectPreOrder(std::vector<YControl*>& order)
{
    // Each control precedes its own children, and the recursion at the end keeps a whole subtree
    // together in the order.
    order.push_back(this);
    // Once the window is laid out, children that show follow one another as they read, and hidden
    // ones come after them; until then all go as they were made.
    PlacedGroup placed;
    std::vector<YControl*> unplaced;
    for (size_t made = 0; made < m_children.size(); ++made) {
        YControl* child = m_children[made];
        const int32_t childWidth = child->GetEffectiveWidth();
        const int32_t childHeight = child->GetEffectiveHeight();
        // A child without an area has no place to read from, so it joins the hidden ones even when
        // its visible flag is set.
        if (m_window->prepared && child->visible && childWidth > 0 && childHeight > 0) {
            placed.push_back(PlacedChild{
                child, made,
                YRect{child->x, child->y, child->x + childWidth - 1, child->y + childHeight - 1}});
        } else {
            unplaced.push_back(child);
        }
    }
    std::vector<YControl*> children;
    AppendInReadingOrder(std::move(placed), children);
    children.insert(children.end(), unplaced.begin(), unplaced.end());
    for (YControl* child : children) {
        child->CollectPreOrder(order);
    }
}

void YControl::LinkTabOrder()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    std::vector<YControl*> order;
    CollectPreOrder(order);
    for (size_t index = 0; index < order.size(); ++index) {
        // The modulo ties the last control to the first. A lone control becomes its own neighbour
        // ((0 + 1) % 1 = 0), which ends the searches for a focusable control at once. The list
        // holds at least this control, so its size is not zero.
        YControl* next = order[(index + 1) % order.size()];
        order[index]->m_nextInRing = next;
        next->m_previousInRing = order[index];
    }
}

void YControl::RegisterInWindow()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Each call appends an entry, without looking whether the control is already registered.
    m_window->m_registered.push_back(this);
}

// A control contains itself, and null is contained in nothing.
bool YControl::Contains(const YControl* control) const noexcept
{
    for (; control != nullptr; control = control->m_parent) {
        if (control == this) {
            return true;
        }
    }
    return false;
}

bool YControl::ContainsFocus()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (m_window->m_focusedControl == nullptr) {
        return false;
    }
    // Follows the path that SetFocusedControl left: each parent up to the window must point back
    // to the step just taken. For the window itself the loop does not run, so any focused control
    // counts. A missing parent means the control is not connected to the window.
    for (const YControl* control = this; control != m_window; control = control->m_parent) {
        if (control->m_parent == nullptr || control->m_parent->focusPathChild != control) {
            return false;
        }
    }
    return true;
}

bool YControl::HasFocus()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_window->m_focusedControl == this;
}

void YControl::SetFocusedControl(YControl* control)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The old path is cleared from the window down before the new one is set. Otherwise a branch
    // that lost the focus would keep its links and ContainsFocus could still answer true there.
    // The next step is read before its link is erased.
    for (YControl* step = m_window; step != nullptr;) {
        YControl* next = step->focusPathChild;
        step->focusPathChild = nullptr;
        step = next;
    }
    m_window->m_focusedControl = control;
    // Links each ancestor to the child that leads to the focused control. With null this loop does
    // nothing, and the window is left without a focus.
    for (YControl* step = control; step != nullptr && step != m_window; step = step->m_parent) {
        if (step->m_parent != nullptr) {
            step->m_parent->focusPathChild = step;
        }
    }
}

bool YControl::CanTakeFocus()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!tabStop || !takesMouseInput || !IsEnabled()) {
        return false;
    }
    // A control of no type is never painted, so it could not show that it has the focus.
    if (controlType == static_cast<int32_t>(YControlType::Empty)) {
        return false;
    }
    if (IsShown()) {
        return true;
    }
    YWindowSystem* system = WindowSystem();
    // While the native window is not yet visible, a control that is not shown may still be chosen,
    // so that the first focus can be set before the window opens.
    return system != nullptr && !system->IsVisible(m_window);
}

YControl* YControl::FindNextFocusable()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Stops on coming back to this control, which is therefore not a result itself, or on null
    // when the ring has not been linked yet. The ring reflects the last LinkTabOrder call, so the
    // caller has to refresh it first.
    for (YControl* control = m_nextInRing; control != nullptr && control != this;
         control = control->m_nextInRing) {
        if (control->CanTakeFocus()) {
            return control;
        }
    }
    return nullptr;
}

YControl* YControl::FindPreviousFocusable()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    for (YControl* control = m_previousInRing; control != nullptr && control != this;
         control = control->m_previousInRing) {
        if (control->CanTakeFocus()) {
            return control;
        }
    }
    return nullptr;
}

void YControl::MoveFocus(bool forwards)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControl* focused = m_window->m_focusedControl;
    YControl* start = focused != nullptr ? focused : this;
    if (focused == nullptr) {
        // The first focus of a window (as it opens) goes to its first control as they were made.
        std::vector<YControl*> made;
        const std::function<void(YControl*)> collect = [&made, &collect](YControl* control) {
            made.push_back(control);
            for (YControl* child : control->m_children) {
                collect(child);
            }
        };
        collect(m_window);
        const auto at = std::find(made.begin(), made.end(), this);
        // Puts this control first and lets the search wrap around. For window W with children A,
        // B, C and a call on B, the list W A B C becomes B C W A; backwards, everything after B is
        // reversed to B A W C.
        std::rotate(made.begin(), at, made.end());
        if (!forwards) {
            std::reverse(made.begin() + 1, made.end());
        }
        // The search starts after the first entry, so the control this was called on is not a
        // candidate itself.
        const auto found = std::find_if(made.begin() + 1, made.end(),
                                        [](YControl* control) { return control->CanTakeFocus(); });
        if (found != made.end()) {
            (*found)->SetFocus();
        }
        return;
    }
    // From a focused control the ring follows the places the controls have now, which layouts and
    // pages change.
    m_window->LinkTabOrder();
    if (YControl* found = forwards ? start->FindNextFocusable() : start->FindPreviousFocusable()) {
        // No other control can take the focus. The focused one keeps it as long as it is still
        // able to have it; one that has been hidden or disabled gives it up.
        found->SetFocus();
    } else if (focused != nullptr && !focused->CanTakeFocus()) {
        SetFocusedControl(nullptr);
    }
}

void YControl::FocusNext()
{
    MoveFocus(true);
}

void YControl::FocusPrevious()
{
    MoveFocus(false);
}

// Flags and simple state.

void YControl::SetVisible(bool show)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (visible == show) {
        return;
    }
    // Read before the flag changes, since the hidden notification is due just for a control that
    // was on show until now.
    const bool wasShown = IsShown();
    visible = show;
    if (wasShown && !show) {
        NotifyHidden();
    }
    // The flag is already set, so two controls linked to each other do not recurse without end:
    // the second call back finds nothing to change and returns. SetEnabled depends on the same
    // order.
    if (m_linkedControl != nullptr) {
        m_linkedControl->SetVisible(show);
    }
    // Before the window is prepared only the flags and the linked control change; focus, layout
    // and painting are left alone.
    if (!m_window->prepared) {
        return;
    }
    // The focus may sit on a descendant. FocusNext starts from the focused control, wherever it is
    // called.
    if (!show && ContainsFocus()) {
        FocusNext();
    }
    if (m_parent == nullptr) {
        Invalidate();
    } else if (m_parent->IsShown()) {
        // A control that takes part in the layout frees or claims space, so its siblings may have
        // to move; any other affects just its own rectangle in the parent.
        if (inLayout) {
            m_parent->UpdateLayout();
        } else {
            m_parent->InvalidateRectangle(GetRectangleInParent());
        }
    }
}

void YControl::NotifyHidden()
{
    if (YRenderer* renderer = GetRenderer()) {
        renderer->DropControlBitmap(this);
    }
    YSystemEvent hidden;
    hidden.type = YSystemEvent::Hidden;
    // The control hears of it before its children do.
    DispatchEvent(hidden);
    // Walks over a copy, because a handler of the event may change the list of children. A child
    // with its own flag off is passed over with its whole branch.
    for (YControl* child : std::vector<YControl*>(m_children)) {
        if (child->visible) {
            child->NotifyHidden();
        }
    }
}

void YControl::SetEnabled(bool enable)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (enabled == enable) {
        return;
    }
    enabled = enable;
    Invalidate();
    if (m_linkedControl != nullptr) {
        m_linkedControl->SetEnabled(enable);
    }
    // Comes after the flag is cleared, so that the disabled control and the descendants it
    // disables no longer qualify for the focus.
    if (!enable && ContainsFocus()) {
        FocusNext();
    }
}

void YControl::SetCollapsed(bool collapse)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (collapsed == collapse) {
        return;
    }
    // Measured before the flag changes, because the effective size depends on it.
    const YWindowSize before{GetEffectiveWidth(), GetEffectiveHeight()};
    collapsed = collapse;
    OnCollapsedChanged();
    // The linked members form a ring, or a chain ending in null. They get the flag directly,
    // without a SetCollapsed call, and so without OnCollapsedChanged or an event of their own.
    for (YControl* member = collapseLink; member != nullptr && member != this;
         member = member->collapseLink) {
        member->collapsed = collapse;
    }
    if (!m_window->prepared) {
        return;
    }
    YSystemEvent changed;
    changed.type = YSystemEvent::CollapseChanged;
    DispatchEvent(changed);
    // A control inside a parent changes the parent's geometry and is done. One without a parent
    // lays itself out and then has to resize its native window.
    if (m_parent != nullptr) {
        m_parent->UpdateGeometryTree();
        m_parent->Invalidate();
        return;
    }
    UpdateLayout();
    if (nativeWindowCreated) {
        // Taken after UpdateLayout, so that the native window gets the size the new layout leads
        // to.
        const YWindowSize after{GetEffectiveWidth(), GetEffectiveHeight()};
        if (YWindowSystem* system = WindowSystem()) {
            system->SetSize(this, after);
        }
        OnSizeChanged(before, after);
    }
}

void YControl::SetCaption(const YString& text, int32_t type)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Dropped before the comparison, so even setting the same text again discards the former
    // content.
    m_captionContent = nullptr;
    // Compared exactly: a change of letter case or accents is a change the user should see.
    if (type == captionType && text == caption) {
        return;
    }
    caption = text;
    captionType = type;
    if (IsTopLevelWindow() && nativeWindowCreated) {
        if (YWindowSystem* system = WindowSystem()) {
            system->SetCaption(this);
        }
    }
    UpdateLayout();
}

void YControl::SetCaptionType(int32_t type)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    captionType = type;
    UpdateLayout();
}

void YControl::SetCaptionFlags(uint8_t flags)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (flags == captionFlags) {
        return;
    }
    captionFlags = flags;
    UpdateLayout();
}

void YControl::SetFont(int32_t index)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    font = index;
    Invalidate();
}

void YControl::SetControlType(int32_t type)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    controlType = type;
    Invalidate();
}

void YControl::SetHelp(const YString& text)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_help = text;
}

YString YControl::GetHelp() const
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_help;
}

void YControl::SetClientControl(YControl* child)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (child == m_clientControl) {
        return;
    }
    m_clientControl = child;
    // Taking part in the layout is what a client control needs; null merely clears the role. No
    // layout is run here.
    if (child != nullptr) {
        child->inLayout = true;
    }
}

// The control takes ownership. The list holds plain YObject pointers, and the walks over it cast
// to YCaptionButton and skip whatever is something else.
void YControl::AddCaptionButton(std::unique_ptr<YObject> button)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_captionButtons.push_back(std::move(button));
}

void YControl::SetStyle(YStyle* newStyle)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (newStyle == GetStyle()) {
        return;
    }
    // Must come before the new style is set: ReleaseRenderData detaches the controls from the
    // style that GetStyle returns, which has to be the old one at that point. The style belongs to
    // the window, so the change reaches the whole window, whichever control it was asked of.
    m_window->ReleaseRenderData();
    m_window->style = newStyle;
    if (GetStyle() != nullptr) {
        RecomputeSizes();
    }
}

void YControl::AdoptStyleOf(YControl* control)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    SetStyle(control->m_window->style);
}

void YControl::RecomputeSizes()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Both flags are cleared so that the layout started below does not go on with sizes computed
    // for the control or its window earlier.
    minimalSizesDone = false;
    m_window->minimalSizesDone = false;
    UpdateLayout();
}

void YControl::AddLayout(YLayout* layout)
{
    // The control owns the layout from here on: ClearLayouts deletes it.
    m_layouts.push_back(layout);
}

void YControl::MoveLayoutFirst(YLayout* layout)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const auto found = std::find(m_layouts.begin(), m_layouts.end(), layout);
    if (found != m_layouts.end()) {
        // Moves one entry to the front and keeps the others in order: A B C with C found becomes C
        // A B. A layout that is not in the list changes nothing.
        std::rotate(m_layouts.begin(), found, found + 1);
    }
}

void YControl::ClearLayouts()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The list is emptied before the first delete, so code that runs while a layout is destroyed
    // does not find deleted entries in it.
    const std::vector<YLayout*> layouts = std::move(m_layouts);
    m_layouts.clear();
    for (YLayout* layout : layouts) {
        delete layout;
    }
}

void YControl::ReleaseRenderData()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    realised = false;
    if (YRenderer* renderer = GetRenderer()) {
        renderer->DropControlBitmap(this);
    }
    if (YStyle* current = GetStyle()) {
        current->DetachControl(this);
    }
    // Hidden children are included, since they may hold a bitmap or be attached to the style as
    // well.
    for (YControl* child : m_children) {
        child->ReleaseRenderData();
    }
}

void YControl::SetAttachedObject(std::unique_ptr<YObject> object)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The previously attached object, if any, is destroyed by this assignment.
    m_attached = std::move(object);
}

// Queries.

YRect YControl::GetClientRectangle() const
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return clientRect;
}

bool YControl::IsEnabled()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!enabled) {
        return false;
    }
    for (const YControl* control = this; control->m_parent != nullptr; control = control->m_parent) {
        const YControl* parent = control->m_parent;
        // The parent has to be enabled in any case. A parent with enablingPassesDown off also
        // disables its children, except a caption panel, which then depends on the parent's own
        // flag alone. The test is repeated at each level up to the root.
        if ((!control->captionPanel && !parent->enablingPassesDown) || !parent->enabled) {
            return false;
        }
    }
    return true;
}

void YControl::CheckHelpAvailable()
{
    // Any one source of help is enough to keep the help button. The method can clear the flag but
    // does not set it, so a button removed here does not return by calling it again.
    if (!m_help.IsEmpty() || ProvidesOwnHelp() || hasHelp) {
        return;
    }
    for (const auto& object : m_captionButtons) {
        const auto* button = dynamic_cast<const YCaptionButton*>(object.get());
        // A button that is not visible does not count, since its help could not be asked for.
        if (button != nullptr && (button->flags & YCaptionButton::Visible) != 0 &&
            !button->GetHelp().IsEmpty()) {
            return;
        }
    }
    // Looks at direct children only; help further down counts when a visible child has hasHelp
    // set.
    for (const YControl* child : m_children) {
        if (child->visible && (child->hasHelp || !child->m_help.IsEmpty())) {
            return;
        }
    }
    // The complement is computed as an int, hence the cast back to the eight bits of the flags;
    // the other bits stay as they are.
    captionFlags = static_cast<uint8_t>(captionFlags & ~CaptionHelpButton);
}
