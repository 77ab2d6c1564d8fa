// Zoomers: the visible part kept inside the range, the bar and buttons that follow it, zooming about
// the centre and about a point, the user's changes posted and written to the targets, the buttons'
// places beside and below the bar, and zoomers built from XML.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YZoomer.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Held as a double so that the expected pages and positions are worked out in floating point and
// rounded only where the test says so.
constexpr double K = YZoomer::BarRange;
constexpr double Near = 1e-12;

class ZoomerTest : public WidgetTest
{
protected:
    ZoomerTest()
    {
        // These sizes matter once a window measures its controls. The zoomer's buttons have the
        // type NoBackground, so that entry is the one that gives them 14 by 14; the bars get 40
        // along their length and 14 across.
        style->defaultSizes[static_cast<size_t>(YControlType::Button)] = {14, 14};
        style->defaultSizes[static_cast<size_t>(YControlType::NoBackground)] = {14, 14};
        style->defaultSizes[static_cast<size_t>(YControlType::HScrollBar)] = {40, 14};
        style->defaultSizes[static_cast<size_t>(YControlType::VScrollBar)] = {14, 40};
    }
    YZoomer& MakeZoomer(TestWindow& window, double minimum, double maximum, double minimalSize,
                        int32_t orientation = YScrollBar::Horizontal)
    {
        // The 7 joins the button bits 1, 2 and 4, so all three buttons exist and the tests may
        // dereference them without a check. The zoomer is created as a child of the window and is
        // not deleted by the test.
        auto* zoomer = new YZoomer(&window, "zoomer", orientation, minimum, maximum, 7, minimalSize);
        Place(*zoomer, 10, 10, 200, 20);
        return *zoomer;
    }
    // Laid out as a window that measures its controls lays them out.
    void OpenMeasured(TestWindow& window)
    {
        // Set before Open, so that the first layout already uses the measured sizes. Tests that
        // click on the bar or the buttons, or compare their places, need this.
        window.autoDetectMinimalSize = true;
        Open(window);
    }
};

// What a zoomer shows after a sequence of operations on it.
struct Shown
{
    // Start and size are in the units of the zoomer's range, not of the bar: 10 and 10 mean that
    // 10 to 20 is visible.
    double start;
    double size;
    bool zoomIn;
    bool zoomOut; // and default
};

// Each case builds a fresh zoomer, applies one operation and compares the visible part, the
// enabled buttons and the bar. Zoom out and default share one expectation, since both have
// something to do only while less than the whole range is visible.
TEST_F(ZoomerTest, TheVisiblePartStaysInsideTheRangeAndTheBarAndButtonsFollowIt)
{
    struct Case
    {
        const char* name;
        double minimum;
        double maximum;
        double minimalSize;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*operate)(YZoomer&);
        Shown shown;
    };
    // SetAll takes minimum, maximum, start, size and the notify flag. Zooming in multiplies the
    // size by 0.8 and zooming out divides by it, about the centre. From 0.5 to 1, zooming out
    // gives a size of 0.625 starting at 0.4375; the end would be 1.0625, so the start moves back
    // to 0.375. With a minimal size of 0.7, the second zoom in places the start for a size of
    // 0.64, at 0.5 - 0.32 = 0.18, and the size is then raised to 0.7 with the start left there.
    const Case cases[] = {
        {"full range", 0, 1, 0.1, [](YZoomer&) {}, {0, 1, true, false}},
        {"one zoom in, centred", 0, 1, 0.1, [](YZoomer& z) { z.ZoomIn(false); }, {0.1, 0.8, true, true}},
        {"zoom out from 0.8 at 0.1",
         0,
         1,
         0.1,
         [](YZoomer& z) { z.SetAll(0, 1, 0.1, 0.8, false), z.ZoomOut(false); },
         {0, 1, true, false}},
        {"zoom out near the end pushed back inside",
         0,
         1,
         0.1,
         [](YZoomer& z) { z.SetAll(0, 1, 0.5, 0.5, false), z.ZoomOut(false); },
         {0.375, 0.625, true, true}},
        {"minimal size above the range", 0, 1, 2, [](YZoomer&) {}, {0, 2, false, false}},
        {"zoomed in down to the minimal size",
         0,
         1,
         0.7,
         [](YZoomer& z) { z.ZoomIn(false), z.ZoomIn(false); },
         {0.18, 0.7, false, true}},
        {"range 10..20 at full zoom", 10, 20, 0.1, [](YZoomer&) {}, {10, 10, true, false}},
        {"start beyond the end",
         0,
         10,
         0.1,
         [](YZoomer& z) { z.SetAll(0, 10, 9, 4, false); },
         {6, 4, true, true}},
        {"start below the minimum",
         0,
         10,
         0.1,
         [](YZoomer& z) { z.SetAll(0, 10, -3, 4, false); },
         {0, 4, true, true}},
        {"size above the range",
         0,
         10,
         0.1,
         [](YZoomer& z) { z.SetSize(40.0, false); },
         {0, 10, true, false}},
        {"ratio a quarter about the centre",
         0,
         8,
         0.1,
         [](YZoomer& z) { z.SetAll(0, 8, 2, 4, false), z.SetZoomRatio(0.25, false); },
         {3, 2, true, true}},
        {"back to the default",
         0,
         8,
         0.1,
         [](YZoomer& z) { z.SetAll(0, 8, 2, 4, false), z.ZoomToDefault(false); },
         {0, 8, true, false}},
    };
    for (const Case& c : cases) {
        TestWindow window(240, 60);
        YZoomer& zoomer = MakeZoomer(window, c.minimum, c.maximum, c.minimalSize);
        c.operate(zoomer);
        EXPECT_NEAR(zoomer.GetStart(), c.shown.start, Near) << c.name;
        EXPECT_NEAR(zoomer.GetSize(), c.shown.size, Near) << c.name;
        EXPECT_EQ(zoomer.GetZoomInButton()->enabled, c.shown.zoomIn) << c.name;
        EXPECT_EQ(zoomer.GetZoomOutButton()->enabled, c.shown.zoomOut) << c.name;
        EXPECT_EQ(zoomer.GetDefaultButton()->enabled, c.shown.zoomOut) << c.name;

        // The bar shows the same part on its fixed range.
        YScrollBar& bar = *zoomer.GetScrollBar();
        const double range = c.maximum - c.minimum;
        // The visible share is scaled to the bar, rounded to the nearest whole number and held
        // between 1 and K + 1. A full view gives K; the case with size 2 on a range of 1 would
        // give 2K and is cut to K + 1.
        const double page = std::min(std::max(1.0, std::floor(zoomer.GetSize() / range * K + 0.5)), K + 1);
        EXPECT_EQ(bar.GetMinimum(), 0) << c.name;
        EXPECT_EQ(bar.GetMaximum(), YZoomer::BarRange) << c.name;
        EXPECT_EQ(bar.GetPage(), static_cast<int32_t>(page)) << c.name;
        // The minimum is subtracted first, so a start of 10 in the range 10 to 20 is position 0.
        // The tolerance of 1 allows for the bar holding whole positions.
        EXPECT_NEAR(bar.GetPosition(), (zoomer.GetStart() - c.minimum) / range * K, 1.0) << c.name;
    }
}

TEST_F(ZoomerTest, ARangeOfTenToTwentyAtFullZoomShowsTheBarAtZero)
{
    TestWindow window(240, 60);
    YZoomer& zoomer = MakeZoomer(window, 10, 20, 0.1);
    // A start equal to the minimum has to be the bar's zero even when the minimum itself is not 0.
    EXPECT_EQ(zoomer.GetScrollBar()->GetPosition(), 0);
    EXPECT_EQ(zoomer.GetScrollBar()->GetPage(), YZoomer::BarRange);
    // One step of the bar is 15 % of the visible size.
    EXPECT_NEAR(zoomer.GetScrollBar()->GetStep(), 0.15 * K, 1.0);
}

// The place of a point is its fraction of the visible part. For 0.3 in a part from 0.2 to 0.6 that
// is 0.25; after zooming in, the size is 0.32 and the start has to be 0.3 - 0.25 * 0.32 = 0.22.
// Zooming out at the end, 0.6, keeps the fraction 1 and moves the start to 0.1. All results lie
// inside 0 to 1, so no clamping disturbs the fraction.
TEST_F(ZoomerTest, ZoomingAboutAPointKeepsItsPlace)
{
    struct Case
    {
        const char* name;
        double x;
        bool in;
    };
    const Case cases[] = {{"in at 0.3", 0.3, true},
                          {"in at the start", 0.2, true},
                          {"out at 0.45", 0.45, false},
                          {"out at the end", 0.6, false}};
    for (const Case& c : cases) {
        TestWindow window(240, 60);
        YZoomer& zoomer = MakeZoomer(window, 0, 1, 0.01);
        zoomer.SetAll(0, 1, 0.2, 0.4, false);
        // Taken before the zoom, which changes both the start and the size.
        const double before = (c.x - zoomer.GetStart()) / zoomer.GetSize();
        if (c.in) {
            zoomer.ZoomInAt(c.x, false);
        } else {
            zoomer.ZoomOutAt(c.x, false);
        }
        EXPECT_NEAR(zoomer.GetSize(), c.in ? 0.32 : 0.5, Near) << c.name;
        EXPECT_NEAR((c.x - zoomer.GetStart()) / zoomer.GetSize(), before, Near) << c.name;
    }
}

// Scaling by these ranges would divide by zero, give a negative share, or give 0.1 / 1e-15 = 1e14
// times the bar, far beyond a 32-bit integer. The bar's values still have to stay in bounds, while
// the zoomer falls back to its minimal size at its minimum.
TEST_F(ZoomerTest, ARangeNearZeroOrEmptyKeepsTheBarInsideItsRange)
{
    struct Case
    {
        const char* name;
        double minimum;
        double maximum;
        double minimalSize;
    };
    const Case cases[] = {
        {"empty range", 5, 5, 0.1},
        {"range of 1e-15 with a larger minimal size", 0, 1e-15, 0.1},
        {"reversed range", 1, 0, 0.1},
    };
    for (const Case& c : cases) {
        TestWindow window(240, 60);
        YZoomer& zoomer = MakeZoomer(window, c.minimum, c.maximum, c.minimalSize);
        YScrollBar& bar = *zoomer.GetScrollBar();
        EXPECT_GE(bar.GetPage(), 1) << c.name;
        EXPECT_LE(bar.GetPage(), YZoomer::BarRange + 1) << c.name;
        EXPECT_GE(bar.GetPosition(), 0) << c.name;
        EXPECT_LE(bar.GetPosition(), YZoomer::BarRange) << c.name;
        EXPECT_EQ(zoomer.GetSize(), c.minimalSize) << c.name;
        EXPECT_EQ(zoomer.GetStart(), c.minimum) << c.name;
    }
}

TEST_F(ZoomerTest, TheUsersChangesArePostedAndWrittenToTheTargetsAndCodesStaySilent)
{
    TestWindow window(240, 60);
    YZoomer& zoomer = MakeZoomer(window, 0, 1, 0.1);
    // Values outside the range 0 to 1, so the checks after SetTargets prove that both targets are
    // written at once and not at the first change.
    double start = -1;
    double end = -1;
    zoomer.SetTargets(&start, &end);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 1.0);
    NotifyCounter notified;
    notified.Watch(zoomer);
    OpenMeasured(window);

    zoomer.ZoomIn(false);
    zoomer.SetStart(0.15, false);
    // Notifications are posted, so the queue has to run before the count means anything. The flag
    // false silences the notification but not the targets: the zoom gives 0.1 to 0.9, and the new
    // start moves that to 0.15 to 0.95.
    Settle();
    EXPECT_EQ(notified.count, 0);
    EXPECT_NEAR(start, 0.15, Near);
    EXPECT_NEAR(end, 0.95, Near);

    // The same start changes nothing and posts nothing, even when asked to.
    zoomer.SetStart(0.15, true);
    Settle();
    EXPECT_EQ(notified.count, 0);

    // The buttons, clicked. Zooming out near the start is pushed back inside.
    Click(Screen(*zoomer.GetZoomOutButton(), 3, 3));
    EXPECT_EQ(notified.count, 1);
    EXPECT_NEAR(zoomer.GetSize(), 1.0, Near);
    EXPECT_EQ(zoomer.GetStart(), 0.0);
    // With the whole range visible again there is nothing left to zoom out to.
    EXPECT_FALSE(zoomer.GetZoomOutButton()->enabled);
    Click(Screen(*zoomer.GetZoomInButton(), 3, 3));
    EXPECT_EQ(notified.count, 2);
    EXPECT_NEAR(zoomer.GetSize(), 0.8, Near);
    EXPECT_NEAR(start, 0.1, Near);
    Click(Screen(*zoomer.GetDefaultButton(), 3, 3));
    EXPECT_EQ(notified.count, 3);
    EXPECT_NEAR(end - start, 1.0, Near);

    // The bar moved by the user moves the start.
    zoomer.ZoomIn(false);
    // A twentieth of the bar stands for 0.05 of the range 0 to 1. The silent zoom in before it is
    // needed: at full view the part has no room to move, while a size of 0.8 lets the start go up
    // to 0.2.
    zoomer.GetScrollBar()->SetPosition(YZoomer::BarRange / 20, true);
    Settle();
    EXPECT_EQ(notified.count, 4);
    EXPECT_NEAR(zoomer.GetStart(), 0.05, 1e-9);
    EXPECT_NEAR(start, zoomer.GetStart(), Near);
}

TEST_F(ZoomerTest, HoldingTheBarsArrowMovesTheVisiblePartUntilTheEnd)
{
    TestWindow window(240, 60);
    YZoomer& zoomer = MakeZoomer(window, 0, 1, 0.1);
    // Half of the range is visible, so the start can run from 0 to 0.5 in steps of 0.15 * 0.5 =
    // 0.075.
    zoomer.SetAll(0, 1, 0, 0.5, false);
    OpenMeasured(window);
    const YScrollBar& bar = *zoomer.GetScrollBar();
    // Three pixels inside the bar's far end, on the forward arrow. The bar's width is known only
    // after the layout, so this has to follow OpenMeasured.
    const YPoint forward = Screen(bar, bar.width - 3, bar.height / 2);
    // Moves the display's clock and then lets the events that fall due be handled, so the checks
    // after it see their effect.
    const auto wait = [&](int32_t milliseconds) {
        display.AdvanceClock(static_cast<uint32_t>(milliseconds));
        Settle();
    };

    // Each step moves 15 % of the visible size.
    Press(forward);
    EXPECT_NEAR(zoomer.GetStart(), 0.075, 1e-6);
    // The press makes the first step itself. The second comes after the longer-named wait,
    // RepeatDelay, and the later ones after RepeatInterval each.
    wait(YScrollBar::RepeatDelay);
    EXPECT_NEAR(zoomer.GetStart(), 0.15, 1e-6);
    wait(YScrollBar::RepeatInterval);
    EXPECT_NEAR(zoomer.GetStart(), 0.225, 1e-6);
    // From 0.225 four more steps would reach 0.525, which is held at 0.5. The remaining two
    // intervals show that the start stays there.
    for (int i = 0; i < 6; ++i) {
        wait(YScrollBar::RepeatInterval);
    }
    EXPECT_NEAR(zoomer.GetStart(), 0.5, 1e-6) << "at the end of the range";
    // Checked before the release, so it is reaching the end that stops the timer and not letting
    // go of the button.
    EXPECT_FALSE(bar.timerRunning);
    Release(forward);
    EXPECT_NEAR(zoomer.GetSize(), 0.5, Near);
}

TEST_F(ZoomerTest, ButtonsStandBesideAHorizontalBarAndBelowAVerticalOne)
{
    struct Case
    {
        const char* name;
        int32_t orientation;
        int32_t w;
        int32_t h;
    };
    const Case cases[] = {{"horizontal", YScrollBar::Horizontal, 200, 20},
                          {"vertical", YScrollBar::Vertical, 20, 160}};
    for (const Case& c : cases) {
        TestWindow window(240, 200);
        YZoomer& zoomer = MakeZoomer(window, 0, 1, 0.1, c.orientation);
        // Replaces the 200 by 20 place given by MakeZoomer, which does not suit the vertical case,
        // before the window is laid out.
        Place(zoomer, 10, 10, c.w, c.h);
        OpenMeasured(window);
        const bool horizontal = c.orientation == YScrollBar::Horizontal;
        // Picks the coordinate that grows along the bar, so one set of comparisons serves both
        // orientations.
        const auto along = [horizontal](const YControl* control) {
            return horizontal ? control->originX : control->originY;
        };
        const YControl* bar = zoomer.GetScrollBar();
        // Made in the order default, zoom out, zoom in, each from what the earlier left.
        EXPECT_LT(along(bar), along(zoomer.GetZoomInButton())) << c.name;
        EXPECT_LT(along(zoomer.GetZoomInButton()), along(zoomer.GetZoomOutButton())) << c.name;
        EXPECT_LT(along(zoomer.GetZoomOutButton()), along(zoomer.GetDefaultButton())) << c.name;
        EXPECT_EQ(zoomer.GetClientControl(), bar) << c.name;
        EXPECT_EQ(zoomer.GetScrollBar()->IsHorizontal(), horizontal) << c.name;
        for (const YButton* button :
             {zoomer.GetZoomInButton(), zoomer.GetZoomOutButton(), zoomer.GetDefaultButton()}) {
            EXPECT_FALSE(button->tabStop) << c.name;
            EXPECT_TRUE(button->useParentHelp) << c.name;
            EXPECT_EQ(button->controlType, static_cast<int32_t>(YControlType::NoBackground)) << c.name;
        }
    }
}

// Bit 1 makes the zoom in button, 2 the zoom out button and 4 the default button; 5 checks a
// combination with a gap. A button whose bit is missing is nullptr.
TEST_F(ZoomerTest, ButtonBitsChooseTheButtons)
{
    const int32_t bits[] = {0, 1, 2, 4, 5};
    for (const int32_t buttons : bits) {
        TestWindow window(240, 60);
        // Built directly, because MakeZoomer fixes the button bits at 7.
        auto* zoomer = new YZoomer(&window, "zoomer", YScrollBar::Horizontal, 0, 1, buttons, 0.1);
        EXPECT_EQ(zoomer->GetZoomInButton() != nullptr, (buttons & 1) != 0) << buttons;
        EXPECT_EQ(zoomer->GetZoomOutButton() != nullptr, (buttons & 2) != 0) << buttons;
        EXPECT_EQ(zoomer->GetDefaultButton() != nullptr, (buttons & 4) != 0) << buttons;
        // Zooming from code has to work without the matching buttons, even with none at all: 1
        // becomes 0.8 and then 1 again.
        zoomer->ZoomIn(false);
        zoomer->ZoomOut(false);
        EXPECT_NEAR(zoomer->GetSize(), 1.0, Near) << buttons;
    }
}

TEST_F(ZoomerTest, AZoomerFromXml)
{
    struct Case
    {
        const char* name;
        const char* document;
        bool horizontal;
        double minimum;
        double maximum;
        double start;
        double size;
    };
    // An absent vertical attribute gives a vertical zoomer. In the last case the size 0.01 is
    // raised to the minimal size 0.1, which applies although the document does not give one, and
    // the position 3 is brought back to 1 - 0.1 = 0.9.
    const Case cases[] = {
        {"defaults, vertical", "<zoomer id='z'/>", false, 0, 1, 0, 1},
        {"horizontal, range and part",
         "<zoomer id='z' vertical='0' mmin='10' mmax='20' minpagesize='1' pagesize='5' position='12'/>", true,
         10, 20, 12, 5},
        {"part clamped", "<zoomer id='z' vertical='1' mmin='-1' mmax='1' pagesize='0.01' position='3'/>",
         false, -1, 1, 0.9, 0.1},
    };
    for (const Case& c : cases) {
        TestWindow window(240, 60);
        YXmlItem item;
        std::string document = std::string("<window>") + c.document + "</window>";
        // The table uses single quotes to stay readable in C++ strings; they become double quotes
        // before parsing.
        std::replace(document.begin(), document.end(), '\'', '"');
        ASSERT_TRUE(xmltest::Parse(item, document)) << c.name;
        window.LoadChildrenFromXml(item, false);
        // The loaded zoomer is taken as the window's last child. The cast gives nullptr if the
        // element produced another type, which the next check catches.
        auto* zoomer = dynamic_cast<YZoomer*>(window.GetChildren().back());
        ASSERT_NE(zoomer, nullptr) << c.name;
        EXPECT_EQ(zoomer->GetId().ToStdUtf8(), "z") << c.name;
        ASSERT_NE(zoomer->GetScrollBar(), nullptr) << c.name;
        EXPECT_EQ(zoomer->GetScrollBar()->IsHorizontal(), c.horizontal) << c.name;
        EXPECT_EQ(zoomer->GetFullMinimum(), c.minimum) << c.name;
        EXPECT_EQ(zoomer->GetFullMaximum(), c.maximum) << c.name;
        EXPECT_NEAR(zoomer->GetStart(), c.start, Near) << c.name;
        EXPECT_NEAR(zoomer->GetSize(), c.size, Near) << c.name;
        ASSERT_NE(zoomer->GetZoomInButton(), nullptr) << c.name;
        EXPECT_EQ(zoomer->GetZoomInButton()->GetId().ToStdUtf8(), "ZoomIn") << c.name;
        EXPECT_EQ(zoomer->GetZoomOutButton()->GetId().ToStdUtf8(), "ZoomOut") << c.name;
        EXPECT_EQ(zoomer->GetDefaultButton()->GetId().ToStdUtf8(), "ZoomDefault") << c.name;
        EXPECT_EQ(zoomer->GetScrollBar()->GetId().ToStdUtf8(), "ScrollBar") << c.name;
        EXPECT_EQ(zoomer->controlType, static_cast<int32_t>(YControlType::Empty)) << c.name;
        EXPECT_FALSE(zoomer->tabStop) << c.name;
    }
}

// Loading must reuse the bar and buttons made by the constructor; otherwise the number of children
// would grow. The new maximum proves that the attributes were still read.
TEST_F(ZoomerTest, LoadingAZoomerThatHasItsChildrenKeepsThem)
{
    TestWindow window(240, 60);
    YZoomer& zoomer = MakeZoomer(window, 0, 1, 0.1);
    const size_t children = zoomer.GetChildren().size();
    YXmlItem item;
    ASSERT_TRUE(xmltest::Parse(item, "<zoomer mmax=\"4\"/>"));
    zoomer.LoadFromXml(item);
    EXPECT_EQ(zoomer.GetChildren().size(), children);
    EXPECT_EQ(zoomer.GetFullMaximum(), 4.0);
}

TEST_F(ZoomerTest, TheStateHoldsTheRangeAndTheVisiblePart)
{
    TestWindow window(240, 60);
    // The minimal size of 1e-9 lies below the stored 2.5e-7, so the part is not enlarged before it
    // is saved. The second zoomer needs the same, because the minimal size is not among the saved
    // attributes.
    YZoomer& zoomer = MakeZoomer(window, -10, 30, 1e-9);
    zoomer.SetAll(-10, 30, 0.1, 2.5e-7, false);
    YXmlItem item("zoomer");
    zoomer.SaveState(item);
    // The position is saved as pos, whereas a zoomer described in XML reads position. The small
    // size is written with a three-digit exponent.
    EXPECT_EQ(xmltest::Dump(item), "zoomer[mmax=30,mmin=-10,pagesize=2.5e-007,pos=0.1]");

    YZoomer& other = MakeZoomer(window, 0, 1, 1e-9);
    NotifyCounter notified;
    notified.Watch(other);
    // The range differs from the saved one beforehand, so the values checked below must come from
    // the state. Loading posts nothing, and the start and size have to survive the trip through
    // text exactly.
    other.LoadState(item);
    Settle();
    EXPECT_EQ(other.GetFullMinimum(), -10.0);
    EXPECT_EQ(other.GetFullMaximum(), 30.0);
    EXPECT_EQ(other.GetStart(), 0.1);
    EXPECT_EQ(other.GetSize(), 2.5e-7);
    EXPECT_EQ(notified.count, 0);
}

TEST_F(ZoomerTest, LoadingAStateKeepsWhatIsMissingOrUnusableAndClampsTheRest)
{
    struct Case
    {
        const char* name;
        const char* state;
        double minimum;
        double maximum;
        double start;
        double size;
    };
    // The zoomer before loading: 0 .. 10 showing 2 .. 6.
    const Case cases[] = {
        {"nothing stored", "<s/>", 0, 10, 2, 4},
        {"only the part", "<s pos='3' pagesize='5'/>", 0, 10, 3, 5},
        {"not a number reads as 0", "<s pos='abc'/>", 0, 10, 0, 4},
        {"infinite values keep the current ones", "<s mmax='1e999' pagesize='-1e999'/>", 0, 10, 2, 4},
        {"a part beyond the new range is brought back", "<s mmin='0' mmax='5' pos='4' pagesize='3'/>", 0, 5,
         2, 3},
    };
    // A missing attribute keeps the current value, but text that is no number counts as 0, so
    // pos='abc' moves the start from 2 to 0. 1e999 overflows a double to infinity and is ignored.
    // With the maximum lowered to 5, a part from 4 to 7 keeps its size of 3 and starts at 5 - 3 =
    // 2.
    for (const Case& c : cases) {
        TestWindow window(240, 60);
        YZoomer& zoomer = MakeZoomer(window, 0, 10, 0.1);
        zoomer.SetAll(0, 10, 2, 4, false);
        YXmlItem item;
        std::string document = c.state;
        std::replace(document.begin(), document.end(), '\'', '"');
        ASSERT_TRUE(xmltest::Parse(item, document)) << c.name;
        zoomer.LoadState(item);
        EXPECT_EQ(zoomer.GetFullMinimum(), c.minimum) << c.name;
        EXPECT_EQ(zoomer.GetFullMaximum(), c.maximum) << c.name;
        EXPECT_NEAR(zoomer.GetStart(), c.start, Near) << c.name;
        EXPECT_NEAR(zoomer.GetSize(), c.size, Near) << c.name;
    }
}

} // namespace
