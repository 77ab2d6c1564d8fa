// The update manager's list-mode window as the default style draws it, compared with a golden
// picture: two updates, two packages with one of them checked, and the summary.
#include <gtest/gtest.h>

#include <string>

#include "UpdateTestSupport.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"

namespace {

using updatetest::Index;
using updatetest::RecordingUpdateWindow;

class UpdateWindowPicture : public updatetest::UpdateTest
{
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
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
    Steps({When(
               "offered", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
               [&] { window.GetPackagesList()->ToggleItemCheck(1, true); }),
           When(
               "checked", [&] { return window.GetItemsToProcess() == 3; },
               [&] {
                   display.AdvanceClock(YWindows::InputTimeout);
                   display.MovePointer(YPoint{0, 0});
                   display.RunUntilIdle();
                   ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
                   RequestClose(&window);
               })});
    window.RunListMode();
    drawingtest::ExpectGolden(picture, "installer_ui/update_window.png");
}

} // namespace
