// The kitchen-sink window on the X11 window system of the tests' Xvfb server, read back from the
// screen, against its offscreen rendering in the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/YException.h"
#include "io/YResourceLibrary.h"
#include "styles/DefaultStyleTestSupport.h"
#include "styles/YTexturedStyle.h"
#include "support/DefaultStyleWindows.h"
#include "support/DrawingTestSupport.h"
#include "support/SystemSandbox.h"
#include "widgets/KitchenSinkWindow.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YWindows.h"
#include "xml/XmlTestSupport.h"

// Xlib after our headers: its macros would reach them.
#include "windowing/X11TestSupport.h"

namespace {

class KitchenSinkOnX11 : public x11test::X11Test
{
protected:
    KitchenSinkOnX11()
    {
        YControl::ResetAutomaticIds();
        EXPECT_TRUE(xmltest::Parse(document, kitchensink::ReadFixture()));
    }
    ~KitchenSinkOnX11() override { YControl::YXmlLoader::Clear(); }

    // The window's first paint on the offscreen display, the pointer parked outside it and the
    // focus on its first button; its windows object is gone when this returns. Its state file
    // goes to a module folder of its own, so both windows open without one.
    YBitmap RenderOffscreen()
    {
        defaultwindowtest::OffscreenWindows offscreen("KitchenSinkOffscreen");
        YBitmap image;
        {
            std::unique_ptr<YWindow> window = kitchensink::Build(document);
            window->Show(nullptr);
            offscreen.display.AdvanceClock(YWindows::InputTimeout);
            offscreen.display.MovePointer(YPoint{1270, 1010});
            kitchensink::Neutralize(*window);
            offscreen.Settle();
            EXPECT_TRUE(offscreen.system->CaptureWindowImage(window.get(), image));
        }
        // The screen holds no alpha.
        for (int64_t i = 0; i < int64_t{image.GetWidth()} * image.GetHeight(); ++i) {
            image.GetPixels()[i] |= 0xFF000000u;
        }
        return image;
    }

    // Made before the windows objects, so that the window-state folder lies in the sandbox.
    SystemSandbox sandbox;
    YXmlItem document;
    // Outlives the X11 windows object, which deletes the style.
    YResourceLibrary library;
};

TEST_F(KitchenSinkOnX11, TheWindowOnTheScreenIsItsOffscreenRendering)
{
    const YBitmap expected = RenderOffscreen();
    ASSERT_EQ(expected.GetWidth(), kitchensink::Width);
    ASSERT_EQ(expected.GetHeight(), kitchensink::Height);

    auto ownStyle = std::make_unique<YTexturedStyle>();
    defaultstyletest::LoadBuiltinStyle(library, *ownStyle);
    Start(true, std::move(ownStyle));
    module->name = "KitchenSinkOnX11";
    std::unique_ptr<YWindow> window = kitchensink::Build(document);
    ParkPointer();
    ASSERT_NO_FATAL_FAILURE(ShowAndWait(*window));
    kitchensink::Neutralize(*window);
    // The whole window painted again after the neutral state was set, and on the screen.
    ForgetPresents();
    window->InvalidateAll();
    ASSERT_TRUE(PumpUntil(window.get(), [&] { return WasPresentedMapped(window.get()); })) << "never painted";
    drawingtest::ExpectSamePicture(expected, ReadScreen(*window),
                                   "the window on the X server against its offscreen rendering");
}

} // namespace
