// The fixture of the content-control tests: an offscreen display with the test base style, whose
// fonts are the repository's DejaVu Sans, with content metrics, colours and one drawn icon, and a
// window to put controls in.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "controls/YControl.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/BaseTestStyle.h"
#include "support/DrawingTestSupport.h"
#include "support/FontTestSupport.h"
#include "support/OffscreenTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"
#include "windowing/YFontEngine.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace statictest {

constexpr int32_t BorderX = 3;
constexpr int32_t BorderY = 2;

inline void SetMetric(guitest::BaseTestStyle& style, YStyleMetric metric, int32_t value)
{
    style.metrics[static_cast<size_t>(metric)] = value;
}

inline void SetColor(guitest::BaseTestStyle& style, YStdColor id, YColor color)
{
    style.colors[static_cast<size_t>(id)] = color;
}

// A window of the given size whose children are placed by hand.
class TestWindow : public YControl
{
public:
    TestWindow(int32_t w, int32_t h) : YControl(nullptr, "window")
    {
        CreateTopLevelWindow(nullptr, "window", 1, YPoint{10, 10}, YWindowSize{w, h}, 0);
        // A fixed window where it was made: no centring, no sizing to content, no border to drag.
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
        resizableX = false;
        resizableY = false;
    }
};

inline void Place(YControl& control, int32_t x, int32_t y, int32_t w, int32_t h)
{
    control.x = x;
    control.y = y;
    control.width = w;
    control.height = h;
    control.followsMinimalSize = false;
}

class ContentControlTest : public guitest::OffscreenTest
{
protected:
    ContentControlTest() : ContentControlTest(std::make_unique<guitest::BaseTestStyle>()) {}
    // With a style of the test's own that draws or routes more than the base test style.
    explicit ContentControlTest(std::unique_ptr<guitest::BaseTestStyle> ownStyle)
    {
        style = ownStyle.get();
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        YFontDescriptor descriptor;
        descriptor.SetPath(YString::FromUtf8(FontTestSupport::DejaVuSansPath()));
        auto font = std::make_unique<YFont>();
        font->LoadFromFile(descriptor);
        font->SetSize(12, 0);
        style->fonts[static_cast<size_t>(YStdFont::Normal)] = std::move(font);
        auto large = std::make_unique<YFont>();
        large->LoadFromFile(descriptor);
        large->SetSize(18, 0);
        style->fonts[static_cast<size_t>(YStdFont::Large1)] = std::move(large);
        SetMetric(*style, YStyleMetric::XBorderInYContent, BorderX);
        SetMetric(*style, YStyleMetric::YBorderInYContent, BorderY);
        SetMetric(*style, YStyleMetric::XSpaceInYContent, 4);
        SetMetric(*style, YStyleMetric::YSpaceInYContent, 2);
        SetMetric(*style, YStyleMetric::AlphaEnabled, 255);
        SetMetric(*style, YStyleMetric::AlphaDisabled, 96);
        SetColor(*style, YStdColor::Text, YColor::FromRGBA(236, 236, 230));
        SetColor(*style, YStdColor::Shape, YColor::FromRGBA(90, 160, 220));
        SetColor(*style, YStdColor::Light, YColor::FromRGBA(150, 170, 210));
        SetColor(*style, YStdColor::Dark, YColor::FromRGBA(30, 40, 80));
        SetColor(*style, YStdColor::Red, YColor::FromRGBA(220, 40, 40));
        style->typeColors[static_cast<size_t>(YControlType::Static)] = YColor::FromRGBA(48, 56, 64);
        style->defaultSizes[static_cast<size_t>(YControlType::Static)] = {60, 18};
        // One icon: a light ring on a clear square.
        auto icon = std::make_unique<YBitmap>();
        icon->Create(12, 12, false);
        icon->Fill(YColor{});
        YDrawerToYBitmap iconDrawer(icon.get());
        iconDrawer.FillCircle(5, 5, 5, YColor::FromRGBA(250, 200, 60), YColorOp::Copy);
        iconDrawer.FillCircle(5, 5, 2, YColor{}, YColorOp::Copy);
        style->icons[static_cast<size_t>(YStdIcon::Help)] = std::move(icon);
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
    }

    // Shows the window and paints it; its picture.
    YBitmap Render(YControl& window)
    {
        window.Show(nullptr);
        system->ProcessPendingMessages();
        YBitmap image;
        EXPECT_TRUE(system->CaptureWindowImage(&window, image));
        return image;
    }

    static bool TextGoldensComparable()
    {
        return drawingtest::GoldenFreeTypeVersion() == YFontEngine::GetVersionText();
    }

    YFont& Font() { return *style->fonts[static_cast<size_t>(YStdFont::Normal)]; }

    YWindowsModule module;
    guitest::BaseTestStyle* style = nullptr;
    YWindowSystemOffscreen* system = nullptr;
};

} // namespace statictest
