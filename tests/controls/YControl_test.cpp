// The control base as the window system uses it: ids, top-level windows and their owned windows,
// closing, invalidation and the paint pass, the work area and timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/WindowSystemTestSupport.h"

namespace {

using guitest::TestWindow;

class YControlTest : public guitest::WindowSystemTest
{
};

TEST_F(YControlTest, EmptyIdsTakeTheNextNumbersAndGivenIdsAreKept)
{
    // The control with a given id is built between the two unnamed ones to show that it uses up no
    // number. Only the difference is compared, because the starting number depends on how many
    // controls were numbered earlier.
    YControl first(nullptr, YString());
    YControl kept(nullptr, "ok");
    YControl second(nullptr, YString());
    EXPECT_EQ(kept.GetId(), YString("ok"));
    EXPECT_EQ(second.GetId().ToInt64() - first.GetId().ToInt64(), 1);
}

TEST_F(YControlTest, ClosingAWindowClosesItsOwnedWindowsFirstAndTheLastOneAsksToQuit)
{
    TestWindow owner("owner");
    TestWindow owned("owned", &owner);
    owner.Show(nullptr);
    // KeepOwner leaves the owner given to the constructor in place, which the next line confirms.
    owned.Show(YControl::KeepOwner());
    EXPECT_EQ(owned.GetOwner(), &owner);
    // Drops the entries made while showing, so that the search below finds only what closing
    // wrote.
    display.ClearCallLog();
    owner.CloseWithOwnedWindows();
    EXPECT_FALSE(system->IsVisible(&owner));
    EXPECT_FALSE(system->IsVisible(&owned));
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(owned.closed, 1);
    const std::vector<std::string> log = display.GetCallLog();
    const auto ownedHidden = std::find(log.begin(), log.end(), "hide " + std::to_string(Handle(&owned)));
    const auto ownerHidden = std::find(log.begin(), log.end(), "hide " + std::to_string(Handle(&owner)));
    // Both entries must exist before they are compared: with a missing one the iterator would be
    // the end of the log and the order would mean nothing.
    ASSERT_NE(ownedHidden, log.end());
    ASSERT_NE(ownerHidden, log.end());
    EXPECT_LT(ownedHidden, ownerHidden);
    EXPECT_TRUE(Core().IsQuitPending(std::this_thread::get_id()));
}

TEST_F(YControlTest, APaintRendersShownDirtyControlsParentsBeforeChildren)
{
    TestWindow window("painted");
    YControl first(&window, "first");
    YControl hidden(&window, "hidden");
    YControl inner(&first, "inner");
    for (YControl* control : {&first, &hidden, &inner}) {
        control->SetSize(10, 10);
    }
    hidden.visible = false;
    // Before the window opens nothing is asked of the window system.
    inner.Invalidate();
    YRect update;
    EXPECT_FALSE(Core().GetUpdateRect(Handle(&window), update));

    window.Show(nullptr);
    system->ProcessPendingMessages();
    // Showing the window caused a first paint; it is processed and cleared so that only the
    // requests below are counted.
    style->Renderer().Clear();
    inner.Invalidate();
    hidden.Invalidate();
    first.InvalidateRectangle({2, 3, 4, 5});
    window.Invalidate();
    system->ProcessPendingMessages();
    const std::vector<guitest::Rendered> rendered = style->Renderer().Get();
    // Four controls were invalidated but three are rendered, since the hidden one is skipped. An
    // ASSERT, because the lines below index the list.
    ASSERT_EQ(rendered.size(), 3u);
    EXPECT_EQ(rendered[0].control, &window);
    EXPECT_EQ(rendered[1].control, &first);
    // The window's own request reaches its children.
    EXPECT_EQ(rendered[1].rectangle, (YRect{0, 0, 9, 9}));
    EXPECT_EQ(rendered[2].control, &inner);
}

TEST_F(YControlTest, TheWorkAreaIsTheOneAtTheWindowsCentre)
{
    const YRect primaryArea{0, 0, 1279, 983};
    const YRect secondArea{1280, 0, 2559, 1000};
    ASSERT_TRUE(display.SetMonitors(
        {{{0, 0, 1279, 1023}, primaryArea}, {{1280, 0, 2559, 1023}, secondArea}}));
    TestWindow window("placed");
    EXPECT_EQ(YControl::GetWorkArea(nullptr), primaryArea);
    EXPECT_EQ(YControl::GetWorkArea(&window), primaryArea);
    // The second monitor starts at 1280, so with its left edge at 1400 the window has its centre
    // there too.
    window.x = 1400;
    EXPECT_EQ(YControl::GetWorkArea(&window), secondArea);
}

TEST_F(YControlTest, ADestroyedControlStopsItsTimer)
{
    TestWindow window("timed");
    // Made with new so that it can be destroyed while its window is still alive.
    auto* child = new YControl(&window, "child");
    child->StartTimer(40);
    // The timer's id in the log is the control's address, so it must be taken before the delete.
    const std::string id = std::to_string(reinterpret_cast<uintptr_t>(child));
    delete child;
    const std::vector<std::string> log = display.GetCallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "kill timer " + std::to_string(Handle(&window)) + " " + id),
              log.end());
    EXPECT_TRUE(window.GetChildren().empty());
}

} // namespace
