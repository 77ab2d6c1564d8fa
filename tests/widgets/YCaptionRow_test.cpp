// The caption row of a window under the textured style, driven through the window system: the
// Close caption button of a modal window ends its run without a choice.
#include <gtest/gtest.h>

#include "controls/YPanel.h"
#include "styles/YTexturedStyleCaption.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"

namespace {

using namespace widgettest;
using statictest::TestWindow;

using CaptionRowTest = DefaultStyleWidgetTest;

TEST_F(CaptionRowTest, TheCloseCaptionButtonEndsAModalRunWithoutAChoice)
{
    TestWindow dialog(200, 100);
    UseDefaultStyle(dialog);
    dialog.captionType = static_cast<int32_t>(YCaptionType::Normal);
    dialog.captionFlags = 1;
    YButton* close = nullptr;
    Steps({{"click Close", [&] { return display.FindShownWindow("window") != 0; },
            [&] {
                auto* instance = dynamic_cast<YTexturedStyle::ControlCaptionInstance*>(
                    dialog.tags.Get(YTexturedStyle::ControlCaptionInstance::InstanceTag));
                ASSERT_NE(instance, nullptr);
                close = instance->GetStandardButton(YTexturedStyle::ControlCaptionInstance::Close);
                ASSERT_NE(close, nullptr);
                ASSERT_TRUE(close->IsShown());
                const YPoint centre = Screen(*close, close->width / 2, close->height / 2);
                display.PressButton(YOffscreenDisplay::Button::Left, centre);
                display.ReleaseButton(YOffscreenDisplay::Button::Left, centre);
            }},
           // Ends the run with another result when the click did not close the window.
           {"give up", {}, [&] { dialog.Close(5); }}});
    display.AdvanceClock(YWindows::InputTimeout);
    EXPECT_EQ(dialog.ShowModal(nullptr), 2);
    EXPECT_NE(close, nullptr);
    DropDefaultStyle(dialog);
}

} // namespace
