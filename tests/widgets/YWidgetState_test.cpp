// What the widgets keep in a window's saved state: value controls their values, edits their text,
// scroll bars their range; and a window built from XML, closed and built again, getting it all back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/YPanel.h"
#include "controls/YWindow.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YSplitter.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "xml/XmlTestSupport.h"
#include "xml/YValueNumber.h"
#include "xml/YXmlItem.h"

namespace {

using widgettest::WidgetTest;

// Counts OnChanged calls.
class ChangeCounter : public YEventTarget
{
public:
    // One counter can watch several controls. Its count is then their sum and does not tell which
    // of them changed.
    void Watch(YControl& control) { control.OnChanged.Connect(this, &ChangeCounter::Changed); }
    void Changed(YOnNotifyParams&) { ++count; }
    int count = 0;
};

class WidgetStateTest : public WidgetTest
{
protected:
    WidgetStateTest()
    {
        // Named in the constructor, so the name is in place before a test body opens or closes a
        // window and asks the module for its own data path.
        module.name = "WidgetStateTests";
        // Dividers the mouse can take.
        statictest::SetMetric(*style, YStyleMetric::VSplitterSize, 4);
        statictest::SetMetric(*style, YStyleMetric::HSplitterSize, 4);
    }

    // A missing attribute reads as "-", which keeps it apart from one that is present but empty.
    // The edit test relies on this to see that a masked text was not written.
    static std::string Attribute(const YXmlItem& item, const char* name)
    {
        return item.GetAttribute(YString(name), YString("-")).ToStdUtf8();
    }
    // The item written to a file and read back, as the window-state file keeps it.
    void ThroughFile(const YXmlItem& item, YXmlItem& read)
    {
        // Every call uses the same file name, so the save has to come before the load. Otherwise a
        // test that loops over cases would read back the state of the case before.
        const YString path = YString::FromUtf8(sandbox.Temp() + "/state.xml");
        item.SaveToFile(path, false, YString("utf-8"));
        read.LoadFromFile(path);
    }

    // Drags the splitter's first column divider sideways by the distance.
    void DragColumnDivider(YSplitter& splitter, int32_t distance)
    {
        // The divider is found by probing the middle row from the left, not by computing its
        // place, so the helper does not depend on the column widths. The first x that hits column
        // 0 is the grabbing point. A negative distance drags to the left.
        const int32_t middle = splitter.height / 2;
        for (int32_t x = 0; x < splitter.width; ++x) {
            if (splitter.HitTestDividers(x, middle, false).column == 0) {
                // The hit test takes coordinates inside the splitter while the mouse helpers take
                // screen positions, so the splitter's screen corner is added to each point.
                const YPoint corner = splitter.GetScreenPosition();
                Press(YPoint{corner.x + x, corner.y + middle});
                Move(YPoint{corner.x + x + distance, corner.y + middle});
                Release(YPoint{corner.x + x + distance, corner.y + middle});
                return;
            }
        }
        // Reached only when no pixel of the middle row hit the divider. The failure is recorded
        // here, because a drag that did nothing would otherwise show up only in later comparisons.
        ADD_FAILURE() << "no column divider";
    }

    // Declared in the derived fixture, so it is built after the WidgetTest base and destroyed
    // before it. ThroughFile writes into its temporary directory.
    SystemSandbox sandbox;
};

// The trackers are bound to local variables, so the test can change a value behind the control and
// read what a load wrote without asking the control. The state goes through a real file between
// saving and loading.
TEST_F(WidgetStateTest, AValueControlKeepsItsValueAndTheSecondOneInMaxValue)
{
    YWindow window(nullptr, YString("main"), "Values", 1);
    // The bound variables are declared before their tracker and so outlive it, which the
    // references held by the values need.
    int32_t low = 20;
    int32_t high = 70;
    YTracker range(&window, YString("range"), new YValueInt32(YValueRef<int32_t>::Bind(low), 0, 100), true,
                   new YValueInt32(YValueRef<int32_t>::Bind(high), 0, 100), true);
    int32_t level = 30;
    YTracker single(&window, YString("single"), new YValueInt32(YValueRef<int32_t>::Bind(level), 0, 100),
                    true);
    // A tracker without any value. It has nothing to keep, so no item with its id may appear in
    // the saved state.
    YTracker empty(&window, YString("empty"), nullptr, false);

    YXmlItem item{YString("ControlState")};
    window.SaveState(item);
    ASSERT_NE(item.FindSubItem(YString("range")), nullptr);
    YXmlItem& saved = *item.FindSubItem(YString("range"));
    // The first value is an attribute of the control's own item. The second needs the same
    // attribute name and therefore sits in a nested item, which a tracker with a single value does
    // not get.
    EXPECT_EQ(Attribute(saved, "value"), "20");
    ASSERT_NE(saved.FindSubItem(YString(WidgetsTexts::MaxValueState)), nullptr);
    EXPECT_EQ(Attribute(*saved.FindSubItem(YString(WidgetsTexts::MaxValueState)), "value"), "70");
    EXPECT_EQ(Attribute(*item.FindSubItem(YString("single")), "value"), "30");
    EXPECT_EQ(item.FindSubItem(YString("single"))->GetSubItemCount(), 0);
    EXPECT_EQ(item.FindSubItem(YString("empty")), nullptr);

    // Connected only after the save, so that nothing before this point is counted.
    ChangeCounter changes;
    changes.Watch(range);
    changes.Watch(single);
    YXmlItem read;
    ThroughFile(item, read);
    // All three variables are moved away from what was saved. Finding 20 and 70 afterwards proves
    // that the load wrote them, and finding 3 proves that the load left the level alone.
    low = 1;
    high = 2;
    level = 3;
    // Only the attribute goes and the item stays, so the control still finds its state but no
    // value in it.
    read.FindSubItem(YString("single"))->RemoveAttribute(YString("value"));
    window.LoadState(read);
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 70);
    EXPECT_EQ(range.GetContent().GetText().ToStdUtf8(), "20 .. 70");
    EXPECT_EQ(level, 3) << "a state without the value keeps it";
    // The sum over both trackers, as they share the counter.
    EXPECT_EQ(changes.count, 2);
}

// Numbers in a state can lie outside the range a control was given, so loading has to clamp them.
// With the range 0 to 100, "2147483647" gives 100 and "-5" gives 0. With -1.0 to 1.0, "-7.5" gives
// -1.0.
TEST_F(WidgetStateTest, AValueReadFromAStateIsHeldToItsRange)
{
    struct Case
    {
        const char* name;
        const char* first;
        const char* second;
        const char* single;
        int32_t low, high;
        double level;
    };
    const Case cases[] = {
        {"inside the ranges", "20", "70", "0.25", 20, 70, 0.25},
        {"above the ranges", "2147483647", "1000000", "5", 100, 100, 1.0},
        {"below the ranges", "-2147483648", "-5", "-7.5", 0, 0, -1.0},
    };
    for (const Case& c : cases) {
        YWindow window(nullptr, YString("main"), "Values", 1);
        // The starting values 50, 50 and 0.0 differ from the expected result in every case, so a
        // load that did nothing could not pass.
        int32_t low = 50;
        int32_t high = 50;
        YTracker range(&window, YString("range"), new YValueInt32(YValueRef<int32_t>::Bind(low), 0, 100),
                       true, new YValueInt32(YValueRef<int32_t>::Bind(high), 0, 100), true);
        double level = 0.0;
        YTracker single(&window, YString("single"),
                        new YValueDouble(YValueRef<double>::Bind(level), -1.0, 1.0), true);
        // The state is put together by hand in the shape SaveState writes: the first value on the
        // control's item, the second on the nested MaxValueState item.
        YXmlItem item{YString("ControlState")};
        YXmlItem* ranged = item.AddSubItem(new YXmlItem(YString("range")));
        ranged->SetAttribute(YString("value"), YString(c.first));
        ranged->AddSubItem(new YXmlItem(YString(WidgetsTexts::MaxValueState)))
            ->SetAttribute(YString("value"), YString(c.second));
        item.AddSubItem(new YXmlItem(YString("single")))->SetAttribute(YString("value"), YString(c.single));

        window.LoadState(item);
        EXPECT_EQ(low, c.low) << c.name;
        EXPECT_EQ(high, c.high) << c.name;
        EXPECT_DOUBLE_EQ(level, c.level) << c.name;
    }
}

// Each case is checked in both directions: what saving writes, and what loading does with a text
// that is there or missing. Masking takes both a show char and single-line mode, as the last case
// shows.
TEST_F(WidgetStateTest, AnEditKeepsItsTextExceptAMaskedOne)
{
    struct Case
    {
        const char* name;
        bool multiLine;
        // 0 means that the text is shown as it is.
        YChar showChar;
        const char* text;
        bool kept;
    };
    const Case cases[] = {
        {"plain", false, 0, "Ada L.", true},
        {"markup characters", false, 0, "a \"b\" <c> & 'd'", true},
        {"multi-line", true, 0, "one\ntwo\n\tthree", true},
        {"masked", false, u'*', "secret", false},
        {"a show char in multi-line mode masks nothing", true, u'*', "shown", true},
    };
    for (const Case& c : cases) {
        YWindow window(nullptr, YString("main"), "Edit", 1);
        YEdit edit(&window, YString("edit"), YString(), false);
        edit.SetMultiLine(c.multiLine);
        edit.SetShowChar(c.showChar);
        edit.SetText(YString::FromUtf8(c.text));
        YXmlItem item{YString("ControlState")};
        window.SaveState(item);
        YXmlItem* saved = item.FindSubItem(YString("edit"));
        ASSERT_NE(saved, nullptr) << c.name;
        // Even a masked edit gets its item in the state; only the text attribute is left out,
        // which Attribute reports as "-".
        EXPECT_EQ(Attribute(*saved, "text"), c.kept ? c.text : "-") << c.name;

        YXmlItem read;
        ThroughFile(item, read);
        ChangeCounter changes;
        changes.Watch(edit);
        // A text that occurs in no case, so that the check after the load can tell a restored text
        // from one that was left alone.
        edit.SetText(YString("before"));
        // A masked edit reads no text either, even one written into its state.
        read.FindSubItem(YString("edit"))->SetAttribute(YString("text"), YString::FromUtf8(c.text));
        window.LoadState(read);
        EXPECT_EQ(edit.GetText().ToStdUtf8(), c.kept ? c.text : "before") << c.name;
        // The count runs from the SetText above through the first load and is the same for the
        // masked edit, whose text the load does not replace.
        EXPECT_EQ(changes.count, 1) << c.name;

        // Without the attribute a load must not empty the edit. It keeps what the first load left:
        // the case's text, or "before" when masked.
        read.FindSubItem(YString("edit"))->RemoveAttribute(YString("text"));
        window.LoadState(read);
        EXPECT_EQ(edit.GetText().ToStdUtf8(), c.kept ? c.text : "before") << c.name;
    }
}

// The four numbers limit each other, so they must be applied as one set. The largest position is
// maximum - page + 1: for 0 to 100 with page 10 that is 91. In the first case a position of 200
// applied before the new maximum of 500 would be cut to 91, while the whole set allows up to 451.
TEST_F(WidgetStateTest, AScrollBarKeepsItsRangeSetTogether)
{
    struct Case
    {
        const char* name;
        // Only the attributes listed here are written to the state; the bar has to keep its own
        // numbers for the others.
        std::vector<std::pair<const char*, const char*>> attributes;
        // What the bar must hold after the load. A page is cut to maximum - minimum + 1, so 1000
        // becomes 101 on 0 to 100, and that leaves 0 as the only position.
        int32_t minimum, maximum, position, page;
    };
    // The bar starts at 0..100, position 30, page 10.
    const Case cases[] = {
        {"all four", {{"mmin", "10"}, {"mmax", "500"}, {"pos", "200"}, {"pagesize", "50"}}, 10, 500, 200, 50},
        {"missing ones keep their values", {{"pos", "60"}}, 0, 100, 60, 10},
        {"a position past the last page is cut", {{"pos", "400"}}, 0, 100, 91, 10},
        {"a page larger than the range is cut", {{"pagesize", "1000"}, {"pos", "5"}}, 0, 100, 0, 101},
        {"values beyond 32 bits saturate",
         {{"mmin", "-99999999999"}, {"mmax", "99999999999"}, {"pos", "0"}},
         -2147483647 - 1,
         2147483647,
         0,
         10},
        {"not a number reads as 0", {{"pos", "abc"}}, 0, 100, 0, 10},
    };
    for (const Case& c : cases) {
        YWindow window(nullptr, YString("main"), "Bar", 1);
        YScrollBar bar(&window, YString("bar"), YScrollBar::Vertical, 0, 100, 30, 10, 1);
        YXmlItem item{YString("ControlState")};
        YXmlItem* state = item.GetOrAddSubItem(YString("bar"));
        for (const auto& [name, value] : c.attributes) {
            state->SetAttribute(YString(name), YString(value));
        }
        window.LoadState(item);
        EXPECT_EQ(bar.GetMinimum(), c.minimum) << c.name;
        EXPECT_EQ(bar.GetMaximum(), c.maximum) << c.name;
        EXPECT_EQ(bar.GetPosition(), c.position) << c.name;
        EXPECT_EQ(bar.GetPage(), c.page) << c.name;

        // Saving again shows that the corrected numbers are written, not the ones that were read:
        // a position loaded as "400" is saved as "91".
        YXmlItem saved{YString("ControlState")};
        window.SaveState(saved);
        ASSERT_NE(saved.FindSubItem(YString("bar")), nullptr) << c.name;
        const YXmlItem& written = *saved.FindSubItem(YString("bar"));
        EXPECT_EQ(Attribute(written, "mmin"), std::to_string(c.minimum)) << c.name;
        EXPECT_EQ(Attribute(written, "mmax"), std::to_string(c.maximum)) << c.name;
        EXPECT_EQ(Attribute(written, "pos"), std::to_string(c.position)) << c.name;
        EXPECT_EQ(Attribute(written, "pagesize"), std::to_string(c.page)) << c.name;
    }
}

// Close and reopen.

constexpr const char* PreferencesWindow = R"(<window id="preferences">
  <vertical>
    <panel id="options" collapsable="1" caption="Options"/>
    <checkbox id="agree" text="I agree"/>
    <button id="toggle" text="Toggle" switchable="1"/>
    <edit id="name" text="Someone"/>
    <scrollbar id="scroll" vertical="0" mmin="0" mmax="100" pagesize="10"/>
    <tracker id="volume"><value type="int" min="0" max="100" value="50"/></tracker>
    <tabset id="pages"><items><item text="One"/><item text="Two"/><item text="Three"/></items></tabset>
    <splitter id="split" columns="2" minclientsizex="200" minclientsizey="60"><panel/><panel/></splitter>
  </vertical>
</window>)";

// Typed pointers to the controls of a window built from PreferencesWindow, looked up by id. They
// are borrowed from the window's tree, so the struct must not be used after its window is gone.
struct Preferences
{
    explicit Preferences(YWindow& window)
        : options(Find(window, "options")), agree(dynamic_cast<YCheckBox*>(Find(window, "agree"))),
          toggle(dynamic_cast<YButton*>(Find(window, "toggle"))),
          name(dynamic_cast<YEdit*>(Find(window, "name"))),
          scroll(dynamic_cast<YScrollBar*>(Find(window, "scroll"))),
          volume(dynamic_cast<YTracker*>(Find(window, "volume"))),
          pages(dynamic_cast<YTabSet*>(Find(window, "pages"))),
          split(dynamic_cast<YSplitter*>(Find(window, "split")))
    {
    }
    // To be asserted before any member is used. A control of another class than expected also ends
    // up as null here, because dynamic_cast gives null for it. The volume pointer is tested before
    // its value is asked for.
    bool Complete() const
    {
        return options != nullptr && agree != nullptr && toggle != nullptr && name != nullptr &&
               scroll != nullptr && volume != nullptr && volume->GetValue() != nullptr && pages != nullptr &&
               split != nullptr;
    }
    // Static, because the constructor calls it while the members are still being initialised.
    static YControl* Find(YControl& control, const char* id)
    {
        return walktest::FindById(control, YString(id));
    }

    YControl* options;
    YCheckBox* agree;
    YButton* toggle;
    YEdit* name;
    YScrollBar* scroll;
    YTracker* volume;
    YTabSet* pages;
    YSplitter* split;
};

// Keeps only the size member of each entry, so that the columns of two splitters can be compared
// as plain vectors.
std::vector<double> Shares(const std::vector<YSplitter::Size>& sizes)
{
    std::vector<double> shares;
    for (const YSplitter::Size& size : sizes) {
        shares.push_back(size.size);
    }
    return shares;
}

TEST_F(WidgetStateTest, AWindowClosedAndBuiltAgainFromTheSameXmlGetsEverythingBack)
{
    YXmlItem document;
    ASSERT_TRUE(xmltest::Parse(document, PreferencesWindow));
    // Declared outside the block, because the shares of the first window are compared with those
    // of the second after the first is destroyed.
    std::vector<double> shares;
    {
        YWindow window(nullptr, YString(), "Preferences", 1);
        window.LoadFromXml(document);
        Preferences controls(window);
        ASSERT_TRUE(controls.Complete());
        Open(window);
        // The starting states are checked first: if one already had the value set below, finding
        // it after reopening would prove nothing.
        EXPECT_FALSE(controls.options->collapsed);
        EXPECT_EQ(controls.agree->GetCheckState(), 0);
        EXPECT_FALSE(controls.toggle->IsChecked());
        controls.options->SetCollapsed(true);
        controls.agree->SetValue(YValueRef<int8_t>(int8_t{1}));
        controls.toggle->SetChecked(true);
        controls.name->SetText(YString("Ada L."));
        controls.scroll->SetPosition(42, false);
        // 0.8 of the range 0 to 100 is 80, the text expected from the second window; the XML
        // itself says 50.
        controls.volume->SetNormalizedValue(0.8, false);
        controls.pages->SetSelected(2, false);
        DragColumnDivider(*controls.split, -30);
        shares = Shares(controls.split->GetColumnSizes());
        // Makes sure the drag took effect. With the columns still at 100 each, the final
        // comparison would also pass for a splitter that restored nothing.
        EXPECT_NE(shares, (std::vector<double>{100.0, 100.0}));
        window.Close(1);
    }
    // The file is named after the id in the XML, preferences. By now the first window is
    // destroyed, so the second can get the values only from what was stored.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(module.GetOwnDataPath().ToStdUtf8() + "/preferences.winstate"));
    // Built from the same document, which still says "Someone" and 50. The checks follow Open and
    // expect the stored values to have replaced those of the XML.
    YWindow window(nullptr, YString(), "Preferences", 1);
    window.LoadFromXml(document);
    Preferences controls(window);
    ASSERT_TRUE(controls.Complete());
    Open(window);
    EXPECT_TRUE(controls.options->collapsed);
    EXPECT_EQ(controls.agree->GetCheckState(), 1);
    EXPECT_TRUE(controls.toggle->IsChecked());
    EXPECT_EQ(controls.name->GetText().ToStdUtf8(), "Ada L.");
    EXPECT_EQ(controls.scroll->GetPosition(), 42);
    EXPECT_EQ(controls.volume->GetValue()->GetText().ToStdUtf8(), "80");
    EXPECT_EQ(controls.pages->GetSelected(), 2);
    EXPECT_EQ(Shares(controls.split->GetColumnSizes()), shares);
    window.Close(1);
}

} // namespace
