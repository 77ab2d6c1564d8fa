// The graph editor in a window of the default style on the offscreen display: margins, sizes and
// geometry, its picture with no graphs, the snap grid, zoom gestures, keys and the wheel, input
// routed to graphs, the value label, overlay painters, saved state, its description, the loader's
// element, repaints asked for from other threads, and plots through which nothing maps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/YBarGraph.h"
#include "audio/YGraphEditor.h"
#include "audio/YLineGraph.h"
#include "controls/YAxisRenderer.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "support/DefaultStyleWindowTest.h"
#include "widgets/YScrollBar.h"
#include "widgets/YXmlLoader.h"
#include "widgets/YZoomer.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YMessage.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using defaultwindowtest::WindowX;
using defaultwindowtest::WindowY;
using drawingtest::PixelAt;

// A graph that counts its paints and inputs, may save a value, and may ask for a cursor.
class ProbeGraph : public YGraph
{
public:
    // The count and the thread are stored before the hook runs, so a hook that ends the message
    // loop still leaves both on record.
    void Paint(YGraphEditor&, YDrawer&) override
    {
        ++paints;
        paintThread = std::this_thread::get_id();
        if (onPaint) {
            onPaint();
        }
    }
    int32_t OnInput(YGraphEditor&, YSystemEvent&) override
    {
        ++inputs;
        return 0;
    }
    // A value of -1 stands for no wish: the editor then answers with its own cursor, the arrow in
    // the plain case.
    int32_t GetCursor(YGraphEditor&, int32_t, int32_t, uint32_t) override { return cursor; }
    void DescribeUsage(YXmlItem& item) override
    {
        item.AddSubItem(new YXmlItem(YString("controlitem")))->text = YString("probe usage");
    }
    // Returning false leaves the item untouched. The state test relies on this to show that such a
    // graph gets no sub item at all.
    bool SaveState(YXmlItem& item) override
    {
        if (!saves) {
            return false;
        }
        item.SetAttributeNumber("value", value);
        return true;
    }
    // GetCachedAttribute takes no name, so it depends on the HasAttribute call directly before it.
    // Without the attribute the old value stays.
    void LoadState(YXmlItem& item) override
    {
        if (item.HasAttribute("value")) {
            value = item.GetCachedAttribute().ToDouble();
        }
    }
    // The four bounds differ from each other and from the editor's own 0 to 1, so a swapped or
    // skipped bound shows up in the comparison.
    void GetRange(double& x0, double& x1, double& y0, double& y1) override
    {
        x0 = -2.0;
        x1 = 6.0;
        y0 = 10.0;
        y1 = 20.0;
    }

    // Atomic, while the other fields are plain: paintThread and inputs may be read only when no
    // paint or input can be running on another thread.
    std::atomic<int> paints{0};
    int inputs = 0;
    int32_t cursor = -1;
    bool saves = false;
    double value = 0.0;
    std::thread::id paintThread;
    // May be empty. A hook that captures by reference relies on what it captured being alive at
    // each paint in which it is still set.
    std::function<void()> onPaint;
};

// The base of the editor tests: it owns a window with one editor as its client control and turns
// editor coordinates into pointer and key input. Tests first set up flags, texts and graphs, then
// call OpenEditor, and from there on use the input helpers, which settle the window before they
// return, except for Hold. Geometry is read from the editor's public fields after opening, because
// the plot is not laid out before that.
class GraphEditorTest : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    explicit GraphEditorTest(int32_t windowWidth = 320) : window(windowWidth, 200)
    {
        window.SetCaptionType(static_cast<int32_t>(YCaptionType::None));
        window.SetClientControl(editor);
    }
    // The loader is cleared through a static call, so what it holds is shared by the tests of the
    // process and must not pass from one to the next. This body runs before the window member is
    // destroyed.
    ~GraphEditorTest() override { YControl::YXmlLoader::Clear(); }

    // The order matters: the window must be open before the sizes are computed, Actualise then
    // places the plot and the zoomers with those sizes, and the focus has to be on the editor
    // before any key is sent. The final flush gets the first paints done, so tests can count from
    // a steady state.
    void OpenEditor()
    {
        Open(window);
        // The fixture's window keeps its size and skips the minimal-size pass that sizes the zoomers:
        // the editor's own pass does.
        editor->ComputeMinimalSizes();
        editor->Actualise();
        editor->SetFocus();
        Flush();
    }
    // Idle, with the pending paints done. (A capture paints the whole window again.)
    void Flush()
    {
        Settle();
        system->ProcessPendingMessages();
    }
    // A point of the editor (its own coordinates) on the screen.
    YPoint Screen(int32_t x, int32_t y) const
    {
        // Two steps are added: the window's place on the screen and the editor's origin inside the
        // window.
        return YPoint{WindowX + editor->originX + x, WindowY + editor->originY + y};
    }
    // Takes fractions of the plot, with fy growing downwards as pixels do, against the direction
    // of the view's y. The product is cut to whole pixels: in a plot from 41 to 250, fx 0.3 gives
    // 41 + 62 = 103. As right and bottom belong to the plot, 1.0 gives its last column or row.
    YPoint PlotPoint(double fx, double fy) const
    {
        const YRect& p = editor->plot;
        return YPoint{p.left + static_cast<int32_t>(fx * (p.right - p.left)),
                      p.top + static_cast<int32_t>(fy * (p.bottom - p.top))};
    }
    void Press(YOffscreenDisplay::Button button, const YPoint& point)
    {
        display.PressButton(button, Screen(point.x, point.y));
        Settle();
    }
    void Release(YOffscreenDisplay::Button button, const YPoint& point)
    {
        display.ReleaseButton(button, Screen(point.x, point.y));
        Settle();
    }
    void Move(const YPoint& point)
    {
        display.MovePointer(Screen(point.x, point.y));
        Settle();
    }
    // Goes through the midpoint, so a gesture sees a move inside its path as well as one at its
    // end. The bar test uses this: a drag from the centre of bar 2 to that of bar 4 touches bar 3
    // halfway.
    void Drag(YOffscreenDisplay::Button button, const YPoint& from, const YPoint& to)
    {
        Move(from);
        Press(button, from);
        Move(YPoint{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Move(to);
        Release(button, to);
    }
    // The wheel acts where the pointer is.
    void Wheel(int32_t delta, const YPoint& point)
    {
        display.MovePointer(Screen(point.x, point.y));
        display.TurnWheel(delta, Screen(point.x, point.y));
        Settle();
    }
    // Press and release are both sent before settling. The digit tests pass the character along
    // with the key code, while the arrow keys have none and leave it at 0.
    void Stroke(int32_t key, char16_t character = 0)
    {
        display.PressKey(key, character);
        display.ReleaseKey(key);
        Settle();
    }
    // Does not settle, so further keys or pointer input can follow while the key is down. Each
    // Hold needs its Let, or the modifier would still be down for the gestures after it.
    void Hold(int32_t key) { display.PressKey(key); }
    void Let(int32_t key)
    {
        display.ReleaseKey(key);
        Settle();
    }
    // Graphs outlive the window, as the members of the window that owns them would.
    template <class G> G& Keep()
    {
        // The vector holds pointers, so the returned reference stays valid when later graphs make
        // it grow. The cast back to G is exact, because the element was created as a G one line
        // earlier.
        kept.push_back(std::make_unique<G>());
        return static_cast<G&>(*kept.back());
    }
    // An opaque grey blended over black as the drawer blends the label's outline.
    uint32_t BlendedGrey(uint8_t grey)
    {
        YBitmap pixel;
        // The same opaque black that the label tests use as their ground, so the blended result
        // can be compared pixel for pixel.
        drawingtest::MakeBitmap(pixel, 1, 1, 0xFF000000);
        YDrawerToYBitmap drawer(&pixel);
        // Rectangle edges are inclusive, so 0, 0, 0, 0 covers exactly one pixel. Asking the drawer
        // itself avoids repeating its blend rounding in the tests.
        drawer.Rectangle(YRect{0, 0, 0, 0}, YColor::FromRGBA(grey, grey, grey), YColorOp::Alphablend);
        return PixelAt(pixel, 0, 0);
    }
    // The view is measured in fractions of the full range: 1.0 means nothing is zoomed, whatever
    // xMin and xMax are.
    double ViewWidth() const { return editor->viewMaxX - editor->viewMinX; }
    double ViewHeight() const { return editor->viewMaxY - editor->viewMinY; }

    // Declared before the window on purpose. Members are destroyed in reverse order, so the window
    // and its editor go first and never hold pointers to graphs that are already gone.
    std::vector<std::unique_ptr<YGraph>> kept;
    defaultwindowtest::Window window;
    // Must stay below the window, whose address it takes while the fixture is being constructed.
    YGraphEditor* editor = new YGraphEditor(&window, "editor");
};

// A side without an axis keeps a margin of 5. A vertical axis widens its side to 41 and the bottom
// axis to 17. The minimal size is a plot of 60 by 30 plus the margins, and the preferred size adds
// 96 by 126. With all three axes that gives 60 + 41 + 41 = 142 by 30 + 5 + 17 = 52, and 238 by 178
// preferred.
TEST_F(GraphEditorTest, MarginsAndSizesFollowTheAxisBits)
{
    struct Case
    {
        const char* name;
        uint32_t axes;
        // Holds the thickness of each side in the order left, top, right, bottom, not the
        // coordinates of a rectangle.
        YRect margins;
    };
    const Case cases[] = {
        {"bottom and left (new)", YGraphEditor::BottomAxis | YGraphEditor::LeftAxis, {41, 5, 5, 17}},
        {"none", 0, {5, 5, 5, 5}},
        {"left", YGraphEditor::LeftAxis, {41, 5, 5, 5}},
        {"right", YGraphEditor::RightAxis, {5, 5, 41, 5}},
        {"bottom", YGraphEditor::BottomAxis, {5, 5, 5, 17}},
        {"all three",
         YGraphEditor::BottomAxis | YGraphEditor::LeftAxis | YGraphEditor::RightAxis,
         {41, 5, 41, 17}},
    };
    const uint32_t axisBits = YGraphEditor::BottomAxis | YGraphEditor::LeftAxis | YGraphEditor::RightAxis;
    // Has to come before the loop, which overwrites the axis bits a new editor starts with.
    EXPECT_EQ(editor->editorFlags & axisBits, cases[0].axes) << "a new editor's axes";
    for (const Case& c : cases) {
        // Clears the three bits first, since setting flags leaves the others as they are and an
        // axis of the previous case would remain.
        editor->SetFlags(axisBits, false);
        editor->SetFlags(c.axes, true);
        EXPECT_EQ(editor->GetMargins(), c.margins) << c.name;
        int32_t width = 0;
        int32_t height = 0;
        editor->GetMinimalContentSize(width, height);
        EXPECT_EQ(width, 60 + c.margins.left + c.margins.right) << c.name;
        EXPECT_EQ(height, 30 + c.margins.top + c.margins.bottom) << c.name;
        editor->GetPreferredContentSize(width, height);
        EXPECT_EQ(width, 60 + c.margins.left + c.margins.right + 96) << c.name;
        EXPECT_EQ(height, 30 + c.margins.top + c.margins.bottom + 126) << c.name;
    }
}

TEST_F(GraphEditorTest, ANewEditorHasItsZoomersAndDefaults)
{
    YZoomer* x = editor->GetZoomerX();
    YZoomer* y = editor->GetZoomerY();
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->GetId(), YString("ZoomerX"));
    EXPECT_EQ(y->GetId(), YString("ZoomerY"));
    EXPECT_TRUE(x->GetScrollBar()->IsHorizontal());
    EXPECT_FALSE(y->GetScrollBar()->IsHorizontal());
    // The smallest part of the range a zoomer may show. It is above zero, so zooming in cannot end
    // in a view without any width.
    EXPECT_DOUBLE_EQ(x->GetMinimalSize(), 1e-8);
    EXPECT_DOUBLE_EQ(y->GetMinimalSize(), 1e-8);
    EXPECT_EQ(editor->editorFlags, YGraphEditor::ZoomX | YGraphEditor::ZoomY | YGraphEditor::BottomAxis |
                                       YGraphEditor::LeftAxis | YGraphEditor::AxisLines);
    // Values are given as fractions and shown as percentages, and small ones get one more decimal:
    // 0.5 becomes 50.0%, while 0.005 becomes 0.50%.
    EXPECT_EQ(editor->GetXText(0.5), YString("50.0%"));
    EXPECT_EQ(editor->GetYText(0.005), YString("0.50%"));
    EXPECT_EQ(editor->GetRightYText(-0.25), YString("-25.0%"));
    EXPECT_EQ(editor->GetPointText(0.5, 0.25), YString("50.0%\n25.0%"));
}

TEST_F(GraphEditorTest, GeometryPlacesThePlotInsideTheMarginsAndShowsTheZoomersOfItsBits)
{
    OpenEditor();
    // A reference, so it follows the editor: after another layout it shows the new rectangle and
    // not the one from opening.
    const YRect& client = editor->clientRect;
    // The offsets are the margins of a new editor, which has a left and a bottom axis: 41 and 5
    // across, 5 and 17 down.
    EXPECT_EQ(editor->plot, (YRect{client.left + 41, client.top + 5, client.right - 5, client.bottom - 17}));
    EXPECT_EQ(editor->frame, (YRect{editor->plot.left - 1, editor->plot.top - 1, editor->plot.right + 1,
                                    editor->plot.bottom + 1}));
    // The overlay area reaches two pixels past the plot on the left and at the bottom, but runs up
    // to the client's edge at the top and on the right.
    EXPECT_EQ(editor->overlayArea,
              (YRect{editor->plot.left - 2, client.top, client.right, editor->plot.bottom + 2}));
    // The zoomers take the bottom and the right of the editor; the plot is what they leave.
    EXPECT_TRUE(editor->GetZoomerX()->visible);
    EXPECT_TRUE(editor->GetZoomerY()->visible);
    EXPECT_LT(client.right, editor->GetZoomerY()->x);
    EXPECT_LT(client.bottom, editor->GetZoomerX()->y);

    // Copied as a number, because the layout below changes editor->plot in place.
    const int32_t plotRight = editor->plot.right;
    // After the flag changes, Actualise arranges the editor again. Only then do the zoomer's
    // visibility and the plot's right edge have their new values.
    editor->SetFlags(YGraphEditor::ZoomY, false);
    editor->Actualise();
    Settle();
    EXPECT_FALSE(editor->GetZoomerY()->visible);
    EXPECT_TRUE(editor->GetZoomerX()->visible);
    EXPECT_GT(editor->plot.right, plotRight) << "the plot takes the hidden zoomer's place";
}

TEST_F(GraphEditorTest, ANewEditorPaintsAxisLinesTheDefaultGridAndPercentLabels)
{
    OpenEditor();
    const YBitmap picture = Capture(window);
    const YRect plot = editor->plot;
    const int32_t ox = editor->originX;
    const int32_t oy = editor->originY;
    const int32_t width = plot.right - plot.left + 1;
    const int32_t height = plot.bottom - plot.top + 1;
    // The divisions cut to whole numbers, so the order of the factors counts: a width of 210 gives
    // 210 / 60 = 3, times 4 and times 2, so 24 cells. Multiplying first would give 28.
    const int32_t cellsX = width / 60 * 4 * 2;
    const int32_t cellsY = height / 30 * 4;
    std::set<int32_t> gridRows;
    for (int32_t j = 1; j < cellsY; ++j) {
        // Rows are counted up from the plot's bottom, while the columns below are counted from its
        // left. Rounding from the other end could move a line by one pixel.
        gridRows.insert(plot.bottom - j * height / cellsY);
    }
    // A row between horizontal grid lines: the columns that differ from the plain ground are the
    // axis line and the vertical grid lines.
    int32_t row = plot.top + 1;
    // Asks for two neighbouring rows without a line. The loop ends soon, because with cells cut
    // from pieces of 30 rows by 4 a cell is at least 7.5 rows high.
    while (gridRows.count(row) != 0 || gridRows.count(row + 1) != 0) {
        ++row;
    }
    std::set<int32_t> expected{plot.left};
    for (int32_t j = 1; j < cellsX; ++j) {
        expected.insert(plot.left + j * width / cellsX);
    }
    // The ground is read one pixel right of the last vertical line. Cells are at least 60 / 8 =
    // 7.5 columns wide, so this pixel lies between that line and the plot's edge.
    const uint32_t ground = PixelAt(picture, ox + *expected.rbegin() + 1, oy + row);
    std::set<int32_t> marked;
    for (int32_t x = plot.left; x <= plot.right; ++x) {
        if (PixelAt(picture, ox + x, oy + row) != ground) {
            marked.insert(x);
        }
    }
    // Comparing whole sets finds a missing line as well as one too many.
    EXPECT_EQ(marked, expected);
    // Every fourth line is a major one and stands out more than the minor ones.
    const int32_t minorX = plot.left + 1 * width / cellsX;
    const int32_t majorX = plot.left + 4 * width / cellsX;
    EXPECT_NE(PixelAt(picture, ox + minorX, oy + row), PixelAt(picture, ox + majorX, oy + row));
    // The bottom axis line runs along the plot's last row.
    EXPECT_NE(PixelAt(picture, ox + plot.left + 3, oy + plot.bottom),
              PixelAt(picture, ox + plot.left + 3, oy + plot.bottom + 1));
    // The default grid is drawn without a renderer, and snap values come from a renderer's labels,
    // so both lists stay empty even though lines are visible.
    EXPECT_TRUE(editor->snapGridX.GetCount() == 0 && editor->snapGridY.GetCount() == 0)
        << "the default grid gives no snap values";
    ExpectPicture(window, "graphs/editor_without_graphs.png");
}

// Wide enough for every label of 0% to 100% in steps of 20.
class WideGraphEditorTest : public GraphEditorTest
{
protected:
    WideGraphEditorTest() : GraphEditorTest(560) {}
};

// The snap grid is filled while the editor paints, so a change of renderer takes effect for SnapX
// only after a repaint. Each snap goes to the nearest grid value, and values beyond the grid go to
// its first or last one.
TEST_F(WideGraphEditorTest, SnapsToTheRendererLabelsAndTheirSubdivisions)
{
    OpenEditor();
    EXPECT_DOUBLE_EQ(editor->SnapX(0.1234), 0.1234) << "no renderer, no snap grid";
    YAxisRendererPercents percents(0.0, 100.0, 20.0);
    // The editor keeps a plain pointer to this local object, so the pointer has to be taken back
    // before the test ends.
    editor->bottomRenderer = &percents;
    editor->Invalidate();
    Flush();
    // Six labels at 0, 20 and so on up to 100, plus 3 * 5 = 15 between them, make 21 values with a
    // spacing of 0.05 in view fractions.
    ASSERT_EQ(editor->snapGridX.GetCount(), 21)
        << "six labels and three inner divisions of each of five intervals";
    struct Case
    {
        double value;
        double snapped;
    };
    // The pairs lie close to the middle between two grid values: 0.574 is 0.024 from 0.55 and
    // 0.026 from 0.6, so it goes down, while 0.576 goes up. The values 1.3 and -0.4 lie outside
    // the grid and take its ends.
    const Case cases[] = {{0.0, 0.0},   {0.012, 0.0}, {0.026, 0.05}, {0.12, 0.1}, {0.574, 0.55},
                          {0.576, 0.6}, {0.99, 1.0},  {1.3, 1.0},    {-0.4, 0.0}, {0.33, 0.35}};
    for (const Case& c : cases) {
        EXPECT_NEAR(editor->SnapX(c.value), c.snapped, 1e-12) << c.value;
    }
    EXPECT_DOUBLE_EQ(editor->SnapY(0.37), 0.37) << "no left renderer";
    editor->bottomRenderer = nullptr;
    editor->Invalidate();
    Flush();
    EXPECT_DOUBLE_EQ(editor->SnapX(0.1234), 0.1234) << "the next paint empties the grid";
}

// Digit n shows 0.75 to the power n - 1 of the range, and 0 counts as ten: 1 gives the full range,
// 3 gives 0.75 * 0.75 = 0.5625, and 0 gives the ninth power, about 0.075.
TEST_F(GraphEditorTest, DigitKeysShowAPowerOfThreeQuartersOfTheRange)
{
    OpenEditor();
    // Zooms away from the centre first, so that the key 1 has to bring back both the size and the
    // position of the view.
    Wheel(120, PlotPoint(0.3, 0.6));
    Wheel(120, PlotPoint(0.3, 0.6));
    ASSERT_LT(ViewWidth(), 0.9);
    Stroke('1', u'1');
    EXPECT_DOUBLE_EQ(editor->viewMinX, 0.0);
    EXPECT_DOUBLE_EQ(editor->viewMaxX, 1.0);
    EXPECT_DOUBLE_EQ(editor->viewMinY, 0.0);
    EXPECT_DOUBLE_EQ(editor->viewMaxY, 1.0);
    Stroke('0', u'0');
    EXPECT_NEAR(ViewWidth(), std::pow(0.75, 9), 1e-12);
    EXPECT_NEAR(ViewHeight(), std::pow(0.75, 9), 1e-12);
    EXPECT_NEAR((editor->viewMinX + editor->viewMaxX) / 2, 0.5, 1e-12) << "about the centre";
    Stroke('3', u'3');
    EXPECT_NEAR(ViewWidth(), 0.5625, 1e-12);
    EXPECT_NEAR(ViewHeight(), 0.5625, 1e-12);
}

// Alt with the left button draws a zoom rectangle, and Alt with Ctrl scrolls. The second half
// starts from the view the first half left, about 0.2 to 0.6 in x and 0.2 to 0.7 in y, which
// leaves room to scroll on either side. On the full range there would be nowhere to go.
TEST_F(GraphEditorTest, AnAltRectangleZoomsBothAxesAndAltCtrlDraggingScrolls)
{
    OpenEditor();
    const YPoint from = PlotPoint(0.2, 0.3);
    const YPoint to = PlotPoint(0.6, 0.8);
    // The targets are computed before the gesture, because the pixel conversion uses the current
    // view and would give other values once the zoom is done.
    const double x1 = editor->PixelToViewX(from.x);
    const double x2 = editor->PixelToViewX(to.x);
    // Pixel rows grow downwards and view values upwards, so the lower corner of the rectangle
    // gives the lower bound.
    const double y1 = editor->PixelToViewY(to.y);
    const double y2 = editor->PixelToViewY(from.y);
    Hold(VK_MENU);
    Move(from);
    Press(YOffscreenDisplay::Button::Left, from);
    // The flag is set from the press on, before any movement, and the cursor already follows it.
    EXPECT_TRUE(editor->HasFlags(YGraphEditor::ZoomingRectangle));
    YCursor* cursor = nullptr;
    EXPECT_EQ(editor->GetCursorType(from.x, from.y, cursor), YStdCursor::Cross);
    Move(to);
    Release(YOffscreenDisplay::Button::Left, to);
    Let(VK_MENU);
    EXPECT_FALSE(editor->HasFlags(YGraphEditor::ZoomingRectangle));
    EXPECT_NEAR(editor->viewMinX, x1, 1e-9);
    EXPECT_NEAR(editor->viewMaxX, x2, 1e-9);
    EXPECT_NEAR(editor->viewMinY, y1, 1e-9);
    EXPECT_NEAR(editor->viewMaxY, y2, 1e-9);

    // Dragging to the left and up moves the view right and down by what the pointer crossed.
    const double width = ViewWidth();
    const double height = ViewHeight();
    const YPoint start = PlotPoint(0.5, 0.5);
    const YPoint end{start.x - 20, start.y - 10};
    // Both differences are arranged to be positive: the start lies right of the end and below it.
    // The view's x therefore grows by dx and its y shrinks by dy, as if the content stuck to the
    // pointer.
    const double dx = editor->PixelToViewX(start.x) - editor->PixelToViewX(end.x);
    const double dy = editor->PixelToViewY(end.y) - editor->PixelToViewY(start.y);
    const double minX = editor->viewMinX;
    const double minY = editor->viewMinY;
    Hold(VK_MENU);
    Hold(VK_CONTROL);
    Move(start);
    Press(YOffscreenDisplay::Button::Left, start);
    EXPECT_TRUE(editor->HasFlags(YGraphEditor::Panning));
    EXPECT_EQ(editor->GetCursorType(start.x, start.y, cursor), YStdCursor::Move);
    Move(end);
    Release(YOffscreenDisplay::Button::Left, end);
    Let(VK_CONTROL);
    Let(VK_MENU);
    EXPECT_FALSE(editor->HasFlags(YGraphEditor::Panning));
    EXPECT_NEAR(editor->viewMinX, minX + dx, 1e-9);
    EXPECT_NEAR(editor->viewMinY, minY - dy, 1e-9);
    EXPECT_NEAR(ViewWidth(), width, 1e-9) << "scrolling keeps the zoom";
    EXPECT_NEAR(ViewHeight(), height, 1e-9);
}

// Press and release at the same point give a rectangle without any extent. Zooming to it would
// collapse the view, so the full range must remain.
TEST_F(GraphEditorTest, ARectangleThinnerThanTheToleranceZoomsNothing)
{
    OpenEditor();
    const YPoint point = PlotPoint(0.4, 0.4);
    Hold(VK_MENU);
    Move(point);
    Press(YOffscreenDisplay::Button::Left, point);
    Release(YOffscreenDisplay::Button::Left, point);
    Let(VK_MENU);
    EXPECT_DOUBLE_EQ(ViewWidth(), 1.0);
    EXPECT_DOUBLE_EQ(ViewHeight(), 1.0);
}

TEST_F(GraphEditorTest, WithOneZoomBitClearedTheWheelZoomsTheOtherAxisAndAltGesturesDoNothing)
{
    struct Case
    {
        const char* name;
        uint32_t cleared;
        bool xZooms;
    };
    const Case cases[] = {{"ZoomY cleared", YGraphEditor::ZoomY, true},
                          {"ZoomX cleared", YGraphEditor::ZoomX, false}};
    OpenEditor();
    for (const Case& c : cases) {
        // Goes back to the full range and sets both bits before clearing one, so the second case
        // does not start from what the first one left.
        Stroke('1', u'1');
        editor->SetFlags(YGraphEditor::ZoomX | YGraphEditor::ZoomY, true);
        editor->SetFlags(c.cleared, false);
        editor->Actualise();
        Settle();
        // Computed after the layout, because hiding a zoomer changes the plot and with it the
        // pixel for a given fraction.
        const YPoint point = PlotPoint(0.25, 0.75);
        // The view value below the pointer on the axis that still zooms. It has to be the same
        // after the wheel, which means the zoom is centred on the pointer and not on the view.
        const double under = c.xZooms ? editor->PixelToViewX(point.x) : editor->PixelToViewY(point.y);
        Wheel(120, point);
        EXPECT_LT(c.xZooms ? ViewWidth() : ViewHeight(), 1.0) << c.name;
        EXPECT_DOUBLE_EQ(c.xZooms ? ViewHeight() : ViewWidth(), 1.0) << c.name;
        EXPECT_NEAR(c.xZooms ? editor->PixelToViewX(point.x) : editor->PixelToViewY(point.y), under, 1e-9)
            << c.name << ": the point under the mouse keeps its place";
        Wheel(-120, point);
        EXPECT_NEAR(c.xZooms ? ViewWidth() : ViewHeight(), 1.0, 1e-9) << c.name << ": zoomed out again";

        const double minX = editor->viewMinX;
        const double minY = editor->viewMinY;
        Hold(VK_MENU);
        // Covers half the plot each way, far from a click without movement, so an unchanged view
        // here comes from the cleared bit and not from the tolerance for thin rectangles.
        Drag(YOffscreenDisplay::Button::Left, PlotPoint(0.2, 0.2), PlotPoint(0.7, 0.7));
        Let(VK_MENU);
        EXPECT_FALSE(editor->HasAnyFlag(YGraphEditor::ZoomingRectangle | YGraphEditor::Panning)) << c.name;
        EXPECT_DOUBLE_EQ(editor->viewMinX, minX) << c.name;
        EXPECT_DOUBLE_EQ(editor->viewMinY, minY) << c.name;
    }
}

TEST_F(GraphEditorTest, ArrowKeysStepTheZoomersScrollBars)
{
    OpenEditor();
    // Shows 0.75 to the fourth power, about 0.316 of the range, around the centre. The view can
    // then move both ways on both axes, which it could not at full range.
    Stroke('5', u'5');
    struct Case
    {
        int32_t key;
        bool xMoves;
        int32_t direction;
    };
    const Case cases[] = {{YKeyCodes::Right, true, 1},
                          {YKeyCodes::Left, true, -1},
                          {YKeyCodes::Down, false, -1},
                          {YKeyCodes::Up, false, 1}};
    for (const Case& c : cases) {
        const double minX = editor->viewMinX;
        const double minY = editor->viewMinY;
        Stroke(c.key);
        const double moved = c.xMoves ? editor->viewMinX - minX : editor->viewMinY - minY;
        // Multiplying by the direction turns each expected movement into a positive one. Down
        // lowers viewMinY because the view's y grows upwards.
        EXPECT_GT(moved * c.direction, 0.0) << c.key;
        EXPECT_DOUBLE_EQ(c.xMoves ? editor->viewMinY : editor->viewMinX, c.xMoves ? minY : minX) << c.key;
    }
}

TEST_F(GraphEditorTest, CursorValueRepaintsOnMovesAndLabelsThePoint)
{
    // Static, so that a lambda without captures can reach it. It outlives the test body and is
    // therefore cleared first, in case the test runs more than once in a process.
    static std::vector<std::pair<double, double>> labelled;
    labelled.clear();
    editor->pointText = [](YGraphEditor& owner, double x, double y) {
        labelled.emplace_back(x, y);
        return YGraphEditor::XYText(owner, x, y);
    };
    // A span of 4 from -1 and one of 100 from 100, so the label test can tell values in graph
    // units from view fractions and x from y.
    editor->xMin = -1.0;
    editor->xMax = 3.0;
    editor->yMin = 100.0;
    editor->yMax = 200.0;
    OpenEditor();
    EXPECT_TRUE(labelled.empty()) << "no value label without CursorValue";
    editor->SetFlags(YGraphEditor::CursorValue, true);
    const YRect plot = editor->plot;
    const YPoint point{plot.left + (plot.right - plot.left) / 4, plot.bottom - (plot.bottom - plot.top) / 2};
    const YBitmap before = Capture(window);
    Move(point);
    const YBitmap after = Capture(window);
    ASSERT_FALSE(labelled.empty()) << "the move repainted the editor";
    // The expected value is computed from the pixel actually used, because the integer division
    // above may miss the exact quarter. At an exact quarter the label would say -1 + 4 * 0.25 = 0.
    EXPECT_NEAR(labelled.back().first, -1.0 + 4.0 * (point.x - plot.left) / (plot.right - plot.left), 1e-12);
    EXPECT_NEAR(labelled.back().second, 100.0 + 100.0 * (plot.bottom - point.y) / (plot.bottom - plot.top),
                1e-12);
    // The label stands right of the pointer.
    const int32_t labelX = editor->originX + point.x + 20;
    EXPECT_NE(PixelAt(before, labelX, editor->originY + point.y),
              PixelAt(after, labelX, editor->originY + point.y));
    const size_t count = labelled.size();
    Move(YPoint{point.x + 5, point.y});
    EXPECT_GT(labelled.size(), count) << "every move repaints";
    Move(YPoint{plot.right + 2, point.y});
    // The count is taken after the move, which may itself have repainted. The repaint asked for
    // below must then add nothing.
    const size_t outside = labelled.size();
    editor->Invalidate();
    Flush();
    EXPECT_EQ(labelled.size(), outside) << "no label outside the plot";
}

TEST_F(GraphEditorTest, TheValueLabelsBoxIsAGreyOfTheTextColoursInverse)
{
    OpenEditor();
    struct Case
    {
        const char* name;
        YColor text;
        uint8_t grey;
    };
    // The text colour is inverted, weighted with 19595, 38469 and 7471, and shifted right by 16.
    // For red the inverse is 0, 255, 255, so (38469 + 7471) * 255 >> 16 = 178. The weights add up
    // to 65535 and not 65536, which is why black text gives 254 instead of 255.
    const Case cases[] = {
        {"red", YColor::FromRGBA(255, 0, 0), 178},     {"green", YColor::FromRGBA(0, 255, 0), 105},
        {"blue", YColor::FromRGBA(0, 0, 255), 225},    {"black", YColor::FromRGBA(0, 0, 0), 254},
        {"white", YColor::FromRGBA(255, 255, 255), 0},
    };
    const YRect plot = editor->plot;
    const YPoint mouse{plot.left + 10, (plot.top + plot.bottom) / 2};
    // The label is placed by the editor's idea of the pointer, so the pointer has to be there
    // before DrawValueLabel is called.
    Move(mouse);
    for (const Case& c : cases) {
        YBitmap bitmap;
        drawingtest::MakeBitmap(bitmap, editor->width, editor->height, 0xFF000000);
        // Draws into a separate black bitmap instead of the window, so any pixel that is not black
        // belongs to the label and not to the grid or an axis.
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(editor, editor->GetStyle());
        drawer.SetTarget(&bitmap);
        editor->DrawValueLabel(drawer, YString("50%"), c.text);
        EXPECT_EQ(PixelAt(bitmap, mouse.x + 20, mouse.y), BlendedGrey(c.grey)) << c.name << ": the outline";
        EXPECT_EQ(PixelAt(bitmap, mouse.x + 19, mouse.y), 0xFF000000u)
            << c.name << ": 20 pixels right of the mouse";
    }
    // Colour 0 takes the inverse of the style's colour 1, whose inverse gives the grey.
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, editor->width, editor->height, 0xFF000000);
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(editor, editor->GetStyle());
    drawer.SetTarget(&bitmap);
    const YColor style = drawer.GetStdColor(static_cast<YStdColor>(1));
    // The expected outline below is computed for an opaque grey, so the comparison needs a style
    // colour that is opaque too.
    ASSERT_EQ(style.a, 255);
    editor->DrawValueLabel(drawer, YString("50%"), YColor{});
    // No 255 minus the channel here: the style colour is inverted once for the text and once more
    // for the box, which brings back the original channels.
    const auto grey = static_cast<uint8_t>((19595 * style.r + 38469 * style.g + 7471 * style.b) >> 16);
    EXPECT_EQ(PixelAt(bitmap, mouse.x + 20, mouse.y), BlendedGrey(grey));
}

TEST_F(GraphEditorTest, TheValueLabelGoesLeftOfTheMouseNearThePlotsRightEdgeAndStaysInsideThePlot)
{
    OpenEditor();
    const YRect plot = editor->plot;
    const uint32_t outline = BlendedGrey(254); // black text: the grey of white
    struct Case
    {
        const char* name;
        YPoint mouse;
        YPoint corner; // a corner of the box's outline
        YPoint outside;
    };
    // Each case names one outline pixel and its neighbour just outside. At the right edge the box
    // ends 20 columns left of the mouse, so the column 19 to the left is still ground. At the
    // bottom it ends on the row above the plot's last one, although the mouse is already on that
    // row.
    const Case cases[] = {
        {"near the top right: left of the mouse, one row inside the plot",
         {plot.right - 10, plot.top + 2},
         {plot.right - 10 - 20, plot.top + 1},
         {plot.right - 10 - 19, plot.top + 1}},
        {"near the bottom left: right of the mouse, above the plot's last row",
         {plot.left + 10, plot.bottom - 1},
         {plot.left + 10 + 20, plot.bottom - 1},
         {plot.left + 10 + 20, plot.bottom}},
    };
    for (const Case& c : cases) {
        Move(c.mouse);
        YBitmap bitmap;
        drawingtest::MakeBitmap(bitmap, editor->width, editor->height, 0xFF000000);
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(editor, editor->GetStyle());
        drawer.SetTarget(&bitmap);
        editor->DrawValueLabel(drawer, YString("50%"), YColor::FromRGBA(0, 0, 0));
        EXPECT_EQ(PixelAt(bitmap, c.corner.x, c.corner.y), outline) << c.name;
        EXPECT_EQ(PixelAt(bitmap, c.outside.x, c.outside.y), 0xFF000000u) << c.name;
    }
}

// Input routed to graphs.

class GraphEditorInput : public GraphEditorTest
{
protected:
    // Adds the graph before the window opens, so it takes part in the first layout and paint.
    // Graphs a test added earlier keep their lower positions.
    void OpenWith(YGraph& graph)
    {
        editor->AddGraph(&graph, false);
        OpenEditor();
    }
};

TEST_F(GraphEditorInput, DraggingAMarkerShowsItsValueInTheValueLabel)
{
    static std::vector<double> texts;
    texts.clear();
    // Axis labels may come through this text function too, so the test looks for the marker's
    // exact value in the list and does not merely ask whether the list has entries.
    editor->xText = [](YGraphEditor&, double value) {
        texts.push_back(value);
        return YString("v");
    };
    double value = 0.25;
    auto& marker = Keep<YLineGraphVertical<>>();
    // The marker works on the test's own variable: dragging writes the new position straight into
    // it.
    marker.value = &value;
    OpenWith(marker);
    const YRect plot = editor->plot;
    const int32_t markerX = YRoundPixel(plot.left + 0.25 * (plot.right - plot.left));
    const int32_t y = (plot.top + plot.bottom) / 2;
    Move(YPoint{markerX, y});
    Press(YOffscreenDisplay::Button::Left, YPoint{markerX, y});
    // Three sevenths is unlikely to meet a round grid value, so finding it among the texts points
    // to the dragged marker. The expectation is derived back from the whole pixel, which keeps the
    // integer division out of the error.
    const int32_t targetX = plot.left + (plot.right - plot.left) * 3 / 7;
    // Drops what opening and pressing recorded, so that what is found below was labelled during
    // the drag.
    texts.clear();
    Move(YPoint{targetX, y});
    Capture(window);
    const double expected = (targetX - plot.left) / static_cast<double>(plot.right - plot.left);
    EXPECT_NEAR(value, expected, 1e-9);
    EXPECT_NE(std::find(texts.begin(), texts.end(), value), texts.end()) << "the dragged value was labelled";
    Release(YOffscreenDisplay::Button::Left, YPoint{targetX, y});
    texts.clear();
    editor->Invalidate();
    Flush();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), value), texts.end()) << "no label after the release";
}

TEST_F(GraphEditorInput, ALeftDragSetsTheBarsItCrossesAndARightDragResetsThem)
{
    float values[8] = {};
    int32_t count = 8;
    auto& bars = Keep<YBarGraph<YStepSequencerGraphBase>>();
    // The graph reads both the bars and their number through pointers, so these locals must stay
    // in place while it paints and takes input.
    bars.values = values;
    bars.count = &count;
    bars.baseValue = 0.0;
    OpenWith(bars);
    const YRect plot = editor->plot;
    const double barWidth = (plot.right - plot.left) / 8.0;
    // In a plot 200 pixels across, a bar is 25 wide and the centre of bar 1 lies at 1.5 * 25 =
    // 37.5, cut to 37 pixels from the left. Aiming at the centres keeps rounding from hitting a
    // neighbour.
    const auto barCentre = [&](int32_t i) { return plot.left + static_cast<int32_t>((i + 0.5) * barWidth); };
    // A quarter of the way down from the top means a bar value of about 0.75. One pixel row is a
    // noticeable step, hence the wide tolerance below.
    const int32_t y = plot.top + (plot.bottom - plot.top) / 4;
    Move(YPoint{barCentre(1), y});
    Press(YOffscreenDisplay::Button::Left, YPoint{barCentre(1), y});
    for (int32_t i = 2; i <= 5; ++i) {
        Move(YPoint{barCentre(i), y});
    }
    Release(YOffscreenDisplay::Button::Left, YPoint{barCentre(5), y});
    for (int32_t i = 0; i < 8; ++i) {
        if (i >= 1 && i <= 5) {
            EXPECT_NEAR(values[i], 0.75, 0.05) << "bar " << i;
        } else {
            EXPECT_EQ(values[i], 0.0f) << "bar " << i;
        }
    }
    Drag(YOffscreenDisplay::Button::Right, YPoint{barCentre(2), y}, YPoint{barCentre(4), y + 10});
    // Bars 1 and 5 must keep exactly what the left drag gave them. Bars 2 to 4 return to the base
    // value 0, whatever the height of the pointer.
    const float expected[8] = {0.0f, values[1], 0.0f, 0.0f, 0.0f, values[5], 0.0f, 0.0f};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(values[i], expected[i]) << "bar " << i << " after the right drag";
    }
}

// Each probe asks for a different cursor, and the two that must be skipped come first in the list.
// If their flags were ignored, 5 or 6 would come back instead of 12.
TEST_F(GraphEditorInput, GraphsThatAreHiddenOrNotInteractiveGetNoInputAndTheFirstCursorWins)
{
    auto& hidden = Keep<ProbeGraph>();
    hidden.SetFlags(YGraph::Visible, false);
    hidden.cursor = 5;
    auto& passive = Keep<ProbeGraph>();
    passive.SetFlags(YGraph::Interactive, false);
    passive.cursor = 6;
    auto& active = Keep<ProbeGraph>();
    active.cursor = 12;
    editor->AddGraph(&hidden, false);
    editor->AddGraph(&passive, false);
    OpenWith(active);
    const YPoint point = PlotPoint(0.5, 0.5);
    Move(point);
    Press(YOffscreenDisplay::Button::Left, point);
    Release(YOffscreenDisplay::Button::Left, point);
    EXPECT_EQ(hidden.inputs, 0);
    EXPECT_EQ(passive.inputs, 0);
    // One input each for the move, the press and the release. More are allowed, because opening or
    // settling may send further events.
    EXPECT_GE(active.inputs, 3);
    YCursor* cursor = nullptr;
    EXPECT_EQ(editor->GetCursorType(point.x, point.y, cursor), static_cast<YStdCursor>(12));
    active.cursor = -1;
    EXPECT_EQ(editor->GetCursorType(point.x, point.y, cursor), YStdCursor::Arrow);
    // With Alt held the editor shows the cross of the zoom rectangle, even without a button
    // pressed.
    Hold(VK_MENU);
    EXPECT_EQ(editor->GetCursorType(point.x, point.y, cursor), YStdCursor::Cross);
    Let(VK_MENU);
}

TEST_F(GraphEditorInput, AGraphMayGiveTheFullRangeOnlyAsTheFirstOne)
{
    auto& first = Keep<ProbeGraph>();
    auto& second = Keep<ProbeGraph>();
    editor->AddGraph(&first, false);
    EXPECT_DOUBLE_EQ(editor->xMin, 0.0) << "not asked to take the range";
    // A second editor is needed, because the first one already has a graph and can no longer take
    // its range from one.
    YGraphEditor* other = new YGraphEditor(&window, "other");
    auto& ranged = Keep<ProbeGraph>();
    other->AddGraph(&ranged, true);
    EXPECT_DOUBLE_EQ(other->xMin, -2.0);
    EXPECT_DOUBLE_EQ(other->xMax, 6.0);
    EXPECT_DOUBLE_EQ(other->yMin, 10.0);
    EXPECT_DOUBLE_EQ(other->yMax, 20.0);
    // The request is made, but a graph is already present, so xMax stays at 1 and does not become
    // the probe's 6.
    editor->AddGraph(&second, true);
    EXPECT_DOUBLE_EQ(editor->xMax, 1.0) << "only the first graph gives the range";
}

// Going backwards through the list paints 3, 2 and 0. Graph 1 is left out of that pass and follows
// at the end as an on-top graph. Among ordinary graphs, the one added first therefore lies above
// the others.
TEST_F(GraphEditorInput, GraphsPaintLastFirstWithOnTopGraphsAfterTheOthers)
{
    std::vector<int> order;
    ProbeGraph* graphs[4];
    for (int i = 0; i < 4; ++i) {
        graphs[i] = &Keep<ProbeGraph>();
        // The index is captured by value, since the loop variable changes and is gone when the
        // paint comes. The list is shared by reference.
        graphs[i]->onPaint = [&order, i] { order.push_back(i); };
        editor->AddGraph(graphs[i], false);
    }
    graphs[1]->SetFlags(YGraph::OnTop, true);
    OpenEditor();
    // Opening has already painted the graphs, so the list is emptied to hold just the one repaint
    // asked for next.
    order.clear();
    editor->Invalidate();
    Flush();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 0, 1})) << "one paint";
}

TEST_F(GraphEditorInput, AnOwnLayerGraphRepaintsOnlyItsOverlayPainter)
{
    auto& plain = Keep<ProbeGraph>();
    auto& layered = Keep<ProbeGraph>();
    // Set before the graph is added and the editor opened. The overlay painter, a child control of
    // the editor, is expected to exist after that.
    layered.SetFlags(YGraph::OwnLayer, true);
    editor->AddGraph(&plain, false);
    OpenWith(layered);
    ASSERT_NE(layered.overlayPainter, nullptr);
    EXPECT_EQ(layered.overlayPainter->GetParent(), editor);
    EXPECT_GT(layered.paints.load(), 0) << "painted by its layer";
    const int plainPaints = plain.paints.load();
    const int layeredPaints = layered.paints.load();
    // Repainting the layer must paint its graph exactly once and leave the editor's own graphs
    // alone. That is the gain of a layer: a graph that changes often does not drag the others
    // along.
    layered.overlayPainter->Invalidate();
    Flush();
    EXPECT_EQ(layered.paints.load(), layeredPaints + 1);
    EXPECT_EQ(plain.paints.load(), plainPaints) << "the editor did not repaint";
    editor->Invalidate();
    Flush();
    EXPECT_EQ(plain.paints.load(), plainPaints + 1);
}

TEST_F(GraphEditorInput, AnOverlayPainterDrawsItsGraphInEditorCoordinates)
{
    // A graph that fills the plot in its own layer.
    class Filler : public YGraph
    {
    public:
        void Paint(YGraphEditor& owner, YDrawer& drawer) override
        {
            // Draws with the editor's plot rectangle, although the target is the overlay painter
            // with an origin of its own. The corners checked below match only if the painter
            // shifts the drawing back to editor coordinates.
            drawer.FillRectangle(owner.plot, YColor::FromRGBA(255, 0, 255), YColorOp::Copy);
        }
    };
    auto& filler = Keep<Filler>();
    filler.SetFlags(YGraph::OwnLayer, true);
    OpenWith(filler);
    const YBitmap picture = Capture(window);
    const YRect plot = editor->plot;
    const int32_t ox = editor->originX;
    const int32_t oy = editor->originY;
    // Opaque magenta. The first and the last pixel of the plot are checked along with neighbours
    // just outside, so a shift by a single pixel is noticed.
    EXPECT_EQ(PixelAt(picture, ox + plot.left, oy + plot.top), 0xFFFF00FFu);
    EXPECT_EQ(PixelAt(picture, ox + plot.right, oy + plot.bottom), 0xFFFF00FFu);
    EXPECT_NE(PixelAt(picture, ox + plot.left - 1, oy + plot.top), 0xFFFF00FFu);
    EXPECT_NE(PixelAt(picture, ox + plot.right, oy + plot.bottom + 1), 0xFFFF00FFu);
}

TEST_F(GraphEditorInput, StateHoldsOneSubItemPerGraphAndTheZoom)
{
    auto& first = Keep<ProbeGraph>();
    auto& second = Keep<ProbeGraph>();
    auto& silent = Keep<ProbeGraph>();
    // Two different values, so that loading them into the wrong graphs would be noticed.
    first.saves = true;
    first.value = 0.125;
    second.saves = true;
    second.value = 42.0;
    editor->AddGraph(&first, false);
    editor->AddGraph(&second, false);
    // Added last, so it has index 2. Sub items are named by the graph's position, and a graph that
    // saves nothing leaves a gap and does not renumber others.
    OpenWith(silent);
    Stroke('4', u'4');
    const double minY = editor->viewMinY;
    const double maxY = editor->viewMaxY;
    YXmlItem state("state");
    editor->SaveState(state);
    ASSERT_NE(state.FindSubItem(YString("graph0")), nullptr);
    ASSERT_NE(state.FindSubItem(YString("graph1")), nullptr);
    EXPECT_EQ(state.FindSubItem(YString("graph2")), nullptr) << "a graph that saved nothing";
    EXPECT_NE(state.FindSubItem(YString("ZoomerY")), nullptr);

    // Values and zoom are all changed before loading, so what is compared afterwards can only have
    // come from the saved item.
    first.value = 0.0;
    second.value = 0.0;
    Stroke('1', u'1');
    ASSERT_DOUBLE_EQ(ViewHeight(), 1.0);
    editor->LoadState(state);
    EXPECT_DOUBLE_EQ(first.value, 0.125);
    EXPECT_DOUBLE_EQ(second.value, 42.0);
    EXPECT_DOUBLE_EQ(editor->viewMinY, minY) << "the y view follows the loaded zoomer";
    EXPECT_DOUBLE_EQ(editor->viewMaxY, maxY);
}

TEST_F(GraphEditorInput, DescribesItselfByItsZoomBitsThenItsGraphs)
{
    auto& graph = Keep<ProbeGraph>();
    editor->AddGraph(&graph, false);
    struct Case
    {
        const char* name;
        uint32_t zoom;
        std::vector<const char*> lines;
    };
    // The lines on the wheel, the rectangle and scrolling are given with both zoom bits. With one
    // bit the line on the zoomers remains, and with none just the graphs speak. Their lines follow
    // those of the editor.
    const Case cases[] = {
        {"both",
         YGraphEditor::ZoomX | YGraphEditor::ZoomY,
         {AudioTexts::GraphEditorZoomersUsage, AudioTexts::GraphEditorWheelUsage,
          AudioTexts::GraphEditorRectangleUsage, AudioTexts::GraphEditorScrollUsage, "probe usage"}},
        {"x only", YGraphEditor::ZoomX, {AudioTexts::GraphEditorZoomersUsage, "probe usage"}},
        {"none", 0, {"probe usage"}},
    };
    for (const Case& c : cases) {
        editor->SetFlags(YGraphEditor::ZoomX | YGraphEditor::ZoomY, false);
        editor->SetFlags(c.zoom, true);
        YXmlItem item("item");
        editor->Describe(item);
        EXPECT_EQ(item.GetAttribute(YString("controlname"), YString()), YString("Graph editor")) << c.name;
        EXPECT_EQ(item.GetAttribute(YString("control"), YString()),
                  YString("Graph editor will show and edit one or more graphs."))
            << c.name;
        ASSERT_EQ(item.GetSubItemCount(), static_cast<int32_t>(c.lines.size())) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(item.GetSubItem(static_cast<int32_t>(i))->GetName(), YString("controlitem")) << c.name;
            EXPECT_EQ(item.GetSubItem(static_cast<int32_t>(i))->text, YString(c.lines[i]))
                << c.name << " " << i;
        }
    }
    EXPECT_TRUE(editor->ProvidesOwnHelp());
}

TEST_F(GraphEditorTest, TheLoaderBuildsAnEditorFromItsElement)
{
    YXmlItem item;
    ASSERT_TRUE(xmltest::Parse(item, "<control><grapheditor id=\"curve\"/></control>"));
    // LoadFromXml builds children from the elements inside the parsed control, so a plain control
    // stands in as their parent.
    auto* host = new YControl(&window, "host");
    host->LoadFromXml(item);
    ASSERT_EQ(host->GetChildren().size(), 1u);
    auto* built = dynamic_cast<YGraphEditor*>(host->GetChildren().front());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetId(), YString("curve"));
    ASSERT_NE(built->GetZoomerX(), nullptr);
    // The zoomers belong to the built editor itself and not to the host it was loaded into.
    EXPECT_EQ(built->GetZoomerX()->GetParent(), built);
}

// Mapping between pixels and view values divides by the plot's extent or the view's. For each
// state in which that quotient has no meaning, the editor must paint nothing and pass no input on.
// The pointer rests in the plot with CursorValue set, so the value label is covered as well.
TEST_F(GraphEditorTest, PlotsThroughWhichNothingMapsPaintAndRouteNothing)
{
    auto& graph = Keep<ProbeGraph>();
    editor->AddGraph(&graph, false);
    editor->SetFlags(YGraphEditor::CursorValue, true);
    OpenEditor();
    // A copy, because the loop overwrites editor->plot and both the cases and the press refer to
    // the laid-out one.
    const YRect plot = editor->plot;
    Move(PlotPoint(0.5, 0.5));
    struct Case
    {
        const char* name;
        YRect plot;
        double viewMaxX;
    };
    // Edges are inclusive, so a right edge of left - 1 is zero columns wide, and a right edge
    // equal to left is one column whose extent right - left is 0. An undefined number makes every
    // ordered comparison false, so a check for a width of zero or less would let it through.
    const Case cases[] = {
        {"zero width", {plot.left, plot.top, plot.left - 1, plot.bottom}, 1.0},
        {"one column", {plot.left, plot.top, plot.left, plot.bottom}, 1.0},
        {"one row", {plot.left, plot.top, plot.right, plot.top}, 1.0},
        {"an empty view", plot, 0.0},
        {"an undefined view", plot, std::nan("")},
    };
    for (const Case& c : cases) {
        // Written directly into the fields and used without another layout, which would compute
        // the plot afresh and undo the case.
        editor->plot = c.plot;
        editor->viewMaxX = c.viewMaxX;
        graph.paints = 0;
        graph.inputs = 0;
        YBitmap bitmap;
        drawingtest::MakeBitmap(bitmap, editor->width, editor->height, 0xFF000000);
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(editor, editor->GetStyle());
        drawer.SetTarget(&bitmap);
        // Called directly on a black bitmap, so neither the window nor other controls can add
        // pixels to the result.
        editor->Paint(drawer);
        bool touched = false;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
            for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                touched = touched || PixelAt(bitmap, x, y) != 0xFF000000u;
            }
        }
        EXPECT_FALSE(touched) << c.name;
        EXPECT_EQ(graph.paints.load(), 0) << c.name;
        YSystemEvent press;
        press.type = YSystemEvent::LeftDown;
        // Events given to OnEvent directly carry window coordinates, so the editor's origin is
        // added. The point lies three pixels inside the plot as it was laid out.
        press.x = editor->originX + plot.left + 3;
        press.y = editor->originY + plot.top + 3;
        editor->OnEvent(press);
        EXPECT_EQ(graph.inputs, 0) << c.name;
    }
}

TEST_F(GraphEditorTest, AnEditorSizedToZeroWidthPaintsAndRoutesNothing)
{
    auto& graph = Keep<ProbeGraph>();
    editor->AddGraph(&graph, false);
    // Takes the editor out of the window's client area, and together with the two fields below
    // keeps the layout in OpenEditor from replacing the width of 0. All of it has to be set before
    // opening.
    window.SetClientControl(nullptr);
    editor->inLayout = false;
    editor->followsMinimalSize = false;
    editor->width = 0;
    editor->height = 120;
    OpenEditor();
    // The margins alone need more than the width there is, so the plot comes out empty and not
    // reversed into something usable.
    EXPECT_TRUE(editor->plot.IsEmpty());
    EXPECT_EQ(graph.paints.load(), 0);
    YSystemEvent press;
    press.type = YSystemEvent::LeftDown;
    press.x = editor->originX + 1;
    press.y = editor->originY + 10;
    editor->OnEvent(press);
    EXPECT_EQ(graph.inputs, 0);
}

// Contracts of the wheel steps and the zoomer that the editor relies on.

TEST(GraphEditorContracts, WheelStepsAreWholeNotchesOrTheSignBelowOne)
{
    // A notch is 120: 360 / 120 gives 3 steps. A delta of 40 would be cut to 0, so it counts as
    // one step in its direction, and just a delta of 0 gives no step.
    const std::pair<int32_t, int32_t> cases[] = {{360, 3}, {120, 1}, {40, 1}, {0, 0}, {-40, -1}, {-360, -3}};
    for (const auto& [delta, steps] : cases) {
        YSystemEvent event;
        event.type = YSystemEvent::MouseWheel;
        event.wheelDelta = delta;
        EXPECT_EQ(event.GetWheelSteps(), steps) << delta;
    }
}

TEST_F(GraphEditorTest, ZoomRatioKeepsTheCentreOfAZoomedInScrolledZoomer)
{
    YZoomer* zoomer = editor->GetZoomerX();
    // A range from 0 to 1 with the visible part starting at 0.3 and 0.2 long, so its centre is
    // 0.4.
    zoomer->SetAll(0.0, 1.0, 0.3, 0.2, false);
    ASSERT_DOUBLE_EQ(zoomer->GetStart(), 0.3);
    // The start moves to keep the centre: 0.4 - 0.05 = 0.35 for a size of 0.1, then 0.4 - 0.25 =
    // 0.15 for 0.5. Both parts fit into the range, so no limit shifts them.
    zoomer->SetZoomRatio(0.1, false);
    EXPECT_NEAR(zoomer->GetStart() + zoomer->GetSize() / 2, 0.4, 1e-12);
    EXPECT_NEAR(zoomer->GetSize(), 0.1, 1e-12);
    zoomer->SetZoomRatio(0.5, false);
    EXPECT_NEAR(zoomer->GetStart() + zoomer->GetSize() / 2, 0.4, 1e-12);
    EXPECT_NEAR(zoomer->GetSize(), 0.5, 1e-12);
}

// Across threads.

class GraphEditorThreads : public GraphEditorTest
{
};

TEST_F(GraphEditorThreads, ARepaintAskedFromAnotherThreadArrivesOnTheGuiThread)
{
    auto& graph = Keep<ProbeGraph>();
    editor->AddGraph(&graph, false);
    OpenEditor();
    const std::thread::id gui = std::this_thread::get_id();
    const int before = graph.paints.load();
    // Set after opening, so the first paints cannot end the loop. From here on, the paint that was
    // asked for stops RunMessageLoop.
    graph.onPaint = [&] { system->PostQuit(); };
    // Ends the loop when the repaint never comes.
    std::mutex guardMutex;
    std::condition_variable guardChanged;
    bool loopEnded = false;
    bool guardFired = false;
    // Waits until the loop has ended or 20 seconds have passed. In the second case it posts a quit
    // to the gui thread, so the test fails with a message and does not hang.
    std::thread guard([&] {
        std::unique_lock<std::mutex> hold(guardMutex);
        // The predicate form also returns at once when loopEnded was set before the wait began,
        // and ignores wake-ups without cause. It yields false only when the time ran out.
        if (!guardChanged.wait_for(hold, std::chrono::seconds(20), [&] { return loopEnded; })) {
            guardFired = true;
            Core().PostQuit(gui, 1);
        }
    });
    // The worker touches the invalidator and is joined before the loop starts. The request must
    // therefore be kept until the gui thread gets to it, and must not be painted on the worker.
    std::thread worker([&] { editor->GetInvalidator().AddRectangle(editor->plot); });
    worker.join();
    system->RunMessageLoop();
    {
        // The flag changes under the mutex, so the guard cannot check it, miss the notification
        // and then wait out its full time.
        std::lock_guard<std::mutex> hold(guardMutex);
        loopEnded = true;
    }
    guardChanged.notify_all();
    // Comes before guardFired is read and before the locals the guard refers to go out of scope.
    guard.join();
    // Later paints, such as those while the window closes, must not post another quit.
    graph.onPaint = nullptr;
    EXPECT_FALSE(guardFired) << "the repaint did not come";
    EXPECT_GT(graph.paints.load(), before);
    // The paint has to run on the thread that runs the message loop, not on the one that asked for
    // it.
    EXPECT_EQ(graph.paintThread, gui);
}

} // namespace
