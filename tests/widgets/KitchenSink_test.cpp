// One window with every element of the control loader, every layout and every value type, built from
// tests/fixtures/windows/kitchensink.xml under the built-in default style: loaded, painted, closed and
// built again from its state file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <vector>

#include "audio/YGraphEditor.h"
#include "audio/YSignalGeneratorEditor.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YWindow.h"
#include "core/YException.h"
#include "io/YIconTheme.h"
#include "io/YMessageService.h"
#include "lists/MenuTestSupport.h"
#include "lists/YComboEditMenu.h"
#include "lists/YDirectoryTree.h"
#include "lists/YEditTextDialog.h"
#include "lists/YFileListBox.h"
#include "lists/YFileSelector.h"
#include "lists/YListBox.h"
#include "lists/YMenu.h"
#include "lists/YMenuBar.h"
#include "lists/YTreeControl.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/DrawingTestSupport.h"
#include "support/SystemSandbox.h"
#include "support/TabWalk.h"
#include "widgets/KitchenSinkWindow.h"
#include "widgets/LoaderValueTypes.h"
#include "widgets/TrackerFieldTestSupport.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YColorControls.h"
#include "widgets/YColorEditor.h"
#include "widgets/YComboEdit.h"
#include "widgets/YEdit.h"
#include "widgets/YProgressBar.h"
#include "widgets/YScrollBar.h"
#include "widgets/YSplitter.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "widgets/YVector2DEditor.h"
#include "widgets/YXmlLoader.h"
#include "widgets/YZoomer.h"
#include "windowing/YFont.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"

namespace {

// Made before the windows module, so that the window-state folder lies in the sandbox. No icon
// theme of the machine reaches the folder tree's picture.
struct SandboxFirst
{
    SandboxFirst()
    {
        sandbox.Set("XDG_DATA_DIRS", sandbox.Temp() + "/no-share");
        YIconTheme::Reset();
    }
    ~SandboxFirst() { YIconTheme::Reset(); }
    SystemSandbox sandbox;
};

class KitchenSink : private SandboxFirst, public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    KitchenSink()
    {
        YControl::ResetAutomaticIds();
        module.name = "KitchenSinkTests";
        EXPECT_TRUE(xmltest::Parse(document, kitchensink::ReadFixture()));
    }
    ~KitchenSink() override { YControl::YXmlLoader::Clear(); }

    std::unique_ptr<YWindow> Build() { return kitchensink::Build(document); }
    static YControl* Find(YControl& window, const char* id)
    {
        return walktest::FindById(window, YString(id));
    }
    template <typename T> static T* Get(YControl& window, const char* id)
    {
        return kitchensink::Get<T>(window, id);
    }

    // The state no comparison may depend on: the pointer outside, the focus on the first button,
    // edits without a selection and with the caret at the start.
    void Neutral(YControl& window)
    {
        display.MovePointer(YPoint{1500, 1000});
        kitchensink::Neutralize(window);
        Settle();
    }

    // A point of the control, in its own coordinates, on the screen.
    static YPoint At(YControl& control, int32_t x, int32_t y)
    {
        const YPoint origin = control.GetScreenPosition();
        return YPoint{origin.x + x, origin.y + y};
    }
    static YPoint Centre(YControl& control) { return At(control, control.width / 2, control.height / 2); }
    void Click(const YPoint& point)
    {
        display.PressButton(YOffscreenDisplay::Button::Left, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
        Settle();
    }
    void Drag(const YPoint& from, const YPoint& to)
    {
        display.MovePointer(from);
        display.PressButton(YOffscreenDisplay::Button::Left, from);
        Settle();
        display.MovePointer(YPoint{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Settle();
        display.MovePointer(to);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, to);
        Settle();
    }
    void Key(int32_t virtualKey, char16_t character = 0)
    {
        display.PressKey(virtualKey, character);
        display.ReleaseKey(virtualKey);
        Settle();
    }
    void Type(const std::string& text)
    {
        for (char c : text) {
            const int32_t key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c == '\n' ? YKeyCodes::Return : c;
            Key(key, c == '\n' ? u'\r' : static_cast<char16_t>(c));
        }
    }
    void SelectAll()
    {
        display.PressKey(VK_CONTROL);
        Key('A', 0x01);
        display.ReleaseKey(VK_CONTROL);
        Settle();
    }

    // Walks the Tab ring from the focused control back to it, comparing the pictures before and
    // after each step within the control that took the focus.
    void ExpectEveryTabStopMarked(YControl& window)
    {
        YControl* first = window.GetFocusedControl();
        ASSERT_NE(first, nullptr);
        const tabwalk::TabWalk walk = tabwalk::WalkTabRing(
            window, [this] { Key(YKeyCodes::Tab); }, [this, &window] { return Capture(window); });
        ASSERT_FALSE(walk.stops.empty());
        EXPECT_EQ(walk.stops.back(), first) << "the walk comes round";
        EXPECT_GT(walk.stops.size(), 5u);
        EXPECT_TRUE(walk.unmarked.empty()) << walk.unmarked.size() << " of " << walk.stops.size()
                                           << " tab stops show no focus:" << tabwalk::Listed(walk.unmarked);
    }

    YXmlItem document;
};

TEST_F(KitchenSink, EveryRegisteredElementBecomesItsClassWithItsAttributes)
{
    std::unique_ptr<YWindow> window = Build();
    struct Case
    {
        const char* id;
        bool (*isClass)(YControl*);
    } cases[] = {
        {"basics", [](YControl* c) { return dynamic_cast<YPanel*>(c) != nullptr; }},
        {"okbutton", [](YControl* c) { return dynamic_cast<YButton*>(c) != nullptr; }},
        {"repeat", [](YControl* c) { return dynamic_cast<YRepeaterButton*>(c) != nullptr; }},
        {"agree", [](YControl* c) { return dynamic_cast<YCheckBox*>(c) != nullptr; }},
        {"caption", [](YControl* c) { return dynamic_cast<YStatic*>(c) != nullptr; }},
        {"rich", [](YControl* c) { return dynamic_cast<YStaticMultiLine*>(c) != nullptr; }},
        {"name", [](YControl* c) { return dynamic_cast<YEdit*>(c) != nullptr; }},
        {"notes", [](YControl* c) { return dynamic_cast<YMultiLineEdit*>(c) != nullptr; }},
        {"rate", [](YControl* c) { return dynamic_cast<YComboEdit*>(c) != nullptr; }},
        {"pages", [](YControl* c) { return dynamic_cast<YTabSet*>(c) != nullptr; }},
        {"progress", [](YControl* c) { return dynamic_cast<YProgressBar*>(c) != nullptr; }},
        {"hscroll", [](YControl* c) { return dynamic_cast<YScrollBar*>(c) != nullptr; }},
        {"int", [](YControl* c) { return dynamic_cast<YTracker*>(c) != nullptr; }},
        {"volume", [](YControl* c) { return dynamic_cast<YRotator*>(c) != nullptr; }},
        {"frequency", [](YControl* c) { return dynamic_cast<YKnob*>(c) != nullptr; }},
        {"zoom", [](YControl* c) { return dynamic_cast<YZoomer*>(c) != nullptr; }},
        {"split", [](YControl* c) { return dynamic_cast<YSplitter*>(c) != nullptr; }},
        {"stdicon", [](YControl* c) { return dynamic_cast<YSwitcher*>(c) != nullptr; }},
        {"editor", [](YControl* c) { return dynamic_cast<YColorEditor*>(c) != nullptr; }},
        {"colour", [](YControl* c) { return dynamic_cast<YColorSelectButton*>(c) != nullptr; }},
        {"direction", [](YControl* c) { return dynamic_cast<YVector2DEditor*>(c) != nullptr; }},
        {"graph", [](YControl* c) { return dynamic_cast<YGraphEditor*>(c) != nullptr; }},
        {"list", [](YControl* c) { return dynamic_cast<YListBox*>(c) != nullptr; }},
        {"tree", [](YControl* c) { return dynamic_cast<YTreeControl*>(c) != nullptr; }},
        {"dirs", [](YControl* c) { return dynamic_cast<YDirectoryTreeControl*>(c) != nullptr; }},
        {"menu", [](YControl* c) { return dynamic_cast<YMenuBar*>(c) != nullptr; }},
        {"files", [](YControl* c) { return dynamic_cast<YFileListBox*>(c) != nullptr; }},
        {"selector", [](YControl* c) { return dynamic_cast<YFileSelector*>(c) != nullptr; }},
        {"generator", [](YControl* c) { return dynamic_cast<YSignalGeneratorEditor*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        YControl* control = Find(*window, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_TRUE(c.isClass(control)) << c.id << " is a " << typeid(*control).name();
    }
    // Common attributes and a few of each class's own.
    EXPECT_FALSE(Find(*window, "hidden")->visible);
    EXPECT_FALSE(Find(*window, "disabled")->IsEnabled());
    EXPECT_TRUE(Find(*window, "basics")->collapsable);
    EXPECT_TRUE(Find(*window, "basics")->useParentHelp);
    EXPECT_EQ(Find(*window, "toolbar")->layoutBorderX, 2);
    EXPECT_EQ(Get<YSignalGeneratorEditor>(*window, "generator")->GetGenerator()->Shape, 12.0)
        << "type \"saw\"";
    EXPECT_EQ(Find(*window, "progress")->layoutRatioX, 200);
    EXPECT_EQ(Find(*window, "buttonrow")->layoutPlacement, 2);
    EXPECT_EQ(Get<YCheckBox>(*window, "mixed")->GetCheckState(), 2);
    EXPECT_EQ(Get<YCheckBox>(*window, "left")->GetCheckState(), 1);
    EXPECT_FALSE(Get<YButton>(*window, "switch")->IsChecked());
    EXPECT_EQ(Get<YEdit>(*window, "name")->GetText().ToStdUtf8(), "Someone");
    EXPECT_EQ(Get<YScrollBar>(*window, "hscroll")->GetPosition(), 30);
    EXPECT_EQ(Get<YTabSet>(*window, "pages")->GetTabCount(), 4);
    EXPECT_EQ(Get<YControlValue>(*window, "int")->GetValue()->GetText().ToStdUtf8(), "5");
    EXPECT_NE(Get<YControlValue>(*window, "range")->GetSecondValue(), nullptr);
    EXPECT_EQ(Get<YSplitter>(*window, "split")->GetColumnSizes().size(), 2u);
    auto* bar = Get<YMenuBar>(*window, "menu");
    ASSERT_EQ(bar->GetItemCount(), 2);
    ASSERT_NE(bar->GetItem(0)->menu, nullptr);
    EXPECT_EQ(bar->GetItem(0)->menu->GetItemCount(), 2);
    EXPECT_EQ(bar->GetItem(1)->menu, nullptr);
    // Every value type name makes a value of its class; the fixture names each value control after
    // its type.
    for (const loadertest::ValueType& type : loadertest::ValueTypes) {
        auto* control = Get<YControlValue>(*window, type.name);
        ASSERT_NE(control, nullptr) << type.name;
        ASSERT_NE(control->GetValue(), nullptr) << type.name;
        const YValue& value = *control->GetValue();
        EXPECT_TRUE(typeid(value) == type.type) << type.name << " made " << typeid(value).name();
    }
}

TEST_F(KitchenSink, FirstPaint)
{
    std::unique_ptr<YWindow> window = Build();
    try {
        Open(*window);
    } catch (const YException& e) {
        FAIL() << e.GetContext().ToStdUtf8() << ": " << e.GetMessage().ToStdUtf8();
    }
    Neutral(*window);
    EXPECT_EQ(window->width, kitchensink::Width);
    EXPECT_EQ(window->height, kitchensink::Height);
    // The signal generator editor at the panel's foot is shown whole: nothing in it is squeezed
    // below its minimal size, so no text of its value controls and buttons is cut.
    YControl& generator = *Find(*window, "generator");
    ASSERT_TRUE(generator.IsShown());
    std::vector<YControl*> pending{&generator};
    int32_t shown = 0;
    while (!pending.empty()) {
        YControl* control = pending.back();
        pending.pop_back();
        if (!control->IsShown()) {
            continue;
        }
        ++shown;
        EXPECT_GE(control->width, control->minimalWidth) << control->GetId().ToStdUtf8();
        EXPECT_GE(control->height, control->minimalHeight) << control->GetId().ToStdUtf8();
        pending.insert(pending.end(), control->GetChildren().begin(), control->GetChildren().end());
    }
    EXPECT_GT(shown, 10);
    ExpectPicture(*window, "widgets/kitchensink.png");
}

// Every shown tracker, the signal generator editor's too, shows its value's text in its own field
// right of its track at the window's width.
TEST_F(KitchenSink, EveryTrackersTextStandsInItsFieldBesideTheTrack)
{
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    int32_t trackers = 0;
    std::vector<YControl*> pending{window.get()};
    while (!pending.empty()) {
        YControl* control = pending.back();
        pending.pop_back();
        if (!control->IsShown()) {
            continue;
        }
        if (auto* tracker = dynamic_cast<YTracker*>(control)) {
            ++trackers;
            EXPECT_EQ(trackerfieldtest::TextOutsideItsField(*tracker), "") << control->GetId().ToStdUtf8();
        }
        pending.insert(pending.end(), control->GetChildren().begin(), control->GetChildren().end());
    }
    EXPECT_GT(trackers, 10);
}

// The colour editor's hexadecimal field holds the widest colour text beside its keyboard button,
// and the window still fits a screen 1280 pixels wide.
TEST_F(KitchenSink, TheColourEditorsHexFieldHoldsTheWidestColourText)
{
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    EXPECT_LE(window->width, 1280);
    YEdit& hex = *Get<YColorEditor>(*window, "editor")->GetHexEdit();
    ASSERT_TRUE(hex.IsShown());
    YFont* font = hex.ResolveFont();
    ASSERT_NE(font, nullptr);
    int32_t widest = 0;
    for (const char digit : std::string_view("0123456789ABCDEF")) {
        widest = std::max(widest, font->GetTextWidth(YString().AppendFill(static_cast<YChar>(digit), 8)));
    }
    const YRect text = hex.GetTextRectangle();
    // One column more for the caret behind the last digit.
    EXPECT_GT(text.right - text.left + 1, widest);
}

// What the window keeps: its placement, collapsed panels and every control's value, read back
// after a close and a rebuild from the same XML, with the same picture in the neutral state.
TEST_F(KitchenSink, ClosedAndBuiltAgainFromItsStateFileItComesBackAsItWas)
{
    struct Value
    {
        const char* id;
        std::string (*read)(YControl&);
        void (*change)(YControl&);
        const char* changed;
    };
    const Value values[] = {
        {"agree", [](YControl& c) { return std::to_string(dynamic_cast<YCheckBox&>(c).GetCheckState()); },
         [](YControl& c) { dynamic_cast<YCheckBox&>(c).SetValue(YValueRef<int8_t>(int8_t{1})); }, "1"},
        {"switch",
         [](YControl& c) { return std::string(dynamic_cast<YButton&>(c).IsChecked() ? "on" : "off"); },
         [](YControl& c) { dynamic_cast<YButton&>(c).SetChecked(true); }, "on"},
        {"name", [](YControl& c) { return dynamic_cast<YEdit&>(c).GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YEdit&>(c).SetText(YString("Ada L.")); }, "Ada L."},
        {"notes", [](YControl& c) { return dynamic_cast<YEdit&>(c).GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YEdit&>(c).SetText(YString("One\ntwo")); }, "One\ntwo"},
        {"hscroll", [](YControl& c) { return std::to_string(dynamic_cast<YScrollBar&>(c).GetPosition()); },
         [](YControl& c) { dynamic_cast<YScrollBar&>(c).SetPosition(70, false); }, "70"},
        {"int", [](YControl& c) { return dynamic_cast<YControlValue&>(c).GetValue()->GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YControlValue&>(c).SetNormalizedValue(0.8, false); }, "8"},
        {"range",
         [](YControl& c) { return dynamic_cast<YControlValue&>(c).GetSecondValue()->GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YControlValue&>(c).GetSecondValue()->AcceptText(YString("90")); },
         "90"},
        {"stdcolor",
         [](YControl& c) { return dynamic_cast<YControlValue&>(c).GetValue()->GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YControlValue&>(c).GetValue()->AcceptText(YString("blue")); },
         "blue"},
        {"pages", [](YControl& c) { return std::to_string(dynamic_cast<YTabSet&>(c).GetSelected()); },
         [](YControl& c) { dynamic_cast<YTabSet&>(c).SetSelected(2, false); }, "2"},
        {"values", [](YControl& c) { return std::string(c.collapsed ? "collapsed" : "open"); },
         [](YControl& c) { c.SetCollapsed(true); }, "collapsed"},
    };
    YBitmap before;
    YRect placement;
    {
        std::unique_ptr<YWindow> window = Build();
        Open(*window);
        for (const Value& v : values) {
            ASSERT_NE(Find(*window, v.id), nullptr) << v.id;
            EXPECT_NE(v.read(*Find(*window, v.id)), v.changed) << v.id << " starts changed";
            v.change(*Find(*window, v.id));
        }
        window->MoveWindow(YPoint{0, 40});
        Neutral(*window);
        before.CopyFrom(Capture(*window));
        placement = system->GetRectangle(window.get());
        window->Close(1);
    }
    ASSERT_TRUE(
        std::filesystem::is_regular_file(module.GetOwnDataPath().ToStdUtf8() + "/kitchensink.winstate"));
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    for (const Value& v : values) {
        EXPECT_EQ(v.read(*Find(*window, v.id)), v.changed) << v.id;
    }
    EXPECT_EQ(system->GetRectangle(window.get()), placement);
    Neutral(*window);
    drawingtest::ExpectSamePicture(before, Capture(*window), "the rebuilt window against the closed one");
}

// Input from many sides, each step checked on the control it is meant for.
TEST_F(KitchenSink, InjectedInputReachesEveryKindOfControl)
{
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    Neutral(*window);

    // Tab walks a ring of enabled, shown tab stops back to where it began.
    std::vector<YControl*> ring;
    for (int i = 0; i < 200 && (ring.empty() || window->GetFocusedControl() != ring.front()); ++i) {
        ring.push_back(window->GetFocusedControl());
        Key(YKeyCodes::Tab);
    }
    ASSERT_EQ(window->GetFocusedControl(), ring.front()) << "the focus ring does not close";
    EXPECT_GT(ring.size(), 10u);
    for (YControl* control : ring) {
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->tabStop && control->IsEnabled() && control->IsShown())
            << control->GetId().ToStdUtf8();
        EXPECT_NE(control->GetId().ToStdUtf8(), "right") << "a control without a tab stop took the focus";
    }
    // The ring reads as the window does: the left column, the middle one from the top, the right one
    // row by row down to its foot, then the buttons along the bottom.
    const auto start = std::find(ring.begin(), ring.end(), Find(*window, "switch"));
    ASSERT_NE(start, ring.end());
    std::rotate(ring.begin(), start, ring.end());
    const char* const reading[] = {"switch",  "agree",    "pages",
                                   "name",    "int",      "int32",
                                   "int64",   "stdicon",  "signalgeneratorshape",
                                   "country", "okbutton", "cancelbutton"};
    ptrdiff_t previous = -1;
    for (const char* id : reading) {
        const ptrdiff_t place = std::find(ring.begin(), ring.end(), Find(*window, id)) - ring.begin();
        EXPECT_LT(place, static_cast<ptrdiff_t>(ring.size())) << id << " takes the focus";
        EXPECT_GT(place, previous) << id << " comes after the control before it in the list";
        previous = place;
    }

    // Buttons, boxes, texts.
    Click(Centre(*Find(*window, "switch")));
    EXPECT_TRUE(Get<YButton>(*window, "switch")->IsChecked());
    Click(At(*Find(*window, "agree"), 6, Find(*window, "agree")->height / 2));
    EXPECT_EQ(Get<YCheckBox>(*window, "agree")->GetCheckState(), 1);
    Click(Centre(*Find(*window, "name")));
    SelectAll();
    Type("Ada L.");
    EXPECT_EQ(Get<YEdit>(*window, "name")->GetText().ToStdUtf8(), "Ada L.");
    Click(Centre(*Find(*window, "notes")));
    SelectAll();
    Type("one\ntwo");
    EXPECT_EQ(Get<YEdit>(*window, "notes")->GetText().ToStdUtf8(), "one\ntwo");

    // A tracker dragged to its far end; a tab chosen by a click and by an arrow key.
    YControl& tracker = *Find(*window, "int");
    Drag(At(tracker, 2, tracker.height / 2), At(tracker, tracker.width + 200, tracker.height / 2));
    EXPECT_EQ(Get<YControlValue>(*window, "int")->GetValue()->GetText().ToStdUtf8(), "10");
    auto& pages = *Get<YTabSet>(*window, "pages");
    const YRect files = pages.GetTabRectangle(2);
    Click(At(pages, (files.left + files.right) / 2, (files.top + files.bottom) / 2));
    EXPECT_EQ(pages.GetSelected(), 2);
    Key(YKeyCodes::Right);
    EXPECT_EQ(pages.GetSelected(), 3);

    // The wheel over a scroll bar, a splitter's divider dragged.
    auto& scroll = *Get<YScrollBar>(*window, "hscroll");
    const int32_t position = scroll.GetPosition();
    display.TurnWheel(-WHEEL_DELTA, Centre(scroll));
    Settle();
    EXPECT_NE(scroll.GetPosition(), position);
    auto& split = *Get<YSplitter>(*window, "split");
    const double share = split.GetColumnSizes()[0].size;
    for (int32_t x = 0; x < split.width; ++x) {
        if (split.HitTestDividers(x, split.height / 2, false).column == 0) {
            Drag(At(split, x, split.height / 2), At(split, x - 40, split.height / 2));
            break;
        }
    }
    EXPECT_LT(split.GetColumnSizes()[0].size, share);

    // A double click on a collapsable panel's caption collapses it.
    YControl& basics = *Find(*window, "basics");
    Click(At(basics, basics.width / 3, 6));
    Click(At(basics, basics.width / 3, 6));
    EXPECT_TRUE(basics.collapsed);

    // What the steps left on screen: the switch and the box on, the typed texts, the tracker at its
    // end, the fourth tab, the moved scroll bar and divider, the collapsed panel.
    Neutral(*window);
    ExpectPicture(*window, "widgets/kitchensink-after-input.png");
}

// Tab walks the whole focus ring; each control that takes the focus looks different than before
// within its own rectangle, so a person sees where the keys go.
TEST_F(KitchenSink, EveryTabStopChangesWhatIsDrawnWhenItTakesTheFocus)
{
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    Neutral(*window);
    ExpectEveryTabStopMarked(*window);
}

// The colour select button's window, built as the button builds it but without its modal run.
TEST_F(KitchenSink, EveryTabStopOfTheColourWindowChangesWhatIsDrawnWhenItTakesTheFocus)
{
    YColorEditor editor(nullptr, YString("colourEditor"), YValueRef<YColor>(YColor::FromRGBA(255, 128, 0)));
    editor.CreateTopLevelWindow(nullptr, YString("Select colour"), 1, YPoint{0, 0}, YWindowSize{1, 1}, 0);
    {
        YERWLockGuard writing(editor.GetTreeLock(), YERWLock::ModeWrite);
        YButtonRow::CreateOkCancel(&editor, true);
        editor.SetControlType(static_cast<int32_t>(YControlType::Window));
        editor.SetCaptionType(2);
    }
    editor.PrepareWindow();
    Open(editor);
    display.MovePointer(YPoint{1500, 1000});
    Settle();
    ExpectEveryTabStopMarked(editor);
    editor.CloseWindowNow();
}

// The window dragged by its caption and by its right border, as a person moves and sizes it: it
// follows the pointer, lays its content out again at the new width and stops at its minimal width.
TEST_F(KitchenSink, TheWindowMovesByItsCaptionAndResizesByItsBorder)
{
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    constexpr int32_t W = kitchensink::Width;
    constexpr int32_t H = kitchensink::Height;
    ASSERT_EQ(system->GetRectangle(window.get()), (YRect{0, 0, W - 1, H - 1}));

    Drag(YPoint{400, 8}, YPoint{430, 48});
    EXPECT_FALSE(window->moving);
    EXPECT_EQ(system->GetRectangle(window.get()), (YRect{30, 40, 30 + W - 1, 40 + H - 1}));

    // The right border, found as the window finds it.
    const auto grabRightBorder = [&] {
        for (int32_t x = window->width - 1; x > window->width - 20; --x) {
            uint8_t edges = 0;
            window->HitTestBorder(edges, x, window->height / 2);
            if (edges == 2) {
                return At(*window, x, window->height / 2);
            }
        }
        ADD_FAILURE() << "no right border";
        return At(*window, window->width - 1, window->height / 2);
    };
    YControl& values = *Find(*window, "values");
    YControl& pages = *Find(*window, "pages");
    const int32_t valuesGap = window->width - (values.originX + values.width);
    const int32_t pagesWidth = pages.width;

    // About 100 pixels wider, the window ending at the pointer: the right panel keeps to the right
    // edge, the middle takes the width.
    YPoint grab = grabRightBorder();
    const int32_t wider = grab.x + 100 - 30;
    Drag(grab, YPoint{grab.x + 100, grab.y});
    EXPECT_EQ(window->dragEdges, 0);
    EXPECT_EQ(system->GetRectangle(window.get()), (YRect{30, 40, 30 + wider - 1, 40 + H - 1}));
    EXPECT_EQ(window->width, wider);
    EXPECT_EQ(window->width - (values.originX + values.width), valuesGap);
    EXPECT_EQ(pages.width, pagesWidth + wider - W);

    // Far narrower than its content allows: the minimal width stops it, the left edge stays.
    grab = grabRightBorder();
    Drag(grab, YPoint{grab.x - 600, grab.y});
    EXPECT_GT(window->minimalWidth, wider - 600);
    EXPECT_EQ(window->width, window->minimalWidth);
    EXPECT_EQ(system->GetRectangle(window.get()), (YRect{30, 40, 30 + window->minimalWidth - 1, 40 + H - 1}));
    EXPECT_EQ(window->width - (values.originX + values.width), valuesGap);
}

// Value controls driven as a person drives them: a knob dragged upwards with the pointer put back
// at the grab point, a tracker's value typed into its entry window, and the combo edit's drop-down
// menu chosen from and dismissed.
TEST_F(KitchenSink, KnobDragsValueEntriesAndTheDropDownChangeTheirControls)
{
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    Neutral(*window);

    auto& knob = *Get<YKnob>(*window, "frequency");
    const double before = knob.GetValue()->GetNormalized();
    // The knob is drawn at the control's left, its value text to the right.
    const YPoint grab = At(knob, knob.height / 2, knob.height / 2);
    display.ClearCallLog();
    display.PressButton(YOffscreenDisplay::Button::Left, grab);
    Settle();
    EXPECT_TRUE(knob.IsDragging());
    display.MovePointer(YPoint{grab.x, grab.y - 10});
    Settle();
    EXPECT_EQ(display.GetPointerPosition(), grab) << "the pointer is put back";
    display.ReleaseButton(YOffscreenDisplay::Button::Left, grab);
    Settle();
    EXPECT_FALSE(knob.IsDragging());
    EXPECT_GT(knob.GetValue()->GetNormalized(), before);

    // The value field of a tracker opens its entry window; the typed value replaces the old one.
    auto& tracker = *Get<YTracker>(*window, "float");
    YRect field;
    style->GetTrackerValueButtonRectangle(field, &tracker);
    Click(At(tracker, (field.left + field.right) / 2, (field.top + field.bottom) / 2));
    YEditTextDialog* entry = tracker.GetEntryDialog();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->IsWindowVisible());
    SelectAll();
    Type("0.75\n");
    EXPECT_FALSE(entry->IsWindowVisible());
    EXPECT_EQ(tracker.GetValue()->GetText().ToStdUtf8(), "0.7500");
    // The window active again takes no input until its input deadline passed.
    display.AdvanceClock(YWindows::InputTimeout);
    Settle();

    // The drop-down by its button and by the Down key; a dismissal keeps the text.
    auto& combo = *Get<YComboEdit>(*window, "rate");
    ASSERT_NE(Find(combo, "Menu"), nullptr) << "the drop-down button";
    YComboEdit::DropDown& dropDown = combo.GetDropDown();
    struct Step
    {
        const char* name;
        bool byKey;
        int32_t row; // -1: dismissed with Escape
        const char* text;
    } steps[] = {
        {"the button, third entry", false, 2, "48000 Hz"},
        {"the Down key, first entry", true, 0, "22050 Hz"},
        {"the button, dismissed", false, -1, "22050 Hz"},
    };
    for (const Step& step : steps) {
        if (step.byKey) {
            Click(At(combo, 10, combo.height / 2));
            Key(YKeyCodes::Down);
        } else {
            Click(Centre(*Find(combo, "Menu")));
        }
        ASSERT_TRUE(dropDown.IsWindowVisible()) << step.name;
        EXPECT_EQ(dropDown.GetItemCount(), 3) << step.name;
        if (step.row < 0) {
            Key(YKeyCodes::Escape);
        } else {
            menutest::ClickItem(display, dropDown, step.row);
            Settle();
        }
        EXPECT_FALSE(dropDown.IsWindowVisible()) << step.name;
        EXPECT_EQ(combo.GetText().ToStdUtf8(), step.text) << step.name;
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
    }
}

// A worker sets the progress bar a thousand times while the window takes input and paints.
using KitchenSinkThreads = KitchenSink;

TEST_F(KitchenSinkThreads, AWorkerSettingTheProgressBarDuringInputEndsAtItsLastValue)
{
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    auto& progress = *Get<YProgressBar>(*window, "progress");
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= 1000; ++i) {
            progress.SetPosition(i % 100);
        }
        progress.SetPosition(73);
        done = true;
    });
    Click(Centre(*Find(*window, "name")));
    while (!done) {
        Type("ab");
        Capture(*window);
    }
    worker.join();
    Settle();
    EXPECT_EQ(progress.GetPosition(), 73);
    EXPECT_EQ(progress.GetRelativeCurrentPosition(), 0.73);
}

} // namespace
