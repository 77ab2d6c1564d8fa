// The signal generator viewer: the holder's linking rules, the painted period (pixel checks into a
// bitmap whose style colours are fixed), and phase edits by injected drags, wheel notches and
// double-clicks on the offscreen display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorViewer.h"
#include "support/DefaultStyleWindowTest.h"
#include "windowing/YSystemEvent.h"

namespace {

using Button = YOffscreenDisplay::Button;
using defaultwindowtest::WindowX;
using defaultwindowtest::WindowY;
using drawingtest::PixelAt;
using graphtest::Background;

// Runs to the end of the array, which includes the element after the period that repeats the first
// sample, so no old value stays behind there.
void FillWaveform(YSignalGenerator& generator, float value)
{
    std::fill(std::begin(generator.Waveform), std::end(generator.Waveform), value);
}

TEST(SignalGeneratorHolder, ANewHolderSharesALinkedSourceAndCopiesAnOwnOneOnlyWhenAsked)
{
    YSignalGenerator outside;
    YSignalGeneratorHolder linked(&outside);
    YSignalGeneratorHolder fromLinked(linked);
    EXPECT_EQ(fromLinked.Get(), &outside) << "a linked source is shared";

    struct Case
    {
        const char* name;
        bool copyFlag;
        double expectedShape;
    };
    const Case cases[] = {
        {"self-linked with the copy flag: a copy", true, 9.5},
        {"self-linked without it: a default generator", false, YSignalGenerator().Shape},
    };
    // A shape of 9.5 differs from the default of a new generator, so the shape alone tells a
    // copied generator from a fresh one.
    for (const Case& c : cases) {
        YSignalGeneratorHolder source;
        source.copyOnLink = c.copyFlag;
        source.own.Shape = 9.5;
        YSignalGeneratorHolder made(source);
        EXPECT_TRUE(made.IsSelfLinked()) << c.name;
        EXPECT_NE(made.Get(), source.Get()) << c.name;
        EXPECT_EQ(made.copyOnLink, c.copyFlag) << c.name;
        EXPECT_DOUBLE_EQ(made.Get()->Shape, c.expectedShape) << c.name;
        // A lock pointer taken over from the source would tie the new generator to another
        // object's lock and lifetime.
        EXPECT_EQ(made.Get()->LockPointer, &made.Get()->Lock) << c.name << ": a lock of its own";
    }
}

// Fills the waveform with +1 while the generator's lock is held and with -1 once it is released, so
// a picture drawn from anything read outside the lock shows the wrong half.
class WaveformLock : public YLock
{
public:
    explicit WaveformLock(YSignalGenerator& generator) : m_generator(generator) {}
    // The +1 values are written after the base class has taken the lock and the -1 values before
    // it is released, so both fills happen inside the locked section.
    int32_t Lock(int32_t timeout) override
    {
        const int32_t result = YLock::Lock(timeout);
        FillWaveform(m_generator, 1.0f);
        ++holds;
        return result;
    }
    void Unlock() override
    {
        FillWaveform(m_generator, -1.0f);
        YLock::Unlock();
    }

    int32_t holds = 0;

private:
    YSignalGenerator& m_generator;
};

class SignalGeneratorViewerPaint : public guitest::WindowSystemTest
{
protected:
    // Paints the viewer over a control rectangle of w x h pixels at (0, 0).
    void PaintAt(int32_t w, int32_t h)
    {
        // The bitmap is larger than the controls painted here, so anything drawn beyond the
        // control's rectangle lands on visible background.
        drawingtest::MakeBitmap(bitmap, 120, 80, Background);
        // The right and bottom edges are inclusive: a width of 100 gives columns 0 to 99.
        viewer->clientRect = YRect{0, 0, w - 1, h - 1};
        viewer->Paint(drawer);
    }
    // Compares with the background only, so the checks do not depend on which colour the viewer
    // draws in.
    bool Touched(int32_t x, int32_t y) const { return PixelAt(bitmap, x, y) != Background; }

    // Declared before the viewer because members are initialised in order and the viewer's
    // constructor takes this window's address.
    guitest::TestWindow window{"viewer"};
    // The window deletes its children.
    YSignalGeneratorViewer* viewer = new YSignalGeneratorViewer(&window, "viewer", nullptr);
    YBitmap bitmap;
    graphtest::ColorDrawer drawer{&bitmap};
};

TEST_F(SignalGeneratorViewerPaint, ANarrowViewerDrawsOnlyTheCentreLine)
{
    // The curve keeps 5 columns free on both sides, so it runs from 5 to width - 6. A width of 10
    // gives 5 to 4, an empty range, and a width of 1 has even less. The constant +1 would fill
    // rows above the centre if any column were drawn.
    for (const int32_t width : {1, 10}) {
        FillWaveform(*viewer->GetGenerator(), 1.0f);
        PaintAt(width, 60);
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
            for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                if (y != 29) {
                    ASSERT_FALSE(Touched(x, y)) << "width " << width << " at " << x << ", " << y;
                }
            }
        }
    }
}

// A 100 x 60 control: the centre row is 29; +1 lies on row 4, -1 on row 54 (5 pixels inside the
// bottom edge), and columns 5 to 94 carry the curve.
TEST_F(SignalGeneratorViewerPaint, ConstantWaveformsFillFromTheCentreToTheirMargin)
{
    struct Case
    {
        float value;
        int32_t filledFrom;
        int32_t filledTo;
    };
    for (const Case& c : {Case{1.0f, 4, 29}, Case{-1.0f, 29, 54}}) {
        FillWaveform(*viewer->GetGenerator(), c.value);
        PaintAt(100, 60);
        // The first curve column, one inside and the last one, which catches a range that is short
        // by one at either end.
        for (const int32_t x : {5, 30, 94}) {
            for (int32_t y = c.filledFrom; y <= c.filledTo; ++y) {
                ASSERT_TRUE(Touched(x, y)) << "value " << c.value << " at " << x << ", " << y;
            }
            for (int32_t y = 0; y < 60; ++y) {
                // One row on each side of the filled range is left unchecked. For +1 the range is
                // 4 to 29, so rows 0 to 2 and 31 to 59 must be background.
                if (y < c.filledFrom - 1 || y > c.filledTo + 1) {
                    ASSERT_FALSE(Touched(x, y)) << "value " << c.value << " at " << x << ", " << y;
                }
            }
        }
        for (int32_t y = 0; y < 60; ++y) {
            // Columns 3 and 96 lie two outside the curve's 5 to 94; columns 4 and 95 are not
            // checked.
            EXPECT_FALSE(Touched(3, y)) << "the left margin, row " << y;
            EXPECT_FALSE(Touched(96, y)) << "the right margin, row " << y;
        }
    }
}

TEST_F(SignalGeneratorViewerPaint, TheWaveformIsReadUnderTheGeneratorsLock)
{
    YSignalGenerator& generator = *viewer->GetGenerator();
    WaveformLock probe(generator);
    generator.LockPointer = &probe;
    // Starts at -1 so that a read before the lock is taken fills the lower half, just as a read
    // after the release does.
    FillWaveform(generator, -1.0f);
    PaintAt(100, 60);
    // The probe is a local and the viewer's generator outlives it, so the pointer has to go back
    // to the generator's own lock before the test ends.
    generator.LockPointer = &generator.Lock;
    EXPECT_EQ(probe.holds, 1);
    // Row 10 lies in the range that +1 fills, 4 to 29, and row 50 in the range that -1 fills, 29
    // to 54.
    EXPECT_TRUE(Touched(50, 10)) << "the upper half: read while the lock was held";
    EXPECT_FALSE(Touched(50, 50));
}

class Changes : public YEventTarget
{
public:
    void OnChange(YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

// A viewer filling a 200 x 80 window without caption, editing a phase.
class SignalGeneratorViewerInput : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    // The phase and the change handler are attached before the window opens, so the viewer is
    // editable from its first event.
    SignalGeneratorViewerInput()
    {
        window.SetCaptionType(static_cast<int32_t>(YCaptionType::None));
        window.SetClientControl(viewer);
        viewer->phase = &phase;
        viewer->OnChange.Connect(&changes, &Changes::OnChange);
        Open(window);
    }

    // Turns a point in the viewer into display coordinates by adding the window's position and the
    // viewer's origin, since the display takes pointer events in its own coordinates.
    YPoint Screen(int32_t x, int32_t y) const
    {
        return YPoint{WindowX + viewer->originX + x, WindowY + viewer->originY + y};
    }
    // The pointer is moved first so that the press happens where the pointer already is. Settle
    // comes last, so that tests look at the state after the events were handled.
    void Press(int32_t x, int32_t y)
    {
        display.MovePointer(Screen(x, y));
        display.PressButton(Button::Left, Screen(x, y));
        Settle();
    }
    void MoveTo(int32_t x, int32_t y)
    {
        display.MovePointer(Screen(x, y));
        Settle();
    }
    // Releases at the pointer's current position, because a drag may have put it back from where
    // the test last moved it.
    void Release()
    {
        display.ReleaseButton(Button::Left, display.GetPointerPosition());
        Settle();
    }
    // Adds 1 because both edges belong to the control: 0 to 199 is a width of 200.
    int32_t Width() const { return viewer->clientRect.right - viewer->clientRect.left + 1; }

    defaultwindowtest::Window window{200, 80};
    YSignalGeneratorViewer* viewer = new YSignalGeneratorViewer(&window, "viewer", nullptr);
    double phase = 0.0;
    Changes changes;
};

TEST_F(SignalGeneratorViewerInput, DragsMoveThePhaseByOnePeriodPerWidthWithinMinusOneToOne)
{
    const int32_t w = Width();
    ASSERT_GT(w, 100);
    // Integer division may drop a remainder, so the expected phase uses quarter / w and not a flat
    // 0.25.
    const int32_t quarter = w / 4;
    struct Case
    {
        const char* name;
        double start;
        int32_t steps; // of a quarter width each, the pointer put back after every one
        double expected;
    };
    const Case cases[] = {
        {"a quarter width right", 0.25, 1, 0.25 + quarter / double(w)},
        {"four quarters right, limited to 1", 0.25, 4, 1.0},
        {"four quarters left from -0.5 stop at -1", -0.5, -4, -1.0},
    };
    for (const Case& c : cases) {
        phase = c.start;
        // Far enough from the last press not to make a double-click.
        display.AdvanceClock(1000);
        Press(w / 2, 40);
        EXPECT_TRUE(viewer->IsDragging()) << c.name;
        for (int32_t i = 0; i < std::abs(c.steps); ++i) {
            // The same target serves for each step because the pointer returns to the press point.
            // With a width of 200, four steps of 50 from 0.25 would reach 1.25, and the limit
            // holds the phase at 1.
            MoveTo(w / 2 + (c.steps > 0 ? quarter : -quarter), 40);
            EXPECT_EQ(display.GetPointerPosition(), Screen(w / 2, 40)) << c.name << ": the pointer is put back";
        }
        EXPECT_DOUBLE_EQ(phase, c.expected) << c.name;
        Release();
        EXPECT_FALSE(viewer->IsDragging()) << c.name;
    }
    // The phase is still -1 from the last case, so a stray drag to the left or right would either
    // be limited or show up; this move is a plain hover.
    MoveTo(10, 10);
    EXPECT_DOUBLE_EQ(phase, -1.0) << "a move without the button changes nothing";
}

TEST_F(SignalGeneratorViewerInput, WhereThePointerCannotBePutBackTheDragGoesOnFromWhereItIs)
{
    display.RefuseWarps(true);
    Press(50, 40);
    MoveTo(60, 40);
    MoveTo(70, 40);
    Release();
    // Two steps of 10 pixels add up to 20. Measuring the second one from the press point instead
    // would give 10 + 20 = 30.
    EXPECT_DOUBLE_EQ(phase, 20.0 / Width()) << "each step counts from the last position";
    EXPECT_EQ(display.GetPointerPosition(), Screen(70, 40));
}

TEST_F(SignalGeneratorViewerInput, WheelNotchesAddAHundredthAndADoubleClickResets)
{
    MoveTo(50, 40);
    for (int i = 0; i < 3; ++i) {
        display.TurnWheel(120, Screen(50, 40));
    }
    Settle();
    // Repeated additions of 0.01 are not exact in binary, hence the small tolerance.
    EXPECT_NEAR(phase, 0.03, 1e-12);
    EXPECT_EQ(changes.count, 3);

    phase = 0.7;
    display.AdvanceClock(YWindows::InputTimeout);
    Press(50, 40);
    Release();
    // Cleared between the two clicks, so that only changes posted by the second press and release
    // are counted.
    changes.count = 0;
    Press(50, 40);
    Release();
    EXPECT_EQ(phase, 0.0);
    EXPECT_EQ(changes.count, 1) << "the double-click posts its change once";
}

TEST_F(SignalGeneratorViewerInput, CursorsFollowThePhaseAndTheDrag)
{
    YCursor* cursor = nullptr;
    EXPECT_EQ(viewer->GetCursorType(50, 40, cursor), YStdCursor::ArrowLR);
    Press(50, 40);
    EXPECT_EQ(viewer->GetCursorType(50, 40, cursor), YStdCursor::Hollow);
    Release();

    viewer->phase = nullptr;
    const YStdCursor plain = viewer->GetCursorType(50, 40, cursor);
    // The test names only the two editing cursors that must not appear and leaves the plain cursor
    // open.
    EXPECT_NE(plain, YStdCursor::ArrowLR);
    EXPECT_NE(plain, YStdCursor::Hollow);
    // Runs press, drag, wheel and release with a null phase, none of which may write through the
    // pointer.
    Press(50, 40);
    MoveTo(90, 40);
    display.TurnWheel(120, Screen(90, 40));
    Release();
    EXPECT_FALSE(viewer->IsDragging()) << "without a phase the viewer is display-only";
    // The counter was not cleared in this test, so the press and release without a move at the
    // start posted no change either.
    EXPECT_EQ(changes.count, 0);
}

TEST_F(SignalGeneratorViewerInput, ADragOverAControlWithoutWidthChangesNothing)
{
    // With inclusive edges, 0 to -1 is a width of 0. A drag of 30 pixels divided by that width
    // would make the phase infinite.
    viewer->clientRect = YRect{0, 0, -1, 79};
    YSystemEvent event;
    event.x = viewer->originX;
    event.y = viewer->originY;
    event.type = YSystemEvent::LeftDown;
    // Given straight to the viewer, so the test does not depend on the display finding a control
    // that has no area.
    viewer->OnEvent(event);
    event.type = YSystemEvent::MouseMove;
    event.x += 30;
    // The move still counts as handled although it leaves the phase alone.
    EXPECT_TRUE(viewer->OnEvent(event));
    EXPECT_EQ(phase, 0.0);
    EXPECT_TRUE(std::isfinite(phase));
}

} // namespace
