// Controls for the style's drawing tests: a control of any type in a fixed draw state, and the
// check box, value controls, progress bar and scroll bar answering the style's queries with set
// values; a recording drawer's blits summed up per part image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/YControl.h"
#include "styles/YStylePartSet.h"
#include "styles/YStyledControlQueries.h"
#include "styles/YTexturedStyle.h"
#include "support/RecordingDrawer.h"

namespace styletest {

// A control of the type and size whose draw state is set, not derived.
class StateControl : public YControl
{
public:
    // Made without a parent and under a fixed name. The type, size and state are written straight
    // into the fields, so a test gets exactly the values it passes, with no layout step in
    // between.
    StateControl(YControlType type, int32_t w, int32_t h, uint8_t state = 1) : YControl(nullptr, "drawn")
    {
        controlType = static_cast<int32_t>(type);
        width = w;
        height = h;
        drawState = state;
    }
    // Overwrites whatever the caller passed in, so the result depends on drawState alone. A test
    // can change the field between two draws of the same control.
    void GetDrawState(uint8_t& state) override { state = drawState; }

    uint8_t drawState;
};

// The inherited constructors set only the StateControl part. The answers below start from their
// member initialisers, and a test assigns the ones it needs before drawing.
class TestCheckBox : public StateControl, public YCheckBoxQueries
{
public:
    using StateControl::StateControl;
    bool IsRadioBox() override { return radio; }
    int32_t GetCheckState() override { return checkState; }
    // Only the current check state has an image: with checkState 1, asking for state 0 gives null.
    // The opacity is written in either case.
    YBitmap* GetStateImage(int32_t state, uint8_t& opacity) override
    {
        opacity = imageOpacity;
        return state == checkState ? image : nullptr;
    }

    bool radio = false;
    int32_t checkState = 0;
    // Not owned: nothing here deletes it, so the test must keep the bitmap alive for as long as
    // the control is drawn.
    YBitmap* image = nullptr;
    uint8_t imageOpacity = 255;
};

class TestValueControl : public StateControl, public YValueControlQueries
{
public:
    using StateControl::StateControl;
    double GetNormalizedValue() override { return value; }
    // The second value is written even when hasSecond is false, so a caller has to go by the
    // returned flag and not by the number.
    bool GetSecondNormalizedValue(double& second) override
    {
        second = secondValue;
        return hasSecond;
    }
    bool ShowsValueButton() override { return valueButton; }
    int32_t GetValueTextWidth() override { return textWidth; }

    double value = 0.0;
    bool hasSecond = false;
    double secondValue = 0.0;
    bool valueButton = true;
    int32_t textWidth = 0;
};

class TestProgressBar : public StateControl, public YProgressBarQueries
{
public:
    using StateControl::StateControl;
    double GetRelativeCurrentPosition() override { return position; }

    double position = 0.0;
};

class TestScrollBar : public StateControl, public YScrollBarQueries
{
public:
    using StateControl::StateControl;
    // Records the lengths the style asks with and computes nothing. GetLocator goes on answering
    // with the range the test has set, whatever lengths were given here.
    void ComputeLocator(int32_t arrowLength, int32_t minimalLength) override
    {
        askedArrow = arrowLength;
        askedMinimal = minimalLength;
    }
    void GetLocator(int32_t& first, int32_t& last) override
    {
        first = locatorFirst;
        last = locatorLast;
    }
    // Reports every event as handled without looking at it. What a test can check is the arrow
    // length the style passed on.
    bool HandleMouse(int32_t arrowLength, YSystemEvent&) override
    {
        askedArrow = arrowLength;
        return true;
    }
    YStdCursor GetCursorAt(int32_t arrowLength, int32_t, int32_t) override
    {
        askedArrow = arrowLength;
        return YStdCursor::Move;
    }

    int32_t locatorFirst = 0;
    int32_t locatorLast = 0;
    // Minus one stands for not asked yet. ComputeLocator, HandleMouse and GetCursorAt all write
    // this field, so it holds the arrow length of the latest call among them.
    int32_t askedArrow = -1;
    int32_t askedMinimal = -1;
};

// Every part set of the style with a short name for it; captions are "<set><size>caption".
template <class Visit> void ForEachPartSet(const YTexturedStyle& style, Visit visit)
{
    const std::pair<const YStyleCaptionSet*, const char*> captioned[] = {{&style.window, "window"},
                                                                         {&style.panel, "panel"},
                                                                         {&style.control, "control"},
                                                                         {&style.edit, "edit"},
                                                                         {&style.menu, "menu"}};
    // Indexed in step with the captions of a set, so their order decides the names and there must
    // be a name for each caption index. For the window set, index 1 gives "windownormalcaption".
    const char* const sizes[] = {"small", "normal", "large"};
    for (const auto& [set, name] : captioned) {
        visit(set->image, name);
        for (size_t i = 0; i < set->captions.size(); ++i) {
            // The joined name is a temporary that lives only until this call returns. A visitor
            // that wants to keep the name must copy it, not store the pointer.
            visit(set->captions[i].parts, (std::string(name) + sizes[i] + "caption").c_str());
        }
    }
    // The part sets without captions. The table is kept by hand: a part set missing from it is
    // never visited, and a test built on this walk would not notice.
    const std::pair<const YStylePartSet*, const char*> sets[] = {
        {&style.button.image, "button"},
        {&style.captionButton.image, "captionbutton"},
        {&style.checkBox.image, "checkbox"},
        {&style.checkBox.on, "checkboxon"},
        {&style.checkBox.off, "checkboxoff"},
        {&style.checkBox.grayed, "checkboxgrayed"},
        {&style.radioButton.image, "radio"},
        {&style.radioButton.on, "radioon"},
        {&style.radioButton.off, "radiooff"},
        {&style.radioButton.grayed, "radiograyed"},
        {&style.tracker.image, "tracker"},
        {&style.tracker.selector, "trackerselector"},
        {&style.tracker.valueButton, "trackerbutton"},
        {&style.progressBar.image, "progress"},
        {&style.progressBar.selector, "progressselector"},
        {&style.progressBar.valueButton, "progressbutton"},
        {&style.rotator.image, "rotator"},
        {&style.rotator.selector, "rotatorselector"},
        {&style.rotator.valueButton, "rotatorbutton"},
        {&style.knob.image, "knob"},
        {&style.knob.selector, "knobselector"},
        {&style.knob.valueButton, "knobbutton"},
        {&style.hScrollBar.image, "hscrollbar"},
        {&style.hScrollBar.locator, "hlocator"},
        {&style.vScrollBar.image, "vscrollbar"},
        {&style.vScrollBar.locator, "vlocator"},
        {&style.tabSet.image, "tabset"},
        {&style.tabSet.item, "tab"},
        {&style.tabSet.selectedItem, "selectedtab"},
        {&style.menuBar.image, "menubar"},
        {&style.menuBar.item, "menubaritem"},
        {&style.menuBar.selectedItem, "selectedmenubaritem"},
        {&style.listSelector, "listselector"},
        {&style.listSelectedItem, "listselected"},
        {&style.menuSelector, "menuselector"},
        {&style.menuSelectedItem, "menuselected"},
        {&style.splitterVertical, "vsplitter"},
        {&style.splitterHorizontal, "hsplitter"},
    };
    for (const auto& [set, name] : sets) {
        visit(*set, name);
    }
}

// Names every image of the set's states in the drawer as "<name>/<state>".
inline void NameImages(drawingtest::RecordingDrawer& drawer, const YStylePartSet& set,
                       const std::string& name)
{
    for (size_t i = 0; i < YStylePartSet::StateCount; ++i) {
        // A style need not define every state, so absent ones are skipped and get no name.
        if (set.states[i]) {
            for (const YStyleImage& image : set.states[i]->images) {
                // The bitmap's address is the key, the same one Drawn looks up as a blit's source.
                // The style must therefore be loaded before naming, and its bitmaps must stay in
                // place until Drawn has run.
                drawer.names[image.bitmap.get()] = name + "/" + YStylePartSet::StateNames[i];
            }
        }
    }
}

// The blits in order, those of one image under one clip joined: "<name> <box>", and " in <clip>"
// when the clip is not the drawer's whole area.
inline std::vector<std::string> Drawn(const drawingtest::RecordingDrawer& drawer)
{
    // Edges are inclusive, so this is an area of 100 by 100. With a drawer of another size,
    // unclipped blits would be listed with their clip as well.
    const YRect whole{0, 0, 99, 99};
    std::vector<std::string> out;
    // The first blit of the run being joined, or null before any run has begun. The box means
    // something only while this is set.
    const drawingtest::RecordingDrawer::Blit* current = nullptr;
    YRect box;
    // Writes out the finished run. The null check covers the first call, made before any run
    // exists, and a drawer without blits, which gives an empty list.
    const auto flush = [&] {
        if (current == nullptr) {
            return;
        }
        const auto name = drawer.names.find(current->source);
        std::string line = (name != drawer.names.end() ? name->second : "?") + " " + drawingtest::Text(box);
        if (current->clip != whole) {
            line += " in " + drawingtest::Text(current->clip);
        }
        out.push_back(line);
    };
    for (const auto& blit : drawer.blits) {
        // Only neighbouring blits are joined, which keeps the drawing order visible: sources A, A,
        // B, A give three lines, not two.
        if (current != nullptr && blit.source == current->source && blit.clip == current->clip) {
            // Grows the box to enclose both: 0,0,9,9 and 10,0,19,9 become 0,0,19,9. A gap between
            // the blits does not show in the result.
            box = YRect{std::min(box.left, blit.destination.left), std::min(box.top, blit.destination.top),
                        std::max(box.right, blit.destination.right),
                        std::max(box.bottom, blit.destination.bottom)};
            continue;
        }
        // The old run has to be written before current and box are replaced, since the line is
        // built from both.
        flush();
        current = &blit;
        box = blit.destination;
    }
    // The loop writes a run only when the next one starts, so the last one is still pending here.
    flush();
    return out;
}

} // namespace styletest
