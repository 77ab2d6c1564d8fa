// Dirty tracking and the paint pass: what is asked of the window system, the order in which the tree
// is rendered, and requests from worker threads while the GUI thread paints.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "support/FlatTestStyle.h"
#include "support/OffscreenTestSupport.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

// One Render call. The area is in the control's own coordinates with inclusive edges, so a whole
// 50 x 50 control is {0, 0, 49, 49}.
struct Rendered
{
    YControl* control;
    YRect area;
};

// Marks requests on the control and records every render in order.
class RecordingRenderer : public YRenderer
{
public:
    void Configure(const void*) override {}
    void OnGeometryChanged(YControl*) override {}
    // Hands the rectangle to the control's own pending area and passes its answer back, so that
    // the tests run on the control's real merging and not on a stub.
    bool Invalidate(YControl* control, const YRect& rectangle) override
    {
        return control->AddPendingRectangle(rectangle);
    }
    // Shares its lock with Take, so a render and a take never touch the list at the same time.
    void Render(YControl* control, const YRect& rectangle) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_renders.push_back(Rendered{control, rectangle});
    }
    YDrawer* CreateDrawer(YControl*) override { return nullptr; }
    void ReleaseDrawer(YDrawer*) override {}
    void UpdateBitmap(YBitmap*) override {}
    void CreateBitmap(YBitmap*, int32_t, int32_t) override {}
    void ReleaseControlBitmap(YControl*) override {}
    void DropControlBitmap(YControl*) override {}

    // Moves the list out, which leaves it empty: two calls in a row never return the same render
    // twice.
    std::vector<Rendered> Take()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return std::move(m_renders);
    }

private:
    std::mutex m_mutex;
    std::vector<Rendered> m_renders;
};

class RecordingStyle : public guitest::FlatStyle
{
public:
    // Puts the recorder in the style's renderer slot; the static_cast in Renderer() is valid only
    // because of this.
    RecordingStyle() { m_renderer = std::make_unique<RecordingRenderer>(); }
    RecordingRenderer& Renderer() { return static_cast<RecordingRenderer&>(*m_renderer); }
};

class PaintedWindow : public YControl
{
public:
    explicit PaintedWindow(int32_t width = 200, int32_t height = 150) : YControl(nullptr, "painted")
    {
        CreateTopLevelWindow(nullptr, "painted", 1, YPoint{50, 50}, YWindowSize{width, height}, 0);
        // Opens where it was made, at the size it was made.
        moveToScreenCenter = false;
        // Both flags are cleared before Open shows the window, so neither centring nor a measured
        // size can change the rectangles that the tests expect.
        autoDetectMinimalSize = false;
    }
};

// Records the order of OnPainted calls.
class PaintListener : public YEventTarget
{
public:
    void OnPainted(YOnNotifyParams& params) { painted.push_back(static_cast<YControl*>(params.sender)); }
    std::vector<YControl*> painted;
};

// Keeps plain pointers to the style and the window system, taken before the unique_ptrs are moved
// into the module and become empty.
class PaintTestBase : public guitest::OffscreenTest
{
protected:
    PaintTestBase()
    {
        auto ownStyle = std::make_unique<RecordingStyle>();
        style = ownStyle.get();
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
    }

    YWindowHandle Handle(YControl* window) { return system->GetNativeHandle(window); }
    // Tells whether the window system holds an update area for the window; the rectangle itself is
    // dropped.
    bool HasUpdate(YControl& window)
    {
        YRect update;
        return Core().GetUpdateRect(Handle(&window), update);
    }
    // Shows the window, lets the first paint run and then discards its renders, in that order.
    // Afterwards the recorder holds nothing from opening, so a test sees just the renders it
    // causes itself.
    void Open(YControl& window)
    {
        window.Show(nullptr);
        system->ProcessPendingMessages();
        style->Renderer().Take();
    }

    YWindowsModule module;
    RecordingStyle* style = nullptr;
    YWindowSystemOffscreen* system = nullptr;
};

class ControlPaintTest : public PaintTestBase
{
};

// Writes the fields directly, without asking for a layout or a repaint. The position is relative
// to the parent.
void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
{
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
}

TEST_F(ControlPaintTest, NothingIsAskedForAnUnpreparedWindowAHiddenControlOrAnEmptyVisibleRectangle)
{
    struct Case
    {
        const char* name;
        bool open;
        bool hide;
        int32_t x; // the child's position: outside the window leaves nothing visible
    };
    const Case cases[] = {
        {"window not prepared", false, false, 10},
        {"hidden control", true, true, 10},
        {"nothing visible", true, false, 500},
        {"shown control (the control case)", true, false, 10},
    };
    // Stays open, so that closing a case's window never asks the loops to quit.
    PaintedWindow keeper;
    Open(keeper);
    // The last row is the counterpart: with the same two requests it must produce an update, which
    // shows that the other three rows fail for the reason they name.
    for (const Case& c : cases) {
        PaintedWindow window;
        YControl child(&window, "child");
        Place(child, c.x, 10, 20, 20);
        if (c.open) {
            Open(window);
        }
        if (c.hide) {
            child.visible = false;
        }
        // Checked before the requests, since an update left over from opening or hiding would be
        // mistaken for their result.
        ASSERT_FALSE(HasUpdate(window)) << c.name;
        child.Invalidate();
        child.InvalidateRectangle(YRect{0, 0, 5, 5});
        // True for the last row only: the first is not open, the second is hidden, and in the
        // third x is 500 in a window 200 wide.
        const bool expected = c.open && !c.hide && c.x < 200;
        EXPECT_EQ(HasUpdate(window), expected) << c.name;
        EXPECT_EQ(child.pendingFlag, expected) << c.name;
    }
}

TEST_F(ControlPaintTest, ThePaintPassRendersParentsFirstSiblingsInOrderAndTellsEachControlAfterwards)
{
    PaintedWindow window;
    YControl first(&window, "first");
    YControl inner(&first, "inner");
    YControl second(&window, "second");
    YControl hidden(&window, "hidden");
    Place(first, 0, 0, 50, 50);
    Place(inner, 10, 10, 20, 20);
    Place(second, 60, 0, 50, 50);
    Place(hidden, 0, 60, 50, 50);
    hidden.visible = false;
    PaintListener listener;
    // The cast gives the braced list a single element type; with PaintedWindow* beside YControl*
    // its type could not be deduced.
    for (YControl* control : {static_cast<YControl*>(&window), &first, &inner, &second, &hidden}) {
        control->OnPainted.Connect(&listener, &PaintListener::OnPainted);
    }
    Open(window);
    // Opening has already painted and notified the listener once.
    listener.painted.clear();

    // The window's request reaches every shown control through the rectangles handed down.
    window.InvalidateRectangle(YRect{5, 5, 79, 19});
    system->ProcessPendingMessages();
    const std::vector<Rendered> renders = style->Renderer().Take();
    ASSERT_EQ(renders.size(), 4u);
    EXPECT_EQ(renders[0].control, &window);
    EXPECT_EQ(renders[0].area, (YRect{5, 5, 79, 19}));
    EXPECT_EQ(renders[1].control, &first);
    // Parts of {5, 5, 79, 19} in local coordinates: first spans 0 to 49 and keeps 5 to 49. inner,
    // at 10,10, keeps columns 10 to 29 and rows 10 to 19, which is {0, 0, 19, 9} after subtracting
    // its origin. second starts at x 60, so columns 60 to 79 become 0 to 19.
    EXPECT_EQ(renders[1].area, (YRect{5, 5, 49, 19}));
    EXPECT_EQ(renders[2].control, &inner);
    EXPECT_EQ(renders[2].area, (YRect{0, 0, 19, 9}));
    EXPECT_EQ(renders[3].control, &second);
    EXPECT_EQ(renders[3].area, (YRect{0, 5, 19, 19}));
    // Notification runs in the opposite direction to rendering: a control is told after its
    // children, so inner comes before first and the window is last.
    const std::vector<YControl*> expected = {&inner, &first, &second, &window};
    EXPECT_EQ(listener.painted, expected);
}

TEST_F(ControlPaintTest, AChildsOwnRequestRepaintsOnlyItsArea)
{
    PaintedWindow window;
    YControl child(&window, "child");
    Place(child, 30, 40, 50, 50);
    Open(window);
    child.InvalidateRectangle(YRect{2, 3, 4, 5});
    YRect update;
    ASSERT_TRUE(Core().GetUpdateRect(Handle(&window), update));
    // The child's origin 30,40 is added: 2 + 30 = 32 and 3 + 40 = 43. Read before the messages are
    // processed, because painting uses the update up.
    EXPECT_EQ(update, (YRect{32, 43, 34, 45}));
    system->ProcessPendingMessages();
    const std::vector<Rendered> renders = style->Renderer().Take();
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0].control, &child);
    EXPECT_EQ(renders[0].area, (YRect{2, 3, 4, 5}));
}

TEST_F(ControlPaintTest, AFullRepaintRendersEveryShownControlWhole)
{
    PaintedWindow window;
    YControl child(&window, "child");
    Place(child, 30, 40, 50, 50);
    Open(window);
    window.fullRepaintPending = true;
    // With the whole window already due, a child's small request is refused, as it would add
    // nothing.
    EXPECT_FALSE(child.MarkDirty(YRect{0, 0, 1, 1}));
    // The two halves of the pass are called directly, without the message loop: areas are
    // collected first, and rendering then uses them.
    window.CollectDirtyAreas(nullptr);
    window.RenderTree();
    const std::vector<Rendered> renders = style->Renderer().Take();
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].area, (YRect{0, 0, 199, 149}));
    EXPECT_EQ(renders[1].area, (YRect{0, 0, 49, 49}));
}

class ControlInvalidationThreads : public PaintTestBase
{
};

// Each worker asks for the pixels of one row of its own control, left to right, one at a time. Merged
// requests never reach to the right of the latest, so a pixel is covered by a render only when its
// own request was repainted.
TEST_F(ControlInvalidationThreads, FourWorkersInvalidatingWhileTheGuiThreadPaintsLeaveEveryAreaRepainted)
{
    constexpr int Workers = 4;
    constexpr int32_t Width = 150;
    PaintedWindow window(Width, 40);
    std::vector<std::unique_ptr<YControl>> rows;
    for (int index = 0; index < Workers; ++index) {
        // One pixel high on rows 0, 2, 4 and 6, so the workers' areas never overlap and all lie
        // within the 40 pixels of the window.
        rows.push_back(std::make_unique<YControl>(&window, "row"));
        Place(*rows.back(), 0, 2 * index, Width, 1);
    }
    // Also drops the first full paint, which would otherwise mark every pixel as covered before a
    // worker has asked for anything.
    Open(window);

    std::atomic<int> running{Workers};
    std::vector<std::thread> workers;
    for (int index = 0; index < Workers; ++index) {
        // index is captured by value because the loop changes it while the threads run; the rest
        // is by reference and outlives them, as they are joined below.
        workers.emplace_back([&, index] {
            for (int32_t pixel = 0; pixel < Width; ++pixel) {
                rows[index]->InvalidateRectangle(YRect{pixel, 0, pixel, 0});
                std::this_thread::yield();
            }
            // Counted down after the last request, so a count of zero means that all requests have
            // been made.
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0) {
        system->ProcessPendingMessages();
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // A request may arrive after the last pass of the loop but before the count reaches zero; this
    // pass picks it up.
    system->ProcessPendingMessages();

    std::vector<std::vector<bool>> covered(Workers, std::vector<bool>(Width, false));
    for (const Rendered& render : style->Renderer().Take()) {
        for (int index = 0; index < Workers; ++index) {
            if (render.control == rows[index].get()) {
                // A render may span several merged requests: left 3 and right 5 mark pixels 3, 4
                // and 5. Clamping keeps the index inside the row.
                for (int32_t pixel = std::max(0, render.area.left);
                     pixel <= std::min(Width - 1, render.area.right); ++pixel) {
                    covered[index][pixel] = true;
                }
            }
        }
    }
    for (int index = 0; index < Workers; ++index) {
        for (int32_t pixel = 0; pixel < Width; ++pixel) {
            EXPECT_TRUE(covered[index][pixel]) << "worker " << index << " pixel " << pixel;
        }
    }
    EXPECT_FALSE(HasUpdate(window));
}

} // namespace
