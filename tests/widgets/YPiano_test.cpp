// Pianos: the key hit test in both zones and the label strip, presses with and without marks,
// scrolling by bar, buttons and wheel, and the frequency piano's keys from typed frequencies.
#include <gtest/gtest.h>

#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YPiano.h"
#include "widgets/YScrollBar.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Each test opens a real window, puts a piano in it and checks it either by asking GetKeyAt for a
// column and row or by clicking and turning the wheel on the display at points that Screen
// converts. The hit tests rely on an octave of twelve keys taking 110 columns, and the expected
// offsets and keys are worked out from that. Settings that shape the layout are made before Open,
// and the tests read the client rectangle after it. The frequency tests build the piano from an
// edit and a panel, so the key follows the text and a press writes the text back.
class PianoTest : public WidgetTest
{
protected:
    static YPiano& MakePiano(TestWindow& window, bool withButtons = false)
    {
        auto* piano = new YPiano(&window, "piano", withButtons);
        Place(*piano, 10, 10, 300, 100);
        return *piano;
    }
    // A row of the upper and of the lower zone, in the piano's coordinates.
    static int32_t UpperRow(YPiano& piano) { return piano.GetClientRectangle().top + 2; }
    static int32_t LowerRow(YPiano& piano)
    {
        // The rows at the foot belong to the label strip, where a press hits no key, so they are
        // taken off the height; one more row gives a row that still lies on the keys.
        const YRect client = piano.GetClientRectangle();
        return client.bottom - client.top - 13 - 1;
    }
};

TEST_F(PianoTest, KeysAreHitByTheUpperEdgesAboveAndTheLowerEdgesBelow)
{
    TestWindow window(400, 160);
    YPiano& piano = MakePiano(window);
    Open(window);
    const YRect client = piano.GetClientRectangle();
    const int32_t upper = UpperRow(piano);
    const int32_t lower = LowerRow(piano);
    const int32_t labels = client.bottom - 2;

    struct Case
    {
        const char* name;
        int32_t x; // from the first octave's left
        // In the piano's own coordinates already, so it is passed on as it is, while x gets
        // client.left added.
        int32_t y;
        // -1 stands for no key.
        int32_t want;
    };
    // The cases sit on the edges between keys. Above, B ends at column 108 and the next C begins
    // at 109, one column before the 110 of a full octave. Below, E and F meet directly between 45
    // and 46, while C and D are parted by a column that still counts as C sharp.
    const Case cases[] = {
        {"C at the octave's left", 0, upper, 0},
        {"C sharp above", 9, upper, 1},
        {"column 109 above hits the next C", 109, upper, 12},
        {"the last column of B above", 108, upper, 11},
        {"column 14 below is C sharp's gap", 14, lower, 1},
        {"column 13 below is still C", 12, lower, 0},
        {"column 15 below is D", 15, lower, 2},
        {"column 109 below hits the next C", 109, lower, 12},
        {"E ends at 45 below", 45, lower, 4},
        {"F starts at 46 below", 46, lower, 5},
        {"the label strip", 20, labels, -1},
        {"above the keys", 20, client.top - 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(piano.GetKeyAt(client.left + c.x, c.y), c.want) << c.name;
    }
}

TEST_F(PianoTest, KeysFollowTheScrollOffsetAndEndAfterTheLastOctave)
{
    TestWindow window(400, 160);
    YPiano& piano = MakePiano(window);
    piano.SetOctaves(2, 0);
    Open(window);
    const YRect client = piano.GetClientRectangle();
    const int32_t upper = UpperRow(piano);
    // 218 is 110 + 108, the last column of B in the second octave, so the key is 12 + 11 = 23.
    EXPECT_EQ(piano.GetKeyAt(client.left + 218, upper), 23) << "the last B";
    EXPECT_EQ(piano.GetKeyAt(client.left + 219, upper), -1) << "the next C's column: there is none";

    TestWindow narrow(200, 160);
    YPiano& scrolled = MakePiano(narrow);
    // Narrower than the keyboard by far, so that an offset of 110 is in range and is not cut.
    Place(scrolled, 10, 10, 120, 100);
    Open(narrow);
    scrolled.SetScrollOffset(110);
    EXPECT_EQ(scrolled.GetScrollOffset(), 110);
    // The hit test adds the scroll offset: the leftmost column is now column 110 of the keyboard,
    // which belongs to key 12.
    EXPECT_EQ(scrolled.GetKeyAt(scrolled.GetClientRectangle().left, UpperRow(scrolled)), 12);
}

TEST_F(PianoTest, APressSelectsAKeyOrTogglesItsMarkAndAlwaysPostsTheKeyPress)
{
    TestWindow window(400, 160);
    YPiano& piano = MakePiano(window);
    NotifyCounter changes;
    changes.Watch(piano);
    // Changes and presses are counted apart, because a press may leave both the key and the marks
    // as they were.
    NotifyCounter presses;
    piano.OnKeyPressed.Connect(&presses, &NotifyCounter::Notified);
    Open(window);
    const YRect client = piano.GetClientRectangle();
    const int32_t upper = UpperRow(piano);
    const int32_t labels = client.bottom - 2;

    struct Step
    {
        const char* name;
        bool marks;
        int32_t x, y;
        int32_t wantKey;
        int wantChanges;
        int wantPresses;
    };
    // The steps build on each other: the key, the marks and both counts carry over, so the order
    // matters and the wanted counts are running totals.
    const Step steps[] = {
        {"a key", false, 109, upper, 12, 1, 1},
        {"the same key again", false, 109, upper, 12, 1, 2},
        {"the label strip", false, 20, labels, 12, 1, 3},
        {"another key", false, 0, upper, 0, 2, 4},
        {"a key marks it", true, 109, upper, 0, 3, 5},
        {"the same key unmarks it", true, 109, upper, 0, 4, 6},
    };
    for (const Step& step : steps) {
        // A piano with marks toggles them instead of selecting. One zero entry is enough to switch
        // it over, and it is set just once, so that the last step finds the mark made by the step
        // before it.
        if (step.marks && piano.GetMarks().empty()) {
            piano.SetMarks(std::vector<uint8_t>(1, 0));
        }
        Click(Screen(piano, client.left + step.x, step.y));
        // With marks the current key stays: column 109 is key 12, yet the value remains 0 from the
        // fourth step.
        EXPECT_EQ(piano.GetValue(), step.wantKey) << step.name;
        EXPECT_EQ(changes.count, step.wantChanges) << step.name;
        EXPECT_EQ(presses.count, step.wantPresses) << step.name;
    }
    const std::vector<uint8_t> marks = piano.GetMarks();
    // Ten octaves of twelve keys: the single entry given has grown to the full keyboard. The
    // assertion also guards the index 12 below.
    ASSERT_EQ(marks.size(), 120u) << "the marks cover every key";
    EXPECT_EQ(marks[12], 0);
}

TEST_F(PianoTest, ScrollingStaysInsideTheKeyboard)
{
    TestWindow window(400, 160);
    YPiano& barred = MakePiano(window);
    YPiano& buttoned = MakePiano(window, true);
    Place(buttoned, 10, 120, 300, 30);
    // The test style draws no icons: the buttons get a width of their own.
    buttoned.GetLeftButton()->minimalClientWidth = 12;
    buttoned.GetRightButton()->minimalClientWidth = 12;
    // The button widths must be set before this call, which lays the piano out by them; the clicks
    // at 2, 2 need buttons with an extent.
    window.ComputeMinimalSizes();
    Open(window);
    const int32_t barredWidth = barred.GetClientRectangle().GetWidth();
    const int32_t buttonedWidth = buttoned.GetClientRectangle().GetWidth();

    struct Case
    {
        const char* name;
        YPiano* piano;
        int32_t offset;
        int32_t want;
    };
    // The keyboard is 1100 columns wide. With a client 300 wide, say, the buttons stop at 800,
    // while the bar's last position is maximum - page + 1 and gives 801.
    const Case cases[] = {
        {"bar, inside", &barred, 200, 200},
        {"bar, below zero", &barred, -30, 0},
        {"bar, past the end (the bar counts its last position)", &barred, 5000, 1100 - barredWidth + 1},
        {"buttons, inside", &buttoned, 200, 200},
        {"buttons, below zero", &buttoned, -30, 0},
        {"buttons, past the end", &buttoned, 5000, 1100 - buttonedWidth},
    };
    for (const Case& c : cases) {
        c.piano->SetScrollOffset(c.offset);
        EXPECT_EQ(c.piano->GetScrollOffset(), c.want) << c.name;
    }

    buttoned.SetScrollOffset(100);
    Click(Screen(*buttoned.GetRightButton(), 2, 2));
    // Half of the 110 columns of an octave is 55, so 100 becomes 155.
    EXPECT_EQ(buttoned.GetScrollOffset(), 155) << "Right scrolls half an octave";
    Click(Screen(*buttoned.GetLeftButton(), 2, 2));
    EXPECT_EQ(buttoned.GetScrollOffset(), 100) << "Left scrolls back";

    barred.SetScrollOffset(100);
    // A wheel notch is 120, so 240 makes two steps of 22 and the offset goes from 100 to 144.
    display.TurnWheel(240, Screen(barred, 30, UpperRow(barred)));
    Settle();
    EXPECT_EQ(barred.GetScrollOffset(), 144) << "two wheel steps forward scroll right by 22 each";
    display.TurnWheel(-120, Screen(barred, 30, UpperRow(barred)));
    Settle();
    EXPECT_EQ(barred.GetScrollOffset(), 122);
}

TEST_F(PianoTest, SettingTheKeyScrollsItIntoView)
{
    TestWindow window(200, 160);
    YPiano& piano = MakePiano(window);
    Place(piano, 10, 10, 120, 100);
    Open(window);
    const int32_t clientWidth = piano.GetClientRectangle().GetWidth();
    piano.SetValue(YValueRef<int32_t>(60));
    const int32_t keyX = 60 * 110 / 12;
    // Key 60 begins at column 550, and the piano scrolls until that column stands in the middle of
    // the client area.
    EXPECT_EQ(piano.GetScrollOffset(), keyX - clientWidth / 2);
    int32_t outside = 24;
    // Bound to a variable, the piano takes its key from it and writes a pressed key back into it.
    piano.SetValue(YValueRef<int32_t>::Bind(outside));
    EXPECT_EQ(piano.GetValue(), 24);
    Click(Screen(piano, piano.GetClientRectangle().left + 1, UpperRow(piano)));
    // The wanted key is asked from the hit test at the clicked column, since it depends on where
    // the piano has scrolled.
    EXPECT_EQ(outside, piano.GetKeyAt(piano.GetClientRectangle().left + 1, UpperRow(piano)))
        << "a press writes the bound key";
}

// The narrow side of the text-entry window: its edit and the panel a value fills.
class FrequencyWindow : public TestWindow
{
public:
    FrequencyWindow() : TestWindow(400, 200)
    {
        edit = new YEdit(this, "edit", YString(), false);
        panel = new YPanel(this, "panel", false);
        (new YLayoutTop(this))->AddControl(edit);
        (new YLayoutTop(this))->AddControl(panel);
    }
    // Both are created with the window as their parent; the pointers just let the tests reach
    // them.
    YEdit* edit;
    YPanel* panel;
};

TEST_F(PianoTest, TheFrequencyPianoSelectsTheNearestKeyOfTheTypedFrequency)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t want;
    };
    // Key 57 is 440 Hz and each key is a twelfth of an octave: 57 + 12 * log2(1000 / 440) is about
    // 71.2, hence 71, and 16.9 Hz gives about 0.57, hence 1. Results are held to keys 0 to 127,
    // and text without a positive number gives 0. The limits 20 and 20000 do not narrow the
    // choice: 10 Hz selects key 0.
    const Case cases[] = {
        {"concert A", "440", 57},
        {"one kilohertz", "1 kHz", 71},
        {"kilohertz in any case", "1KHZ", 71},
        {"just above key 0's upper half", "16.9", 1},
        {"below key 0", "10", 0},
        {"zero", "0", 0},
        {"negative", "-5", 0},
        {"no number", "abc", 0},
        {"above key 127", "30000", 127},
        {"far above", "1e9", 127},
    };
    for (const Case& c : cases) {
        FrequencyWindow window;
        // The text is in place before the piano is built, so the key checked is the one taken from
        // text already there.
        window.edit->SetText(YString::FromUtf8(c.text));
        auto* piano = new YValueFrequencyTextEditorPiano(*window.edit, *window.panel, 20, 20000);
        window.ComputeMinimalSizes();
        Open(window);
        EXPECT_EQ(piano->GetValue(), c.want) << c.name;
        EXPECT_EQ(piano->GetParent(), window.panel) << c.name;
        EXPECT_EQ(window.edit->GetText(), YString::FromUtf8(c.text)) << c.name << ": the text stays";
    }
}

TEST_F(PianoTest, PickingAKeyWritesItsFrequencyWithFourDecimals)
{
    FrequencyWindow window;
    window.edit->SetText(YString::FromUtf8("440"));
    auto* piano = new YValueFrequencyTextEditorPiano(*window.edit, *window.panel, 20, 20000);
    window.ComputeMinimalSizes();
    Open(window);
    ASSERT_GT(piano->GetClientRectangle().GetWidth(), 110);
    // A in octave 5 (key 69): upper-zone columns 84..90 of its octave.
    const int32_t x = piano->GetClientRectangle().left + 5 * 110 + 86 - piano->GetScrollOffset();
    Click(Screen(*piano, x, UpperRow(*piano)));
    EXPECT_EQ(piano->GetValue(), 69);
    // Key 69 lies twelve keys above 440 Hz, which doubles the frequency.
    EXPECT_EQ(window.edit->GetText(), YString::FromUtf8("880.0000"));
}

} // namespace
