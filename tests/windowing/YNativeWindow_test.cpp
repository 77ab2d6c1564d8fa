// Native windows of framework windows on the offscreen display: the descriptor, creation and its
// failure, placement with the emulated maximise, shape, show and hide with the input deadline,
// activation, capture, cursors, the drag frame, painting from the backing bitmap, and queued
// messages that name controls destroyed meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "support/DrawingTestSupport.h"
#include "support/WindowSystemTestSupport.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YCursor.h"
#include "windowing/YMSWindowsWindowDescriptor.h"
#include "windowing/YRegion.h"

namespace {

using drawingtest::PixelAt;
using guitest::TestWindow;

// TestWindow is made at (100, 100) with 200 x 150 pixels.
constexpr YRect StartRect{100, 100, 299, 249};

// The base class supplies system, display, windows, style, Core() and Handle(). Framework calls go
// through system, and their effect is then read back from display, so the tests check the native
// side and the control side separately.
class NativeWindowTest : public guitest::WindowSystemTest
{
protected:
    // Every test but the first dereferences the result unchecked, so the window must already have
    // its native window.
    YMSWindowsWindowDescriptor* Descriptor(YControl* window)
    {
        return YWindowSystemBase::GetDescriptor(window);
    }
    // The first monitor's work area. It is the right answer for a maximise because the test
    // windows start at (100, 100), on that monitor.
    YRect WorkArea() { return display.GetMonitors().front().workArea; }
    // A child placed at (x, y) of its parent with the size.
    static void Place(YControl& child, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        // The numbers are written straight into the control's fields, without going through the
        // window system's placement calls.
        child.x = x;
        child.y = y;
        child.width = width;
        child.height = height;
        // The parent's origin is read here, so a parent must be placed before its children. With
        // right at (32, 4) and inner at (6, 10) of it, inner ends at (38, 14) from the window's
        // origin.
        child.originX = child.GetParent()->originX + x;
        child.originY = child.GetParent()->originY + y;
        // Rectangles include their right and bottom pixels, hence the minus one: a 20 x 20 child
        // gets {0, 0, 19, 19}.
        child.visibleRect = YRect{0, 0, width - 1, height - 1};
    }
    // Narrows the display's log to moves and size changes, in the order they happened, so a test
    // can tell "nothing was placed" from "it was placed where it already stood".
    std::vector<std::string> PlacementCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& entry : display.GetCallLog()) {
            // Searching backwards from position 0 can match at position 0 alone, which makes this
            // a starts-with test. The space ends the verb, so a longer word beginning with "move"
            // would not match.
            if (entry.rfind("move ", 0) == 0 || entry.rfind("size ", 0) == 0) {
                calls.push_back(entry);
            }
        }
        return calls;
    }
};

TEST_F(NativeWindowTest, TheDescriptorLivesInTheTagTableFromCreationToDestruction)
{
    // Declared outside the inner scope so the display can still be asked about the handle after
    // the window is gone.
    YWindowHandle handle = 0;
    {
        TestWindow window("described");
        YMSWindowsWindowDescriptor* descriptor = Descriptor(&window);
        ASSERT_NE(descriptor, nullptr);
        handle = descriptor->handle;
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(system->GetNativeHandle(&window), handle);
        EXPECT_TRUE(descriptor->GetSystemShapes());
        EXPECT_EQ(descriptor->GetTarget(), nullptr);
        EXPECT_EQ(descriptor->backingBitmap.GetWidth(), 0);
        // An inclusive rectangle whose right is one less than its left has width 0, so this is the
        // empty value from before any maximise has saved a placement.
        EXPECT_EQ(descriptor->savedRect, (YRect{0, 0, -1, -1}));
        EXPECT_FALSE(descriptor->maximized);
        EXPECT_EQ(descriptor->nativeParent, 0u);
        // Made hidden, where asked, with the caption.
        const auto state = display.GetWindow(handle);
        // The optional must hold a value before the lines below dereference it, so this one is an
        // assertion that ends the test.
        ASSERT_TRUE(state.has_value());
        EXPECT_FALSE(state->visible);
        EXPECT_EQ(state->rect, StartRect);
        EXPECT_EQ(state->caption, YString("described"));
        EXPECT_EQ(system->GetWindowDrawer(&window), nullptr) << "no drawer before the first paint";
    }
    // The window's destructor ran at the closing brace, and the native window must have gone with
    // it.
    EXPECT_FALSE(display.GetWindow(handle).has_value());
}

TEST_F(NativeWindowTest, AFailedCreationThrowsAndLeavesNoWindowBehind)
{
    // Counted relative to the start, so the check does not depend on which windows the display
    // already holds.
    const size_t windowsBefore = display.GetZOrder().size();
    system->FailNativeCreations(1);
    try {
        // A constructor that throws leaves no object, so the TestWindow destructor does not run.
        // Whatever was set up before the failure has to be undone while the exception unwinds.
        TestWindow window("refused");
        FAIL() << "the creation did not throw";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString(WindowingTexts::CouldNotCreateNativeWindow));
    }
    EXPECT_EQ(display.GetZOrder().size(), windowsBefore);
    // The framework's own list is checked as well as the display's: an entry left here would point
    // at an object that was never completed.
    EXPECT_TRUE(windows->GetWindowList().empty());
    // The fault was one creation only.
    TestWindow next("made");
    EXPECT_NE(Handle(&next), 0u);
}

TEST_F(NativeWindowTest, MaximizeAndRestoreReturnExactlyAndRestoreAloneDoesNothing)
{
    struct Case
    {
        // Each character of steps is one call, made from left to right on a fresh window.
        const char* name;
        const char* steps; // M maximise, R restore, N minimise
        bool maximizedAfter;
        bool atWorkArea; // else back at the start
    };
    // "MMR" guards the saved placement: if the second maximise saved again, it would store the
    // work area and the restore would go there instead of to the start. "MNR" and "NMR" require a
    // single restore to undo both states, whichever came first.
    const Case cases[] = {
        {"maximize then restore", "MR", false, false},
        {"three cycles", "MRMRMR", false, false},
        {"maximize twice then restore once", "MMR", false, false},
        {"maximize only", "M", true, true},
        {"restore alone", "R", false, false},
        {"restore a minimised maximised window", "MNR", false, false},
        {"restore a maximised minimised window", "NMR", false, false},
    };
    for (const Case& c : cases) {
        TestWindow window(c.name);
        // Drops the entries made by the window's creation, so that the log holds the steps alone.
        display.ClearCallLog();
        for (const char* step = c.steps; *step != 0; ++step) {
            switch (*step) {
            case 'M':
                system->Maximize(&window);
                break;
            case 'R':
                system->Restore(&window);
                break;
            case 'N':
                system->Minimize(&window);
                break;
            }
        }
        EXPECT_EQ(system->IsMaximized(&window), c.maximizedAfter) << c.name;
        // Holds for every case because each sequence with an N ends in R.
        EXPECT_FALSE(system->IsMinimized(&window)) << c.name;
        EXPECT_EQ(system->GetRectangle(&window), c.atWorkArea ? WorkArea() : StartRect) << c.name;
        // The rectangle alone cannot show this: a restore that moved the window to the place it
        // already had would pass the check above. The empty log shows that no native placement
        // happened.
        if (std::string(c.steps) == "R") {
            EXPECT_TRUE(PlacementCalls().empty()) << c.name;
        }
    }
}

TEST_F(NativeWindowTest, PlacementMovesTheNativeWindowAndKeepsTheControlsPosition)
{
    TestWindow window("placed");
    system->SetPosition(&window, YPoint{10, 20});
    // The size stays 200 x 150, so the inclusive corner is 10 + 200 - 1 = 209 and 20 + 150 - 1 =
    // 169.
    EXPECT_EQ(system->GetRectangle(&window), (YRect{10, 20, 209, 169}));
    EXPECT_EQ(window.x, 10);
    EXPECT_EQ(window.y, 20);

    system->SetSize(&window, YWindowSize{50, 40});
    // The position stays and the corner follows the new size: 10 + 50 - 1 = 59 and 20 + 40 - 1 =
    // 59.
    EXPECT_EQ(system->GetRectangle(&window), (YRect{10, 20, 59, 59}));
    EXPECT_EQ(window.width, 50);
    EXPECT_EQ(window.height, 40);

    // Position and size change in one call, with a left edge off the screen. From -5 to 94
    // inclusive is 100 pixels and from 7 to 56 is 50, which the control's fields must repeat.
    system->SetRectangle(&window, YRect{-5, 7, 94, 56});
    EXPECT_EQ(system->GetRectangle(&window), (YRect{-5, 7, 94, 56}));
    EXPECT_EQ(window.x, -5);
    EXPECT_EQ(window.y, 7);
    EXPECT_EQ(window.width, 100);
    EXPECT_EQ(window.height, 50);
}

TEST_F(NativeWindowTest, TheShapeKeepsTheMaskPixelsOfCoverageOneHundredAndMore)
{
    TestWindow window("shaped");
    YAlphaMask mask;
    mask.SetSize(4, 2);
    // Indexed by row, then column. 99 and 100 sit side by side to pin the threshold: pixel (1, 0)
    // is cut away and pixel (2, 0) stays.
    const uint8_t coverage[2][4] = {{0, 99, 100, 255}, {255, 255, 255, 50}};
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            mask.SetCoverage(x, y, coverage[y][x]);
        }
    }
    system->SetRegion(&window, mask);
    const auto state = display.GetWindow(Handle(&window));
    ASSERT_TRUE(state.has_value());
    ASSERT_TRUE(state->region.has_value());
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            // Every pixel is compared in both directions, so a region that is too large fails just
            // as one that is too small.
            EXPECT_EQ(state->region->Contains(x, y), coverage[y][x] >= 100) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(NativeWindowTest, AHideStartsTheInputDeadlineAcrossTheWrap)
{
    TestWindow window("hidden");
    EXPECT_TRUE(windows->IsInputTimeoutOver()) << "before any hide";
    struct Case
    {
        const char* name;
        uint32_t start;
    };
    // The second start lies 80 ms before the 32-bit clock returns to 0, so the deadline 100 ms
    // later has the value 20. Comparing the two clock values directly would call it over at once,
    // so the elapsed time has to be taken with wrapping arithmetic.
    for (const Case& c : {Case{"plain", 20000u}, Case{"across the wrap", 0xFFFFFFB0u}}) {
        display.SetClock(c.start);
        // Shown again in each round, so that the hide which follows acts on a visible window and
        // starts a new deadline.
        system->Show(&window);
        system->Hide(&window);
        EXPECT_FALSE(system->IsVisible(&window)) << c.name;
        EXPECT_FALSE(windows->IsInputTimeoutOver()) << c.name;
        // 99 ms after the hide the deadline still runs, and the next millisecond ends it: the
        // limit is 100 ms, with the hundredth already counted as over.
        display.AdvanceClock(99);
        EXPECT_FALSE(windows->IsInputTimeoutOver()) << c.name;
        display.AdvanceClock(1);
        EXPECT_TRUE(windows->IsInputTimeoutOver()) << c.name;
    }
}

TEST_F(NativeWindowTest, ActivationReleasesTheCaptureAndBringsTheWindowToTheFront)
{
    TestWindow first("first");
    TestWindow second("second");
    system->Show(&first);
    system->Show(&second);
    system->SetCapture(&second, true);
    EXPECT_EQ(display.GetCapture(), Handle(&second));
    // Giving the capture back with false leaves no window holding it, which is the plain path
    // before the activation below does the same.
    system->SetCapture(&second, false);
    EXPECT_EQ(display.GetCapture(), 0u);

    // Taken again by the second window, so that activating the first has a capture of another
    // window to release.
    system->SetCapture(&second, true);
    system->Activate(&first);
    EXPECT_EQ(display.GetCapture(), 0u);
    EXPECT_EQ(display.GetForeground(), Handle(&first));
    EXPECT_EQ(display.GetFocus(), Handle(&first));
    // The z-order runs from the rearmost window to the front one, so the last entry is the
    // topmost.
    EXPECT_EQ(display.GetZOrder().back(), Handle(&first));
}

TEST_F(NativeWindowTest, OwnersAndForeignParentsBecomeNativeParents)
{
    TestWindow owner("owner");
    TestWindow owned("owned");
    const YWindowHandle foreign = display.AddForeignWindow("host", YRect{0, 0, 499, 499});
    struct Case
    {
        const char* name;
        // The actions capture the windows by reference and run later in the loop, so the windows
        // are declared before the table.
        std::function<void()> act;
        YWindowHandle nativeParent;
    };
    const Case cases[] = {
        {"an owner without the child flag changes nothing", [&] { system->SetOwner(&owned, &owner, false); },
         0},
        {"an owner with the child flag", [&] { system->SetOwner(&owned, &owner, true); }, Handle(&owner)},
        {"no owner with the child flag", [&] { system->SetOwner(&owned, nullptr, true); }, 0},
        {"a foreign window", [&] { system->AttachToNativeParent(&owned, foreign); }, foreign},
        {"no foreign window", [&] { system->AttachToNativeParent(&owned, 0); }, 0},
    };
    // The cases share one window and build on each other. Each 0 after a real parent proves that
    // the parent was taken away: the third case clears the owner set by the second, and the fifth
    // clears the foreign window set by the fourth.
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(display.GetWindow(Handle(&owned))->nativeParent, c.nativeParent) << c.name;
    }
    // An embedded window brings its foreign parent to the front.
    system->AttachToNativeParent(&owned, foreign);
    // The descriptor remembers the same parent as the display. The last case had cleared it, so
    // the window was attached again just before.
    EXPECT_EQ(Descriptor(&owned)->nativeParent, foreign);
    system->Activate(&owned);
    EXPECT_EQ(display.GetForeground(), foreign);
}

TEST_F(NativeWindowTest, OneNativeCursorIsMadePerCursorAndShownOnTheWindow)
{
    TestWindow window("pointing");
    // Declared after its parent, so it is destroyed first.
    YControl child(&window, "child");
    // Makes a cursor with a 2 x 2 image of one colour. Each call gives a separate YCursor with its
    // own tag table, which is where the native cursor is found below.
    auto makeCursor = [](uint32_t word) {
        auto cursor = std::make_unique<YCursor>();
        auto* bitmap = new YBitmap(2, 2, false);
        bitmap->Fill(YColor::FromWord(word));
        cursor->SetBitmap(bitmap);
        return cursor;
    };
    std::unique_ptr<YCursor> arrow = makeCursor(0xFF000000);
    std::unique_ptr<YCursor> hand = makeCursor(0xFFFFFFFF);

    system->SetCursor(&window, arrow.get(), 0);
    const YNativeCursor* first = display.GetWindow(Handle(&window))->cursor;
    ASSERT_NE(first, nullptr);
    // The same cursor again, also through a child: the same native cursor.
    system->SetCursor(&child, arrow.get(), 0);
    // The child has no native window of its own here, so its cursor lands on the window's handle.
    // An equal pointer means that the native cursor was reused and not made a second time.
    EXPECT_EQ(display.GetWindow(Handle(&window))->cursor, first);
    // The native cursor is stored on the YCursor under this tag, which ties it to the cursor and
    // not to the window that shows it.
    EXPECT_EQ(arrow->GetTagTable().Get(YCursor::NativeCursorTag), first);
    system->SetCursor(&window, hand.get(), 0);
    const YNativeCursor* second = display.GetWindow(Handle(&window))->cursor;
    EXPECT_NE(second, first);
    EXPECT_EQ(hand->GetTagTable().Get(YCursor::NativeCursorTag), second);

    // A cursor the system cannot show fails each time and keeps nothing; with an image it works.
    YCursor empty;
    // The cursor has no bitmap yet. The failure must leave the tag unset and the window still
    // showing the second cursor, as the next two checks require.
    EXPECT_THROW(system->SetCursor(&window, &empty, 0), YException);
    EXPECT_EQ(empty.GetTagTable().Get(YCursor::NativeCursorTag), nullptr);
    EXPECT_EQ(display.GetWindow(Handle(&window))->cursor, second);
    // Asked again to show that the first failure was not remembered as a finished native cursor,
    // which would let this call pass.
    EXPECT_THROW(system->SetCursor(&window, &empty, 0), YException);
    auto* image = new YBitmap(1, 1, false);
    image->Fill(YColor::FromWord(0xFF000000));
    empty.SetBitmap(image);
    // The same object succeeds once it has an image, so the earlier failures did not mark it for
    // good.
    system->SetCursor(&window, &empty, 0);
    EXPECT_NE(empty.GetTagTable().Get(YCursor::NativeCursorTag), nullptr);
}

TEST_F(NativeWindowTest, TheCursorPositionIsSetAndReadInClientCoordinates)
{
    TestWindow window("pointer");
    EXPECT_TRUE(system->SetCursorPosition(&window, 5, 6));
    // The window's client area starts at (100, 100), so client (5, 6) is screen (105, 106).
    EXPECT_EQ(system->GetCursorPosition(), (YPoint{105, 106}));
    EXPECT_EQ(system->GetClientCursorPosition(&window), (YPoint{5, 6}));
}

TEST_F(NativeWindowTest, TheDragFrameDrawnTwiceLeavesTheScreenAsItWas)
{
    TestWindow window("dragged");
    window.Show(nullptr);
    // Pending paints are finished before the first capture. A paint arriving later would change
    // the screen for a reason other than the frame.
    system->ProcessPendingMessages();
    YBitmap before;
    display.CaptureScreen(before);
    // The left edge lies at x = 150. Row 140 crosses that side well away from the corners, so
    // columns 150 to 153 are the four outlines and 154 is the first one left alone.
    system->DrawDragFrame(&window, 150, 120, 100, 80, false);
    YBitmap framed;
    display.CaptureScreen(framed);
    // Four nested outlines: the fourth is inverted, the pixel inside it is not.
    EXPECT_NE(PixelAt(framed, 153, 140), PixelAt(before, 153, 140));
    EXPECT_EQ(PixelAt(framed, 154, 140), PixelAt(before, 154, 140));
    // This is the outermost corner, 150 + 100 and 120 + 80. The frame's right and bottom edges lie
    // at x plus width and y plus height, one pixel further than an inclusive rectangle of 100 x
    // 80.
    EXPECT_NE(PixelAt(framed, 250, 200), PixelAt(before, 250, 200));
    // Inverting the same pixels again gives back their old values, so the second call must cover
    // exactly the same outlines as the first.
    system->DrawDragFrame(&window, 150, 120, 100, 80, true);
    YBitmap after;
    display.CaptureScreen(after);
    // Equal sizes are asserted first because std::equal reads as many pixels from after as before
    // has.
    ASSERT_EQ(after.GetWidth(), before.GetWidth());
    ASSERT_EQ(after.GetHeight(), before.GetHeight());
    // One factor is widened to 64 bits so that the pixel count is not computed in 32 bits.
    EXPECT_TRUE(std::equal(before.GetPixels(),
                           before.GetPixels() + int64_t{before.GetWidth()} * before.GetHeight(),
                           after.GetPixels()));
}

// Painting.

TEST_F(NativeWindowTest, TheFirstPaintMakesTheBackingBitmapAndTheScreenShowsIt)
{
    TestWindow window("painted");
    window.Show(nullptr);
    // Showing the window leaves its paint pending. The backing bitmap gets its size when the
    // messages are processed.
    system->ProcessPendingMessages();
    YMSWindowsWindowDescriptor* descriptor = Descriptor(&window);
    const YBitmap& backing = descriptor->backingBitmap;
    ASSERT_EQ(backing.GetWidth(), 200);
    ASSERT_EQ(backing.GetHeight(), 150);
    EXPECT_TRUE(backing.HasSysBitmap());
    // Addresses are compared, not contents: the drawing target and the bitmap the display composes
    // from must both be the descriptor's own bitmap.
    EXPECT_EQ(descriptor->GetTarget(), &backing);
    EXPECT_EQ(display.GetWindow(Handle(&window))->backingBitmap, &backing);
    EXPECT_EQ(PixelAt(backing, 0, 0), guitest::TestRenderer::DepthColors[0]);
    EXPECT_EQ(PixelAt(backing, 199, 149), guitest::TestRenderer::DepthColors[0]);
    YBitmap screen;
    display.CaptureScreen(screen);
    // Screen (100, 100) is the window's pixel (0, 0) and (299, 249) is its pixel (199, 149), so
    // both ends of the window reached the screen in place.
    EXPECT_EQ(PixelAt(screen, 100, 100), guitest::TestRenderer::DepthColors[0]);
    EXPECT_EQ(PixelAt(screen, 299, 249), guitest::TestRenderer::DepthColors[0]);
}

TEST_F(NativeWindowTest, APaintAfterAResizeMakesANewBitmapAndRendersTheWholeWindow)
{
    TestWindow window("resized");
    YControl child(&window, "child");
    Place(child, 10, 10, 20, 20);
    window.Show(nullptr);
    system->ProcessPendingMessages();
    // Forgets the first paint, so that the records below come from the paint after the resize.
    style->Renderer().Clear();
    // A new size that asks for no repaint of its own, then a small invalid rectangle.
    window.collapsedWidth = 120;
    window.collapsedHeight = 80;
    // With this flag set, the window takes its size from the two collapsed fields. Writing fields
    // calls no window system function, so the rectangle below is the only repaint asked for.
    window.collapsed = true;
    // Only 2 x 2 pixels of the child are made invalid. A new bitmap holds none of the old picture,
    // so painting just this part would leave the rest unrendered.
    child.InvalidateRectangle(YRect{0, 0, 1, 1});
    system->ProcessPendingMessages();
    const YBitmap& backing = Descriptor(&window)->backingBitmap;
    ASSERT_EQ(backing.GetWidth(), 120);
    ASSERT_EQ(backing.GetHeight(), 80);
    const std::vector<guitest::Rendered> rendered = style->Renderer().Get();
    ASSERT_FALSE(rendered.empty());
    // The window comes first because children are drawn over it.
    EXPECT_EQ(rendered[0].control, &window);
    EXPECT_EQ(rendered[0].rectangle, (YRect{0, 0, 119, 79}));
    // The child is rendered whole too, not only the small rectangle asked for.
    EXPECT_TRUE(std::any_of(rendered.begin(), rendered.end(), [&](const guitest::Rendered& r) {
        return r.control == &child && r.rectangle == YRect{0, 0, 19, 19};
    }));
    // The far corner of the new bitmap carries the window's colour, and (10, 10), where the child
    // starts, carries the colour of the next depth.
    EXPECT_EQ(PixelAt(backing, 119, 79), guitest::TestRenderer::DepthColors[0]);
    EXPECT_EQ(PixelAt(backing, 10, 10), guitest::TestRenderer::DepthColors[1]);
}

TEST_F(NativeWindowTest, AWindowOfNoSizeNeverPaintsAndKeepsAnEmptyBitmap)
{
    TestWindow window("empty");
    // The size is taken away before the first show, so no earlier paint can have made a bitmap.
    system->SetSize(&window, YWindowSize{0, 0});
    window.Show(nullptr);
    window.Invalidate();
    // Both ways to a paint are tried: the immediate update here and the message queue on the next
    // line.
    system->UpdateWindow(&window);
    system->ProcessPendingMessages();
    EXPECT_EQ(style->Renderer().Count(), 0u);
    YRect update;
    // Nothing may stay invalid. A window with an update area left over would be given paint
    // messages again and again.
    EXPECT_FALSE(Core().GetUpdateRect(Handle(&window), update));
    EXPECT_EQ(Descriptor(&window)->backingBitmap.GetWidth(), 0);
    EXPECT_EQ(Descriptor(&window)->backingBitmap.GetHeight(), 0);
    YBitmap image;
    // Capturing such a window counts as a success with an empty image, and the count below shows
    // that it rendered nothing either.
    EXPECT_TRUE(system->CaptureWindowImage(&window, image));
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(style->Renderer().Count(), 0u);
}

TEST_F(NativeWindowTest, APaintThatFailsIsReportedAndTheWindowStillShowsWhatWasRendered)
{
    // Static because the receiver below is a lambda without captures, which can reach only
    // variables of static storage.
    static std::vector<std::string> reports;
    // A static keeps its contents when the test is run again in the same process.
    reports.clear();
    // The receiver is shared beyond this test, so the previous one is kept and put back below.
    const YSystemExceptionReceiver previous =
        YSetSystemExceptionReceiver([](const YString& report) { reports.push_back(report.ToStdUtf8()); });
    TestWindow window("failing");
    YControl child(&window, "child");
    Place(child, 0, 0, 10, 10);
    style->Renderer().SetRenderHook([&](YControl* control) {
        if (control == &child) {
            // Deliberately not a YException: the paint has to catch other exceptions too.
            throw std::runtime_error("not a framework failure");
        }
    });
    window.Show(nullptr);
    child.Invalidate();
    system->ProcessPendingMessages();
    // The hook refers to the local child, so it is removed before the child goes out of scope.
    style->Renderer().SetRenderHook({});
    YSetSystemExceptionReceiver(previous);
    // Asserted after the receiver is restored, because a failed assertion returns at once. One
    // report also means that the failed paint was not tried again.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "SYSTEM EXCEPTION! YWindowSystemMSWindows::PaintWindow");
    // The window was rendered before the child failed, and reached the screen.
    EXPECT_EQ(display.GetWindow(Handle(&window))->backingBitmap, &Descriptor(&window)->backingBitmap);
    YRect update;
    // The update area is cleared although the paint failed. Otherwise the window would be painted,
    // and would fail, without end.
    EXPECT_FALSE(Core().GetUpdateRect(Handle(&window), update));
}

TEST_F(NativeWindowTest, TheCapturedImageOfAWindowWithColouredControlsEqualsTheGolden)
{
    TestWindow window("captured");
    system->SetSize(&window, YWindowSize{64, 48});
    YControl left(&window, "left");
    YControl right(&window, "right");
    // A grandchild of the window: its parent is right, which must therefore be placed before it.
    YControl inner(&right, "inner");
    Place(left, 4, 4, 24, 40);
    Place(right, 32, 4, 28, 40);
    Place(inner, 6, 10, 16, 12);
    style->Renderer().SetColor(&inner, YColor::FromWord(0x80FFD000)); // half transparent
    window.Show(nullptr);
    system->ProcessPendingMessages();
    // No messages are processed between these requests and the capture, so the image has to be
    // correct while the repaints are still pending.
    for (YControl* control : {&left, &right, &inner}) {
        control->Invalidate();
    }
    YBitmap image;
    ASSERT_TRUE(system->CaptureWindowImage(&window, image));
    ASSERT_EQ(image.GetWidth(), 64);
    ASSERT_EQ(image.GetHeight(), 48);
    // Every pixel opaque in the copy.
    EXPECT_EQ(PixelAt(image, 38, 14) >> 24, 0xFFu);
    drawingtest::ExpectGolden(image, "window/captured_controls.png");
}

// Queued messages that name controls.

TEST_F(NativeWindowTest, AControlDestroyedWhileItsRepaintOrTimerIsQueuedIsNotTouched)
{
    struct Case
    {
        const char* name;
        uint32_t id;
    };
    for (const Case& c : {Case{"repaint from a worker", WM_Y_INVALIDATE}, Case{"timer", WM_TIMER}}) {
        TestWindow window(c.name);
        window.Show(nullptr);
        system->ProcessPendingMessages();
        // Held by a pointer so that it can be destroyed in mid-test while its window lives on.
        auto child = std::make_unique<YControl>(&window, "doomed");
        Place(*child, 0, 0, 10, 10);
        // The address is kept as a number, because the pointer itself must not be used once the
        // control is destroyed.
        const intptr_t named = reinterpret_cast<intptr_t>(child.get());
        if (c.id == WM_Y_INVALIDATE) {
            system->InvalidateRect(child.get(), YRect{0, 0, 10, 10}, false);
        } else {
            child->StartTimer(20);
            // The clock moves exactly one period, which makes the timer due.
            display.AdvanceClock(20);
            // The timer message taken out of the queue, as a loop holds it before dispatching.
            YMessage taken;
            bool found = false;
            // Other messages met on the way are dispatched as usual. The loop ends at the timer
            // message or, if none comes, at the empty queue, which the assertion below then
            // reports.
            while (!found && Core().PeekMessage(taken, PM_REMOVE)) {
                found = taken.id == WM_TIMER;
                if (!found) {
                    Core().DispatchMessage(taken);
                }
            }
            ASSERT_TRUE(found) << c.name;
            // A timer message names its control by address in wParam, and that address is what
            // goes stale.
            ASSERT_EQ(taken.wParam, static_cast<uintptr_t>(named)) << c.name;
            // Puts the message back before the child is destroyed, so the window procedure meets
            // an address that no longer belongs to a control.
            Core().PostMessage(Handle(&window), WM_TIMER, taken.wParam, 0);
        }
        // Renderings made while the child was alive are forgotten, so a record naming it below can
        // only come from after its destruction.
        style->Renderer().Clear();
        child.reset();
        // Under AddressSanitizer a use of the destroyed control fails here.
        system->ProcessPendingMessages();
        for (const guitest::Rendered& rendered : style->Renderer().Get()) {
            EXPECT_NE(reinterpret_cast<intptr_t>(rendered.control), named) << c.name;
        }
    }
}

TEST_F(NativeWindowTest, ALiveControlNamedByAQueuedTimerOrRepaintIsServed)
{
    TestWindow window("served");
    window.Show(nullptr);
    system->ProcessPendingMessages();
    YControl child(&window, "child");
    Place(child, 0, 0, 10, 10);
    style->Renderer().Clear();
    system->InvalidateRect(&child, YRect{0, 0, 10, 10}, false);
    // The timer message is posted by hand and names the window itself. No real timer runs, so
    // exactly one tick is expected.
    Core().PostMessage(Handle(&window), WM_TIMER, reinterpret_cast<uintptr_t>(&window), 0);
    system->ProcessPendingMessages();
    EXPECT_EQ(window.ticks, 1);
    const std::vector<guitest::Rendered> rendered = style->Renderer().Get();
    // The window may be rendered in the same paint, so the child is searched for among the
    // records.
    EXPECT_TRUE(std::any_of(rendered.begin(), rendered.end(),
                            [&](const guitest::Rendered& r) { return r.control == &child; }));
}

} // namespace
