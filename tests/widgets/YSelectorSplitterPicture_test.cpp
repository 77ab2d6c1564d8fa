// Pictures of selectors and a splitter drawn by the built-in default style, compared with their
// goldens: selectors with the plain and the gradient highlight, and a 2 x 2 splitter while both
// of its dividers are dragged.
#include <gtest/gtest.h>

#include <string>

#include "controls/YStatic.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YSelector.h"
#include "widgets/YSplitter.h"
#include "xml/YValueEnum.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

class SelectorSplitterPictureTest : public DefaultStyleWidgetTest
{
protected:
    void ExpectPicture(YControl& window, const char* name) { ExpectWidgetGolden(Capture(window), name); }
};

TEST_F(SelectorSplitterPictureTest, SelectorsWithThePlainAndTheGradientHighlight)
{
    // Borrowed by two selectors, so made before their window.
    YValueEnum<YCheckBoxState> first(YValueRef<int32_t>(1));
    YValueEnum<YCheckBoxState> second(YValueRef<int32_t>(2));
    TestWindow window(240, 150);
    UsePictureStyle(window);
    auto* plain = new YSelector(&window, "plain", &first, false);
    Place(*plain, 10, 10, 220, 26);
    auto* gradient =
        new YSelector(&window, "gradient", new YValueEnum<YModalValue>(YValueRef<int32_t>(3)), true);
    gradient->SetFlag(YSelector::GradientHighlight, true);
    Place(*gradient, 10, 46, 220, 26);
    auto* vertical = new YSelector(&window, "vertical", &second, false);
    vertical->SetFlag(YSelector::Vertical, true);
    vertical->SetFlag(YSelector::AlwaysFocusWash, true);
    Place(*vertical, 10, 82, 80, 60);
    Open(window);
    // The pointer over the plain selector's first item: its hover wash.
    Move(Screen(*plain, 20, 13));
    ExpectPicture(window, "selectors");
    DropDefaultStyle(window);
}

TEST_F(SelectorSplitterPictureTest, ASplitterWhileBothDividersAreDragged)
{
    TestWindow window(240, 170);
    UsePictureStyle(window);
    auto* splitter = new YSplitter(&window, "splitter", false);
    Place(*splitter, 10, 10, 220, 150);
    splitter->SetGridSize(2, 2);
    const char* names[] = {"Folders", "Files", "Preview", "Details"};
    for (int32_t cell = 0; cell < 4; ++cell) {
        auto* pane = new YStatic(splitter, YString(), YContent::FromText(YString(names[cell]), 0x18), false);
        // Filling their cells, which start equal.
        pane->layoutRatioX = 100;
        pane->layoutRatioY = 100;
        splitter->SetCellControl(cell % 2, cell / 2, pane);
    }
    Open(window);
    const int32_t vertical = textured.GetMetric(static_cast<int32_t>(YStyleMetric::VSplitterSize));
    const int32_t horizontal = textured.GetMetric(static_cast<int32_t>(YStyleMetric::HSplitterSize));
    const YRect firstPane = splitter->GetChildren()[0]->GetRectangleInParent();
    const YPoint crossing{firstPane.right + 1 + vertical / 2, firstPane.bottom + 1 + horizontal / 2};
    Press(Screen(*splitter, crossing.x, crossing.y));
    Move(Screen(*splitter, crossing.x - 40, crossing.y + 25));
    ASSERT_EQ(splitter->GetDraggedDividers().column, 0);
    ASSERT_EQ(splitter->GetDraggedDividers().row, 0);
    ExpectPicture(window, "splitter_dragged");
    Release(Screen(*splitter, crossing.x - 40, crossing.y + 25));
    DropDefaultStyle(window);
}

} // namespace
