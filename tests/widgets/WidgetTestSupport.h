// The fixture of the value and text controls: the content-control test style, which also hands
// scroll bars the mouse with a fixed arrow length, places and paints their locators and paints the
// filled part of progress bars, on an offscreen display driven by injected input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "controls/StaticTestSupport.h"
#include "styles/DefaultStyleTestSupport.h"
#include "support/DrawingTestSupport.h"
#include "widgets/YCheckBox.h"
#include "widgets/YProgressBar.h"
#include "widgets/YScrollBar.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YEventProcessor.h"

namespace widgettest {

constexpr int32_t ArrowLength = 8;
constexpr int32_t MinimalLocator = 12;
constexpr int32_t CheckBoxIcon = 14;
// Where the fixture's windows lie on the screen.
constexpr int32_t WindowX = 10;
constexpr int32_t WindowY = 10;

class WidgetTestStyle : public guitest::BaseTestStyle
{
public:
    bool ScrollBarMouseEvent(YControl* control, YSystemEvent& event) override
    {
        auto* bar = dynamic_cast<YScrollBar*>(control);
        return bar != nullptr && bar->HandleMouse(ArrowLength, event);
    }
    YStdCursor GetScrollBarCursor(YControl* control, int32_t x, int32_t y) override
    {
        auto* bar = dynamic_cast<YScrollBar*>(control);
        return bar != nullptr ? bar->GetCursorAt(ArrowLength, x, y) : YStdCursor::Arrow;
    }
    void DrawControl(YControl* control, YDrawer& drawer) override
    {
        BaseTestStyle::DrawControl(control, drawer);
        const int32_t w = control->GetEffectiveWidth();
        const int32_t h = control->GetEffectiveHeight();
        if (auto* bar = dynamic_cast<YScrollBar*>(control)) {
            bar->ComputeLocator(ArrowLength, MinimalLocator);
            int32_t first = 0;
            int32_t last = 0;
            bar->GetLocator(first, last);
            const YRect locator =
                bar->IsHorizontal() ? YRect{first, 0, last, h - 1} : YRect{0, first, w - 1, last};
            drawer.FillRectangle(locator, markColor, YColorOp::Copy);
        } else if (auto* box = dynamic_cast<YCheckBox*>(control)) {
            // The mark of the state in the icon square; a radio box's mark is inset.
            const int32_t inset = box->IsRadioBox() ? 3 : 1;
            const int32_t size = GetMetric(static_cast<int32_t>(YStyleMetric::CheckBoxIconSize));
            drawer.FillRectangle(YRect{inset, inset, size - 1 - inset, h - 1 - inset},
                                 stateColors[static_cast<size_t>(box->GetCheckState())], YColorOp::Copy);
        } else if (auto* progress = dynamic_cast<YProgressBar*>(control)) {
            const double relative = std::clamp(progress->GetRelativeCurrentPosition(), 0.0, 1.0);
            const auto end = static_cast<int32_t>(std::trunc((w - 1) * relative));
            drawer.FillRectangle(YRect{0, 0, end, h - 1}, markColor, YColorOp::Copy);
        }
    }

    YColor markColor = YColor::FromRGBA(240, 180, 40);
    // Off, on, grayed.
    std::array<YColor, 3> stateColors{YColor::FromRGBA(20, 20, 20), YColor::FromRGBA(60, 220, 90),
                                      YColor::FromRGBA(128, 128, 128)};
};

// Counts the change notifications of the controls it watches.
class NotifyCounter : public YEventTarget
{
public:
    void Watch(YControl& control) { control.OnNotify.Connect(this, &NotifyCounter::Notified); }
    void Notified(YOnNotifyParams&) { ++count; }
    int count = 0;
};

class WidgetTest : public statictest::ContentControlTest
{
protected:
    WidgetTest() : WidgetTest(std::make_unique<WidgetTestStyle>()) {}
    // With a style of the test's own that draws more than the widgets' test style.
    explicit WidgetTest(std::unique_ptr<WidgetTestStyle> ownStyle) : ContentControlTest(std::move(ownStyle))
    {
        statictest::SetMetric(*style, YStyleMetric::CheckBoxIconSize, CheckBoxIcon);
    }
    void SetUp() override { YControl::ResetAutomaticIds(); }
    ~WidgetTest() override { YControl::YXmlLoader::Clear(); }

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
    // A point of the control (its own coordinates) on the screen.
    static YPoint Screen(const YControl& control, int32_t x, int32_t y)
    {
        return YPoint{WindowX + control.originX + x, WindowY + control.originY + y};
    }
    void Press(const YPoint& point)
    {
        display.PressButton(YOffscreenDisplay::Button::Left, point);
        Settle();
    }
    void Release(const YPoint& point)
    {
        display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
        Settle();
    }
    void Move(const YPoint& point)
    {
        display.MovePointer(point);
        Settle();
    }
    void Click(const YPoint& point)
    {
        Press(point);
        Release(point);
    }
    void Stroke(int32_t key, char16_t character = 0)
    {
        display.PressKey(key, character);
        display.ReleaseKey(key);
        Settle();
    }
    YBitmap Capture(YControl& window)
    {
        system->ProcessPendingMessages();
        YBitmap image;
        EXPECT_TRUE(system->CaptureWindowImage(&window, image));
        return image;
    }
    WidgetTestStyle& Style() { return static_cast<WidgetTestStyle&>(*style); }
};

// The same fixture with the program's built-in default style at hand, for windows that use it.
class DefaultStyleWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_EQ(builtin.parseFailure, "");
    }
    // The window and everything in it drawn and handled by the default style, until DropDefaultStyle.
    void UseDefaultStyle(YControl& window) { window.SetStyle(&textured); }
    void DropDefaultStyle(YControl& window)
    {
        textured.DetachControl(&window);
        window.SetStyle(nullptr);
    }
    // The default style without the window's caption: only the controls are pictured.
    void UsePictureStyle(YControl& window)
    {
        UseDefaultStyle(window);
        window.SetCaptionType(static_cast<int32_t>(YCaptionType::None));
    }
    // A picture against tests/fixtures/raster/widgets/<name>.png; text pixels hold only under the
    // FreeType the goldens were made with.
    void ExpectWidgetGolden(const YBitmap& picture, const char* name)
    {
        if (!TextGoldensComparable()) {
            GTEST_SKIP() << "text goldens were made with another FreeType";
        }
        drawingtest::ExpectGolden(picture, std::string("widgets/") + name + ".png");
    }

    defaultstyletest::BuiltinStyle builtin;
    YTexturedStyle& textured = builtin.style;
};

} // namespace widgettest
