// Editing an envelope in a graph editor on the offscreen display, by injected pointer, wheel and
// keys: the drag modes, fine drags, curvature circles, double-clicks, strokes, erasing, the wheel,
// Delete and Ctrl+A, the point count limits, the right button's menu targets, drags whose points
// vanish, the edit lock's order and release before handlers run, the axis divisions and their
// popup.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/EnvelopeEditorTest.h"
#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YGraphEditor.h"
#include "core/YERWLock.h"
#include "lists/YMenu.h"
#include "support/DefaultStyleWindowTest.h"
#include "widgets/YZoomer.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YMessage.h"

namespace {

using defaultwindowtest::WindowX;
using defaultwindowtest::WindowY;
using envelopetest::End;
using envelopetest::Fixed;
using envelopetest::Locked;
using envelopetest::Plain;
using envelopetest::PointSpec;
using envelopetest::Selected;
using Button = YOffscreenDisplay::Button;

// Virtual-key codes of letters equal their upper-case ASCII codes, so 65 is the A key, used here
// with and without Ctrl.
constexpr int32_t KeyA = 65;

// Counts holds of the edit lock, checks that the window's lock is held around each, and fails
// when a change handler runs while the edit lock is held.
class LockProbe : public YSynchronizer
{
public:
    // The window's lock is only borrowed, so it has to outlive the probe.
    explicit LockProbe(YERWLock* windowLock) : m_windowLock(windowLock) {}
    int32_t Lock(int32_t) override
    {
        // Asks for the holds of the calling thread; a read hold or a write hold is enough. A hold
        // by another thread would not count, so Lock has to run on the thread that owns the window
        // lock.
        const YERWLock::Holds holds = m_windowLock->GetThreadHolds();
        if (holds.read == 0 && holds.write == 0) {
            ++outsideWindowLock;
        }
        // depth is the current nesting and falls again in Unlock, while holds_ is a running total
        // that is never reduced.
        ++depth;
        ++holds_;
        return 0;
    }
    void Unlock() override { --depth; }
    int32_t Holds() const { return holds_; }

    // Zero when nobody holds the edit lock; a change handler that sees another value was called
    // too early.
    int32_t depth = 0;
    // Counts Lock calls rather than failing at once, so that a test checks the nesting order with
    // one comparison at its end.
    int32_t outsideWindowLock = 0;

private:
    YERWLock* m_windowLock;
    int32_t holds_ = 0;
};

// Remembers what the right button would hand the point menu.
struct MenuCall
{
    std::vector<int32_t> targets; // indexes in the envelope
    // In the cases below this is 0 when the pointer is on a point and 1 for a handle, a bar, the
    // curve, empty space or drawing mode.
    int32_t kind;
};
// RecordMenu is a free function with no object to write to, so its calls collect here. The
// fixture's constructor empties the list, and tests with several cases empty it again between
// them.
std::vector<MenuCall> g_menuCalls;

// Stands in for the point menu, so a right click opens nothing and the test goes on. It turns the
// target pointers into indexes by comparing addresses, which keeps the order of the targets and
// lets cases state them as plain numbers. A target that is not in the envelope adds no index and
// so shows up as a shorter list.
void RecordMenu(YEnvelopeGraph& graph, YGraphEditor&, const YPoint&, YList<YEnvelopePoint*>& targets,
                int32_t kind)
{
    MenuCall call{{}, kind};
    for (YEnvelopePoint* target : targets) {
        for (int32_t i = 0; i < graph.envelope->points.GetCount(); ++i) {
            if (graph.envelope->points[i] == target) {
                call.targets.push_back(i);
            }
        }
    }
    g_menuCalls.push_back(call);
}

// Fixture that turns envelope positions into injected input. Its helpers take control-relative
// pixels, and Screen adds the offsets at the last moment. Positions depend on the current scale
// and points, so compute them after the envelope is set up and the editor has been flushed.
class EnvelopeEditing : public envelopetest::EnvelopeEditorTest
{
public:
    EnvelopeEditing()
    {
        g_menuCalls.clear();
        // The runner is static and shared by every graph in the process, so the earlier one is
        // kept and put back by the destructor; otherwise later tests would still call RecordMenu.
        m_previousRunner = YEnvelopeGraph::SetPointMenuRunner(&RecordMenu);
    }
    ~EnvelopeEditing() override { YEnvelopeGraph::SetPointMenuRunner(m_previousRunner); }

    // The control-relative pixel of an envelope position.
    YPoint At(double x, double y) const
    {
        // Rounding can move the pixel up to half a pixel from the exact position. Tests therefore
        // compare with a tolerance or measure how far a point moved, rather than expect the pixel
        // to map back exactly.
        return YPoint{YRoundPixel(graph.ValueToPixelX(x)), YRoundPixel(graph.ValueToPixelY(y))};
    }
    // The pixel of the curvature handle of the segment that starts at the point.
    YPoint Handle(int32_t index)
    {
        double hx = 0.0;
        double hy = 0.0;
        graph.GetCurveHandle(index, hx, hy);
        // The casts cut the fraction off, where At rounds to the nearest pixel.
        return YPoint{static_cast<int32_t>(graph.ValueToPixelX(hx)),
                      static_cast<int32_t>(graph.ValueToPixelY(hy))};
    }
    YPoint Screen(const YPoint& point) const
    {
        return YPoint{WindowX + editor->originX + point.x, WindowY + editor->originY + point.y};
    }
    void Press(Button button, const YPoint& point)
    {
        // The pointer goes to the place first and the button follows at the same place, so the
        // press does not come from wherever the last gesture ended.
        display.MovePointer(Screen(point));
        display.PressButton(button, Screen(point));
        Flush();
    }
    void Release(Button button, const YPoint& point)
    {
        display.ReleaseButton(button, Screen(point));
        Flush();
    }
    void MoveTo(const YPoint& point)
    {
        display.MovePointer(Screen(point));
        Flush();
    }
    // Moves in steps of at most the given pixels along a straight line.
    void Glide(const YPoint& from, const YPoint& to, int32_t step)
    {
        // The count is the longer axis distance divided by step, rounded down and at least 1. A
        // move of 40 across and 30 up with step 10 makes 4 moves; a distance shorter than step
        // makes a single one.
        const int32_t steps = std::max(1, std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / step);
        for (int32_t i = 1; i <= steps; ++i) {
            // Multiplying before dividing makes the last move, where i equals steps, land exactly
            // on the target. The start pixel is not sent, as the press has already put the pointer
            // there.
            MoveTo(YPoint{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
    }
    void Drag(Button button, const YPoint& from, const YPoint& to, int32_t step = 10)
    {
        Press(button, from);
        Glide(from, to, step);
        Release(button, to);
    }
    // Leaves the left button down after the second press, so a test can go on dragging what the
    // double-click made. The caller has to release it.
    void DoubleClick(const YPoint& point)
    {
        // Lets time pass first, so that the first press is not paired with a click from an earlier
        // gesture or loop case.
        display.AdvanceClock(YWindows::InputTimeout);
        Press(Button::Left, point);
        Release(Button::Left, point);
        Press(Button::Left, point);
    }
    // Does not flush: the key goes in together with the next gesture. Each Hold needs a matching
    // Let, or the modifier stays down for the rest of the test.
    void Hold(int32_t key) { display.PressKey(key); }
    void Let(int32_t key)
    {
        display.ReleaseKey(key);
        Flush();
    }
    void Stroke(int32_t key)
    {
        display.PressKey(key);
        display.ReleaseKey(key);
        Flush();
    }

private:
    // Filled by the constructor with the runner it replaced.
    YEnvelopeGraph::PointMenuRunner m_previousRunner = nullptr;
};

TEST_F(EnvelopeEditing, APressOnAPointFixedInBothAxesDragsItsSmoothingInstead)
{
    OpenWith({{0.0, 0.2, End}, {0.5, 0.5, Fixed | Plain}, {1.0, 0.8, End}});
    const YPoint point = At(0.5, 0.5);
    Press(Button::Left, point);
    // The mode is already settled by the press, before any move. With both axes fixed there is
    // nowhere to move the point, so the gesture goes to the right-hand smoothing.
    EXPECT_EQ(graph.dragMode, YEnvelopeGraph::DragRightSmoothing);
    Glide(point, YPoint{point.x + 40, point.y}, 10);
    // Compared exactly: a fixed point may not shift even by a rounding error.
    EXPECT_EQ(Point(1).X, 0.5);
    EXPECT_EQ(Point(1).Y, 0.5);
    EXPECT_GT(Point(1).SmoothX2, 0.0);
    EXPECT_EQ(Point(1).SmoothX1, Point(1).SmoothX2) << "locked sides follow";
    Release(Button::Left, YPoint{point.x + 40, point.y});
    EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::Dragging));
    EXPECT_GT(Posts(), 0u);
}

TEST_F(EnvelopeEditing, TwoSelectedPointsMoveTogetherWhileASelectedLockedOneStays)
{
    OpenWith({{0.0, 0.5, End},
              {0.3, 0.3, Plain | Selected},
              {0.5, 0.5, Plain | Selected},
              {0.7, 0.4, Plain | Selected | Locked},
              {1.0, 0.5, End}});
    const YPoint from = At(0.3, 0.3);
    // Pixel rows grow downwards, so 40 pixels less in y raises the value.
    const YPoint to{from.x + 30, from.y - 40};
    Drag(Button::Left, from, to);
    // The shift is measured on the dragged point and then demanded of the other selected one, so
    // the test needs no knowledge of the plot's size or of pixel rounding.
    const double dx = Point(1).X - 0.3;
    const double dy = Point(1).Y - 0.3;
    EXPECT_GT(dx, 0.05);
    EXPECT_GT(dy, 0.05);
    EXPECT_NEAR(Point(2).X - 0.5, dx, 1e-12);
    EXPECT_NEAR(Point(2).Y - 0.5, dy, 1e-12);
    // Locked wins over Selected, so this point keeps its exact position while its companions move.
    EXPECT_EQ(Point(3).X, 0.7);
    EXPECT_EQ(Point(3).Y, 0.4);
}

TEST_F(EnvelopeEditing, AShiftDragOfAHundredPixelsMovesAPointByOnePercentOfTheRange)
{
    OpenWith({{0.0, 0.2, End}, {0.5, 0.5}, {1.0, 0.8, End}});
    // The range is set to 0 to 1 so that one percent of it is 0.01: the point goes from 0.5 to
    // 0.51, whatever the plot's width in pixels. A single pixel is worth a ten-thousandth of the
    // range.
    Envelope().MinX = 0.0;
    Envelope().MaxX = 1.0;
    const YPoint from = At(0.5, 0.5);
    // Shift is down before the press and stays down until after the release, so the whole drag is
    // a fine one.
    Hold(VK_SHIFT);
    Drag(Button::Left, from, YPoint{from.x + 100, from.y});
    Let(VK_SHIFT);
    EXPECT_NEAR(Point(1).X, 0.51, 1e-12);
    EXPECT_EQ(Point(1).Y, 0.5);
}

TEST_F(EnvelopeEditing, TheCurvatureCircleDraggedTwoHundredPixelsDownFollowsTheSegmentsDirection)
{
    struct Case
    {
        const char* name;
        double y0, y1;
        double curvature;
    };
    // Both segments start at curvature 0.3 and 200 pixels are worth 1.0. On the falling one,
    // dragging down subtracts: 0.3 - 1.0 = -0.7. On the rising one it adds, and 1.3 is held at the
    // limit of 1.0.
    const Case cases[] = {{"rising", 0.2, 0.8, 1.0}, {"falling", 0.8, 0.2, -0.7}};
    for (const Case& c : cases) {
        graph.envelope->points.Clear();
        // Only the first case opens the editor; the second reuses it and just replaces the points.
        if (editor->GetGraphs().empty()) {
            OpenWith({});
        }
        envelopetest::SetPoints(Envelope(), {{0.0, c.y0, End, 1, 0.3}, {1.0, c.y1, End}});
        editor->Invalidate();
        Flush();
        // Taken after the flush, because the handle's place depends on the points and the
        // curvature that were just set.
        const YPoint handle = Handle(0);
        Press(Button::Left, handle);
        EXPECT_EQ(graph.dragMode, YEnvelopeGraph::DragCurvature) << c.name;
        Glide(handle, YPoint{handle.x, handle.y + 200}, 20);
        Release(Button::Left, YPoint{handle.x, handle.y + 200});
        EXPECT_NEAR(Point(0).Curvature, c.curvature, 1e-12) << c.name;
    }
}

TEST_F(EnvelopeEditing, ADoubleClickOnEmptySpaceInsertsAPointLikeItsLeftNeighbourAndDragsIt)
{
    OpenWith(
        {{0.0, 0.5, End}, {0.3, 0.2, YEnvelopePoint::LockSides, 5, 0.0, 0.4, 0.0, 0.0, 1}, {1.0, 0.5, End}});
    const YPoint where = At(0.6, 0.9);
    DoubleClick(where);
    // The new point lies between X 0.3 and X 1, so it becomes index 2. The count is asserted
    // first, since the lines below index into the list.
    ASSERT_EQ(Envelope().points.GetCount(), 4);
    const YEnvelopePoint& inserted = Point(2);
    EXPECT_EQ(inserted.Type, 5);
    EXPECT_EQ(inserted.SmoothingType, 1);
    EXPECT_EQ(inserted.Flags, YEnvelopePoint::LockSides) << "its neighbour's smoothing flags, nothing else";
    // The neighbour's SmoothX1 is 0.4, so a zero here shows that the type and the flags are copied
    // but not the amount of smoothing.
    EXPECT_EQ(inserted.SmoothX1, 0.0);
    // DoubleClick leaves the button down, and the inserted point is already being dragged without
    // another press.
    EXPECT_TRUE(graph.HasFlags(YEnvelopeGraph::Dragging));
    EXPECT_EQ(graph.dragMode, YEnvelopeGraph::DragPoint);
    // Copied as a number because inserted refers to the live point, which the drag is about to
    // change.
    const double before = inserted.X;
    Glide(where, YPoint{where.x + 30, where.y + 20}, 10);
    Release(Button::Left, YPoint{where.x + 30, where.y + 20});
    EXPECT_GT(Point(2).X, before);
    // Twenty pixels downwards have to lower the value by clearly more than pixel rounding could,
    // hence the margin of 0.01.
    EXPECT_LT(Point(2).Y, 0.9 - 0.01);
}

TEST_F(EnvelopeEditing, DoubleClicksDeleteAPointOrZeroTheHandleOrTheSmoothingUnderThem)
{
    struct Case
    {
        const char* name;
        // Goes into minPointCount. With 3 points and a minimum of 3 the deletion is refused, and
        // the double-click acts on the smoothing bar under the same pixel instead.
        int32_t minimum;
        // A function rather than a pixel, because the place can be worked out only once the case's
        // points are set.
        std::function<YPoint(EnvelopeEditing&)> where;
        int32_t count;
        double curvature;
        // Expected on both sides of the middle point, and checked only while that point still
        // exists.
        double smoothing;
    };
    // Points: end (0, 0.2) type 1 curvature 0.5; (0.5, 0.5) smoothing 0.6; end (1, 0.8).
    const Case cases[] = {
        {"a point", 0, [](EnvelopeEditing& t) { return t.At(0.5, 0.5); }, 2, 0.5, 0.6},
        {"a point at the minimum count: its bar", 3, [](EnvelopeEditing& t) { return t.At(0.5, 0.5); }, 3,
         0.5, 0.0},
        {"a curvature circle", 0, [](EnvelopeEditing& t) { return t.Handle(0); }, 3, 0.0, 0.6},
        {"a smoothing bar", 0,
         [](EnvelopeEditing& t) {
             const YPoint p = t.At(0.5, 0.5);
             // Twenty pixels to the right is off the point itself but still on its bar, as the
             // smoothing of 0.6 reaches further.
             return YPoint{p.x + 20, p.y};
         },
         3, 0.5, 0.0},
    };
    OpenWith({});
    for (const Case& c : cases) {
        envelopetest::SetPoints(
            Envelope(), {{0.0, 0.2, End, 1, 0.5}, {0.5, 0.5, Plain, 1, 0.0, 0.6, 0.6}, {1.0, 0.8, End}});
        graph.minPointCount = c.minimum;
        editor->Invalidate();
        Flush();
        const YPoint where = c.where(*this);
        DoubleClick(where);
        // Ends the press that DoubleClick left open, so that the next case starts with no button
        // down.
        Release(Button::Left, where);
        EXPECT_EQ(Envelope().points.GetCount(), c.count) << c.name;
        EXPECT_EQ(Point(0).Curvature, c.curvature) << c.name;
        if (c.count == 3) {
            EXPECT_EQ(Point(1).SmoothX1, c.smoothing) << c.name;
            EXPECT_EQ(Point(1).SmoothX2, c.smoothing) << c.name;
        }
    }
}

// The stroke of 120 pixels in steps of 5 sends 24 moves, yet only two points may remain: those in
// between lie on the line between the ends and carry no information.
TEST_F(EnvelopeEditing, AStraightRightwardStrokeLeavesOnlyItsFirstAndLastPoints)
{
    struct Case
    {
        const char* name;
        Button button;
        // Zero means that no modifier is held.
        int32_t key;
    };
    const Case cases[] = {{"Ctrl and the left button", Button::Left, VK_CONTROL},
                          {"the middle button", Button::Middle, 0}};
    OpenWith({});
    for (const Case& c : cases) {
        Envelope().points.Clear();
        const YPoint from = At(0.2, 0.6);
        const YPoint to{from.x + 120, from.y};
        if (c.key != 0) {
            Hold(c.key);
        }
        Drag(c.button, from, to, 5);
        if (c.key != 0) {
            Let(c.key);
        }
        ASSERT_EQ(Envelope().points.GetCount(), 2) << c.name;
        EXPECT_NEAR(graph.ValueToPixelX(Point(0).X), from.x, 1e-6) << c.name;
        EXPECT_NEAR(graph.ValueToPixelX(Point(1).X), to.x, 1e-6) << c.name;
        // The two heights are compared with each other and not with 0.6, because the pixel row of
        // the press is itself rounded.
        EXPECT_NEAR(Point(0).Y, Point(1).Y, 1e-12) << c.name;
    }
}

// The press erases its own column and the three to its right; the move from 100 to 110 then
// erases 101 to 113. Fixed and locked points stay.
TEST_F(EnvelopeEditing, ACtrlRightDragErasesTheSweptColumnsButNotFixedOrLockedPoints)
{
    OpenWith({});
    const int32_t left = editor->plot.left;
    Envelope().points.Clear();
    // Aims at the middle of a pixel column by adding half a pixel before going back to a value.
    // For column left + 100 the point converts to about left + 100.5, so the cast further down
    // gives left + 100 even after a small rounding error.
    const auto column = [&](int32_t x) { return (x - graph.originX + 0.5) / graph.scaleX - graph.offsetX; };
    // One point in each of the 26 columns from 95 to 120, so the survivors show exactly which
    // columns were swept.
    for (int32_t x = left + 95; x <= left + 120; ++x) {
        auto* point = new YEnvelopePoint();
        point->X = column(x);
        point->Y = 0.5;
        // Columns 105 and 106 lie inside the sweep of 101 to 113, so these two stay only because
        // of their flags.
        if (x == left + 105) {
            point->Flags |= YEnvelopePoint::Locked;
        }
        if (x == left + 106) {
            point->Flags |= YEnvelopePoint::FixedY;
        }
        Envelope().points.Add(point);
    }
    editor->Invalidate();
    Flush();
    Hold(VK_CONTROL);
    Press(Button::Right, YPoint{left + 100, 30});
    MoveTo(YPoint{left + 110, 30});
    // Ctrl is let go only after the button, because it is the release with Ctrl still down that
    // must open no menu.
    Release(Button::Right, YPoint{left + 110, 30});
    Let(VK_CONTROL);
    std::vector<int32_t> columns;
    for (const YEnvelopePoint* point : Envelope().points) {
        columns.push_back(static_cast<int32_t>(graph.ValueToPixelX(point->X)) - left);
    }
    EXPECT_EQ(columns,
              (std::vector<int32_t>{95, 96, 97, 98, 99, 105, 106, 114, 115, 116, 117, 118, 119, 120}));
    EXPECT_TRUE(g_menuCalls.empty()) << "a release with Ctrl opens no menu";
}

TEST_F(EnvelopeEditing, TheWheelOverASmoothingBarChangesItsPointOrTheSelection)
{
    struct Case
    {
        const char* name;
        int32_t point;
        int32_t delta;
        // One notch of 120 is worth 0.05. Point 2 goes from 0.3 to 0.35, or with -240 down to 0.2.
        // Turning over the selected point 1 takes points 1 and 3 from 0.2 to 0.25 and leaves the
        // unselected point 2 at 0.3.
        std::vector<double> smoothing; // SmoothX1 of points 1, 2 and 3
    };
    const Case cases[] = {
        {"an unselected point, one step", 2, 120, {0.2, 0.35, 0.2}},
        {"an unselected point, two steps down", 2, -240, {0.2, 0.2, 0.2}},
        {"a selected point changes the selection", 1, 120, {0.25, 0.3, 0.25}},
    };
    OpenWith({});
    for (const Case& c : cases) {
        envelopetest::SetPoints(Envelope(), {{0.0, 0.5, End},
                                             {0.25, 0.3, Plain | Selected, 1, 0.0, 0.2, 0.2},
                                             {0.5, 0.7, Plain, 1, 0.0, 0.3, 0.3},
                                             {0.75, 0.3, Plain | Selected, 1, 0.0, 0.2, 0.2},
                                             {1.0, 0.5, End}});
        editor->Invalidate();
        Flush();
        // The points stand a quarter apart, so the index gives the position: point 2 is at 0.5.
        const double x = c.point * 0.25;
        const YPoint bar = At(x, Point(c.point).Y);
        // Seven pixels to the right of the point's centre, on its smoothing bar.
        display.MovePointer(Screen(YPoint{bar.x + 7, bar.y}));
        display.TurnWheel(c.delta, Screen(YPoint{bar.x + 7, bar.y}));
        Flush();
        for (int32_t i = 1; i <= 3; ++i) {
            EXPECT_NEAR(Point(i).SmoothX1, c.smoothing[i - 1], 1e-12) << c.name << ", point " << i;
            EXPECT_EQ(Point(i).SmoothX1, Point(i).SmoothX2) << c.name << ", point " << i;
        }
        // The view is still the full range of width 1.0, so the wheel was used up by the graph and
        // did not reach the zoom.
        EXPECT_EQ(editor->viewMaxX - editor->viewMinX, 1.0) << c.name << ": the editor did not zoom";
    }
}

TEST_F(EnvelopeEditing, TheWheelInDrawingModeOrAwayFromABarIsLeftToTheEditor)
{
    struct Case
    {
        const char* name;
        bool drawing;
        double x, y;
    };
    const Case cases[] = {{"drawing mode over a bar", true, 0.5, 0.5},
                          {"away from every bar", false, 0.5, 0.9}};
    OpenWith({{0.0, 0.5, End}, {0.5, 0.5, Plain, 1, 0.0, 0.2, 0.2}, {1.0, 0.5, End}});
    for (const Case& c : cases) {
        Envelope().DrawingMode = c.drawing;
        // Every case zooms in, so the view is set back to the full range first; otherwise the
        // second case would start narrower than 1.0 and prove nothing.
        editor->GetZoomerX()->SetAll(0.0, 1.0, 0.0, 1.0, false);
        editor->OnZoomChanged();
        Flush();
        // Worked out after the zoom is reset, because the pixel depends on the current view.
        const YPoint where = At(c.x, c.y);
        display.MovePointer(Screen(where));
        display.TurnWheel(120, Screen(where));
        Flush();
        // The smoothing is untouched and the view got narrower: the same wheel turn went to the
        // editor.
        EXPECT_EQ(Point(1).SmoothX1, 0.2) << c.name;
        EXPECT_LT(editor->viewMaxX - editor->viewMinX, 1.0) << c.name << ": the editor zoomed in";
    }
}

TEST_F(EnvelopeEditing, DeleteRemovesSelectedPointsExceptFixedOnesAndCtrlASelectsAll)
{
    OpenWith({{0.0, 0.5, End | Selected},
              {0.2, 0.3, Plain | Selected},
              {0.4, 0.3, Plain | YEnvelopePoint::FixedY | Selected},
              {0.6, 0.3, Plain},
              {0.8, 0.3, Plain | Selected},
              {1.0, 0.5, End}});
    Stroke(YKeyCodes::Delete);
    // Of the four selected points, 0.2 and 0.8 go. The end at 0.0 and the point at 0.4 are
    // selected too but stay because they are fixed, and 0.6 was not selected.
    EXPECT_EQ(envelopetest::Xs(Envelope()), (std::vector<double>{0.0, 0.4, 0.6, 1.0}));
    // Two points were removed, but the deletion counts as one change.
    EXPECT_EQ(Posts(), 1u);

    Hold(VK_CONTROL);
    Stroke(KeyA);
    Let(VK_CONTROL);
    // The four points left, fixed ends included: being fixed protects a point from deletion, not
    // from selection.
    EXPECT_EQ(Envelope().CountSelected(), 4);
    // The same key without Ctrl, which must not post a change either.
    Stroke(KeyA);
    EXPECT_EQ(Posts(), 1u) << "selecting posts nothing";
}

TEST_F(EnvelopeEditing, TheMaximumPointCountStopsInsertion)
{
    OpenWith({{0.0, 0.5, End}, {0.5, 0.5}, {1.0, 0.5, End}});
    graph.maxPointCount = 3;
    // Well above the flat curve at 0.5, so the double-click hits empty space and would normally
    // insert a point.
    DoubleClick(At(0.25, 0.9));
    Release(Button::Left, At(0.25, 0.9));
    EXPECT_EQ(Envelope().points.GetCount(), 3);
    // A refused insertion must not leave a drag running with no point to move.
    EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::Dragging));
    Hold(VK_CONTROL);
    Drag(Button::Left, At(0.75, 0.1), At(0.8, 0.1));
    Let(VK_CONTROL);
    EXPECT_EQ(Envelope().points.GetCount(), 3);
    // The same double-click with room for one more point works, which shows that the limit and not
    // the place stopped it before.
    graph.maxPointCount = 4;
    DoubleClick(At(0.25, 0.9));
    Release(Button::Left, At(0.25, 0.9));
    EXPECT_EQ(Envelope().points.GetCount(), 4);
}

TEST_F(EnvelopeEditing, ARubberBandSelectsThePointsInsideItAndShiftAddsToTheSelection)
{
    OpenWith({{0.0, 0.5, End}, {0.2, 0.3}, {0.4, 0.35}, {0.6, 0.8, Plain | Selected}, {1.0, 0.5, End}});
    // The band covers X 0.1 to 0.5 and Y 0.1 to 0.5, so it holds points 1 and 2. Without Shift it
    // replaces the selection, and point 3 loses its flag.
    Drag(Button::Left, At(0.1, 0.5), At(0.5, 0.1));
    std::vector<bool> selected;
    for (const YEnvelopePoint* point : Envelope().points) {
        selected.push_back((point->Flags & YEnvelopePoint::Selected) != 0);
    }
    EXPECT_EQ(selected, (std::vector<bool>{false, true, true, false, false}));
    Hold(VK_SHIFT);
    // This band holds only the point at (0.6, 0.8); with Shift it joins the two already selected,
    // which makes three.
    Drag(Button::Left, At(0.55, 0.95), At(0.65, 0.7));
    Let(VK_SHIFT);
    EXPECT_EQ(Envelope().CountSelected(), 3);
    EXPECT_EQ(Posts(), 0u) << "selecting changes nothing";
}

// Points: 0 end (0, 0.2) type 1 with a handle; 1 (0.3, 0.8) selected; 2 (0.5, 0.6) selected;
// 3 (0.7, 0.6) smoothing 0.3; 4 end (1, 0.2).
TEST_F(EnvelopeEditing, TheRightReleaseHandsTheMenuItsTargetsAndKind)
{
    struct Case
    {
        const char* name;
        std::function<YPoint(EnvelopeEditing&)> where;
        bool drawingMode;
        // Drops point 2 from the selection, and point 1 as well when the case expects all five
        // points as targets. The lone selected point is therefore always point 1.
        bool clearSelection;
        std::vector<int32_t> targets;
        int32_t kind;
    };
    // Packs a position for later: the numbers are captured by value, and the pixel is computed
    // when the case runs.
    const auto at = [](double x, double y) { return [x, y](EnvelopeEditing& t) { return t.At(x, y); }; };
    // The curve case picks X 0.78 on the last segment, which falls from 0.6 to 0.2 over a width of
    // 0.3. Its height there is 0.6 - 0.4 * 0.08 / 0.3, about 0.493; the segment's middle, where
    // its handle sits, is at X 0.85.
    const Case cases[] = {
        {"a selected point among others: the selection", at(0.3, 0.8), false, false, {1, 2}, 0},
        {"an unselected point", at(0.7, 0.6), false, false, {3}, 0},
        {"a lone selected point", at(0.3, 0.8), false, true, {1}, 0},
        {"a curvature circle: its start point",
         [](EnvelopeEditing& t) { return t.Handle(0); },
         false,
         false,
         {0},
         1},
        {"a smoothing bar",
         [](EnvelopeEditing& t) {
             const YPoint p = t.At(0.7, 0.6);
             return YPoint{p.x + 10, p.y};
         },
         false,
         false,
         {3},
         1},
        // Beyond point 3's smoothing and away from the handle in the middle of the segment.
        {"the curve: both points of the segment", at(0.78, 0.6 - 0.4 * 0.08 / 0.3), false, false, {3, 4}, 1},
        {"nothing: the selection", at(0.5, 0.95), false, false, {1, 2}, 1},
        {"nothing and no selection: every point", at(0.5, 0.95), false, true, {0, 1, 2, 3, 4}, 1},
        {"drawing mode over a point: the selection", at(0.7, 0.6), true, false, {1, 2}, 1},
    };
    OpenWith({});
    for (const Case& c : cases) {
        envelopetest::SetPoints(Envelope(), {{0.0, 0.2, End, 1, 0.5},
                                             {0.3, 0.8, Plain | Selected, 3},
                                             {0.5, 0.6, Plain | Selected, 0},
                                             {0.7, 0.6, Plain, 0, 0.0, 0.3, 0.3},
                                             {1.0, 0.2, End}});
        Envelope().DrawingMode = c.drawingMode;
        if (c.clearSelection) {
            Point(2).Flags &= ~YEnvelopePoint::Selected;
            // Five targets occur only in the case that wants no selection at all.
            if (c.targets.size() == 5) {
                Point(1).Flags &= ~YEnvelopePoint::Selected;
            }
        }
        editor->Invalidate();
        Flush();
        g_menuCalls.clear();
        const YPoint where = c.where(*this);
        Press(Button::Right, where);
        Release(Button::Right, where);
        // Exactly one call for each press and release; asserted, because the next lines read the
        // first entry.
        ASSERT_EQ(g_menuCalls.size(), 1u) << c.name;
        EXPECT_EQ(g_menuCalls[0].targets, c.targets) << c.name;
        EXPECT_EQ(g_menuCalls[0].kind, c.kind) << c.name;
    }
    // The last case left drawing mode on, and the Shift check below is meant for normal mode.
    Envelope().DrawingMode = false;
    g_menuCalls.clear();
    Hold(VK_SHIFT);
    Press(Button::Right, At(0.5, 0.95));
    Release(Button::Right, At(0.5, 0.95));
    Let(VK_SHIFT);
    EXPECT_TRUE(g_menuCalls.empty()) << "Shift: no menu";
}

TEST_F(EnvelopeEditing, WithoutImmediateNotificationADragOrAStrokePostsOnceWhenItEnds)
{
    struct Case
    {
        const char* name;
        Button button;
        YPoint from;
        YPoint to;
    };
    OpenWith({{0.0, 0.5, End}, {0.5, 0.5}, {1.0, 0.5, End}});
    // With the flag cleared, changes made during a gesture are saved up as ChangePending and
    // posted by the release.
    graph.SetFlags(YEnvelopeGraph::NotifyImmediately, false);
    const YPoint point = At(0.5, 0.5);
    // Built after OpenWith, because At needs the opened graph's scale.
    const Case cases[] = {
        {"a point drag", Button::Left, point, YPoint{point.x + 40, point.y - 30}},
        {"a middle-button stroke", Button::Middle, At(0.2, 0.8), At(0.3, 0.8)},
    };
    for (const Case& c : cases) {
        // The count of posts runs on through the test, so each case compares with its own starting
        // value.
        const size_t before = Posts();
        Press(c.button, c.from);
        Glide(c.from, c.to, 10);
        EXPECT_EQ(Posts(), before) << c.name << ": nothing posted while it lasts";
        // Shows that the gesture did change something; without this check, silence during the drag
        // could also mean that nothing had happened.
        EXPECT_TRUE(graph.HasFlags(YEnvelopeGraph::ChangePending)) << c.name;
        Release(c.button, c.to);
        EXPECT_EQ(Posts(), before + 1) << c.name;
        EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::ChangePending)) << c.name;
    }
}

TEST_F(EnvelopeEditing, ADragWhosePointIsErasedMeanwhileEnds)
{
    OpenWith({{0.0, 0.5, End}, {0.5, 0.5}, {1.0, 0.5, End}});
    const YPoint point = At(0.5, 0.5);
    Press(Button::Left, point);
    MoveTo(YPoint{point.x + 10, point.y - 10});
    ASSERT_TRUE(graph.HasFlags(YEnvelopeGraph::Dragging));
    // Read back from the point, which has moved about 10 pixels since the press, so the erasing
    // press hits it.
    const YPoint moved = At(Point(1).X, Point(1).Y);
    // The right button with Ctrl erases the dragged point while the left is held.
    Hold(VK_CONTROL);
    Press(Button::Right, moved);
    Release(Button::Right, moved);
    Let(VK_CONTROL);
    ASSERT_EQ(Envelope().points.GetCount(), 2);
    Glide(moved, YPoint{moved.x + 40, moved.y + 30}, 10);
    // Checked before the left button is released: the moves alone have to notice that the point is
    // gone and end the drag.
    EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::Dragging));
    Release(Button::Left, YPoint{moved.x + 40, moved.y + 30});
    EXPECT_EQ(envelopetest::Xs(Envelope()), (std::vector<double>{0.0, 1.0}));
    // Index 1 is now the right end. Its unchanged height shows that the rest of the drag did not
    // pass on to the point that took over the index.
    EXPECT_EQ(Point(1).Y, 0.5);
}

TEST_F(EnvelopeEditing, ADragThatTheNormalisationDeletesEnds)
{
    // Written by its owner without a normalisation: the dragged point lies after a fixed point at
    // the right end, so the first normalisation puts it beyond the range and removes it.
    OpenWith({{0.0, 0.5, End}, {1.0, 0.2, End}, {1.0, 0.8}});
    const YPoint point = At(1.0, 0.8);
    Press(Button::Left, point);
    // The press alone does not remove the point, so the drag really starts on one that the first
    // move then takes away.
    ASSERT_EQ(graph.dragMode, YEnvelopeGraph::DragPoint);
    Glide(point, YPoint{point.x - 60, point.y + 20}, 10);
    EXPECT_EQ(envelopetest::Xs(Envelope()), (std::vector<double>{0.0, 1.0}));
    EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::Dragging));
    Release(Button::Left, YPoint{point.x - 60, point.y + 20});
    EXPECT_EQ(envelopetest::Xs(Envelope()), (std::vector<double>{0.0, 1.0}));
    // Both points stood at X 1.0; a height of 0.2 tells that the fixed end survived and not the
    // dragged point at 0.8.
    EXPECT_EQ(Point(1).Y, 0.2);
}

TEST_F(EnvelopeEditing, TheEditLockIsTakenInsideTheWindowLockAndReleasedBeforeHandlersRun)
{
    LockProbe probe(window.GetTreeLock());
    // Set before OpenWith, so the holds taken while opening are counted as well.
    graph.editLock = &probe;
    int32_t handled = 0;
    // A local event target with pointers into the test, so that it can look at the probe at the
    // very moment a change arrives.
    struct Handler : YEventTarget
    {
        LockProbe* probe;
        int32_t* handled;
        void OnChange(YOnNotifyParams&)
        {
            EXPECT_EQ(probe->depth, 0) << "a handler ran while the edit lock was held";
            ++*handled;
        }
    } handler;
    handler.probe = &probe;
    handler.handled = &handled;
    graph.OnChange.Connect(&handler, &Handler::OnChange);
    OpenWith({{0.0, 0.2, End, 1, 0.3}, {0.4, 0.6, Plain, 1, 0.0, 0.2, 0.2}, {1.0, 0.8, End}});

    // From here to the last flush the test walks through the gestures that take the edit lock: a
    // point drag, an insertion with a drag, the wheel, Ctrl+A, a stroke, erasing, the menu, Delete
    // and a repaint.
    Drag(Button::Left, At(0.4, 0.6), At(0.5, 0.5));
    DoubleClick(At(0.8, 0.1));
    Glide(At(0.8, 0.1), At(0.75, 0.2), 5);
    Release(Button::Left, At(0.75, 0.2));
    display.TurnWheel(120, Screen(At(Point(1).X, Point(1).Y)));
    Flush();
    // Ctrl stays down across three gestures: select all, the drawn stroke and the erasing press.
    Hold(VK_CONTROL);
    Stroke(KeyA);
    Drag(Button::Left, At(0.2, 0.9), At(0.3, 0.9), 5);
    Press(Button::Right, At(0.3, 0.9));
    Release(Button::Right, At(0.3, 0.9));
    Let(VK_CONTROL);
    Press(Button::Right, At(0.5, 0.95));
    Release(Button::Right, At(0.5, 0.95));
    Stroke(YKeyCodes::Delete);
    editor->Invalidate();
    Flush();

    // Lower bounds only. They prove that the checks inside Lock and the handler really ran,
    // without tying the test to an exact number of holds or posts.
    EXPECT_GT(probe.Holds(), 20);
    EXPECT_GT(handled, 5);
    // Each Lock was matched by an Unlock.
    EXPECT_EQ(probe.depth, 0);
    EXPECT_EQ(probe.outsideWindowLock, 0) << "every hold nested inside the window's lock";
    // The probe is a local and dies before the fixture's graph, which must not keep a pointer to
    // it.
    graph.editLock = nullptr;
}

TEST_F(EnvelopeEditing, EightXUnitsLabelTheBottomAxisOneToEightAndSnapToThem)
{
    // Eight units include both ends of the range, so they are 1/7 apart: 0, 1/7, up to 7/7.
    OpenWith({{0.0, 0.5, End}, {0.5, 0.5}, {1.0, 0.5, End}});
    Envelope().OverrideUnitsX = 8;
    Envelope().SnapToGridX = true;
    editor->gridSubdivisionsX = 1;
    editor->OnZoomChanged();
    editor->Invalidate();
    Flush();
    ASSERT_EQ(editor->bottomRendererOverride, &graph.xDivisions);
    const auto& labels = graph.xDivisions.GetLabels();
    ASSERT_EQ(labels.size(), 8u);
    std::vector<double> grid;
    for (int32_t i = 0; i < editor->snapGridX.GetCount(); ++i) {
        grid.push_back(editor->snapGridX[i]);
    }
    ASSERT_EQ(grid.size(), 8u);
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(labels[static_cast<size_t>(k)].position, k / 7.0, 1e-12) << k;
        EXPECT_NEAR(grid[static_cast<size_t>(k)], k / 7.0, 1e-12) << k;
    }
    Drag(Button::Left, At(0.5, 0.5), At(0.3, 0.5));
    // The drop at 0.3 lies between 2/7 (0.286) and 3/7 (0.429) and goes to the nearer one.
    EXPECT_DOUBLE_EQ(Point(1).X, 2.0 / 7.0);

    // One count too small and one too large: the axis goes back to having no override renderer.
    for (int32_t units : {2, 101}) {
        Envelope().OverrideUnitsX = units;
        editor->OnZoomChanged();
        EXPECT_EQ(editor->bottomRendererOverride, nullptr) << units;
    }
}

TEST_F(EnvelopeEditing, TheAxisDivisionsPopupOffersDisableAndThreeToSixteenMarkingTheCurrentChoice)
{
    OpenWith({{0.0, 0.5, End}, {1.0, 0.5, End}});
    struct Case
    {
        bool yAxis;
        int32_t unitsX;
        int32_t unitsY;
        int32_t marked; // the value whose entry has icon 48; -1 for none
    };
    // Each axis looks only at its own count: the first case marks Disable for x although y has 8.
    // Counts that the popup does not offer, 50 and 2, mark no entry.
    const Case cases[] = {
        {false, 0, 8, 0}, {true, 0, 8, 8}, {false, 16, 0, 16}, {true, 3, 50, -1}, {false, 2, 0, -1}};
    for (const Case& c : cases) {
        Envelope().OverrideUnitsX = c.unitsX;
        Envelope().OverrideUnitsY = c.unitsY;
        const auto entries = YEnvelopeAxisDivisions::GetEntries(Envelope(), c.yAxis);
        // Disable and the 14 counts from 3 to 16.
        ASSERT_EQ(entries.size(), 15u);
        for (size_t row = 0; row < entries.size(); ++row) {
            // Row 0 is Disable with value 0; the others are the row plus 2, so row 1 is 3 and row
            // 14 is 16.
            const int32_t value = row == 0 ? 0 : static_cast<int32_t>(row) + 2;
            EXPECT_EQ(entries[row].text.ToStdUtf8(), row == 0 ? "Disable" : std::to_string(value));
            EXPECT_EQ(entries[row].value, value);
            EXPECT_EQ(entries[row].icon, value == c.marked ? 48 : 47)
                << (c.yAxis ? "y" : "x") << " axis at " << c.unitsX << "/" << c.unitsY << ", row " << row;
        }
        YMenu menu(nullptr, YString("divisions"));
        YEnvelopeAxisDivisions::BuildMenu(menu, Envelope(), c.yAxis);
        ASSERT_EQ(menu.GetItemCount(), 15);
        EXPECT_EQ(menu.GetItem(14)->value, 16);
    }
}

TEST_F(EnvelopeEditing, AChoiceOfTheAxisDivisionsPopupSetsTheOverride)
{
    OpenWith({{0.0, 0.5, End}, {1.0, 0.5, End}});
    struct Case
    {
        bool yAxis;
        int32_t value;
        // A choice of 2 is stored as 0, which means off, like Disable.
        int32_t stored;
    };
    // The order matters: the second case follows an 8 on the same axis, so it shows that an
    // installed renderer is taken away again.
    const Case cases[] = {{false, 8, 8}, {false, 0, 0}, {true, 16, 16}, {true, 2, 0}, {false, 3, 3}};
    for (const Case& c : cases) {
        YEnvelopeAxisDivisions::Apply(graph, *editor, c.yAxis, c.value);
        const int32_t stored = c.yAxis ? Envelope().OverrideUnitsY : Envelope().OverrideUnitsX;
        EXPECT_EQ(stored, c.stored) << c.value;
        YAxisRenderer* installed = c.yAxis ? editor->leftRendererOverride : editor->bottomRendererOverride;
        // The renderer is present exactly when a count other than zero is stored.
        EXPECT_EQ(installed != nullptr, c.stored != 0) << c.value;
    }
}

// The popup runs modally; keys answer it from the idle steps of the modal loop.
TEST_F(EnvelopeEditing, TheAxisDivisionsPopupAnsweredByKeysSetsTheChoiceAndDismissedChangesNothing)
{
    namespace K = YKeyCodes;
    OpenWith({{0.0, 0.5, End}, {1.0, 0.5, End}});
    struct Case
    {
        const char* name;
        std::vector<int32_t> keys;
        // 1 when an entry was chosen, 2 when the popup was dismissed.
        int32_t result;
        int32_t chosen;
        int32_t units;
    };
    // The highlight starts on the first row, as Return alone gives Disable. Six times Down leads
    // past 3, 4, 5, 6 and 7 to row 6, which is 8.
    const Case cases[] = {
        {"8", {K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Return}, 1, 8, 8},
        {"Disable", {K::Return}, 1, 0, 0},
        {"dismissed", {K::Escape}, 2, -1, 5},
    };
    for (const Case& c : cases) {
        // A starting value of 5 differs from each choice, so a dismissal that keeps 5 cannot be
        // mistaken for Disable or for 8.
        Envelope().OverrideUnitsX = 5;
        graph.UpdateAxisDivisions(*editor);
        YMenu menu(nullptr, YString("divisions"));
        std::vector<YStepEngine::Step> list;
        // Waits until the popup is visible; keys sent earlier would not reach it.
        list.push_back({"open", [&menu] { return menu.IsWindowVisible(); }, nullptr});
        for (int32_t key : c.keys) {
            list.push_back({"key", nullptr, [this, key] {
                                // Moves the clock on before each key, so that successive keys do
                                // not arrive at the same instant.
                                display.AdvanceClock(YWindows::InputTimeout);
                                display.PressKey(key);
                                display.ReleaseKey(key);
                            }});
        }
        // Has to be set up before Run, which does not return until the popup has closed.
        Steps(list);
        display.MovePointer(YPoint{100, 100});
        EXPECT_EQ(YEnvelopeAxisDivisions::Run(menu, graph, *editor, false, &window), c.result) << c.name;
        Settle();
        EXPECT_EQ(menu.GetChosenValue(), c.chosen) << c.name;
        EXPECT_EQ(Envelope().OverrideUnitsX, c.units) << c.name;
        EXPECT_EQ(editor->bottomRendererOverride != nullptr, c.units != 0) << c.name;
    }
}

} // namespace
