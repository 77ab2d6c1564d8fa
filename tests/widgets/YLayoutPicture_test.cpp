// Pictures of windows laid out by the grid and corner layouts, compared with their goldens: labelled
// edits in a grid with a spanning row, and a frame of corners and strips around a client area.
#include <gtest/gtest.h>

#include <string>

#include "controls/YLayoutCorner.h"
#include "controls/YLayoutGrid.h"
#include "controls/YStatic.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YEdit.h"

namespace {

using namespace widgettest;
using statictest::TestWindow;

class LayoutPictureTest : public WidgetTest
{
protected:
    void ExpectPicture(YControl& window, const char* name)
    {
        if (!TextGoldensComparable()) {
            GTEST_SKIP() << "text goldens were made with another FreeType";
        }
        drawingtest::ExpectGolden(Capture(window), std::string("widgets/") + name + ".png");
    }
    static YStatic* Label(YControl* parent, const char* text, int32_t width, int32_t height)
    {
        auto* label = new YStatic(parent, YString(), YContent::FromText(YString(text), 0x18), false);
        label->width = width;
        label->height = height;
        label->layoutRatioX = 0;
        label->layoutRatioY = 0;
        label->followsMinimalSize = false;
        return label;
    }
};

TEST_F(LayoutPictureTest, LabelledEditsInAGridWithASpanningRow)
{
    TestWindow window(240, 120);
    auto* grid = new YLayoutGrid(&window, 2, 0);
    grid->SetLayoutSpace(4);
    const char* labels[] = {"Name", "Folder"};
    for (const char* text : labels) {
        grid->AddControl(Label(&window, text, 50, 20));
        auto* edit = new YEdit(&window, YString(), YString(text), false);
        edit->height = 20;
        edit->layoutRatioY = 0;
        edit->followsMinimalSize = false;
        grid->AddControl(edit);
    }
    YStatic* note = Label(&window, "A note across both columns", 200, 20);
    grid->AddControl(note);
    grid->SetHorizontalSpan(note, 2, true);
    Open(window);
    EXPECT_EQ(note->y, 48);
    ExpectPicture(window, "grid_labelled_edits");
}

TEST_F(LayoutPictureTest, ACornerFrameAroundAClientArea)
{
    TestWindow window(240, 150);
    auto* corner = new YLayoutCorner(&window);
    corner->SetLayoutSpace(4);
    const char* corners[] = {"TL", "TR", "BL", "BR"};
    for (int32_t i = 0; i < 4; ++i) {
        YStatic* label = Label(&window, corners[i], 30, 20);
        label->minimalWidth = 30;
        label->minimalHeight = 20;
        label->autoDetectMinimalSize = false;
        corner->SetCorner(static_cast<YLayoutCorner::Corner>(i), label);
    }
    YStatic* top = nullptr;
    struct Strip
    {
        YLayout* strip;
        const char* text;
    };
    for (const Strip& strip :
         {Strip{&corner->GetTopStrip(), "top"}, Strip{&corner->GetLeftStrip(), "left"},
          Strip{&corner->GetRightStrip(), "right"}, Strip{&corner->GetBottomStrip(), "bottom"}}) {
        YStatic* label = Label(&window, strip.text, 40, 20);
        label->layoutRatioX = 1;
        label->layoutRatioY = 1;
        strip.strip->AddControl(label);
        top = top != nullptr ? top : label;
    }
    YStatic* client = Label(&window, "client area", 60, 20);
    client->layoutRatioX = 1;
    client->layoutRatioY = 1;
    window.SetClientControl(client);
    Open(window);
    // The top strip and the client area both start one space after the top-left corner's column.
    EXPECT_EQ(client->x, top->x);
    EXPECT_EQ(client->x, 34);
    ExpectPicture(window, "corner_frame");
}

} // namespace
