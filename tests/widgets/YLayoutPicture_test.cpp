// Pictures of windows laid out by the grid and corner layouts and drawn with the built-in default
// style, compared with their goldens: labelled edits in a grid with a spanning row, and a frame of
// corners and strips around a client area.
#include <gtest/gtest.h>

#include "controls/YLayoutCorner.h"
#include "controls/YLayoutGrid.h"
#include "controls/YStatic.h"
#include "support/DefaultStyleWindowTest.h"
#include "widgets/YEdit.h"

namespace {

using defaultwindowtest::Window;

class LayoutPictureTest : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    // A label drawn as a panel, so that the place it was given shows.
    static YStatic* Box(YControl* parent, const char* text, int32_t width, int32_t height)
    {
        YStatic* label = Label(parent, text, width, height);
        label->SetControlType(static_cast<int32_t>(YControlType::Panel));
        return label;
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
    Window window(240, 120);
    auto* grid = new YLayoutGrid(&window, 2, 0);
    grid->SetLayoutSpace(4);
    const char* labels[] = {"Name", "Folder"};
    YStatic* first = nullptr;
    for (const char* text : labels) {
        YStatic* label = Label(&window, text, 50, 20);
        first = first != nullptr ? first : label;
        grid->AddControl(label);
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
    // Rows of 20 pixels, apart by the grid's space and the window style's.
    const int32_t space = 4 + style->GetMetric(static_cast<int32_t>(YStyleMetric::DefLayoutSpace));
    EXPECT_EQ(note->y - first->y, 2 * (20 + space));
    ExpectPicture(window, "widgets/grid_labelled_edits.png");
}

TEST_F(LayoutPictureTest, ACornerFrameAroundAClientArea)
{
    Window window(240, 150);
    auto* corner = new YLayoutCorner(&window);
    corner->SetLayoutSpace(4);
    const char* corners[] = {"TL", "TR", "BL", "BR"};
    YStatic* topLeft = nullptr;
    for (int32_t i = 0; i < 4; ++i) {
        YStatic* label = Box(&window, corners[i], 40, 20);
        label->minimalWidth = 40;
        label->minimalHeight = 20;
        label->autoDetectMinimalSize = false;
        corner->SetCorner(static_cast<YLayoutCorner::Corner>(i), label);
        topLeft = topLeft != nullptr ? topLeft : label;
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
        YStatic* label = Box(&window, strip.text, 40, 20);
        label->layoutRatioX = 1;
        label->layoutRatioY = 1;
        strip.strip->AddControl(label);
        top = top != nullptr ? top : label;
    }
    YStatic* client = Box(&window, "client area", 60, 20);
    client->layoutRatioX = 1;
    client->layoutRatioY = 1;
    window.SetClientControl(client);
    Open(window);
    // The top strip and the client area both start one space after the top-left corner's column:
    // the layout's space and the window style's.
    const int32_t space = 4 + style->GetMetric(static_cast<int32_t>(YStyleMetric::DefLayoutSpace));
    EXPECT_EQ(client->x, top->x);
    EXPECT_EQ(client->x - topLeft->x, 40 + space);
    ExpectPicture(window, "widgets/corner_frame.png");
}

} // namespace
