// The selector: items from a value's steps, the selection with its binding, the cells' geometry,
// the washes and highlights under the items, and mouse and keys.
#include "widgets/YSelector.h"

#include <algorithm>

#include "controls/YControlContent.h"
#include "styles/YStyle.h"
#include "widgets/YControlValue.h"
#include "windowing/YDrawer.h"
#include "windowing/YKeyCodes.h"
#include "xml/YStorable.h"
#include "xml/YXmlItem.h"

namespace {

// The colour with an alpha of (a + 1) x share / 256 of its own alpha a.
YColor WithShare(YColor color, uint32_t share)
{
    // At full alpha the result is the share itself: 255 with a share of 90 gives 90, while 127
    // gives 45. Shares have to stay below 256, or the cast would wrap.
    color.a = static_cast<uint8_t>((color.a + 1u) * share / 256u);
    return color;
}

// The far end of the selected item's gradient: lighter for dark colours, darker for light ones.
YColor Shade(YColor color)
{
    const uint32_t m = std::max({color.r, color.g, color.b});
    // The largest channel moves by 40 and the others follow in proportion, which keeps the hue:
    // (200, 100, 50) becomes (160, 80, 40), and (100, 50, 0) becomes (140, 70, 0). The alpha is
    // untouched.
    const uint32_t t = m >= 128 ? m - 40 : m + 40;
    // Black has no proportions to keep and would divide by zero below; it becomes a dark grey of
    // 40.
    if (m == 0) {
        color.r = color.g = color.b = static_cast<uint8_t>(t);
        return color;
    }
    color.r = static_cast<uint8_t>(color.r * t / m);
    color.g = static_cast<uint8_t>(color.g * t / m);
    color.b = static_cast<uint8_t>(color.b * t / m);
    return color;
}

} // namespace

YSelector::YSelector(YControl* parent, const YString& id, YValue* valueObject, bool owned)
    : YControl(parent, id)
{
    controlType = static_cast<int32_t>(YControlType::NoBackground);
    hoverHighlight = true;
    SetValueObject(valueObject, owned);
}

YSelector::~YSelector()
{
    DeleteOwnedValueObject();
}

// Pointer and flag are cleared for a borrowed value too, so a second call deletes nothing.
void YSelector::DeleteOwnedValueObject() noexcept
{
    if (HasFlag(OwnsValueObject)) {
        delete m_valueObject;
    }
    m_valueObject = nullptr;
    SetFlag(OwnsValueObject, false);
}

void YSelector::SetValueObject(YValue* valueObject, bool owned)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // The items are texts of the old value's steps, so they go even when the same value is set
        // again.
        DeleteItems();
        // Setting the value already held must not delete it, as it is stored and read again just
        // below.
        if (valueObject != m_valueObject) {
            DeleteOwnedValueObject();
        }
        m_valueObject = valueObject;
        // A borrowed value is never deleted here, whatever the previous one was.
        SetFlag(OwnsValueObject, owned && valueObject != nullptr);
        if (valueObject != nullptr) {
            // One item per step, in the order of the indices, so that an item's index is also the
            // value's step index. The selection is then written directly rather than through
            // SetValue, which would hand the index back to the value.
            const int32_t count = valueObject->GetCount();
            for (int32_t i = 0; i < count; ++i) {
                AddItem(YContent::FromText(valueObject->GetIndexText(i),
                                           static_cast<uint8_t>(YValue::ContentTextFlags)));
            }
            *m_value = YGetStepIndex(*valueObject);
        }
        m_changed = true;
    }
    // The number and size of the items decide the minimal size, so a new layout is needed and not
    // just a repaint.
    UpdateLayout();
}

// Neither lays out nor repaints; SetValueObject does that once after its last item.
void YSelector::AddItem(const YContent& content)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YContent item = content;
    // Edit unshares the block first, so the caller's content keeps its alignment.
    item.Edit().alignment = 0;
    m_items.push_back(std::move(item));
}

void YSelector::DeleteItems()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_items.clear();
    // The old index could point past the items added next. The selection is left as it is.
    m_hoveredItem = -1;
}

int32_t YSelector::GetItemCount()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return static_cast<int32_t>(m_items.size());
}

// The reference chooses between three actions. A bound one makes the selector use the caller's
// variable from now on, a plain value is written to whatever variable is in use, and an unset one
// returns to the selector's own variable. Each returns early when it would change nothing.
void YSelector::SetValue(const YValueRef<int32_t>& reference, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (int32_t* bound = reference.GetBound()) {
            if (bound == m_value) {
                return;
            }
            // The variable is kept by address, so it has to live as long as it stays bound.
            m_value = bound;
        } else if (reference.IsSet()) {
            if (reference.Get() == *m_value) {
                return;
            }
            *m_value = reference.Get();
        } else {
            if (m_value == &m_ownValue) {
                return;
            }
            m_value = &m_ownValue;
        }
        // The clamp writes through the pointer, so a bound variable is corrected too: 7 with five
        // items becomes 4. An empty selector needs its own case, because std::clamp requires a
        // lower bound no greater than the upper one.
        const int32_t count = static_cast<int32_t>(m_items.size());
        *m_value = count == 0 ? 0 : std::clamp(*m_value, 0, count - 1);
        m_changed = true;
        if (m_valueObject != nullptr) {
            // Passes the clamped index on, so the value object and the selection agree before
            // anyone is notified.
            m_valueObject->SetIndex(*m_value);
        }
    }
    Invalidate();
    if (notify) {
        PostNotify();
    }
}

int32_t YSelector::GetValue()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Read through the pointer, so a change made directly to a bound variable shows here as well.
    return *m_value;
}

// SetValue and SetValueObject raise this mark, without regard to whether a notification was asked
// for.
bool YSelector::IsChanged()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_changed;
}

void YSelector::ClearChanged()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_changed = false;
}

int32_t YSelector::GetHoveredItem()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_hoveredItem;
}

// Geometry.

YRect YSelector::ItemRectangleUnlocked(int32_t index) const noexcept
{
    const auto count = static_cast<int32_t>(m_items.size());
    if (index < 0 || index >= count) {
        return YRect{};
    }
    const bool vertical = HasFlag(Vertical);
    const int64_t length = std::max<int64_t>(vertical ? clientRect.GetHeight() : clientRect.GetWidth(), 0);
    // Each item takes an even share of what is left, so the later items take the remainder.
    int64_t start = 0;
    int64_t itemLength = 0;
    for (int32_t i = 0; i <= index; ++i) {
        start += itemLength;
        // A length of 100 for three items gives 33, then 67 / 2 = 33, then 34, so the cells meet
        // without gaps and fill the whole length. With fewer pixels than items some cells get a
        // length of 0, and their far edge lies one before the near one.
        itemLength = (length - start) / (count - i);
    }
    if (vertical) {
        const auto top = static_cast<int32_t>(clientRect.top + start);
        return YRect{clientRect.left, top, clientRect.right, static_cast<int32_t>(top + itemLength - 1)};
    }
    const auto left = static_cast<int32_t>(clientRect.left + start);
    return YRect{left, clientRect.top, static_cast<int32_t>(left + itemLength - 1), clientRect.bottom};
}

YRect YSelector::GetItemRectangle(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return ItemRectangleUnlocked(index);
}

// Asks the same function that Paint uses, so the cell hit is the cell drawn.
int32_t YSelector::ItemAtUnlocked(int32_t pointX, int32_t pointY) const noexcept
{
    for (int32_t i = 0; i < static_cast<int32_t>(m_items.size()); ++i) {
        if (ItemRectangleUnlocked(i).Contains(pointX, pointY)) {
            return i;
        }
    }
    return -1;
}

int32_t YSelector::GetItemAt(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return ItemAtUnlocked(pointX, pointY);
}

void YSelector::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    // Set before the early return, which reports a size of zero for no items or no drawer.
    contentWidth = 0;
    contentHeight = 0;
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const ReleaseDrawer drawer(this);
    if (drawer.Get() == nullptr || m_items.empty()) {
        return;
    }
    int32_t widest = 0;
    int32_t tallest = 0;
    for (const YContent& item : m_items) {
        int32_t itemWidth = 0;
        int32_t itemHeight = 0;
        item->Measure(item, *drawer.Get(), itemWidth, itemHeight);
        widest = std::max(widest, itemWidth);
        tallest = std::max(tallest, itemHeight);
    }
    const auto count = static_cast<int32_t>(m_items.size());
    // The cells share the length evenly, so each must have room for the largest item. Widths of
    // 30, 50 and 40 with a height of 12 need 3 * 52 = 156 by 14 side by side, or 52 by 42 stacked.
    if (HasFlag(Vertical)) {
        contentWidth = widest + 2;
        contentHeight = (tallest + 2) * count;
    } else {
        contentWidth = (widest + 2) * count;
        contentHeight = tallest + 2;
    }
}

void YSelector::UpdateGeometry()
{
    // Takes the value's current index first, so a layout also picks up a step changed elsewhere.
    Actualise();
    YControl::UpdateGeometry();
}

// Painting.

void YSelector::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YColor shape;
    GetColor(shape, YStdColor::Shape);
    if (HasFocus() || HasFlag(AlwaysFocusWash)) {
        drawer.FillRectangle(clientRect, WithShare(shape, 15), YColorOp::Alphablend);
    }
    const auto count = static_cast<int32_t>(m_items.size());
    const bool gradient = HasFlag(GradientHighlight);
    for (int32_t i = 0; i < count; ++i) {
        const YRect rectangle = ItemRectangleUnlocked(i);
        if (gradient) {
            if (i == *m_value) {
                const YColor first = WithShare(shape, 180);
                drawer.FillRectangleMirroredGradient(rectangle, first, Shade(first),
                                                     YGradientDirection::Vertical, YColorOp::Alphablend);
            }
            // With the gradient highlight a hovered item gets no wash.
            continue;
        }
        // A hovered selected item gets both washes.
        if (i == *m_value) {
            drawer.FillRectangle(rectangle, WithShare(shape, 90), YColorOp::Alphablend);
        }
        if (i == m_hoveredItem) {
            drawer.FillRectangle(rectangle, WithShare(shape, 30), YColorOp::Alphablend);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const YContent& item = m_items[static_cast<size_t>(i)];
        // Text on the gradient comes out inverted.
        const bool invert = gradient && i == *m_value;
        // Saved and put back around each item, so the inversion does not carry over to the next
        // one. A control already inverted stays so for all its items.
        const bool before = invertColours;
        invertColours = before || invert;
        item->Draw(item, drawer, ItemRectangleUnlocked(i));
        invertColours = before;
    }
}

void YSelector::Actualise()
{
    // Repaints even when the index turns out to be the same, in which case SetValue returns
    // without doing so.
    Invalidate();
    YValue* value = nullptr;
    {
        // The read lock covers only the pointer and is gone before SetValue asks for the write
        // lock.
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        value = m_valueObject;
    }
    if (value != nullptr) {
        // No notification: the selection follows its value here, and nobody has picked an item.
        SetValue(YValueRef<int32_t>(YGetStepIndex(*value)), false);
    }
}

// Input.

void YSelector::SetHoveredItem(int32_t index)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Moves within one cell arrive often and end here without a repaint.
        if (index == m_hoveredItem) {
            return;
        }
        m_hoveredItem = index;
    }
    Invalidate();
}

bool YSelector::OnEvent(YSystemEvent& event)
{
    // Event positions are made relative to the control, as the cells' rectangles are.
    const int32_t pointX = event.x - originX;
    const int32_t pointY = event.y - originY;
    switch (event.type) {
    case YSystemEvent::LeftDown: {
        if (!GetClientRectangle().Contains(pointX, pointY)) {
            break;
        }
        // A press on the item already selected goes through SetValue too, which returns without
        // notifying.
        if (const int32_t index = GetItemAt(pointX, pointY); index >= 0) {
            SetValue(YValueRef<int32_t>(index), true);
        }
        SetHoveredItem(GetItemAt(pointX, pointY));
        return true;
    }
    case YSystemEvent::MouseMove:
        SetHoveredItem(GetItemAt(pointX, pointY));
        return true;
    case YSystemEvent::MouseLeave:
        SetHoveredItem(-1);
        // The base class still gets to see the pointer leave, unlike the moves above.
        break;
    case YSystemEvent::KeyDown: {
        const int32_t index = GetValue();
        if (event.key == YKeyCodes::Left) {
            // The selection stops at the first and last item instead of wrapping round. The key is
            // consumed there as well, so it does not reach the base class.
            if (index > 0) {
                SetValue(YValueRef<int32_t>(index - 1), true);
            }
            return true;
        }
        if (event.key == YKeyCodes::Right) {
            if (index < GetItemCount() - 1) {
                SetValue(YValueRef<int32_t>(index + 1), true);
            }
            return true;
        }
        break;
    }
    case YSystemEvent::KeyUp:
        // The release is consumed to match the press.
        if (event.key == YKeyCodes::Left || event.key == YKeyCodes::Right) {
            return true;
        }
        break;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

YStdCursor YSelector::GetCursorType(int32_t, int32_t, YCursor*&)
{
    return YStdCursor::Link;
}

// State.

void YSelector::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    item.SetIntAttribute("selected", GetValue());
}

void YSelector::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    if (item.HasAttribute("selected")) {
        const int64_t stored = item.GetCachedAttribute().ToInt64();
        const int32_t count = GetItemCount();
        // Clamped in 64 bits before the cast, so a large stored number selects the last item
        // instead of wrapping to another. The inner maximum keeps the bounds in order when there
        // are no items. Going through SetValue also passes the index to the value object.
        SetValue(
            YValueRef<int32_t>(static_cast<int32_t>(std::clamp<int64_t>(stored, 0, std::max(count - 1, 0)))),
            false);
    }
}
