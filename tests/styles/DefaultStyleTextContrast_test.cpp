// The text of the default style's buttons as the user meets it: each kind of button drawn in every
// state that input brings it to (pointer over it, focus, held down), and its text measured against
// the ground it is drawn on by the common accessibility measure of contrast, at least 4.5 to 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "DefaultStyleTestSupport.h"
#include "audio/YGraphEditor.h"
#include "controls/YStatic.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YValueControls.h"
#include "xml/YValueNumber.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Within the rectangle of the picture: the ground is the commonest colour, the text the pixel that
// stands out from it most (the middle of a stroke, where the glyph covers the pixel whole).
double TextContrast(const YBitmap& picture, const YRect& area)
{
    // Pixels are counted by their low 24 bits, so two that differ only in the top byte count as
    // one colour.
    std::map<uint32_t, int32_t> counts;
    // Both ends of the rectangle belong to it, which is why callers that start from a width or a
    // height subtract 1.
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        for (int32_t x = area.left; x <= area.right; ++x) {
            ++counts[drawingtest::PixelAt(picture, x, y) & 0xFFFFFF];
        }
    }
    // The area must hold at least one pixel, or there is no commonest colour to take. On a tie the
    // lowest colour value wins, because the map is walked in ascending order.
    const uint32_t ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
    // A colour has a contrast of 1.0 with itself, so an area of a single colour, as when no text
    // was drawn, gives 1.0 and misses the callers' limits.
    double strongest = 1.0;
    for (const auto& [pixel, count] : counts) {
        strongest = std::max(strongest,
                             defaultstyletest::Contrast(YColor::FromWord(pixel), YColor::FromWord(ground)));
    }
    return strongest;
}

using TextContrastTest = DefaultStyleWidgetTest;

// Each pairing of kind and state gets a window of its own, so no focus, hover or press carries
// over from the pairing before.
TEST_F(TextContrastTest, EveryButtonsTextStandsOutInEveryStateInputGivesIt)
{
    struct Kind
    {
        const char* name;
        std::function<void(YButton&)> setUp;
    };
    const Kind kinds[] = {
        {"button", [](YButton&) {}},
        {"checked button",
         [](YButton& b) {
             b.SetSwitchable(true);
             b.SetChecked(true);
         }},
        {"flat button",
         [](YButton& b) { b.SetControlType(static_cast<int32_t>(YControlType::NoBackground)); }},
        {"checked flat button",
         [](YButton& b) {
             b.SetControlType(static_cast<int32_t>(YControlType::NoBackground));
             b.SetSwitchable(true);
             b.SetChecked(true);
         }},
    };
    enum class State
    {
        Normal,
        Focused,
        Hovered,
        Pressed
    };
    const std::pair<State, const char*> states[] = {{State::Normal, "normal"},
                                                    {State::Focused, "focused"},
                                                    {State::Hovered, "hovered"},
                                                    {State::Pressed, "pressed"}};
    for (const Kind& kind : kinds) {
        for (const auto& [state, stateName] : states) {
            TestWindow window(200, 80);
            UsePictureStyle(window);
            // The second button takes the focus in the states other than Focused, so that the
            // measured button is not focused there by being the only one in the window.
            auto* other = new YButton(&window, "other", YContent::FromText(YString("Other"), 0x18));
            Place(*other, 10, 50, 80, 24);
            auto* button = new YButton(&window, "button", YContent::FromText(YString("Solo"), 0x18));
            Place(*button, 20, 10, 110, 24);
            kind.setUp(*button);
            Open(window);
            (state == State::Focused ? static_cast<YControl*>(button) : other)->SetFocus();
            const YPoint middle = Screen(*button, button->width / 2, button->height / 2);
            // A press is preceded by a move to the same point, as with a real pointer, so the
            // pressed picture is taken with the pointer over the button.
            if (state == State::Hovered || state == State::Pressed) {
                Move(middle);
            }
            if (state == State::Pressed) {
                Press(middle);
            }
            Settle();
            const YBitmap picture = Capture(window);
            const YRect content = button->GetContentRectangle();
            // The content rectangle is relative to the button, so the button's origin is added: a
            // content.left of 4 in a button at x 20 gives column 24. Staying inside the content
            // keeps the button's frame from being taken for the text.
            const YRect area{button->originX + content.left, button->originY + content.top,
                             button->originX + content.right, button->originY + content.bottom};
            // An expectation rather than an assertion, so that a failure still reaches the release
            // and the clean-up below and the remaining pairings are measured too.
            EXPECT_GE(TextContrast(picture, area), 4.5) << kind.name << ", " << stateName;
            if (state == State::Pressed) {
                Release(middle);
            }
            DropDefaultStyle(window);
        }
    }
}

TEST_F(TextContrastTest, ADisabledEditsSelectedTextStandsOut)
{
    // The single-line and the multi-line edit are separate classes, so the same check is run on
    // both.
    for (const bool multiLine : {false, true}) {
        TestWindow window(200, 90);
        UsePictureStyle(window);
        YEdit* edit = multiLine ? new YMultiLineEdit(&window, "edit", YString("Selected text"), false)
                                : new YEdit(&window, "edit", YString("Selected text"), false);
        Place(*edit, 10, 10, 120, multiLine ? 50 : 24);
        Open(window);
        edit->SetSelection(0, 12);
        edit->SetEnabled(false);
        Settle();
        const YBitmap picture = Capture(window);
        // The first half of the text, all of it selected.
        const YRect content = edit->GetContentRectangle();
        const int32_t left = edit->originX + content.left;
        // The left half keeps to the selected part of the text, and the limit of 14 rows keeps to
        // the first line. In the multi-line edit, 50 pixels high, the unselected ground below that
        // line could otherwise outnumber the selection's colour and be taken for the ground.
        const YRect area{left + 2, edit->originY + content.top, left + (content.right - content.left) / 2,
                         edit->originY + std::min(content.bottom, content.top + 14)};
        EXPECT_GE(TextContrast(picture, area), 4.5) << (multiLine ? "multi-line" : "single line");
        DropDefaultStyle(window);
    }
}

TEST_F(TextContrastTest, AGraphEditorsAxisLabelsStandOut)
{
    TestWindow window(320, 200);
    UsePictureStyle(window);
    auto* editor = new YGraphEditor(&window, "editor");
    Place(*editor, 10, 10, 300, 180);
    Open(window);
    // The plot rectangle is read further down, after the sizes have been worked out and the editor
    // brought up to date, because the measured areas are derived from it.
    editor->ComputeMinimalSizes();
    editor->Actualise();
    Settle();
    const YBitmap picture = Capture(window);
    const YRect plot = editor->plot;
    const int32_t x = editor->originX;
    const int32_t y = editor->originY;
    const YRect& client = editor->clientRect;
    // The label columns, without the axis lines and the frame.
    const YRect left{x + client.left, y + plot.top, x + plot.left - 2, y + plot.bottom};
    // An axis line inside the area could be the pixel that stands out most and hide weak labels,
    // so both areas stop two pixels short of it. With the editor at x 10 and plot.left at 40, the
    // left column ends at 48 and the lower strip starts at 52.
    const YRect below{x + plot.left + 2, y + plot.bottom + 2, x + plot.right, y + client.bottom};
    EXPECT_GE(TextContrast(picture, left), 4.5) << "left";
    EXPECT_GE(TextContrast(picture, below), 4.5) << "below";
    DropDefaultStyle(window);
}

TEST_F(TextContrastTest, RichTextInTheLightAndDarkColoursStandsOut)
{
    // Each markup string uses one colour alone, since only the strongest pixel is measured and a
    // readable colour would hide a weak one beside it.
    for (const char* markup : {"<cdark>dark dark dark</cdark>", "<clight>light light light</clight>"}) {
        TestWindow window(200, 60);
        UsePictureStyle(window);
        YContent content = YContent::FromText(YString(), 0);
        content.Edit().SetSTML(YString(markup));
        auto* text = new YStatic(&window, "rich", content, false);
        Place(*text, 10, 10, 180, 30);
        Open(window);
        Settle();
        const YBitmap picture = Capture(window);
        // The last column and row are included, hence the 1 taken off: a text at x 10 with a width
        // of 180 covers columns 10 to 189.
        const YRect area{text->originX, text->originY, text->originX + text->width - 1,
                         text->originY + text->height - 1};
        EXPECT_GE(TextContrast(picture, area), 4.5) << markup;
        DropDefaultStyle(window);
    }
}

TEST_F(TextContrastTest, ASwitchersArrowStandsOutWhilePressed)
{
    struct Case
    {
        const char* name;
        // A function rather than a value, because each case is run twice and each run builds a new
        // switcher with its own value.
        std::function<YValue*()> make;
    };
    const Case cases[] = {
        {"steps", [] { return new YValueInt32(YValueRef<int32_t>(5), 0, 10); }},
        {"continuous", [] { return new YValueDouble(YValueRef<double>(0.5), 0.0, 1.0); }},
    };
    for (const Case& c : cases) {
        for (const bool pressed : {false, true}) {
            TestWindow window(200, 60);
            UsePictureStyle(window);
            auto* switcher = new YSwitcher(&window, "switcher", c.make(), true);
            Place(*switcher, 10, 10, 130, switcher->height);
            // Placed by hand: the arrows take their icons' size from the minimal-size pass.
            switcher->ComputeMinimalSizes();
            Open(window);
            YButton* arrow = switcher->GetUpButton();
            const YPoint middle = Screen(*arrow, arrow->width / 2, arrow->height / 2);
            if (pressed) {
                Press(middle);
            }
            const YBitmap picture = Capture(window);
            const YRect area{arrow->originX, arrow->originY, arrow->originX + arrow->width - 1,
                             arrow->originY + arrow->height - 1};
            // The arrow's width is checked before its pixels are measured, since an arrow of width
            // 0 would give TextContrast an empty area.
            ASSERT_GE(arrow->width, 8) << c.name;
            // The arrow is a graphic and not text, and for those the accessibility measure asks
            // for 3 to 1 instead of 4.5 to 1.
            EXPECT_GE(TextContrast(picture, area), 3.0) << c.name << (pressed ? ", pressed" : "");
            if (pressed) {
                Release(middle);
            }
            DropDefaultStyle(window);
        }
    }
}

} // namespace
