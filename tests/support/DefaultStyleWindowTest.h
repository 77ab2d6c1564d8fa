// Windows drawn with the built-in default style on the offscreen display: the style as a windows
// object without a style file loads it, a window whose children are placed by hand or laid out,
// and its picture compared with a golden when the FreeType that made the text goldens runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/YResourceLibrary.h"
#include "styles/DefaultStyleTestSupport.h"
#include "styles/YTexturedStyle.h"
#include "support/DrawingTestSupport.h"
#include "support/OffscreenTestSupport.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YFontEngine.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace defaultwindowtest {

// Where the fixture's windows lie on the screen.
constexpr int32_t WindowX = 10;
constexpr int32_t WindowY = 10;

// A fixed top-level window at (WindowX, WindowY) that keeps its size: no centring, no sizing to its
// content, no border to drag.
class Window : public YControl
{
public:
    Window(int32_t w, int32_t h, const char* caption = "window") : YControl(nullptr, "window")
    {
        CreateTopLevelWindow(nullptr, caption, 1, YPoint{WindowX, WindowY}, YWindowSize{w, h}, 0);
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
        resizableX = false;
        resizableY = false;
    }
};

class DefaultStyleWindowTest : public guitest::OffscreenTest
{
protected:
    DefaultStyleWindowTest()
    {
        auto ownStyle = std::make_unique<YTexturedStyle>();
        defaultstyletest::LoadBuiltinStyle(library, *ownStyle);
        style = ownStyle.get();
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
    }
    ~DefaultStyleWindowTest() override { YGlobalEventProcessor().Clear(); }

    // Shown, active and idle, with the posted events run.
    void Open(YControl& window)
    {
        window.Show(nullptr);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
    }
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    YBitmap Capture(YControl& window)
    {
        system->ProcessPendingMessages();
        YBitmap image;
        EXPECT_TRUE(system->CaptureWindowImage(&window, image));
        return image;
    }
    // The window's picture against tests/fixtures/raster/<relativePath>; text pixels hold only
    // under the FreeType the goldens were made with.
    void ExpectPicture(YControl& window, const std::string& relativePath)
    {
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
            GTEST_SKIP() << "text goldens were made with another FreeType";
        }
        drawingtest::ExpectGolden(Capture(window), relativePath);
    }

    // Outlives the windows object, which deletes the style.
    YResourceLibrary library;
    YWindowsModule module;
    YTexturedStyle* style = nullptr;
    YWindowSystemOffscreen* system = nullptr;
};

} // namespace defaultwindowtest
