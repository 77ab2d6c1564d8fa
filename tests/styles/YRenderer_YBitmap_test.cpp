// The bitmap renderer: dirty rectangles marked in the nearest typed ancestor, each typed control's
// own bitmap painted on its ancestor's pixels and copied into the window, and a window of layouts
// rendered whole and repainted one control at a time.
#include <gtest/gtest.h>

#include <memory>

#include "controls/YLayoutSide.h"
#include "styles/YDrawerUsingStyle.h"
#include "support/BaseTestStyle.h"
#include "support/DrawingTestSupport.h"
#include "support/OffscreenTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

using drawingtest::PixelAt;
using guitest::BaseTestStyle;

constexpr uint32_t Black = 0xFF000000;
constexpr uint32_t BackgroundColor = 0xFF3060A0;
constexpr uint32_t ForegroundColor = 0xFFE0C020;

int32_t Type(YControlType type)
{
    return static_cast<int32_t>(type);
}

// Paints its whole area in one colour as background and a 2x2 block at (1, 1) as its own drawing;
// either can be switched off.
class BlockControl : public YControl
{
public:
    BlockControl(YControl* parent, int32_t type, int32_t x0, int32_t y0, int32_t w, int32_t h)
        : YControl(parent, "block")
    {
        controlType = type;
        x = x0;
        y = y0;
        width = w;
        height = h;
        visibleRect = YRect{0, 0, w - 1, h - 1};
    }
    void PaintBackground(YDrawer& drawer) override
    {
        if (paintBackground) {
            drawer.FillRectangle(YRect{0, 0, width - 1, height - 1}, YColor::FromWord(BackgroundColor),
                                 YColorOp::Copy);
        }
    }
    void Paint(YDrawer& drawer) override
    {
        drawer.FillRectangle(YRect{1, 1, 2, 2}, YColor::FromWord(ForegroundColor), YColorOp::Copy);
    }

    bool paintBackground = true;
};

// Remembers the font index it was asked for.
class FontRecordingStyle : public BaseTestStyle
{
public:
    YFont* GetFont(YStdFont index, YControl*, uint8_t) override
    {
        asked = static_cast<int32_t>(index);
        return nullptr;
    }
    int32_t asked = -2;
};

class BitmapRendererTest : public guitest::OffscreenTest
{
protected:
    BitmapRendererTest()
    {
        auto ownStyle = std::make_unique<FontRecordingStyle>();
        style = ownStyle.get();
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
    }

    YRenderer_YBitmap& Renderer() { return style->Renderer(); }
    static YBitmap& BitmapOf(const YControl& control)
    {
        YBitmap* bitmap = YRenderer_YBitmap::GetControlBitmap(&control);
        EXPECT_NE(bitmap, nullptr);
        static YBitmap none;
        return bitmap != nullptr ? *bitmap : none;
    }

    YWindowsModule module;
    FontRecordingStyle* style = nullptr;
    YWindowSystemOffscreen* system = nullptr;
};

TEST_F(BitmapRendererTest, InvalidatingMarksTheControlAndItsNearestTypedAncestorClipped)
{
    // panel (typed, shows 40x30) > middle (untyped, at 10, 5) > leaf (untyped, at 3, 4)
    BlockControl panel(nullptr, Type(YControlType::Panel), 0, 0, 60, 60);
    panel.visibleRect = YRect{0, 0, 39, 29};
    BlockControl middle(&panel, Type(YControlType::Empty), 10, 5, 40, 40);
    BlockControl leaf(&middle, Type(YControlType::Empty), 3, 4, 30, 30);
    BlockControl typed(&middle, Type(YControlType::Button), 0, 0, 10, 10);

    EXPECT_TRUE(Renderer().Invalidate(&leaf, YRect{0, 0, 29, 29}));
    EXPECT_EQ(leaf.pendingRect, (YRect{0, 0, 29, 29}));
    EXPECT_EQ(panel.pendingRect, (YRect{13, 9, 39, 29}));
    EXPECT_TRUE(panel.pendingFlag);
    EXPECT_FALSE(middle.pendingFlag);
    // The same rectangle again changes nothing.
    panel.pendingRect = YRect{};
    EXPECT_FALSE(Renderer().Invalidate(&leaf, YRect{0, 0, 29, 29}));
    EXPECT_EQ(panel.pendingRect, YRect{});
    // A typed control keeps its request to itself.
    panel.pendingFlag = false;
    EXPECT_TRUE(Renderer().Invalidate(&typed, YRect{1, 1, 2, 2}));
    EXPECT_FALSE(panel.pendingFlag);
    // An empty rectangle on an empty dirty rectangle sets the flag.
    EXPECT_TRUE(YRenderer_YBitmap::MarkDirty(&panel, YRect{5, 5, 4, 4}));
    EXPECT_TRUE(panel.pendingFlag);
    EXPECT_EQ(panel.pendingRect, (YRect{5, 5, 4, 4}));
}

TEST_F(BitmapRendererTest, AnEmptyRectangleLeavesADirtyRectangleAsItWas)
{
    struct Case
    {
        const char* name;
        YRect marked;
    };
    const Case cases[] = {
        {"empty below and right", {50, 50, 49, 49}},
        {"the default empty rectangle", {0, 0, -1, -1}},
        {"no width", {30, 0, 29, 40}},
        {"no height", {0, 30, 40, 29}},
    };
    for (const Case& c : cases) {
        BlockControl panel(nullptr, Type(YControlType::Panel), 0, 0, 60, 60);
        EXPECT_TRUE(YRenderer_YBitmap::MarkDirty(&panel, YRect{10, 10, 20, 20}));
        YRenderer_YBitmap::MarkDirty(&panel, c.marked);
        EXPECT_EQ(panel.pendingRect, (YRect{10, 10, 20, 20})) << c.name;
        EXPECT_TRUE(panel.pendingFlag) << c.name;
    }
    // A part of an untyped child that its typed ancestor does not show marks nothing there.
    BlockControl panel(nullptr, Type(YControlType::Panel), 0, 0, 60, 60);
    panel.visibleRect = YRect{0, 0, 39, 29};
    BlockControl middle(&panel, Type(YControlType::Empty), 10, 5, 40, 40);
    YRenderer_YBitmap::MarkDirty(&panel, YRect{10, 10, 20, 20});
    EXPECT_TRUE(Renderer().Invalidate(&middle, YRect{32, 30, 39, 39}));
    EXPECT_EQ(panel.pendingRect, (YRect{10, 10, 20, 20}));
}

TEST_F(BitmapRendererTest, AnUntypedControlRendersNothing)
{
    BlockControl plain(nullptr, Type(YControlType::Empty), 0, 0, 10, 10);
    Renderer().Render(&plain, YRect{0, 0, 9, 9});
    EXPECT_EQ(YRenderer_YBitmap::GetControlBitmap(&plain), nullptr);
}

TEST_F(BitmapRendererTest, AFirstRenderIsBlackOutsideItsDirtyPartAndTakesTheAncestorsPixelsAsBackground)
{
    BlockControl panel(nullptr, Type(YControlType::Window), 0, 0, 40, 40);
    BlockControl middle(&panel, Type(YControlType::Empty), 10, 10, 20, 20);
    BlockControl child(&middle, Type(YControlType::Button), 2, 3, 12, 12);
    child.paintBackground = false;
    Renderer().Render(&panel, YRect{0, 0, 39, 39});
    // A pixel of the panel under the child, made distinct.
    BitmapOf(panel).GetPixels()[(10 + 3 + 5) * 40 + (10 + 2 + 5)] = 0xFF112233;

    Renderer().Render(&child, YRect{4, 4, 7, 7});
    const YBitmap& own = BitmapOf(child);
    EXPECT_EQ(PixelAt(own, 5, 5), 0xFF112233u);
    EXPECT_EQ(PixelAt(own, 4, 4), BackgroundColor);
    EXPECT_EQ(PixelAt(own, 0, 0), Black);
    EXPECT_EQ(PixelAt(own, 11, 11), Black);
    // The own drawing lies outside the dirty part.
    EXPECT_EQ(PixelAt(own, 1, 1), Black);
}

TEST_F(BitmapRendererTest, BackgroundsOfCollapsedAndParentlessControls)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool collapsed;
        uint32_t atBlock;      // the own drawing's place after the second render
        uint32_t atBackground; // elsewhere
    };
    // The second render paints no background over a first render that painted both.
    const Case cases[] = {
        {"a window keeps its pixels", Type(YControlType::Window), false, ForegroundColor, BackgroundColor},
        {"a parentless panel gets black", Type(YControlType::Panel), false, ForegroundColor, Black},
        {"collapsed: no own drawing", Type(YControlType::Panel), true, Black, Black},
    };
    for (const Case& c : cases) {
        BlockControl control(nullptr, c.type, 0, 0, 8, 8);
        Renderer().Render(&control, YRect{0, 0, 7, 7});
        control.paintBackground = false;
        control.collapsed = c.collapsed;
        Renderer().Render(&control, YRect{0, 0, 7, 7});
        EXPECT_EQ(PixelAt(BitmapOf(control), 1, 1), c.atBlock) << c.name;
        EXPECT_EQ(PixelAt(BitmapOf(control), 5, 5), c.atBackground) << c.name;
        Renderer().DropControlBitmap(&control);
        EXPECT_EQ(YRenderer_YBitmap::GetControlBitmap(&control), nullptr) << c.name;
    }
}

TEST_F(BitmapRendererTest, TheStyleDrawerAnswersForItsControl)
{
    YControl control(nullptr, "asking");
    control.font = 3;
    style->metrics[static_cast<size_t>(YStyleMetric::AlphaEnabled)] = 200;
    style->metrics[static_cast<size_t>(YStyleMetric::AlphaDisabled)] = 90;
    style->resizeX = 2.0;
    std::unique_ptr<YDrawer, void (*)(YDrawer*)> drawer(Renderer().CreateDrawer(&control), [](YDrawer* d) {
        YGetWindows()->GetStyle()->GetRenderer(nullptr)->ReleaseDrawer(d);
    });
    drawer->GetFont(static_cast<YStdFont>(-1));
    EXPECT_EQ(style->asked, 3);
    drawer->GetFont(YStdFont::Bold);
    EXPECT_EQ(style->asked, static_cast<int32_t>(YStdFont::Bold));
    EXPECT_EQ(drawer->GetStateMetric(), 200);
    drawer->SetDrawState(0);
    EXPECT_EQ(drawer->GetStateMetric(), 90);
    EXPECT_EQ(drawer->ScaleX(7), 14);
}

// A window of nested panels in side and client strips, each control a typed block.
class LayoutWindow : public YControl
{
public:
    LayoutWindow() : YControl(nullptr, "layouts")
    {
        controlType = Type(YControlType::Window);
        auto* left = new YLayoutLeft(this);
        auto* top = new YLayoutTop(this);
        auto* client = new YLayoutVertical(this);
        side = Add(this, YControlType::Panel, 40, 0, 1);
        left->AddControl(side);
        header = Add(this, YControlType::Edit, 0, 16, 0);
        header->layoutRatioX = 1;
        top->AddControl(header);
        for (YControlType type : {YControlType::ListBox, YControlType::TabSet}) {
            YControl* block = Add(this, type, 0, 0, 1);
            block->layoutRatioX = 1;
            client->AddControl(block);
        }
        // Inside the side panel: a column of three controls.
        auto* inner = new YLayoutVertical(side);
        for (YControlType type : {YControlType::Button, YControlType::CheckBox, YControlType::Tracker}) {
            YControl* block = Add(side, type, 0, 0, 1);
            block->layoutRatioX = 1;
            block->layoutBorderX = 3;
            inner->AddControl(block);
            buttons.push_back(block);
        }
    }

    // Children go before their parents.
    ~LayoutWindow() override
    {
        while (!owned.empty()) {
            owned.pop_back();
        }
    }

    YControl* Add(YControl* parent, YControlType type, int32_t w, int32_t h, int32_t ratioY)
    {
        owned.push_back(std::make_unique<YControl>(parent, YString::Empty));
        YControl* control = owned.back().get();
        control->controlType = Type(type);
        control->width = w;
        control->height = h;
        control->layoutRatioX = 0;
        control->layoutRatioY = ratioY;
        control->followsMinimalSize = false;
        return control;
    }

    std::vector<std::unique_ptr<YControl>> owned;
    YControl* side = nullptr;
    YControl* header = nullptr;
    std::vector<YControl*> buttons;
};

TEST_F(BitmapRendererTest, AWindowOfLayoutsRendersAndRepaintsOneControlAlone)
{
    style->metrics[static_cast<size_t>(YStyleMetric::DefLayoutSpace)] = 2;
    LayoutWindow window;
    window.CreateTopLevelWindow(nullptr, "layouts", 1, YPoint{20, 20}, YWindowSize{120, 80}, 0);
    // Opens at the size it was made, not sized to its layouts' minimum.
    window.moveToScreenCenter = false;
    window.autoDetectMinimalSize = false;
    window.Show(nullptr);
    system->ProcessPendingMessages();
    YBitmap image;
    ASSERT_TRUE(system->CaptureWindowImage(&window, image));
    drawingtest::ExpectGolden(image, "window/layout_blocks.png");

    // One control repainted alone: the window's pixels under it come back, and a control that was
    // not asked keeps its own bitmap untouched.
    YControl* repainted = window.buttons[1];
    const YBitmap* backing = display.GetWindow(system->GetNativeHandle(&window))->backingBitmap;
    ASSERT_NE(backing, nullptr);
    const int32_t spotX = repainted->originX + 2;
    const int32_t spotY = repainted->originY + 2;
    const_cast<YBitmap*>(backing)->GetPixels()[spotY * backing->GetWidth() + spotX] = 0xFF00FF00;
    BitmapOf(*window.header).GetPixels()[0] = 0xFF00FF00;
    repainted->Invalidate();
    system->ProcessPendingMessages();
    EXPECT_EQ(PixelAt(BitmapOf(*window.header), 0, 0), 0xFF00FF00u);
    YBitmap again;
    again.CopyFrom(*backing);
    again.SetAlpha(255);
    drawingtest::ExpectGolden(again, "window/layout_blocks.png");
}

} // namespace
