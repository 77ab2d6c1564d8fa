// The style sheet of the built-in default style: every kind of control, made as the program makes
// it, in every draw state (normal, focused, hovered, pressed, disabled; checked where a control has
// it), drawn by the default style in one offscreen window. A change to the style or to a control's
// drawing changes this golden on purpose.
//
// A control joins the sheet with one row of the table: its name, its height and how it is made in
// a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "DefaultStyleTestSupport.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "lists/YListBox.h"
#include "lists/YMenu.h"
#include "lists/YMenuBar.h"
#include "lists/YTreeControl.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YColorControls.h"
#include "widgets/YComboEdit.h"
#include "widgets/YEdit.h"
#include "widgets/YPiano.h"
#include "widgets/YProgressBar.h"
#include "widgets/YScrollBar.h"
#include "widgets/YSelector.h"
#include "widgets/YSplitter.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "widgets/YVector2DEditor.h"
#include "widgets/YZoomer.h"
#include "xml/YValueEnum.h"
#include "xml/YValueNumber.h"
#include "xml/YValueUnits.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

using defaultstyletest::Enabled;
using defaultstyletest::Focused;
using defaultstyletest::Hovered;
using defaultstyletest::Pressed;

// A control shown in one draw state without the input that would bring it there, so that every
// state of every control can be seen at once. A checked button keeps its pressed look.
template <class C> class Posed : public C
{
public:
    template <class... Args>
    explicit Posed(uint8_t pose, Args&&... args) : C(std::forward<Args>(args)...), m_pose(pose)
    {
    }
    void GetDrawState(uint8_t& state) override
    {
        C::GetDrawState(state);
        state = static_cast<uint8_t>(m_pose | (state & Pressed));
    }

private:
    uint8_t m_pose;
};

YContent Text(const char* text)
{
    return YContent::FromText(YString(text), 0x18);
}

// A value of the given kind over a double.
template <class V> V* Value(double value, double minimum, double maximum)
{
    return new V(YValueRef<double>(value), minimum, maximum);
}

// One cell of the sheet: where its controls go and the state they are shown in.
class Cell
{
public:
    // What the cells of one sheet share: the control to focus, steps for later and the groups.
    struct Shared
    {
        YControl* focus = nullptr;
        std::vector<std::function<void()>> later;
        std::vector<std::unique_ptr<YCheckBoxGroup>> groups;
    };

    Cell(YControl& window, int32_t left, int32_t top, uint8_t state, Shared& shared)
        : m_window(window), m_left(left), m_top(top), m_state(state), m_focus(shared.focus),
          m_later(shared.later), m_groups(shared.groups)
    {
    }

    // A control of type C made with the arguments after its parent, at (x, y) of the cell.
    template <class C, class... Args> C& Add(int32_t x, int32_t y, int32_t w, int32_t h, Args&&... args)
    {
        auto* control = new Posed<C>(m_state, &m_window, std::forward<Args>(args)...);
        Place(*control, m_left + x, m_top + y, w, h);
        if ((m_state & Enabled) == 0) {
            control->SetEnabled(false);
        }
        return *control;
    }
    // The control that holds the window's real focus (an edit shows its caret only there), taken
    // from the focused column.
    void Focus(YControl& control)
    {
        if (m_state == (Enabled | Focused)) {
            m_focus = &control;
        }
    }
    // What is done once the window is open and laid out.
    void Later(std::function<void()> step) { m_later.push_back(std::move(step)); }
    // A group whose boxes are drawn as radio boxes; it lives as long as the sheet.
    YCheckBoxGroup& Group()
    {
        m_groups.push_back(std::make_unique<YCheckBoxGroup>());
        return *m_groups.back();
    }

private:
    YControl& m_window;
    int32_t m_left;
    int32_t m_top;
    uint8_t m_state;
    YControl*& m_focus;
    std::vector<std::function<void()>>& m_later;
    std::vector<std::unique_ptr<YCheckBoxGroup>>& m_groups;
};

// Off, on and grayed boxes; in a group, where only one is on, off, on and off.
void AddCheckBoxes(Cell& cell, YCheckBoxGroup* group)
{
    const char* names[] = {"Off", "On", "Mixed"};
    const char* groupNames[] = {"Left", "Both", "Right"};
    for (int8_t state = 0; state < 3; ++state) {
        auto& box = cell.Add<YCheckBox>(state * 60, 0, 58, 18, "box",
                                        Text(group != nullptr ? groupNames[state] : names[state]),
                                        YValueRef<int8_t>(state));
        box.SetThreeState(true);
        if (group != nullptr) {
            group->Add(&box);
        }
    }
}

void AddList(Cell& cell)
{
    using List = YListBoxT<YStringListBoxItem>;
    auto& list = cell.Add<List>(0, 0, 160, 66, "list");
    list.SetListFlag(YListBoxBase::ItemChecks, true);
    for (const char* name : {"intro.wav", "loop.flac", "take 2.mp3", "outro.wav"}) {
        auto* item = new YStringListBoxItem(YString(name));
        item->flags = YListBoxItemBaseWithFeatures::NewItemFlags;
        list.AddItem(item);
    }
    list.SetItemCheckState(0, 1, false);
    list.SetItemCheckState(2, 2, false);
    // Chosen once the list knows how many rows it shows, so that it does not scroll to the row.
    cell.Later([&list] { list.SetSelected(1, false); });
}

// A folder holding a checked and a grayed file above a closed folder, the root hidden.
void AddTree(Cell& cell)
{
    auto& tree = cell.Add<YTreeControl>(0, 0, 160, 76, "tree");
    tree.SetTreeFlag(YTreeControl::ShowRoot, false);
    tree.SetTreeFlag(YTreeControl::ItemChecks, true);
    tree.CreateRootItem();
    YTreeControlItem* root = tree.GetRootItem();
    YTreeControlItem* drums = root->AddChild(new YTreeControlItem(YString("Drums")));
    YTreeControlItem* kick = drums->AddChild(new YTreeControlItem(YString("kick.wav")));
    kick->flags |= 1;
    drums->AddChild(new YTreeControlItem(YString("snare.wav")))->flags |= 2;
    YTreeControlItem* bass = root->AddChild(new YTreeControlItem(YString("Bass")));
    bass->flags &= ~YTreeItemFlags::Open;
    bass->AddChild(new YTreeControlItem(YString("di.wav")));
    cell.Later([&tree, kick] { tree.SetSelectedItem(kick, false); });
}

// Four panes, the left column narrower.
void AddSplitter(Cell& cell)
{
    auto& splitter = cell.Add<YSplitter>(0, 0, 160, 60, "splitter", false);
    splitter.SetGridSize(2, 2);
    const char* names[] = {"In", "Out", "L", "R"};
    for (int32_t i = 0; i < 4; ++i) {
        auto* pane = new YStatic(&splitter, YString(), Text(names[i]), false);
        pane->layoutRatioX = i % 2 == 0 ? 60 : 100;
        pane->layoutRatioY = 100;
        splitter.SetCellControl(i % 2, i / 2, pane);
    }
}

// Two entries with menus, the second highlighted, and a command entry.
void AddMenuBar(Cell& cell)
{
    auto& bar = cell.Add<YMenuBar>(0, 0, 170, 22, "menubar");
    for (const char* name : {"File", "Edit"}) {
        auto* menu = new YMenu(nullptr, YString());
        menu->AddItem(new YMenuItem(YString("Open"), YMenuItem::NoIcon, 0));
        bar.AddItem(new YMenuBarT<YMenu>::Item(Text(name), menu, true, true));
    }
    bar.AddItem(new YMenuBarT<YMenu>::Item(Text("Help"), nullptr, false, false));
    cell.Later([&bar] { bar.SetCurrent(1); });
}

// Two octaves under a scroll bar, a chord marked.
void AddPiano(Cell& cell)
{
    auto& piano = cell.Add<YPiano>(0, 0, 170, 76, "piano", false);
    piano.SetOctaves(2, 3);
    std::vector<uint8_t> marks(24, 0);
    for (size_t key : {0, 4, 7}) {
        marks[key] = 1;
    }
    piano.SetMarks(marks);
}

// A swatch, a button showing a colour and a button that opens the colour window.
void AddColors(Cell& cell)
{
    cell.Add<YColorBox>(0, 0, 40, 24, "box").SetOwnColor(YColor::FromRGBA(40, 120, 220));
    cell.Add<YColorButton>(50, 0, 56, 24, "color", YValueRef<YColor>(YColor::FromRGBA(230, 60, 40)));
    cell.Add<YColorSelectButton>(116, 0, 56, 24, "select", YValueRef<YColor>(YColor::FromRGBA(250, 200, 0)));
}

struct Row
{
    const char* name;
    int32_t height;
    std::function<void(Cell&)> add;
};

const Row Rows[] = {
    {"static", 18, [](Cell& c) { c.Add<YStatic>(0, 0, 160, 18, "static", Text("Sample rate"), false); }},
    {"panel", 44,
     [](Cell& c) {
         c.Add<YPanel>(0, 0, 160, 44, "panel", true)
             .SetCaption("Tracks", static_cast<int32_t>(YCaptionType::Small));
     }},
    {"button", 24, [](Cell& c) { c.Add<YButton>(0, 0, 110, 24, "button", Text("Install")); }},
    {"button, checked", 24,
     [](Cell& c) {
         auto& button = c.Add<YButton>(0, 0, 110, 24, "toggle", Text("Loop"));
         button.SetSwitchable(true);
         button.SetChecked(true);
     }},
    {"flat button", 24,
     [](Cell& c) {
         c.Add<YButton>(0, 0, 110, 24, "flat", Text("Solo"))
             .SetControlType(static_cast<int32_t>(YControlType::NoBackground));
     }},
    {"repeater button", 24, [](Cell& c) { c.Add<YRepeaterButton>(0, 0, 110, 24, "repeat", Text("Next")); }},
    {"button with info", 44,
     [](Cell& c) {
         c.Add<YButtonWithInfo>(0, 0, 160, 44, "info", YString("Typical"), YString("All components"),
                                static_cast<int32_t>(YStdIcon::Add));
     }},
    {"check boxes", 18, [](Cell& c) { AddCheckBoxes(c, nullptr); }},
    {"radio boxes", 18, [](Cell& c) { AddCheckBoxes(c, &c.Group()); }},
    {"progress bar", 18,
     [](Cell& c) { c.Add<YProgressBar>(0, 0, 160, 18, "progress", 0.0, 100.0).SetPosition(41); }},
    {"scroll bars", 44,
     [](Cell& c) {
         c.Add<YScrollBar>(0, 0, 136, 14, "h", YScrollBar::Horizontal, 0, 99, 30, 20, 1);
         c.Add<YScrollBar>(146, 0, 14, 44, "v", YScrollBar::Vertical, 0, 99, 60, 30, 1);
     }},
    {"edit", 22,
     [](Cell& c) {
         auto& edit = c.Add<YEdit>(0, 0, 160, 22, "edit", YString("Project name"), false);
         edit.SetSelection(8, 12);
     }},
    {"multi-line edit", 60,
     [](Cell& c) {
         auto& edit =
             c.Add<YMultiLineEdit>(0, 0, 160, 60, "lines", YString("First line\nsecond line\nthird"), false);
         edit.SetSelection(6, 16);
         // The caret after the last word, apart from the selection.
         edit.SetCursorPosition(28);
         c.Focus(edit);
     }},
    {"combo edit", 22, [](Cell& c) { c.Add<YComboEdit>(0, 0, 160, 22, "combo", YString("44100 Hz")); }},
    {"tracker", 20,
     [](Cell& c) { c.Add<YTracker>(0, 0, 170, 20, "tracker", Value<YValuePercents>(0.6, 0, 1), true); }},
    {"knob", 32,
     [](Cell& c) {
         c.Add<YKnob>(0, 0, 88, 32, "knob", Value<YValueVolume>(0.5, 0, 2), true).SetLabel(Text("Gain"));
     }},
    {"rotator", 54,
     [](Cell& c) { c.Add<YRotator>(0, 0, 40, 54, "rotator", Value<YValuePercents>(0.3, 0, 1), true); }},
    {"switcher", 22,
     [](Cell& c) {
         c.Add<YSwitcher>(0, 0, 120, 22, "switcher", new YValueFrequency(YValueRef<double>(440), 20, 20000),
                          true);
     }},
    {"value button", 22,
     [](Cell& c) { c.Add<YValueButton>(0, 0, 110, 22, "value", Value<YValueTimeMS>(1.5, 0, 10), true); }},
    {"list box", 66, AddList},
    {"tree", 76, AddTree},
    {"selector", 26,
     [](Cell& c) {
         // As wide as a layout would make it, so that every step's text fits its cell.
         auto& selector = c.Add<YSelector>(0, 0, 180, 26, "selector",
                                           new YValueEnum<YModalValue>(YValueRef<int32_t>(3)), true);
         selector.ComputeMinimalSizes();
         selector.width = std::max(selector.width, selector.minimalWidth);
     }},
    {"tab set", 24,
     [](Cell& c) {
         auto& tabs = c.Add<YTabSet>(0, 0, 180, 24, "tabs", false);
         for (const char* name : {"Mixer", "Sends"}) {
             tabs.AddTab(Text(name), nullptr, 0);
         }
         tabs.SetSelected(0, false);
     }},
    {"menu bar", 22, AddMenuBar},
    {"zoomer", 20,
     [](Cell& c) {
         c.Add<YZoomer>(0, 0, 170, 20, "zoomer", YScrollBar::Horizontal, 0.0, 1.0, 7, 0.01)
             .SetAll(0, 1, 0.3, 0.25, false);
     }},
    {"splitter", 60, AddSplitter},
    {"piano", 76, AddPiano},
    {"colour controls", 24, AddColors},
    {"vector editor", 44,
     [](Cell& c) {
         c.Add<YVector2DEditor>(0, 0, 44, 44, "vector", YValueRef<YVector2D>(YVector2D{0.6, -0.8}));
     }},
};

const std::pair<uint8_t, const char*> States[] = {{Enabled, "normal"},
                                                  {Enabled | Focused, "focused"},
                                                  {Enabled | Hovered, "hovered"},
                                                  {Enabled | Hovered | Pressed, "pressed"},
                                                  {0, "disabled"}};

using DefaultStyleSheet = DefaultStyleWidgetTest;

TEST_F(DefaultStyleSheet, EveryKindOfControlInEveryDrawState)
{
    constexpr int32_t LabelWidth = 124;
    constexpr int32_t Column = 240;
    constexpr int32_t Gap = 10;
    constexpr int32_t HeaderHeight = 28;
    const YStyleCaption* caption = textured.window.GetCaption(static_cast<int32_t>(YCaptionType::Normal));
    ASSERT_NE(caption, nullptr);
    int32_t height = caption->captionImageHeight + HeaderHeight + Gap;
    for (const Row& row : Rows) {
        height += row.height + Gap;
    }
    const int32_t columns = static_cast<int32_t>(std::size(States));
    Cell::Shared shared;
    TestWindow window(LabelWidth + columns * Column, height);
    UseDefaultStyle(window);
    window.SetCaption(YString("Default style"), static_cast<int32_t>(YCaptionType::Normal));
    for (int32_t i = 0; i < columns; ++i) {
        auto* label = new YStatic(&window, "state", Text(States[i].second), false);
        label->SetFont(static_cast<int32_t>(YStdFont::Bold));
        Place(*label, LabelWidth + i * Column, 6, Column - 16, HeaderHeight - 6);
    }
    int32_t top = HeaderHeight + Gap;
    for (const Row& row : Rows) {
        auto* label = new YStatic(&window, "row", Text(row.name), false);
        Place(*label, 8, top, LabelWidth - 12, row.height);
        for (int32_t i = 0; i < columns; ++i) {
            Cell cell(window, LabelWidth + i * Column, top, States[i].first, shared);
            row.add(cell);
        }
        top += row.height + Gap;
    }
    // The controls keep the places given; their own children (the switcher's arrows) take their
    // sizes from their content.
    for (YControl* child : window.GetChildren()) {
        child->ComputeMinimalSizes();
    }
    Open(window);
    window.UpdateLayout();
    for (const auto& step : shared.later) {
        step();
    }
    if (shared.focus != nullptr) {
        shared.focus->SetFocus();
    }
    Settle();
    const YBitmap sheet = Capture(window);
    DropDefaultStyle(window);
    if (!TextGoldensComparable()) {
        GTEST_SKIP() << "the style sheet's text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    drawingtest::ExpectGolden(sheet, "styles/default_style_sheet.png");
}

} // namespace
