// The update manager's list-mode window as the default style draws it, compared with a golden
// picture: two updates, two packages with one of them checked, and the summary; and rows and a
// summary that wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UpdateTestSupport.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"

namespace {

using updatetest::Index;
using updatetest::RecordingUpdateWindow;

// Each test serves an index of updates and packages, opens the list-mode window on the offscreen
// display and copies its picture into a bitmap from inside a step. The steps are handed over
// before RunListMode, because that call returns only after a step has asked the window to close,
// and the comparison with the golden picture comes last. SetUp decides beforehand whether the test
// runs, since glyphs can differ between FreeType versions.
class UpdateWindowPicture : public updatetest::UpdateTest
{
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        // Skipping in SetUp keeps the test's body from running, so another FreeType version is
        // reported as a skipped test and not as a wrong picture.
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
            GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
        }
    }
};

TEST_F(UpdateWindowPicture, TheOffersAndTheSummary)
{
    WriteServedState();
    server.SetIndex(updatetest::Ok(Index({
        "<update name=\"Filter fix\" size=\"48213\" time=\"2013-09-20 09:15:00\">The low-pass filter no "
        "longer clicks at high resonance.</update>",
        "<update name=\"Version 1.2\" size=\"2621440\" time=\"2013-10-01 18:00:00\">New oscillator shapes "
        "and a faster preset browser.</update>",
        "<update name=\"Factory presets\" size=\"15728640\" time=\"2013-08-01 12:00:00\" package=\"1\">Two "
        "hundred sounds for every style.</update>",
        "<update name=\"Drum kits\" size=\"734003\" time=\"2013-08-15 12:00:00\" package=\"1\">Eight "
        "acoustic and electronic kits.</update>",
    })));
    RecordingUpdateWindow window;
    YBitmap picture;
    // The first step checks the second package row. The second waits until three items are to be
    // processed, the two updates and that one package, so the capture can't happen before the
    // window has taken in the check.
    Steps({When(
               "offered", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
               [&] { window.GetPackagesList()->ToggleItemCheck(1, true); }),
           When(
               "checked", [&] { return window.GetItemsToProcess() == 3; },
               [&] {
                   // The pointer goes to the corner and the display runs until idle before the
                   // capture, so that the picture holds a settled window.
                   display.AdvanceClock(YWindows::InputTimeout);
                   display.MovePointer(YPoint{0, 0});
                   display.RunUntilIdle();
                   ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
                   RequestClose(&window);
               })});
    window.RunListMode();
    drawingtest::ExpectGolden(picture, "installer_ui/update_window.png");
}

// A name that wraps beside a package's box and a summary whose numbers take another line: every
// line of the rows and of the summary shows at the window's first width.
TEST_F(UpdateWindowPicture, WrappedNamesAndALongSummaryShowWhole)
{
    ASSERT_TRUE(display.SetMonitors({{{0, 0, 1023, 767}, {0, 0, 1023, 767}}}));
    WriteServedState();
    std::vector<std::string> items = {
        "<update name=\"Olven Sampler 1.1: the filter fix for the low-pass and high-pass filters of every "
        "voice\" time=\"2026-07-01 12:00:00\" size=\"269\">The low-pass filter no longer clicks at high "
        "resonance. The high-pass filter keeps its level when the cutoff moves quickly. The envelope follows "
        "the velocity curve.</update>",
        "<update name=\"Factory presets of the complete studio edition\" time=\"2026-07-02 12:00:00\" "
        "size=\"269\" package=\"1\">Two hundred sounds for every style, from ambient pads to hard techno "
        "leads and acoustic pianos.</update>",
    };
    // Twelve kits join the factory presets, which makes thirteen packages. Their sizes grow from
    // 1234567 to 14814804 bytes, so the rows and the summary get numbers of different lengths.
    for (int kit = 1; kit <= 12; ++kit)
        items.push_back("<update name=\"Kit " + std::to_string(kit) +
                        "\" time=\"2026-07-03 12:00:00\" size=\"" + std::to_string(1234567 * kit) +
                        "\" package=\"1\">Kit number " + std::to_string(kit) + ".</update>");
    server.SetIndex(updatetest::Ok(Index(items)));
    RecordingUpdateWindow window;
    YBitmap picture;
    Steps({When(
        "offered", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
        [&] {
            // Eleven of the thirteen packages are checked and two stay unchecked, so the picture
            // shows both states beside a large total.
            for (int row = 0; row < 11; ++row)
                window.GetPackagesList()->ToggleItemCheck(row, true);
            display.AdvanceClock(YWindows::InputTimeout);
            display.MovePointer(YPoint{0, 0});
            display.RunUntilIdle();
            ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
            RequestClose(&window);
        })});
    window.RunListMode();
    drawingtest::ExpectGolden(picture, "installer_ui/update_window_long.png");
}

} // namespace
