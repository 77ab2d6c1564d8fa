// The piano: key geometry, hit test, scrolling by bar, buttons and wheel, marks, the shaded keys
// and the octave labels; and the frequency piano of the text-entry window.
#include "widgets/YPiano.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "controls/YLayoutSide.h"
#include "styles/YStyle.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YScrollBar.h"
#include "windowing/YDrawer.h"
#include "xml/YPianoFrequency.h"

namespace {

// Both zones list the same twelve keys with edges rising from left to right. KeyAtUnlocked depends
// on that order, because it takes the first key whose edge lies beyond the point.
struct KeyShape
{
    int32_t upperEdge; // exclusive right edge in the upper zone, from the octave's left
    int32_t lowerEdge; // likewise in the lower zone
    bool black;
};

// C, C sharp, D, ... B. In the lower zone a black key owns only the gap between two white keys.
constexpr std::array<KeyShape, YPiano::KeysPerOctave> OctaveKeys{{
    {9, 13, false},
    {19, 15, true},
    {28, 29, false},
    {38, 31, true},
    {46, 46, false},
    {55, 61, false},
    {65, 63, true},
    {73, 77, false},
    {83, 79, true},
    {91, 92, false},
    {101, 94, true},
    {109, 109, false},
}};

constexpr YColor WhiteKey = YColor::FromRGBA(240, 240, 240);
constexpr YColor BlackKey = YColor::FromRGBA(20, 20, 20);
constexpr int32_t LabelRows = 14;

// Clamps instead of wrapping: 300 becomes 255, where a bare cast would give 44.
uint8_t Byte(int64_t value)
{
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

YColor WithAlpha(YColor color, int32_t alpha)
{
    color.a = Byte(alpha);
    return color;
}

// Every channel times 0.8, alpha kept.
YColor Darkened(YColor color)
{
    color.r = Byte(static_cast<int64_t>(color.r * 0.8));
    color.g = Byte(static_cast<int64_t>(color.g * 0.8));
    color.b = Byte(static_cast<int64_t>(color.b * 0.8));
    return color;
}

// The largest channel moved to target, the others scaled in proportion (all at target when black).
YColor ScaledTo(YColor color, int32_t target)
{
    // Alpha is left alone. With target 220, the colour 200, 100, 50 becomes 220, 110, 55.
    const int32_t top = std::max({color.r, color.g, color.b});
    // Callers may pass a target outside the byte range, such as 20 - 40 for the dark end of a
    // black key, which becomes 0.
    target = std::clamp(target, 0, 255);
    // Black has no proportions to keep, and dividing by its top channel would be a division by
    // zero.
    if (top == 0) {
        color.r = color.g = color.b = static_cast<uint8_t>(target);
        return color;
    }
    color.r = Byte(color.r * target / top);
    color.g = Byte(color.g * target / top);
    color.b = Byte(color.b * target / top);
    return color;
}

int32_t Brightest(YColor color)
{
    return std::max({color.r, color.g, color.b});
}

YColor Hovered(YColor color)
{
    const int32_t top = Brightest(color);
    // A white key at 240 goes to 255, a black one at 20 goes to 40.
    YColor lighter = ScaledTo(color, top >= 236 ? 255 : top + 20);
    lighter.a = Byte(color.a + 20);
    return lighter;
}

// The octave's first column and the key's drawing columns in the upper or lower zone.
void DrawingColumns(int32_t index, bool lower, int32_t& first, int32_t& last)
{
    const KeyShape& key = OctaveKeys[static_cast<size_t>(index)];
    // The start value -1 makes the first key begin at column 0. Index 1 gets columns 10 to 19 in
    // the upper zone and 14 to 15 in the lower one.
    const int32_t previous = index == 0 ? -1
                                        : (lower ? OctaveKeys[static_cast<size_t>(index - 1)].lowerEdge
                                                 : OctaveKeys[static_cast<size_t>(index - 1)].upperEdge);
    first = previous + 1;
    last = lower ? key.lowerEdge : key.upperEdge;
    // A column stays free after E and after B.
    if (index == 4 || index == 11) {
        // These two keys are followed by another white key with no black one between them, so the
        // free column is what separates them: E ends at 45 and F starts at 47.
        --last;
    }
}

} // namespace

YPiano::YPiano(YControl* parent, const YString& id, bool withButtons) : YControl(parent, id)
{
    derivedFlags = MayShrink;
    tabStop = true;
    controlType = static_cast<int32_t>(YControlType::NoBackground);
    // Exactly one way of scrolling exists per piano. With buttons m_scrollBar stays null and
    // m_scrollOffset holds the offset; without them the bar holds it and m_scrollOffset is unused.
    // ScrollOffsetUnlocked and SetScrollOffset choose by that null pointer.
    if (withButtons) {
        m_leftButton =
            new YRepeaterButton(this, "Left", YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Left), 0));
        m_rightButton = new YRepeaterButton(this, "Right",
                                            YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Right), 0));
        for (YRepeaterButton* button : {m_leftButton, m_rightButton}) {
            button->useParentHelp = true;
            button->OnClick.Connect(this, &YPiano::OnScrollButton);
        }
        (new YLayoutLeft(this))->AddControl(m_leftButton);
        (new YLayoutRight(this))->AddControl(m_rightButton);
    } else {
        // This range is provisional: UpdateScrollBar and SetScrollOffset replace it with one
        // computed from the octaves and the client width.
        m_scrollBar = new YScrollBar(this, "ScrollBar", YScrollBar::Horizontal, 0, 100, 0, 10, 1);
        m_scrollBar->SetStep(16);
        m_scrollBar->OnNotify.Connect(this, &YPiano::OnScrollBarChanged);
        (new YLayoutBottom(this))->AddControl(m_scrollBar);
    }
}

// The value.

void YPiano::SetValue(const YValueRef<int32_t>& reference)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // A bound key is used through its address, so the outside integer must live until another
        // binding or an empty reference replaces it.
        if (int32_t* bound = reference.GetBound()) {
            // Binding the same address again does nothing, even if the number stored there has
            // changed since; no repaint or scrolling follows.
            if (bound == m_value) {
                return;
            }
            m_value = bound;
        } else if (reference.IsSet()) {
            // A carried key is written through m_value. While an outside integer is bound, that
            // integer is overwritten and the binding stays.
            if (reference.Get() == *m_value) {
                return;
            }
            *m_value = reference.Get();
        } else {
            // The own key comes back with the number it last had; nothing is copied from the
            // integer that was bound.
            if (m_value == &m_ownValue) {
                return;
            }
            m_value = &m_ownValue;
        }
        // Reached only when the binding or the key really changed, since each case above returns
        // early otherwise.
        m_changed = true;
    }
    Invalidate();
    EnsureVisible(GetValue());
}

int32_t YPiano::GetValue()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return *m_value;
}

bool YPiano::IsChanged()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_changed;
}

void YPiano::ClearChanged()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_changed = false;
}

void YPiano::SetMarks(const std::vector<uint8_t>& marks)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_marks = marks;
        // The list is cut or padded to one byte per key, because Paint and PressAt index it by key
        // without a range check. With 10 octaves, 3 given marks are followed by 117 zeros. An
        // empty list must stay empty, as that selects the single-key mode.
        if (!m_marks.empty()) {
            m_marks.resize(static_cast<size_t>(m_octaves * KeysPerOctave), 0);
        }
    }
    Invalidate();
}

std::vector<uint8_t> YPiano::GetMarks()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_marks;
}

void YPiano::SetDataMarks(const std::vector<uint8_t>& marks)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_dataMarks = marks;
        // Sized like the marks for the same unchecked indexing; an empty list stays empty and
        // means that no key carries data.
        if (!m_dataMarks.empty()) {
            m_dataMarks.resize(static_cast<size_t>(m_octaves * KeysPerOctave), 0);
        }
    }
    Invalidate();
}

void YPiano::SetOctaveLabels(const std::vector<YString>& labels)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_octaveLabels = labels;
        // Set for an empty list too: Paint then leaves the strips without text instead of showing
        // octave numbers.
        m_hasOctaveLabels = true;
    }
    Invalidate();
}

void YPiano::SetOctaves(int32_t octaves, int32_t firstOctaveNumber)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // At least one octave remains, so the key arrays and the keyboard width never come out as
        // zero or negative.
        m_octaves = std::max(octaves, 1);
        m_firstOctaveNumber = firstOctaveNumber;
        const auto keys = static_cast<size_t>(m_octaves * KeysPerOctave);
        // The arrays always cover every key, so no key reads past them.
        if (!m_marks.empty()) {
            // Shrinking drops marks for good. Going from 10 octaves to 5 and back leaves keys 60
            // to 119 unmarked.
            m_marks.resize(keys, 0);
        }
        if (!m_dataMarks.empty()) {
            m_dataMarks.resize(keys, 0);
        }
    }
    // The octave count feeds the minimal width and the scroll range, so a repaint alone would not
    // be enough.
    UpdateLayout();
}

int32_t YPiano::GetOctaves()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_octaves;
}

void YPiano::SetMarkColor(YColor color)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_markColor = color;
    }
    Invalidate();
}

void YPiano::SetDataColor(YColor color)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_dataColor = color;
    }
    Invalidate();
}

void YPiano::SetMayShrink(bool shrink)
{
    // The minimal width reported by GetMinimalContentSize depends on this bit, hence the
    // recomputation that follows.
    derivedFlags = static_cast<uint8_t>(shrink ? derivedFlags | MayShrink : derivedFlags & ~MayShrink);
    RecomputeSizes();
}

// Geometry.

int32_t YPiano::KeyRowsEnd() const noexcept
{
    // The last row that still belongs to the keys. For client rows 0 to 99 it is 86.
    return clientRect.bottom - clientRect.top - 13;
}

// Reads the octave count and the scroll position without locking; GetKeyAt and PressAt hold the
// tree lock around the call.
int32_t YPiano::KeyAtUnlocked(int32_t pointX, int32_t pointY) const noexcept
{
    const int32_t end = KeyRowsEnd();
    if (pointY < clientRect.top || pointY > end) {
        return -1;
    }
    // Must stay the same split as in Paint, or a press near it would pick a key other than the one
    // drawn. With an end of 86, rows up to 57 are upper and 58 to 86 lower.
    const bool lower = pointY > 2 * end / 3;
    int32_t octaveLeft = clientRect.left - ScrollOffsetUnlocked();
    for (int32_t octave = 0; octave < m_octaves; ++octave, octaveLeft += OctaveWidth) {
        for (int32_t index = 0; index < KeysPerOctave; ++index) {
            const KeyShape& key = OctaveKeys[static_cast<size_t>(index)];
            // Unscrolled and with the client area starting at 0, x = 16 gives key 1 in the upper
            // zone (16 < 19), but key 2 in the lower one, where key 1 ends at 15.
            if (pointX < octaveLeft + (lower ? key.lowerEdge : key.upperEdge)) {
                return octave * KeysPerOctave + index;
            }
        }
    }
    return -1;
}

int32_t YPiano::GetKeyAt(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return KeyAtUnlocked(pointX, pointY);
}

int32_t YPiano::GetHoveredKey()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_hoveredKey;
}

void YPiano::PressAt(int32_t pointX, int32_t pointY)
{
    bool changed = false;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const int32_t key = KeyAtUnlocked(pointX, pointY);
        if (key >= 0) {
            // With a mark list a press flips that key's mark and leaves the current key and
            // m_changed alone; without one it moves the current key.
            if (!m_marks.empty()) {
                uint8_t& mark = m_marks[static_cast<size_t>(key)];
                mark = mark != 0 ? 0 : 1;
                changed = true;
            } else {
                // Compared before the assignment. Pressing the current key again sets m_changed
                // but causes no repaint and no notification.
                changed = *m_value != key;
                *m_value = key;
                m_changed = true;
            }
        }
    }
    if (changed) {
        Invalidate();
        PostNotify();
    }
    OnKeyPressed.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, this});
}

// Scrolling.

int32_t YPiano::ScrollOffsetUnlocked() const
{
    return m_scrollBar != nullptr ? m_scrollBar->GetPosition() : m_scrollOffset;
}

int32_t YPiano::GetScrollOffset()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return ScrollOffsetUnlocked();
}

void YPiano::SetScrollOffset(int32_t offset)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const int32_t clientWidth = clientRect.right - clientRect.left + 1;
        if (m_scrollBar != nullptr) {
            m_scrollBar->SetRange(0, m_octaves * OctaveWidth, offset, clientWidth, false);
        } else {
            // The outer max has to come last: a client area wider than the keyboard makes the
            // limit negative, and the offset must then be 0. With 1100 columns of keys, a client
            // width of 400 allows offsets up to 700, and 1200 gives -100, hence 0.
            m_scrollOffset = std::max(std::min(offset, m_octaves * OctaveWidth - clientWidth), 0);
        }
    }
    Invalidate();
}

void YPiano::UpdateScrollBar()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_scrollBar != nullptr) {
        // Keeps the position and renews only the range and the visible width.
        m_scrollBar->SetRange(0, m_octaves * OctaveWidth, m_scrollBar->GetPosition(),
                              clientRect.right - clientRect.left + 1, false);
    }
}

void YPiano::EnsureVisible(int32_t key)
{
    int32_t offset = 0;
    int32_t clientWidth = 0;
    {
        // The read lock ends with this block, because SetScrollOffset below takes the same lock
        // for writing.
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        clientWidth = clientRect.right - clientRect.left + 1;
        offset = ScrollOffsetUnlocked();
    }
    // Without a width there is nothing to centre in; UpdateGeometry calls again when the geometry
    // is updated.
    if (clientWidth < 1) {
        return;
    }
    // An even spread of the keys over the octave, close enough for scrolling, not the exact edge
    // from OctaveKeys. Key 13 gives 13 / 12 * 110 = 119.
    const auto keyX = static_cast<int32_t>(std::trunc(key * (1.0 / KeysPerOctave) * OctaveWidth));
    // A key whose left side is in view leaves the offset alone, so picking visible keys does not
    // move the keyboard. Otherwise it is centred: key 50 lies at 458, and with offset 0 and width
    // 400 the new offset is 258.
    if (keyX < offset || keyX >= offset + clientWidth) {
        SetScrollOffset(keyX - clientWidth / 2);
    }
}

void YPiano::OnScrollButton(YOnClickParams& params)
{
    // Both buttons share this handler, and the sender decides the direction. SetScrollOffset keeps
    // the result within the keyboard.
    const int32_t step = params.sender == m_leftButton ? -ButtonStep : ButtonStep;
    SetScrollOffset(GetScrollOffset() + step);
}

void YPiano::OnScrollBarChanged(YOnNotifyParams&)
{
    // The bar itself holds the offset, so there is no position to copy here.
    Actualise();
}

void YPiano::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    contentWidth = (derivedFlags & MayShrink) != 0 ? 1 : m_octaves * OctaveWidth;
    contentHeight = 56;
}

void YPiano::GetAdaptDirections(uint8_t& directions)
{
    directions = 1;
}

void YPiano::UpdateGeometry()
{
    // The base class goes first, as the next two calls work from the client rectangle. The bar
    // gets its new range before the current key is scrolled into view.
    YControl::UpdateGeometry();
    UpdateScrollBar();
    EnsureVisible(GetValue());
}

bool YPiano::ProvidesOwnHelp()
{
    return true;
}

// Painting.

void YPiano::Paint(YDrawer& drawer)
{
    // Held for the whole painting so that the octave count and the sizes of the mark lists cannot
    // drift apart between keys.
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Every octave is drawn, including those scrolled out of view; the clip keeps them inside the
    // client area.
    const YClipRectSaver clip(drawer, clientRect, true);
    YColor shape;
    GetColor(shape, YStdColor::Shape);
    // Adding 1 lets a metric of 255 keep the full alpha: 255 * 256 / 256 = 255.
    const int32_t opacity = shape.a * (drawer.GetStateMetric() + 1) / 256;
    const YColor white = WithAlpha(WhiteKey, opacity);
    const YColor black = WithAlpha(BlackKey, opacity);
    YColor mark = m_markColor;
    if (mark.a == 0) {
        GetColor(mark, static_cast<YStdColor>(m_markColorId));
    }
    YColor data = m_dataColor;
    if (data.a == 0) {
        GetColor(data, static_cast<YStdColor>(m_dataColorId));
    }

    const int32_t end = KeyRowsEnd();
    const int32_t split = 2 * end / 3;
    int32_t octaveLeft = clientRect.left - ScrollOffsetUnlocked();
    for (int32_t octave = 0; octave < m_octaves; ++octave, octaveLeft += OctaveWidth) {
        for (int32_t index = 0; index < KeysPerOctave; ++index) {
            const int32_t key = octave * KeysPerOctave + index;
            const bool isBlack = OctaveKeys[static_cast<size_t>(index)].black;
            const bool marked = m_marks.empty() ? key == *m_value : m_marks[static_cast<size_t>(key)] != 0;
            const bool carriesData = !m_dataMarks.empty() && m_dataMarks[static_cast<size_t>(key)] != 0;
            YColor plain = isBlack ? black : white;
            // A mark wins over data when a key has both.
            if (marked) {
                plain = isBlack ? Darkened(mark) : mark;
            } else if (carriesData) {
                plain = isBlack ? Darkened(data) : data;
            }
            YColor base = key == m_hoveredKey ? Hovered(plain) : plain;
            base.a = Byte(opacity * (base.a + 1) / 256);
            // The upper zone runs from light to base and the lower one from base to dark, so the
            // two gradients meet in the same colour at the split.
            YColor light = ScaledTo(base, Brightest(base) + 20);
            // A black key's dark end comes from its colour before hovering, a marked one's from
            // the plain black.
            YColor darkFrom = base;
            if (isBlack) {
                darkFrom = marked ? black : plain;
                darkFrom.a = base.a;
            }
            YColor dark = ScaledTo(darkFrom, Brightest(darkFrom) - 40);
            light.a = base.a;
            dark.a = base.a;

            int32_t first = 0;
            int32_t last = 0;
            DrawingColumns(index, false, first, last);
            drawer.FillRectangleGradient(YRect{octaveLeft + first, clientRect.top, octaveLeft + last, split},
                                         light, base, YGradientDirection::Vertical, YColorOp::Alphablend);
            DrawingColumns(index, true, first, last);
            // Rectangle edges are inclusive, so this starts one row below the split; a shared row
            // would be blended twice.
            drawer.FillRectangleGradient(YRect{octaveLeft + first, split + 1, octaveLeft + last, end}, base,
                                         dark, YGradientDirection::Vertical, YColorOp::Alphablend);
        }
        // Ends at column 108 of the octave, like its last key, which leaves column 109 free before
        // the next octave.
        const YRect strip{octaveLeft, clientRect.bottom - drawer.ScaleY(LabelRows) + 1, octaveLeft + 108,
                          clientRect.bottom};
        drawer.FillRectangle(strip, black, YColorOp::Alphablend);
        YString label;
        if (m_hasOctaveLabels) {
            // Octaves beyond the end of the list get an empty label.
            if (octave < static_cast<int32_t>(m_octaveLabels.size())) {
                label = m_octaveLabels[static_cast<size_t>(octave)];
            }
        } else {
            // With the initial values, first number -2 and 10 octaves, the labels run from -2 to
            // 7.
            label = YString::FromInt(m_firstOctaveNumber + octave);
        }
        if (YFont* font = ResolveFont()) {
            drawer.AlignedTextOut(font, strip, label, 9, white, YColorOp::Alphablend);
        }
    }
}

// Input.

void YPiano::SetHoveredKey(int32_t key)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Mouse moves within one key end here, so only a change of key costs a repaint.
        if (key == m_hoveredKey) {
            return;
        }
        m_hoveredKey = key;
    }
    Invalidate();
}

bool YPiano::OnEvent(YSystemEvent& event)
{
    // Event positions are turned into control coordinates, which GetKeyAt and PressAt expect.
    const int32_t pointX = event.x - originX;
    const int32_t pointY = event.y - originY;
    switch (event.type) {
    case YSystemEvent::LeftDown:
        PressAt(pointX, pointY);
        return true;
    case YSystemEvent::MouseMove:
        // Moves and leaves also go on to the base class, while presses and wheel turns are
        // consumed here.
        SetHoveredKey(GetKeyAt(pointX, pointY));
        break;
    case YSystemEvent::MouseWheel:
        SetScrollOffset(event.GetWheelSteps() * WheelStep + GetScrollOffset());
        return true;
    case YSystemEvent::MouseLeave:
        // Without this the last key under the mouse would stay highlighted.
        SetHoveredKey(-1);
        break;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

// The frequency piano.

YValueFrequencyTextEditorPiano::YValueFrequencyTextEditorPiano(YEdit& edit, YControl& panel, double lowestHz,
                                                               double highestHz)
    : YPiano(&panel, "Piano", false), m_lowestHz(lowestHz), m_highestHz(highestHz), m_edit(&edit)
{
    (new YLayoutTop(&panel))->AddControl(this);
    OnNotify.Connect(this, &YValueFrequencyTextEditorPiano::OnPianoChanged);
    // SetValue posts no notification itself, so showing the key nearest to the typed frequency
    // does not rewrite the text.
    SetValue(YValueRef<int32_t>(YPianoKeyOfFrequency(YPianoFrequencyOfText(edit.GetText()))));
    panel.UpdateLayout();
    // Repeated after the layout, because SetValue may have run while the piano had no width, and
    // EnsureVisible does nothing then.
    EnsureVisible(GetValue());
}

void YValueFrequencyTextEditorPiano::OnPianoChanged(YOnNotifyParams&)
{
    // The edit is held by a plain pointer, so it must outlive the notifications of this piano.
    m_edit->SetText(YPianoKeyText(GetValue()));
}
