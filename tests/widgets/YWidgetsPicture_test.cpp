// Pictures of the value and text controls, compared with their goldens: progress bars, both scroll
// bars, check boxes in every state and in a group, and edits with a selection and the caret, all
// drawn by the built-in default style.
#include <gtest/gtest.h>

#include <string>

#include "widgets/WidgetTestSupport.h"
#include "widgets/YEdit.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

class WidgetsPictureTest : public DefaultStyleWidgetTest
{
protected:
    void ExpectPicture(YControl& window, const char* name)
    {
        const YBitmap picture = Capture(window);
        DropDefaultStyle(window);
        ExpectWidgetGolden(picture, name);
    }
};

TEST_F(WidgetsPictureTest, BarsAndCheckBoxes)
{
    TestWindow window(260, 170);
    UsePictureStyle(window);
    const double percents[] = {0.0, 41.0, 100.0};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new YProgressBar(&window, YString(), 0.0, 100.0);
        bar->SetPosition(percents[i]);
        Place(*bar, 10, 10 + i * 24, 150, 18);
    }
    auto* horizontal = new YScrollBar(&window, YString(), YScrollBar::Horizontal, 0, 99, 30, 20, 1);
    Place(*horizontal, 10, 84, 150, 14);
    auto* vertical = new YScrollBar(&window, YString(), YScrollBar::Vertical, 0, 999, 900, 10, 1);
    Place(*vertical, 236, 10, 14, 150);

    const char* names[] = {"off", "on", "grayed"};
    for (int8_t state = 0; state < 3; ++state) {
        auto* box = new YCheckBox(&window, YString(), YContent::FromText(YString(names[state]), 0x18),
                                  YValueRef<int8_t>(state));
        box->SetThreeState(true);
        Place(*box, 10 + state * 70, 106, 66, 18);
    }
    YCheckBoxGroup group;
    for (int i = 0; i < 2; ++i) {
        auto* box =
            new YCheckBox(&window, YString(), YContent::FromText(YString(i == 0 ? "one" : "two"), 0x18),
                          YValueRef<int8_t>(static_cast<int8_t>(i == 0)));
        Place(*box, 10 + i * 70, 134, 66, 18);
        group.Add(box);
    }
    Open(window);
    ExpectPicture(window, "bars_and_check_boxes");
}

TEST_F(WidgetsPictureTest, EditsWithASelectionAndTheCaret)
{
    struct Case
    {
        const char* file;
        bool multiLine;
    };
    for (const Case& c : {Case{"edit_single_line", false}, Case{"edit_multi_line", true}}) {
        TestWindow window(200, 90);
        UsePictureStyle(window);
        YEdit* edit = c.multiLine ? new YMultiLineEdit(&window, "edit",
                                                       YString("First line\nsecond line\nthird"), false)
                                  : new YEdit(&window, "edit", YString("Selected text"), false);
        Place(*edit, 10, 10, 180, c.multiLine ? 70 : 20);
        Open(window);
        edit->SetFocus();
        Settle();
        // The caret at the end of the text, apart from the selection, so that both can be seen.
        edit->SetCursorPosition(c.multiLine ? 28 : 13);
        edit->SetSelection(c.multiLine ? 6 : 0, c.multiLine ? 16 : 8);
        ExpectPicture(window, c.file);
    }
}

} // namespace
