// The envelope graph painted into a bitmap and asked directly: its picture in the graph test style
// (every point type, smoothing, a selection, handles, the rubber band; display-only and drawing
// mode), the smoothing bar's least width, the value label of each drag mode, the cursor, the axis
// divisions, its state and its presets, and envelopes through whose range nothing maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/GraphTestSupport.h"
#include "audio/YEnvelopeGraph.h"
#include "core/YFormatter.h"
#include "styles/YDrawerUsingStyle.h"
#include "support/SystemSandbox.h"
#include "xml/XmlTestSupport.h"
#include "xml/YValueUnits.h"
#include "xml/YXmlItem.h"

namespace {

using drawingtest::PixelAt;
using envelopetest::End;
using envelopetest::Fixed;
using envelopetest::Locked;
using envelopetest::Plain;
using envelopetest::Selected;
using envelopetest::SetPoints;

// Each test sets up one graph in a test editor, gives its envelope points and limits, and then
// asks it directly. ViewChanged comes after changes to the plot or the limits and before painting,
// so that the picture follows the current geometry. Results are read as bitmap pixels, golden
// pictures, the editor's status text, renderer overrides or XML dumps. Drags are not played
// through the mouse here: the tests set the Dragging flag, the mode and the index by hand. Every
// test gets a fresh fixture, so graph, editor and bitmap carry nothing over from one to the next.
constexpr int32_t Arrow = static_cast<int32_t>(YStdCursor::Arrow);
constexpr int32_t Link = static_cast<int32_t>(YStdCursor::Link);
constexpr int32_t Pen = static_cast<int32_t>(YStdCursor::Pen);
constexpr int32_t Move = static_cast<int32_t>(YStdCursor::Move);
constexpr int32_t UpDown = static_cast<int32_t>(YStdCursor::ArrowUD);
constexpr int32_t LeftRight = static_cast<int32_t>(YStdCursor::ArrowLR);

class EnvelopeGraph : public graphtest::GraphTest
{
protected:
    // Passes the editor's own plot back in, so the assignment in Frame changes nothing and just
    // the rectangles round it are derived. For the plot from (10, 5) to (110, 55) the frame is (9,
    // 4, 111, 56) and the overlay area (8, 3, 112, 57).
    EnvelopeGraph() { Frame(editor.plot); }

    // The editor's frame and overlay area round the plot, as its geometry places them.
    void Frame(const YRect& plot)
    {
        editor.plot = plot;
        editor.frame = YRect{plot.left - 1, plot.top - 1, plot.right + 1, plot.bottom + 1};
        editor.overlayArea = YRect{plot.left - 2, plot.top - 2, plot.right + 2, plot.bottom + 2};
        editor.clientRect = YRect{0, 0, plot.right + 5, plot.bottom + 17};
    }
    YEnvelope& Envelope() { return *graph.envelope; }
    void PaintStyled(const std::string& golden)
    {
        // Handed to the drawer by address, so it is declared first and thereby destroyed after the
        // drawer.
        YTexturedStyle style;
        graphtest::LoadGraphStyle(style, "1");
        YDrawerUsingStyle<YDrawerToYBitmap> styled(&editor, &style);
        styled.SetTarget(&bitmap);
        // Callers change the envelope and the plot before they get here, so the graph is told of
        // the view once more just before it paints.
        ViewChanged(graph);
        {
            // Paint is called directly here, so the tree lock has to be held for reading around
            // it. The inner block lets go of it before the picture is compared.
            YERWLockGuard reading(window.GetTreeLock(), YERWLock::ModeRead);
            graph.Paint(editor, styled);
        }
        drawingtest::ExpectGolden(bitmap, golden);
    }
    // A picture of every point type in a wide plot on white.
    void EveryPointType()
    {
        Frame(YRect{6, 6, 365, 125});
        // The overlay area of this plot ends at (367, 127), so bars and handles that reach past
        // the plot's edge still fall inside the bitmap.
        drawingtest::MakeBitmap(bitmap, 372, 132, 0xFFFFFFFF);
        // The fourth value is the type, which shapes the segment to the right of its point. Types
        // 0 to 11 therefore need twelve points and a thirteenth that closes the last segment. A
        // new type needs another point here and new golden pictures.
        SetPoints(Envelope(), {{0.0, 0.1, End, 0, 0.5},
                               {0.08, 0.7, Plain, 1, -0.6, 0.5},
                               {0.16, 0.3, Plain | Selected, 2, 0.4},
                               {0.25, 0.8, Plain, 3, 0.3, 0.0, 0.0, -0.5},
                               {0.33, 0.2, Plain | Selected, 4, 0.7, 0.3},
                               {0.41, 0.6, Plain | Locked, 5},
                               {0.5, 0.4, Plain, 6, 0.0, 1.0},
                               {0.58, 0.9, YEnvelopePoint::LockSides, 7, 0.5, 0.2, 0.6},
                               {0.66, 0.3, Plain, 8, 0.4},
                               {0.75, 0.7, Fixed | Plain, 9, 0.5},
                               {0.83, 0.2, Plain, 10, 0.4},
                               {0.91, 0.6, Plain, 11, 0.6},
                               {1.0, 0.5, End}});
    }

    YEnvelopeGraph graph;
};

TEST_F(EnvelopeGraph, ANewGraphOwnsAnEmptyEnvelopeOfTheUnitRange)
{
    ASSERT_NE(graph.envelope, nullptr);
    EXPECT_TRUE(graph.HasFlags(YGraph::Interactive | YGraph::Visible | YEnvelopeGraph::Filled |
                               YEnvelopeGraph::NotifyImmediately | YEnvelopeGraph::OwnsEnvelope));
    EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::Dragging));
    EXPECT_TRUE(Envelope().points.IsEmpty());
    // Starts at -1, which is not among the expected values, so an output that GetRange leaves
    // unwritten fails the comparison.
    double x0 = -1;
    double x1 = -1;
    double y0 = -1;
    double y1 = -1;
    graph.GetRange(x0, x1, y0, y1);
    EXPECT_EQ((std::vector<double>{x0, x1, y0, y1}), (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(graph.minPointCount, 0);
    // The largest int32_t, so a new graph puts no practical limit on the number of points.
    EXPECT_EQ(graph.maxPointCount, 2147483647);
    EXPECT_EQ(graph.stepCount, -1);
}

TEST_F(EnvelopeGraph, SetEnvelopeDeletesOnlyAnOwnedEnvelopeAndEndsADrag)
{
    // Lives on the stack, so a graph that deleted it would be freeing memory it does not own. It
    // also dies before the fixture's graph does, which by then has been bound to another envelope.
    YEnvelope outside;
    outside.MaxX = 4.0;
    graph.SetFlags(YEnvelopeGraph::Dragging, true);
    graph.SetEnvelope(&outside, false);
    EXPECT_EQ(graph.envelope, &outside);
    EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::OwnsEnvelope));
    EXPECT_FALSE(graph.HasFlags(YEnvelopeGraph::Dragging));
    // Binding an owned one and creating another frees the first (the sanitizer watches).
    graph.SetEnvelope(new YEnvelope(), true);
    graph.CreateOwnEnvelope();
    EXPECT_TRUE(graph.HasFlags(YEnvelopeGraph::OwnsEnvelope));
    EXPECT_EQ(outside.MaxX, 4.0) << "the envelope bound without ownership is left alone";
}

TEST_F(EnvelopeGraph, AnEnvelopeWithoutPointsPaintsNothingNotEvenTheFill)
{
    ViewChanged(graph);
    Paint(graph);
    EXPECT_TRUE(BitmapUntouched());
}

TEST_F(EnvelopeGraph, AnEmptyRangeOrPlotPaintsAndHandlesNothing)
{
    struct Case
    {
        const char* name;
        double minX, maxX, minY, maxY;
        YRect plot;
    };
    // Each row makes the mapping to pixels impossible in one way. With MinX = MaxX = 0.5 a point
    // at 0.5 would give 0 / 0, and with MinY = MaxY = 0.3 its height would give 0.2 / 0. The NaN
    // limit fails every ordered comparison, and the last plot has left = right = 10, a width of
    // zero.
    const Case cases[] = {
        {"MaxX = MinX", 0.5, 0.5, 0, 1, YRect{10, 5, 110, 55}},
        {"MaxY = MinY", 0, 1, 0.3, 0.3, YRect{10, 5, 110, 55}},
        {"NaN limit", 0, std::nan(""), 0, 1, YRect{10, 5, 110, 55}},
        {"plot of one column", 0, 1, 0, 1, YRect{10, 5, 10, 55}},
    };
    for (const Case& c : cases) {
        // Set anew in each pass, so that the count of two checked at the end belongs to this case
        // alone.
        SetPoints(Envelope(), {{0.5, 0.5}, {0.5, 0.5, Plain, 1, 0.5}});
        Envelope().MinX = c.minX;
        Envelope().MaxX = c.maxX;
        Envelope().MinY = c.minY;
        Envelope().MaxY = c.maxY;
        Frame(c.plot);
        ViewChanged(graph);
        drawingtest::MakeBitmap(bitmap, 130, 70, graphtest::Background);
        Paint(graph);
        EXPECT_TRUE(BitmapUntouched()) << c.name;
        // A result of 0 means the graph did not take the event. The point count below also shows
        // that no click added or removed a point in spite of that result.
        for (int32_t type :
             {YSystemEvent::LeftDown, YSystemEvent::LeftDoubleClick, YSystemEvent::MouseWheel}) {
            EXPECT_EQ(Input(graph, type, 10, 30), 0) << c.name << ", event " << type;
        }
        EXPECT_EQ(Cursor(graph, 10, 30), -1) << c.name;
        EXPECT_EQ(Envelope().points.GetCount(), 2) << c.name;
    }
}

TEST_F(EnvelopeGraph, EveryPointTypeWithSmoothingSelectionAndHandles)
{
    EveryPointType();
    PaintStyled("graphs/envelope-graph.png");
}

TEST_F(EnvelopeGraph, ADisplayOnlyGraphDrawsFillAndCurveOnly)
{
    EveryPointType();
    // Takes away this one flag and leaves Visible and Filled as a new graph has them. The selected
    // points are still in the envelope but must leave no mark in the picture.
    graph.SetFlags(YGraph::Interactive, false);
    PaintStyled("graphs/envelope-graph-display.png");
}

TEST_F(EnvelopeGraph, DrawingModeDrawsNoPointsOrHandles)
{
    EveryPointType();
    // The mode belongs to the envelope and not to the graph's flags. The graph stays interactive,
    // which sets this picture apart from the display-only one.
    Envelope().DrawingMode = true;
    PaintStyled("graphs/envelope-graph-drawing.png");
}

TEST_F(EnvelopeGraph, TheRubberBandMarksThePointsInsideIt)
{
    EveryPointType();
    graph.SetFlags(YEnvelopeGraph::Dragging, true);
    graph.dragMode = YEnvelopeGraph::DragRubberBand;
    // The band runs from the upper left to the lower right, X 0.45 to 0.7 and Y 0.95 down to 0.25.
    // It holds the points at 0.5, 0.58 and 0.66, while the neighbours at 0.41 and 0.75 stay
    // outside. The two selected points, at 0.16 and 0.33, lie outside it too, so both kinds of
    // mark appear in one picture.
    graph.bandStartX = 0.45;
    graph.bandStartY = 0.95;
    graph.bandEndX = 0.7;
    graph.bandEndY = 0.25;
    PaintStyled("graphs/envelope-graph-band.png");
}

// Points at (0.3, 0.5) and (0.7, 0.5) in the 100 x 50 plot from (10, 5): the first at column 40,
// row 30, its bar's ticks three pixels wide at each end, rows 25 to 35.
TEST_F(EnvelopeGraph, APointWithoutSmoothingStillShowsASeventeenPixelBar)
{
    struct Case
    {
        const char* name;
        bool interactive;
        bool drawing;
        bool bar;
    };
    const Case cases[] = {
        {"interactive", true, false, true},
        {"display only", false, false, false},
        {"drawing mode", true, true, false},
    };
    for (const Case& c : cases) {
        SetPoints(Envelope(), {{0.3, 0.5}, {0.7, 0.5}});
        Envelope().DrawingMode = c.drawing;
        graph.SetFlags(YGraph::Interactive, c.interactive);
        // Without the fill, a probed pixel that differs from the background can come only from the
        // curve, a bar or its ticks.
        graph.SetFlags(YEnvelopeGraph::Filled, false);
        drawingtest::MakeBitmap(bitmap, 130, 70, graphtest::Background);
        ViewChanged(graph);
        Paint(graph);
        // Within the ticks' rows 25 to 35 but above the bar in row 29 and the curve in row 30, so
        // this row meets nothing but ticks. The bar reaches eight pixels to either side of column
        // 40, to 32 and 48, and each tick covers one more column on both sides of its end.
        const int32_t row = 26;
        for (int32_t column : {31, 32, 33, 47, 48, 49}) {
            EXPECT_EQ(PixelAt(bitmap, column, row) != graphtest::Background, c.bar)
                << c.name << ", column " << column;
        }
        // The columns right beside the ticks, which catch a tick that is too wide or shifted by
        // one pixel.
        for (int32_t column : {30, 34, 46, 50}) {
            EXPECT_EQ(PixelAt(bitmap, column, row), graphtest::Background) << c.name << ", column " << column;
        }
        // The bar itself: one row above the curve, from column 32 to 48.
        EXPECT_EQ(PixelAt(bitmap, 32, 29) != graphtest::Background, c.bar) << c.name;
        EXPECT_EQ(PixelAt(bitmap, 48, 29) != graphtest::Background, c.bar) << c.name;
        // Column 60 lies between the two bars, which cover 32 to 48 and 72 to 88, so the curve
        // alone can colour it. It is expected in all three cases.
        EXPECT_NE(PixelAt(bitmap, 60, 30), graphtest::Background) << c.name << ": the curve";
    }
}

TEST_F(EnvelopeGraph, TheValueLabelShowsWhatEachDragModeChanges)
{
    SetPoints(Envelope(),
              {{0.0, 0.2, End, 7, 0.5}, {0.4, 0.6, Plain, 3, 0.25, 0.3, 0.7, -0.5}, {1.0, 0.8, End}});
    const YEnvelopePoint a = *Envelope().points[0];
    const YEnvelopePoint b = *Envelope().points[1];
    const auto point = [this](const YEnvelopePoint& p) { return editor.GetPointText(p.X, p.Y); };
    // Built with the editor's own texts, so the test fixes the order and layout of the four values
    // and not their number format. The values must match the band set further down: start corner
    // on the first line, end corner on the second.
    const std::string band =
        (YFormatter(YString("{0}, {1}\n{2}, {3}"))
         << editor.GetXText(0.1) << editor.GetYText(0.9) << editor.GetXText(0.3) << editor.GetYText(0.4))
            .ToString()
            .ToStdUtf8();
    struct Case
    {
        int32_t mode;
        int32_t index;
        std::string text;
    };
    // The smoothing values 0.3 and 0.7 differ so that exchanged sides show up. Curvature is asked
    // for two points, as its label depends on the point.
    const Case cases[] = {
        {YEnvelopeGraph::DragRubberBand, -1, band},
        {YEnvelopeGraph::DragPoint, 1, point(b).ToStdUtf8()},
        {YEnvelopeGraph::DragSelection, 1, point(b).ToStdUtf8()},
        {YEnvelopeGraph::DragCurvature, 0, YEnvelopeRepetitionLabel(a).ToStdUtf8()},
        {YEnvelopeGraph::DragCurvature, 1, YEnvelopeRepetitionLabel(b).ToStdUtf8()},
        {YEnvelopeGraph::DragSegment, 0, "A = " + point(a).ToStdUtf8() + "\nB = " + point(b).ToStdUtf8()},
        {YEnvelopeGraph::DragLeftSmoothing, 1, YValuePercents::PercentText(0.3).ToStdUtf8()},
        {YEnvelopeGraph::DragRightSmoothing, 1, YValuePercents::PercentText(0.7).ToStdUtf8()},
    };
    graph.bandStartX = 0.1;
    graph.bandStartY = 0.9;
    graph.bandEndX = 0.3;
    graph.bandEndY = 0.4;
    ViewChanged(graph);
    for (const Case& c : cases) {
        graph.SetFlags(YEnvelopeGraph::Dragging, true);
        graph.dragMode = c.mode;
        graph.currentIndex = c.index;
        // Put in before each paint, so a mode that writes no label fails. Otherwise DragSelection
        // could pass on the text DragPoint had left, since both expect the same one.
        editor.statusText = YString("stale");
        Paint(graph);
        EXPECT_EQ(editor.statusText.ToStdUtf8(), c.text) << "mode " << c.mode << ", point " << c.index;
    }
    // A text callback of the graph names the points instead of the editor.
    graph.pointText = [](YEnvelopeGraph&, const YEnvelopePoint& p) {
        return YString::FormatPrintf("<%g>", p.X);
    };
    // Dragging is still set from the loop, so the mode and the index are enough. Segment 0 joins
    // the points at X = 0 and X = 0.4, which gives the two names expected below.
    graph.dragMode = YEnvelopeGraph::DragSegment;
    graph.currentIndex = 0;
    Paint(graph);
    EXPECT_EQ(editor.statusText.ToStdUtf8(), "A = <0>\nB = <0.4>");
}

// In the 100 x 50 plot from (10, 5): P0 (0, 0.2) at (10, 45), P1 (0.3, 0.8) at (40, 15) of the free
// type, P2 (0.6, 0.5) locked at (70, 30), P3 (1, 0.2) fixed in both axes at (110, 45). Handles: of
// segment 0 on the curve at (25, 30), of segment 1 at (55, 22), of the locked segment 2 at (90, 37).
TEST_F(EnvelopeGraph, TheCursorNamesWhatThePointerWouldDrag)
{
    SetPoints(
        Envelope(),
        {{0.0, 0.2, End, 1}, {0.3, 0.8, Plain, 3}, {0.6, 0.5, Plain | Locked, 1}, {1.0, 0.2, End | Fixed}});
    ViewChanged(graph);
    Paint(graph);
    constexpr uint32_t ctrl = YSystemEvent::Control;
    constexpr uint32_t alt = YSystemEvent::Alt;
    struct Case
    {
        const char* name;
        int32_t x, y;
        uint32_t modifiers;
        // A plain integer, because the last row expects -1, which is none of the cursors named at
        // the top.
        int32_t cursor;
    };
    // The places follow from the pixel positions above. Segment 0 climbs one row per column from
    // (10, 45) to (40, 15), so at column 18 the curve is in row 37. Column 47 lies in the right
    // tick of the bar round column 40, clear of the point itself. The fixed point cannot move, yet
    // its smoothing can still be dragged, hence the left-right cursor.
    const Case cases[] = {
        {"a movable point", 40, 15, 0, Move},
        {"a locked point", 70, 30, 0, Arrow},
        {"a point fixed in both axes shows its smoothing bar", 110, 45, 0, LeftRight},
        {"the handle on the curve", 25, 30, 0, Link},
        {"the free handle", 55, 22, 0, Link},
        {"the handle of a locked point", 90, 37, 0, Arrow},
        {"a smoothing bar", 47, 15, 0, LeftRight},
        {"the curve", 18, 37, 0, UpDown},
        {"empty space", 90, 10, 0, Arrow},
        {"empty space with Ctrl", 90, 10, ctrl, Pen},
        {"a point with Alt leaves it to the editor", 40, 15, alt, -1},
    };
    for (const Case& c : cases) {
        // GetCursor is called directly because the modifiers have to be passed, so the test takes
        // the tree lock itself.
        YERWLockGuard reading(window.GetTreeLock(), YERWLock::ModeRead);
        EXPECT_EQ(graph.GetCursor(editor, c.x, c.y, c.modifiers), c.cursor) << c.name;
    }
    Envelope().DrawingMode = true;
    EXPECT_EQ(Cursor(graph, 40, 15), Pen) << "drawing mode";
    Envelope().DrawingMode = false;

    // Indexed by the numeric value of the drag mode, so the order here and the bound of 7 below
    // must follow that enumeration. The pointer stays over empty space, where an idle graph shows
    // the arrow, so the other cursors can come only from the mode.
    const int32_t dragCursors[] = {Arrow, Move, Move, Link, UpDown, LeftRight, LeftRight};
    graph.SetFlags(YEnvelopeGraph::Dragging, true);
    for (int32_t mode = 0; mode < 7; ++mode) {
        graph.dragMode = mode;
        EXPECT_EQ(Cursor(graph, 90, 10), dragCursors[mode]) << "dragging in mode " << mode;
    }
}

TEST_F(EnvelopeGraph, OverrideUnitsFromThreeToAHundredInstallIntegerDivisions)
{
    struct Case
    {
        int32_t unitsX;
        int32_t unitsY;
        bool bottom;
        bool left;
    };
    // Tries both ends of the range: 2 and 101 are refused, 3 and 100 accepted. The same graph goes
    // through all rows, so the second one also shows that the divisions installed for 8 are taken
    // away again.
    const Case cases[] = {
        {8, 0, true, false}, {2, 3, false, true}, {101, 100, false, true}, {0, 0, false, false}};
    for (const Case& c : cases) {
        Envelope().OverrideUnitsX = c.unitsX;
        Envelope().OverrideUnitsY = c.unitsY;
        ViewChanged(graph);
        EXPECT_EQ(editor.bottomRendererOverride, c.bottom ? &graph.xDivisions : nullptr) << c.unitsX;
        EXPECT_EQ(editor.leftRendererOverride, c.left ? &graph.yDivisions : nullptr) << c.unitsY;
        EXPECT_EQ(editor.paintLock, &graph.ownLock) << "the graph's own lock guards the editor's painting";
    }
}

TEST_F(EnvelopeGraph, StatesRoundTripThroughTheEnvelopesXmlForm)
{
    SetPoints(
        Envelope(),
        {{0.0, 0.2, End, 3, 0.5, 0.25, 0.0, -0.5}, {0.4, 0.6, Plain | Selected, 9, 0.75}, {1.0, 0.8, End}});
    Envelope().OverrideUnitsX = 8;
    Envelope().SnapToGridY = true;
    YXmlItem state(YString("graph0"));
    ASSERT_TRUE(graph.SaveState(state));

    YEnvelopeGraph restored;
    restored.LoadState(state);
    // Named like the first item because the dump includes the item's name.
    YXmlItem again(YString("graph0"));
    restored.SaveState(again);
    EXPECT_EQ(xmltest::Dump(again), xmltest::Dump(state));
    // Equal dumps alone would miss a value that is never written, as it would be absent from both.
    // These checks therefore look at the restored envelope itself.
    EXPECT_EQ(envelopetest::Xs(*restored.envelope), envelopetest::Xs(Envelope()));
    EXPECT_EQ(restored.envelope->OverrideUnitsX, 8);
    EXPECT_TRUE(restored.envelope->SnapToGridY);
}

TEST_F(EnvelopeGraph, AStoredPresetCarriesTheLimitsThenThePoints)
{
    SetPoints(Envelope(), {{0.0, 0.0, End}, {1e-10, 0.100140577053}, {0.899448529412, 1.0}, {1.0, 1.0, End}});
    YXmlItem preset(YString("preset"));
    ASSERT_TRUE(graph.StorePreset(preset));
    // The limits are written even when they are 0, while a point leaves out an x or y of 0. Flags
    // 13 marks the end points and 12 the others, and the small x keeps a three-digit exponent.
    EXPECT_EQ(xmltest::Dump(preset), "preset[maxx=1,maxy=1,minx=0,miny=0](Point[Flags=13],"
                                     "Point[Flags=12,x=1e-010,y=0.100140577053],"
                                     "Point[Flags=12,x=0.899448529412,y=1],Point[Flags=13,x=1,y=1])");
}

TEST_F(EnvelopeGraph, LoadingAPresetKeepsTheGraphsLimitsAndPostsBothEvents)
{
    SetPoints(Envelope(), {{0.0, 0.0, End}, {0.25, 0.75}, {1.0, 1.0, End}});
    Envelope().OverrideUnitsY = 5;
    YXmlItem preset(YString("preset"));
    ASSERT_TRUE(graph.StorePreset(preset));

    YEnvelopeGraph other;
    envelopetest::ChangeJournal journal;
    other.OnChange.Connect(&journal, &envelopetest::ChangeJournal::OnFirst);
    other.OnSecondChange.Connect(&journal, &envelopetest::ChangeJournal::OnSecond);
    // Unlike the limits 0 and 1 stored in the preset, so taking those over would be noticed.
    other.envelope->MinX = -2.0;
    other.envelope->MaxX = 2.0;
    other.envelope->MinY = -1.0;
    other.envelope->MaxY = 3.0;
    ASSERT_TRUE(other.LoadPreset(preset));
    const YEnvelope& loaded = *other.envelope;
    EXPECT_EQ((std::vector<double>{loaded.MinX, loaded.MaxX, loaded.MinY, loaded.MaxY}),
              (std::vector<double>{-2.0, 2.0, -1.0, 3.0}));
    // The positions are taken as stored and not stretched to the new range: 0.25 stays 0.25
    // between -2 and 2.
    EXPECT_EQ(envelopetest::Xs(loaded), (std::vector<double>{0.0, 0.25, 1.0}));
    EXPECT_EQ(loaded.points[1]->Y, 0.75);
    EXPECT_EQ(loaded.OverrideUnitsY, 5);
    // The events are only queued by the load, so the journal is read after they have been
    // delivered. One entry in each list means each event came once.
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(journal.first, std::vector<YObject*>{static_cast<YGraph*>(&other)});
    EXPECT_EQ(journal.second, std::vector<YObject*>{static_cast<YGraph*>(&other)});
}

TEST_F(EnvelopeGraph, TheEnvelopePresetManagerStoresAndLoadsThroughTheGraph)
{
    // Declared before both managers, so it outlasts them.
    SystemSandbox sandbox;
    SetPoints(Envelope(), {{0.0, 0.3, End}, {0.5, 0.9}, {1.0, 0.1, End}});
    YEnvelopeGraphPresetManager manager;
    manager.Attach(&graph, nullptr);
    manager.StoreNewPreset();

    YEnvelopeGraph other;
    other.envelope->MaxY = 2.0;
    YEnvelopeGraphPresetManager loader;
    loader.Attach(&other, nullptr);
    ASSERT_TRUE(loader.LoadAdjacentPreset(nullptr, 0));
    EXPECT_EQ(envelopetest::Xs(*other.envelope), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(other.envelope->points[1]->Y, 0.9);
    EXPECT_EQ(other.envelope->MaxY, 2.0);
    // Loading posts change events, and the graph they concern is about to be destroyed, so the
    // queue is emptied while it still exists.
    YGlobalEventProcessor().Clear();
}

TEST_F(EnvelopeGraph, CollectEditTargetsGivesTheSelectionOrEveryPoint)
{
    SetPoints(Envelope(),
              {{0.0, 0.2, End}, {0.4, 0.6, Plain | Selected}, {0.6, 0.6}, {1.0, 0.8, End | Selected}});
    YList<YEnvelopePoint*> targets;
    graph.CollectEditTargets(targets);
    ASSERT_EQ(targets.GetCount(), 2);
    // Compares addresses: the targets are the envelope's own points, so an edit through the list
    // changes the envelope.
    EXPECT_EQ(targets[0], Envelope().points[1]);
    EXPECT_EQ(targets[1], Envelope().points[3]);
    Envelope().DeselectAll();
    // A second list, so the count of four comes from this call alone.
    YList<YEnvelopePoint*> all;
    graph.CollectEditTargets(all);
    EXPECT_EQ(all.GetCount(), 4);
}

TEST_F(EnvelopeGraph, DescribesSixUsageEntries)
{
    YXmlItem item(YString("control"));
    graph.DescribeUsage(item);
    // Stops the test on another count, since the loop and the last check read entries 0 to 5 by
    // index.
    ASSERT_EQ(item.GetSubItemCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(item.GetSubItem(i)->name.ToStdUtf8(), "controlitem");
    }
    EXPECT_EQ(item.GetSubItem(5)->text.ToStdUtf8(), "<control>Ctrl+A</control> selects all points. "
                                                    "<control>Delete</control> deletes all selected points.");
}

} // namespace
