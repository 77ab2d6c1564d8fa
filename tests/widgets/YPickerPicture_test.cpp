// Pictures of the pickers drawn by the built-in default style, compared with their goldens: pianos
// with marks, data marks and octave labels, the letter and the number keyboards, the colour editor
// and a colour select button, and vector editors.
#include <gtest/gtest.h>

#include <vector>

#include "core/YCharFilter.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YColorControls.h"
#include "widgets/YColorEditor.h"
#include "widgets/YKeyboardControl.h"
#include "widgets/YPiano.h"
#include "widgets/YVector2DEditor.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

class PickerPictureTest : public DefaultStyleWidgetTest
{
protected:
    // The controls keep the places given; their own children are laid out by their minimal sizes.
    void OpenSized(TestWindow& window)
    {
        for (YControl* child : window.GetChildren()) {
            child->ComputeMinimalSizes();
        }
        Open(window);
    }
    // The window's picture against its golden; the window goes back to the test style.
    void ExpectPicture(YControl& window, const char* name)
    {
        ExpectWidgetGolden(Capture(window), name);
        DropDefaultStyle(window);
    }
};

TEST_F(PickerPictureTest, PianosWithMarksAndOctaveLabels)
{
    TestWindow window(360, 200);
    UsePictureStyle(window);
    // Two octaves under a scroll bar: a chord marked, two keys carrying data, named octaves.
    auto* marked = new YPiano(&window, "marked", false);
    Place(*marked, 10, 10, 240, 90);
    marked->SetOctaves(2, 3);
    std::vector<uint8_t> marks(24, 0);
    for (int32_t key : {0, 4, 7, 13}) {
        marks[static_cast<size_t>(key)] = 1;
    }
    marked->SetMarks(marks);
    std::vector<uint8_t> data(24, 0);
    data[2] = 1;
    data[18] = 1;
    marked->SetDataMarks(data);
    marked->SetOctaveLabels({YString("low"), YString("high")});
    // The whole keyboard behind its scroll buttons, the current key in view and marked.
    auto* current = new YPiano(&window, "current", true);
    Place(*current, 10, 110, 340, 80);
    current->SetValue(YValueRef<int32_t>(62));
    OpenSized(window);
    ExpectPicture(window, "pianos");
}

TEST_F(PickerPictureTest, TheLetterAndTheNumberKeyboards)
{
    struct Case
    {
        const char* file;
        const YCharFilter::Interface* filter;
        int32_t width, height;
    };
    const Case cases[] = {
        // Their minimal sizes.
        {"keyboard_letters", nullptr, 831, 140},
        {"keyboard_numbers", &YCharFilter::Integer, 357, 140},
    };
    for (const Case& c : cases) {
        TestWindow window(c.width + 20, c.height + 20);
        UsePictureStyle(window);
        auto* keyboard = new YKeyboardControl(&window, "keyboard", c.filter, false);
        Place(*keyboard, 10, 10, c.width, c.height);
        OpenSized(window);
        ExpectPicture(window, c.file);
    }
}

TEST_F(PickerPictureTest, TheColorEditorAndASelectButton)
{
    TestWindow window(580, 370);
    UsePictureStyle(window);
    auto* editor = new YColorEditor(&window, "editor", YValueRef<YColor>(YColor::FromRGBA(40, 120, 220)));
    Place(*editor, 10, 10, 560, 310);
    auto* button =
        new YColorSelectButton(&window, "button", YValueRef<YColor>(YColor::FromRGBA(255, 128, 0)));
    Place(*button, 10, 330, 60, 30);
    OpenSized(window);
    ExpectPicture(window, "color_editor");
}

TEST_F(PickerPictureTest, VectorEditorsWithYDownAndYUp)
{
    TestWindow window(160, 80);
    UsePictureStyle(window);
    const YVector2D direction{0.6, 0.8};
    for (int i = 0; i < 2; ++i) {
        auto* editor = new YVector2DEditor(&window, YString(), YValueRef<YVector2D>(direction));
        editor->SetYUp(i == 1);
        Place(*editor, 10 + i * 75, 10, 61, 61);
    }
    OpenSized(window);
    ExpectPicture(window, "vector_editors");
}

} // namespace
