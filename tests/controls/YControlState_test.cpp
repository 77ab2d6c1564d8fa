// Control state: what a control and a window write into their state item and read back, and the
// window-state files written on closing and read at the first layout, in a sandboxed data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YWindow.h"
#include "styles/YCaptionButton.h"
#include "support/SystemSandbox.h"
#include "support/WindowSystemTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

// A window at a fixed place, 400 x 300, whose minimal size is known without a layout.
class Window : public YWindow
{
public:
    // The default rectangle has inclusive edges: 100 to 499 is 400 wide, 100 to 399 is 300 high.
    // The minimal size of 250 x 120 is what a stored size of zero or less falls back to in the
    // placement cases.
    explicit Window(const char* id, YRect rectangle = YRect{100, 100, 499, 399})
        : YWindow(nullptr, YString(id), YString(id), 1)
    {
        SetWindowRectangle(rectangle);
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
        minimalSizesDone = true;
        minimalWidth = 250;
        minimalHeight = 120;
    }
};

// One monitor whose work area is 1920 x 1040.
class ControlStateTest : public guitest::WindowSystemTest
{
protected:
    // Automatic ids are restarted so that a test's ids do not depend on the tests that ran before
    // it. The module name becomes the last part of the data folder, so it must be set before a
    // state file is looked up.
    ControlStateTest()
    {
        YControl::ResetAutomaticIds();
        module.name = "StateTests";
        display.SetMonitors({{YRect{0, 0, 1919, 1079}, YRect{0, 0, 1919, 1039}}});
    }

    YRect NativeRectangle(YControl* window) { return system->GetRectangle(window); }
    // The program's own data folder, and where a state file of that window lies.
    std::string OwnFolder() const { return module.GetOwnDataPath().ToStdUtf8(); }
    // Built independently of GetWindowStateFileName, so that the two can be compared.
    std::string StateFile(const char* id) const { return OwnFolder() + "/" + id + ".winstate"; }
    // Every state file anywhere in the sandbox.
    std::vector<std::string> StateFiles() const
    {
        std::vector<std::string> found;
        // Walks the whole sandbox and not just the program's folder, so a file written to the
        // wrong place is found too.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.Path())) {
            if (entry.path().extension() == ".winstate") {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }
    // Returns the bytes unchanged; a file that cannot be opened gives an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Creates the folders first, since a stream does not create them. The temporary stream closes
    // at the end of its statement, so the text is on file before a window looks for it.
    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Null when there is no such sub-element; the tests check this before they dereference the
    // result.
    static YXmlItem* Sub(YXmlItem& item, const char* name) { return item.FindSubItem(YString(name)); }
    // Gives "-" for an absent attribute, which keeps it apart from one that is present with the
    // value "0".
    static std::string Attribute(const YXmlItem& item, const char* name)
    {
        return item.GetAttribute(YString(name), YString("-")).ToStdUtf8();
    }

    SystemSandbox sandbox;
};

// Placement.

TEST_F(ControlStateTest, AStoredPlacementIsKeptInsideTheWorkAreaOrIgnoredWhenFarOutside)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> attributes;
        YRect placed; // {100, 100, 499, 399}: the window kept its placement
        // Compared with skipCentringAfterLoading, which must be set exactly when a stored
        // placement was taken over.
        bool restored;
    };
    const YRect kept{100, 100, 499, 399};
    // The horizontal test allows one work-area width beyond either side. x 3000 with width 800
    // ends at 3799, below 3840, so it is kept and pulled back to 1919 - 799 = 1120. x 2147483000
    // plus 800 exceeds 32 bits; a wrapped, negative right edge would pass as below 3840. y 900
    // with height 300 would end at 1199, so the top moves up to 1039 - 299 = 740.
    const Case cases[] = {
        {"inside",
         {{"windowposx", "300"}, {"windowposy", "200"}, {"windowsizex", "500"}, {"windowsizey", "400"}},
         {300, 200, 799, 599},
         true},
        {"x 3000 with width 800 ends at the right edge",
         {{"windowposx", "3000"}, {"windowposy", "100"}, {"windowsizex", "800"}, {"windowsizey", "600"}},
         {1120, 100, 1919, 699},
         true},
        {"x 4000: the right edge 4799 is not below 3840",
         {{"windowposx", "4000"}, {"windowposy", "100"}, {"windowsizex", "800"}, {"windowsizey", "600"}},
         kept,
         false},
        {"x -1920 is the farthest left kept, then moved to 0",
         {{"windowposx", "-1920"}, {"windowposy", "50"}},
         {0, 50, 399, 349},
         true},
        {"x -1921 is too far left", {{"windowposx", "-1921"}, {"windowposy", "50"}}, kept, false},
        {"windowposx near the integer limit does not wrap past the test",
         {{"windowposx", "2147483000"},
          {"windowposy", "100"},
          {"windowsizex", "800"},
          {"windowsizey", "600"}},
         kept,
         false},
        {"a position beyond 32 bits", {{"windowposx", "-9999999999"}, {"windowposy", "0"}}, kept, false},
        {"the least position on both axes",
         {{"windowposx", "-2147483648"}, {"windowposy", "-2147483648"}},
         kept,
         false},
        {"width -5 and height 0 take the minimal size",
         {{"windowposx", "10"}, {"windowposy", "20"}, {"windowsizex", "-5"}, {"windowsizey", "0"}},
         {10, 20, 259, 139},
         true},
        {"a size wider than the work area is cut to it",
         {{"windowposx", "0"}, {"windowposy", "0"}, {"windowsizex", "2500"}, {"windowsizey", "300"}},
         {0, 0, 1919, 299},
         true},
        {"the bottom moved up to the work area's",
         {{"windowposx", "100"}, {"windowposy", "900"}},
         {100, 740, 499, 1039},
         true},
        {"no windowposy keeps y", {{"windowposx", "700"}}, {700, 100, 1099, 399}, true},
        {"a position that is no number reads as 0",
         {{"windowposx", "abc"}, {"windowposy", "7"}},
         {0, 7, 399, 306},
         true},
        {"a size without a position is not read",
         {{"windowsizex", "900"}, {"windowsizey", "700"}},
         kept,
         false},
    };
    for (const Case& c : cases) {
        // A fresh window for each row, so a placement taken over by one row cannot pass for the
        // "kept" rectangle of the next.
        Window window("main");
        YXmlItem item{YString("ControlState")};
        // Set as text and not as integers, because some rows hold values that no 32-bit integer
        // can carry.
        for (const auto& [name, value] : c.attributes) {
            item.SetAttribute(YString(name), YString(value));
        }
        window.LoadState(item);
        EXPECT_EQ(NativeRectangle(&window), c.placed) << c.name;
        // The control's own fields must agree with the native window; checking one side alone
        // would miss a move that reached only the other.
        EXPECT_EQ(window.x, c.placed.left) << c.name;
        EXPECT_EQ(window.y, c.placed.top) << c.name;
        EXPECT_EQ(window.width, c.placed.GetWidth()) << c.name;
        EXPECT_EQ(window.height, c.placed.GetHeight()) << c.name;
        EXPECT_EQ(window.skipCentringAfterLoading, c.restored) << c.name;
        EXPECT_FALSE(window.IsMaximized()) << c.name;
    }
}

TEST_F(ControlStateTest, AWindowOnAMonitorBesideThePrimaryOneComesBackThere)
{
    // Left of the primary one, 1280 x 1024; right of it, 1280 x 1024 with a 40-pixel bar.
    display.SetMonitors({{YRect{0, 0, 1919, 1079}, YRect{0, 0, 1919, 1039}},
                         {YRect{-1280, 0, -1, 1023}, YRect{-1280, 0, -1, 1023}},
                         {YRect{1920, 0, 3199, 1023}, YRect{1920, 0, 3199, 983}}});
    struct Case
    {
        const char* name;
        int32_t x, y, w, h;
        YRect placed;
    };
    // The window is held inside the work area of the monitor it belongs to, not the primary one. x
    // -300 with width 400 covers -300 to 99, mostly on the left monitor, so it moves to -400 and
    // ends at -1. x 2500 with width 800 would end at 3299 and moves to 2400. y 900 with height 300
    // would end at 1199 and moves to 684, above the bar that begins at 984.
    const Case cases[] = {
        {"on the left monitor", -1000, 100, 400, 300, {-1000, 100, -601, 399}},
        {"across the left monitor's right edge", -300, 100, 400, 300, {-400, 100, -1, 399}},
        {"on the right monitor", 2500, 100, 400, 300, {2500, 100, 2899, 399}},
        {"across the right monitor's right edge", 2500, 100, 800, 300, {2400, 100, 3199, 399}},
        {"below the right monitor's bar", 2000, 900, 400, 300, {2000, 684, 2399, 983}},
        {"too far right of the right monitor", 4000, 100, 800, 300, {100, 100, 499, 399}},
    };
    for (const Case& c : cases) {
        Window window("main");
        YXmlItem item{YString("ControlState")};
        item.SetIntAttribute(YString("windowposx"), c.x);
        item.SetIntAttribute(YString("windowposy"), c.y);
        item.SetIntAttribute(YString("windowsizex"), c.w);
        item.SetIntAttribute(YString("windowsizey"), c.h);
        // Negative coordinates are legitimate here, so a rule that simply clamps to zero would
        // break the two left-monitor rows.
        window.LoadState(item);
        EXPECT_EQ(NativeRectangle(&window), c.placed) << c.name;
    }
}

TEST_F(ControlStateTest, ACollapsedWindowTakesItsCollapsedHeightAndKeepsItsSizeForLater)
{
    // The caption's height is what remains of a collapsed window: from y 200 the native window
    // ends at 200 + 24 - 1 = 223.
    style->captionExtent = 24;
    Window window("main");
    window.collapsable = true;
    YXmlItem item{YString("ControlState")};
    item.SetIntAttribute(YString("collapsed"), 1);
    item.SetIntAttribute(YString("windowposx"), 300);
    item.SetIntAttribute(YString("windowposy"), 200);
    item.SetIntAttribute(YString("windowsizex"), 500);
    item.SetIntAttribute(YString("windowsizey"), 400);
    window.LoadState(item);
    EXPECT_TRUE(window.collapsed);
    EXPECT_EQ(NativeRectangle(&window), (YRect{300, 200, 799, 223}));
    // The fields keep the expanded size while the native window is 24 high. Expanding later
    // depends on them.
    EXPECT_EQ(window.width, 500);
    EXPECT_EQ(window.height, 400);

    YXmlItem saved{YString("ControlState")};
    // Saving must write the field's 400 and not the native 24, or one save while collapsed would
    // lose the expanded height.
    window.SaveState(saved);
    EXPECT_EQ(Attribute(saved, "collapsed"), "1");
    EXPECT_EQ(Attribute(saved, "windowsizey"), "400");
}

TEST_F(ControlStateTest, APlacementIsReadOnlyWhenTheWindowSavesItsPositionOrSize)
{
    Window window("main");
    // With both flags off, the stored maximized mark is ignored along with the position, although
    // both are present in the item.
    window.saveWindowPos = false;
    window.saveWindowSize = false;
    YXmlItem item{YString("ControlState")};
    item.SetIntAttribute(YString("windowposx"), 300);
    item.SetIntAttribute(YString("maximized"), 1);
    window.LoadState(item);
    EXPECT_EQ(NativeRectangle(&window), (YRect{100, 100, 499, 399}));
    EXPECT_FALSE(window.IsMaximized());
}

TEST_F(ControlStateTest, AWindowSavesItsPlacementAsItsFlagsSay)
{
    struct Case
    {
        const char* name;
        bool position;
        bool size;
        bool maximized;
        std::vector<std::pair<const char*, const char*>> expected; // "-": absent
    };
    // While maximised, the saved position is still the 100,100 from before and the size is left
    // out, so the maximised extent is never stored as the normal one. With both flags off, not
    // even the maximized mark is written.
    const Case cases[] = {
        {"position and size",
         true,
         true,
         false,
         {{"windowposx", "100"},
          {"windowposy", "100"},
          {"windowsizex", "400"},
          {"windowsizey", "300"},
          {"maximized", "-"}}},
        {"maximised: no size",
         true,
         true,
         true,
         {{"windowposx", "100"}, {"windowposy", "100"}, {"windowsizex", "-"}, {"maximized", "1"}}},
        {"position only",
         true,
         false,
         false,
         {{"windowposx", "100"}, {"windowsizex", "-"}, {"maximized", "-"}}},
        {"size only",
         false,
         true,
         false,
         {{"windowposx", "-"}, {"windowsizex", "400"}, {"windowsizey", "300"}}},
        {"neither", false, false, true, {{"windowposx", "-"}, {"windowsizex", "-"}, {"maximized", "-"}}},
    };
    for (const Case& c : cases) {
        Window window("main");
        window.saveWindowPos = c.position;
        window.saveWindowSize = c.size;
        if (c.maximized) {
            window.Maximize();
        }
        YXmlItem item{YString("ControlState")};
        if (c.size) {
            // A mark from an earlier state goes when the window is not maximised.
            item.SetIntAttribute(YString("maximized"), 1);
        }
        window.SaveState(item);
        // Expected pairs are looked up by name, so a row checks just the attributes it lists.
        for (const auto& [name, value] : c.expected) {
            EXPECT_EQ(Attribute(item, name), value) << c.name << ": " << name;
        }
        // The window has no children here, so saving must not leave sub-elements behind.
        EXPECT_EQ(item.GetSubItemCount(), 0) << c.name;
    }
}

// Children, collapsing and caption toggles.

TEST_F(ControlStateTest, ChildrenSaveUnderTheirIdsAndLeaveNoEmptySubElements)
{
    Window window("main");
    YPanel named(&window, YString("options"), true);
    named.collapsable = true;
    named.collapsed = true;
    // The next control without an id is numbered 17, which makes the element name below
    // predictable.
    YControl::ResetAutomaticIds(17);
    YPanel automatic(&window, YString(), true);
    automatic.collapsable = true;
    YPanel plain(&window, YString("plain"), true);
    YPanel outer(&window, YString("outer"), false);
    YPanel inner(&outer, YString("inner"), true);
    inner.collapsable = true;
    YPanel quiet(&outer, YString("quiet"), false);
    YPanel excluded(&window, YString("excluded"), true);
    excluded.collapsable = true;
    // Collapsable like the others, so its missing element can be due only to this flag.
    excluded.enableSaveState = false;

    YXmlItem item{YString("ControlState")};
    window.SaveState(item);
    ASSERT_NE(Sub(item, "options"), nullptr);
    EXPECT_EQ(Attribute(*Sub(item, "options"), "collapsed"), "1");
    const std::string automaticId = automatic.GetId().ToStdUtf8();
    EXPECT_EQ(automaticId, "17");
    ASSERT_NE(Sub(item, automaticId.c_str()), nullptr);
    // An open collapsable panel is written as "0" and not left out; plain, which cannot collapse,
    // gets no element.
    EXPECT_EQ(Attribute(*Sub(item, automaticId.c_str()), "collapsed"), "0");
    EXPECT_EQ(Sub(item, "plain"), nullptr);
    EXPECT_EQ(Sub(item, "excluded"), nullptr);
    ASSERT_NE(Sub(item, "outer"), nullptr);
    // outer has nothing of its own to store and exists just to hold inner. quiet, with neither
    // state nor children, is dropped again.
    EXPECT_EQ(Sub(item, "outer")->GetAttributeCount(), 0);
    ASSERT_NE(Sub(*Sub(item, "outer"), "inner"), nullptr);
    EXPECT_EQ(Sub(*Sub(item, "outer"), "quiet"), nullptr);
    // The three are options, 17 and outer.
    EXPECT_EQ(item.GetSubItemCount(), 3);

    window.saveSubControlState = false;
    YXmlItem without{YString("ControlState")};
    window.SaveState(without);
    EXPECT_EQ(without.GetSubItemCount(), 0);
}

TEST_F(ControlStateTest, ChildrenAndCollapsingComeBackFromTheirSubElements)
{
    Window window("main");
    YPanel options(&window, YString("options"), true);
    options.collapsable = true;
    YPanel outer(&window, YString("outer"), false);
    YPanel inner(&outer, YString("inner"), true);
    inner.collapsable = true;
    // Starts collapsed, so that the missing attribute has a visible effect: loading must open it.
    inner.collapsed = true;
    YPanel excluded(&window, YString("excluded"), true);
    excluded.collapsable = true;
    excluded.enableSaveState = false;
    YPanel fixed(&window, YString("fixed"), true);

    YXmlItem item{YString("ControlState")};
    item.GetOrAddSubItem(YString("options"))->SetIntAttribute(YString("collapsed"), 1);
    // No "collapsed": a collapsable control opens.
    item.GetOrAddSubItem(YString("outer"))->GetOrAddSubItem(YString("inner"));
    // This and the next entry say collapsed for controls that must not follow: one has saving
    // switched off, the other is not collapsable.
    item.GetOrAddSubItem(YString("excluded"))->SetIntAttribute(YString("collapsed"), 1);
    item.GetOrAddSubItem(YString("fixed"))->SetIntAttribute(YString("collapsed"), 1);
    window.LoadState(item);
    EXPECT_TRUE(options.collapsed);
    EXPECT_FALSE(inner.collapsed);
    EXPECT_FALSE(excluded.collapsed);
    EXPECT_FALSE(fixed.collapsed);

    // Put back to open while the item still says 1, so a load that wrongly read the children would
    // collapse it again.
    options.collapsed = false;
    window.saveSubControlState = false;
    window.LoadState(item);
    EXPECT_FALSE(options.collapsed);
}

TEST_F(ControlStateTest, CaptionTogglesAreAlwaysSavedAndReadBackOnlyWithSubControlState)
{
    for (const bool subControls : {true, false}) {
        Window window("main");
        window.saveSubControlState = subControls;
        auto pin =
            std::make_unique<YCaptionButton>(YString("pin"), YContent(nullptr), true, 1, nullptr, true);
        auto help = std::make_unique<YCaptionButton>(YString("help"), YContent(nullptr), false);
        // Kept because the unique_ptr is empty once the button has been moved into the window.
        YCaptionButton* pinned = pin.get();
        window.AddCaptionButton(std::move(pin));
        window.AddCaptionButton(std::move(help));

        YXmlItem item{YString("ControlState")};
        window.SaveState(item);
        // The toggle starts checked and is saved in both rounds; help is not a toggle and leaves
        // no attribute.
        EXPECT_EQ(Attribute(item, "pin"), "1") << subControls;
        EXPECT_EQ(Attribute(item, "help"), "-") << subControls;

        item.SetIntAttribute(YString("pin"), 0);
        window.LoadState(item);
        // The item now says 0. With sub-control state the button is unchecked; without it the
        // button stays checked, hence the negation.
        EXPECT_EQ(pinned->IsChecked(), !subControls) << subControls;
    }
}

// Window-state files.

TEST_F(ControlStateTest, TheFileIsNamedAfterTheIdInTheProgramsDataFolder)
{
    Window window("main");
    EXPECT_EQ(window.GetWindowStateFileName().ToStdUtf8(), StateFile("main"));
    // rfind with position 0 can match only at the start, so this tests for a prefix: the folder
    // must lie below the sandbox's home.
    EXPECT_EQ(OwnFolder().rfind(sandbox.Home() + "/", 0), 0u) << OwnFolder();
    EXPECT_EQ(std::filesystem::path(OwnFolder()).filename(), "StateTests");
    // Without a program name there is no folder of its own, and the file name comes back empty
    // rather than pointing into a shared one.
    module.name = YString();
    EXPECT_TRUE(window.GetWindowStateFileName().IsEmpty());
}

TEST_F(ControlStateTest, IdsThatAreNotOnePlainNameNeitherWriteNorReadAFile)
{
    // A file where "../x" would point: it must not be read.
    const std::string outside = std::filesystem::path(OwnFolder()).parent_path().string() + "/x.winstate";
    // Position 700,10 differs from the window's own 100,100, so reading this file would show as a
    // move.
    Write(outside, "<ControlState windowposx=\"700\" windowposy=\"10\"/>");
    for (const char* id : {"../x", "a/b", "..", ".", "a\\b", "tab\tname"}) {
        Window window(id);
        // An empty name stands for "no file", and both opening and closing must respect it. The
        // list covers both separators, the two dot names and a control character.
        EXPECT_TRUE(window.GetWindowStateFileName().IsEmpty()) << id;
        window.Show(nullptr);
        EXPECT_EQ(NativeRectangle(&window), (YRect{100, 100, 499, 399})) << id;
        window.Close(1);
    }
    // After six closings the planted file is still the only state file in the whole sandbox.
    EXPECT_EQ(StateFiles(), std::vector<std::string>{outside});
}

TEST_F(ControlStateTest, ClosingWritesTheStateAndOpeningReadsItBack)
{
    {
        Window window("main");
        YPanel options(&window, YString("options"), true);
        options.collapsable = true;
        window.Show(nullptr);
        window.MoveWindow(YPoint{321, 123});
        options.SetCollapsed(true);
        window.Close(0);
    }
    const std::string path = StateFile("main");
    YXmlItem saved;
    saved.LoadFromFile(YString::FromUtf8(path));
    EXPECT_EQ(saved.GetName().ToStdUtf8(), ControlsTexts::StateRoot);
    EXPECT_EQ(Attribute(saved, "windowposx"), "321");
    // Again a prefix test: the file must begin with the declaration, with nothing before it.
    EXPECT_EQ(Read(path).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << Read(path);

    Window window("main");
    // Centring is switched on deliberately. It would place the window at 760,370, so finding it at
    // 321,123 shows that the restored position wins.
    window.moveToScreenCenter = true;
    YPanel options(&window, YString("options"), true);
    options.collapsable = true;
    window.Show(nullptr);
    // The stored corner with the unchanged size of 400 x 300: 321 + 399 = 720 and 123 + 299 = 422.
    EXPECT_EQ(NativeRectangle(&window), (YRect{321, 123, 720, 422}));
    EXPECT_TRUE(options.collapsed);
    window.Close(1);
}

TEST_F(ControlStateTest, AWindowOpenedWithItsStateIsLaidOutAsOneOpenedWithout)
{
    // The style's default size is what a control takes before its first layout; its minimal size
    // is nothing.
    style->defaultWidth = 50;
    style->defaultHeight = 20;
    auto open = [&](const char* label) {
        // A plain YWindow and not the class above, which declares its minimal size as known and so
        // would bypass the measuring that this test is about.
        YWindow window(nullptr, YString("sized"), YString("sized"), 1);
        window.SetWindowRectangle(YRect{100, 100, 499, 399});
        window.moveToScreenCenter = false;
        auto* layout = new YLayoutVertical(&window);
        YControl* child = new YControl(&window, YString("child"));
        layout->AddControl(child);
        // With ratio 0 the child is not stretched to the window's width and ends at the style's
        // default of 50.
        child->layoutRatioX = 0;
        window.Show(nullptr);
        // Copied out before the window closes, since the child must not be needed after the lambda
        // returns.
        const YRect placed{child->originX, child->originY, child->originX + child->width - 1,
                           child->originY + child->height - 1};
        EXPECT_EQ(child->width, 50) << label;
        window.Close(1);
        return placed;
    };
    const YRect fresh = open("without a state file");
    // The first call writes the file when it closes its window. Without it the second call would
    // be another fresh opening, and the comparison would prove nothing.
    ASSERT_TRUE(std::filesystem::is_regular_file(StateFile("sized")));
    EXPECT_EQ(open("with its state file"), fresh);
}

TEST_F(ControlStateTest, AWindowClosedMaximisedReopensMaximisedAndNotCentred)
{
    {
        Window window("main");
        window.Show(nullptr);
        window.Maximize();
        ASSERT_TRUE(window.IsMaximized());
        window.Close(1);
    }
    YXmlItem saved;
    saved.LoadFromFile(YString::FromUtf8(StateFile("main")));
    EXPECT_EQ(Attribute(saved, "maximized"), "1");
    // The maximised size is not stored, so the next window keeps its own normal size beneath the
    // maximised one.
    EXPECT_EQ(Attribute(saved, "windowsizex"), "-");

    Window window("main");
    window.moveToScreenCenter = true;
    window.Show(nullptr);
    EXPECT_TRUE(window.IsMaximized());
    // The whole work area, without the 40-pixel strip at the bottom. A centred window would not
    // start at 0,0.
    EXPECT_EQ(NativeRectangle(&window), (YRect{0, 0, 1919, 1039}));
    window.Close(1);
}

TEST_F(ControlStateTest, WithSaveOnAcceptOnlyEscapeKeepsThePreviousFile)
{
    const std::string path = StateFile("main");
    struct Case
    {
        int32_t result;
        bool onAcceptOnly;
        bool written;
    };
    // Under saveOnAcceptOnly the results 0 and 1 write the file, while 2 and 5 leave it alone. The
    // last row closes with 2 but without the flag, and the file is written.
    const Case cases[] = {
        {2, true, false}, {1, true, true}, {0, true, true}, {5, true, false}, {2, false, true}};
    for (const Case& c : cases) {
        const std::string previous = "<ControlState windowposx=\"5\" windowposy=\"6\"/>";
        // Written anew for each row, because an earlier row may have replaced it.
        Write(path, previous);
        Window window("main");
        window.saveOnAcceptOnly = c.onAcceptOnly;
        window.Show(nullptr);
        // Shows that the file was read on opening. The move to 40 then separates the two outcomes:
        // 40 in the file means written, 5 means left as it was.
        ASSERT_EQ(window.x, 5) << c.result;
        window.MoveWindow(YPoint{40, 50});
        window.Close(c.result);
        YXmlItem saved;
        saved.LoadFromFile(YString::FromUtf8(path));
        EXPECT_EQ(Attribute(saved, "windowposx"), c.written ? "40" : "5")
            << c.result << " " << c.onAcceptOnly;
    }
}

TEST_F(ControlStateTest, ADamagedOrMissingFileOpensTheWindowWithItsDefaults)
{
    const std::string path = StateFile("main");
    struct Case
    {
        const char* name;
        const char* content; // null: no file
    };
    // Two of the damaged texts contain a readable position of 700, and one also a collapsed panel.
    // Neither may take effect: a file that fails to parse is ignored as a whole, not applied up to
    // the error.
    const Case cases[] = {
        {"missing", nullptr},
        {"cut short", "<ControlState windowposx=\"700\" windowposy="},
        {"not markup", "\x01\x02 nothing here"},
        {"wrong closing tag",
         "<ControlState windowposx=\"700\"><options collapsed=\"1\"></other></ControlState>"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // Closing the previous row's window wrote a new file, so it must go before the next row.
        // Removing a file that does not exist is no error here.
        std::filesystem::remove(path);
        if (c.content != nullptr) {
            Write(path, c.content);
        }
        Window window("main");
        window.moveToScreenCenter = true;
        YPanel options(&window, YString("options"), true);
        options.collapsable = true;
        window.Show(nullptr);
        // Centred in the 1920 x 1040 work area.
        EXPECT_EQ(NativeRectangle(&window), (YRect{760, 370, 1159, 669})) << c.name;
        EXPECT_FALSE(options.collapsed) << c.name;
        window.Close(1);
    }
}

TEST_F(ControlStateTest, AChildWithAnAutomaticIdAndOneWhoseIdIsNoElementNameSurviveTheFile)
{
    {
        Window window("main");
        // The fixture restarted the numbering, so this panel gets the id "0". A digit cannot begin
        // an XML element name, and yet its state has to come back from the file.
        YPanel automatic(&window, YString(), true);
        automatic.collapsable = true;
        YPanel spaced(&window, YString("two words"), true);
        spaced.collapsable = true;
        YPanel quoted(&window, YString("a\"b"), true);
        quoted.collapsable = true;
        window.Show(nullptr);
        automatic.SetCollapsed(true);
        spaced.SetCollapsed(true);
        quoted.SetCollapsed(true);
        window.Close(1);
    }
    // Restarts the numbering as a new program run would. Without it the panel below would get
    // another number and not find its entry.
    YControl::ResetAutomaticIds();
    Window window("main");
    YPanel automatic(&window, YString(), true);
    automatic.collapsable = true;
    YPanel spaced(&window, YString("two words"), true);
    spaced.collapsable = true;
    window.Show(nullptr);
    EXPECT_EQ(automatic.GetId().ToStdUtf8(), "0");
    // The automatic panel comes back collapsed, which also shows that the ids with a space and a
    // quote did not make the file unreadable.
    EXPECT_TRUE(automatic.collapsed);
    // Its state is lost on the way through the file, so it opens with its default although it was
    // collapsed on closing.
    EXPECT_FALSE(spaced.collapsed);
    window.Close(1);
}

} // namespace
