// Value controls show every value whole: laid out at their minimal size (a tracker's holds its value
// field beside the track), in the built-in default style and in the generator's test style, the box a
// value's text is drawn in is at least as wide as the widest text that value can show; the selector's
// cells; and the colour editor's hexadecimal field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "StyleFileTestSupport.h"
#include "controls/YLayoutSide.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YColorEditor.h"
#include "widgets/YEdit.h"
#include "widgets/YSelector.h"
#include "widgets/YValueControls.h"
#include "windowing/YFont.h"
#include "xml/YValueEnum.h"
#include "xml/YValueNumber.h"
#include "xml/YValueUnits.h"

namespace {

using namespace widgettest;
using statictest::TestWindow;

// The widest text of the value, walked far more densely than any control would: a thousand places
// along its range and every one of its steps.
int32_t WidestText(YFont& font, YValue& value)
{
    int32_t widest = font.GetTextWidth(value.GetText());
    for (int32_t i = 0; i <= 1000; ++i) {
        widest = std::max(widest, font.GetTextWidth(value.GetTextAt(i / 1000.0)));
    }
    for (int32_t i = 0; i < std::min(value.GetCount(), 5000); ++i) {
        widest = std::max(widest, font.GetTextWidth(value.GetIndexText(i)));
    }
    return widest;
}

// The widest hexadecimal text of a colour: each digit eight times, and a spread of colours.
int32_t WidestHexText(YFont& font)
{
    int32_t widest = 0;
    for (const char digit : std::string_view("0123456789ABCDEF")) {
        widest = std::max(widest, font.GetTextWidth(YString().AppendFill(static_cast<YChar>(digit), 8)));
    }
    for (uint32_t word = 0x01234567u, i = 0; i < 4096; ++i, word = word * 1664525u + 1013904223u) {
        widest = std::max(widest, font.GetTextWidth(YColor::FromWord(word).ToHexText()));
    }
    return widest;
}

int32_t Width(const YRect& rectangle)
{
    return rectangle.right - rectangle.left + 1;
}

class ValueTextFitTest : public DefaultStyleWidgetTest
{
protected:
    ValueTextFitTest()
    {
        styletest::LoadBytes(generated, styletest::SmallStyleBytes());
        generated.ParseDefinition(nullptr);
    }

    // The default style, then the generator's test style.
    std::pair<YTexturedStyle*, const char*> Styles(int32_t i)
    {
        return i == 0 ? std::pair<YTexturedStyle*, const char*>{&textured, "default style"}
                      : std::pair<YTexturedStyle*, const char*>{&generated, "test style"};
    }

    // A window of the width, or of the minimal size of what the function puts in its top strip
    // when that is wider.
    template <class F> void AtMinimalSize(YTexturedStyle& style, F&& fill, int32_t width = 20)
    {
        TestWindow window(width, 20);
        window.SetStyle(&style);
        window.autoDetectMinimalSize = true;
        auto* top = new YLayoutTop(&window);
        top->AddControl(fill(window));
        Open(window);
        check(window);
        style.DetachControl(&window);
        window.SetStyle(nullptr);
    }

    std::function<void(YControl&)> check;
    YTexturedStyle generated;
};

TEST_F(ValueTextFitTest, EveryValueControlsBoxHoldsItsWidestText)
{
    enum class Kind
    {
        Tracker,
        ValueButton,
        Switcher,
        Knob,
        Rotator
    };
    struct Case
    {
        const char* name;
        Kind kind;
        std::function<YValue*()> make;
    };
    const Case cases[] = {
        {"tracker of a pan", Kind::Tracker, [] { return new YValuePan(YValueRef<double>(-0.4), -1.0, 1.0); }},
        {"tracker of a time", Kind::Tracker,
         [] { return new YValueTimeMS(YValueRef<double>(0.25), 0.0, 10.0); }},
        {"tracker of long step names", Kind::Tracker,
         [] { return new YValueEnum<YLocale::Country>(YValueRef<int32_t>(0)); }},
        {"value button of a pan", Kind::ValueButton,
         [] { return new YValuePan(YValueRef<double>(-0.4), -1.0, 1.0); }},
        {"value button of a frequency", Kind::ValueButton,
         [] { return new YValueFrequency(YValueRef<double>(440.0), 20.0, 20000.0); }},
        {"switcher of long step names", Kind::Switcher,
         [] { return new YValueEnum<YLocale::Country>(YValueRef<int32_t>(0)); }},
        {"knob of a pan", Kind::Knob, [] { return new YValuePan(YValueRef<double>(-0.4), -1.0, 1.0); }},
        {"rotator of a frequency", Kind::Rotator,
         [] { return new YValueFrequency(YValueRef<double>(440.0), 20.0, 20000.0); }},
    };
    for (int32_t s = 0; s < 2; ++s) {
        YTexturedStyle* style = Styles(s).first;
        const char* styleName = Styles(s).second;
        for (const Case& c : cases) {
            YControlValue* control = nullptr;
            check = [&](YControl&) {
                YFont* font = control->ResolveFont();
                ASSERT_NE(font, nullptr);
                const int32_t widest = WidestText(*font, *control->GetValue());
                YRect box = control->GetContentRectangle();
                if (c.kind == Kind::Tracker) {
                    style->GetTrackerValueButtonRectangle(box, control);
                }
                EXPECT_GE(Width(box), widest) << c.name << ", " << styleName;
            };
            AtMinimalSize(*style, [&](YControl& window) -> YControl* {
                YValue* value = c.make();
                switch (c.kind) {
                case Kind::Tracker:
                    control = new YTracker(&window, "value", value, true);
                    break;
                case Kind::ValueButton:
                    control = new YValueButton(&window, "value", value, true);
                    break;
                case Kind::Switcher:
                    control = new YSwitcher(&window, "value", value, true);
                    break;
                case Kind::Knob:
                    control = new YKnob(&window, "value", value, true);
                    break;
                case Kind::Rotator:
                    control = new YRotator(&window, "value", value, true);
                    break;
                }
                return control;
            });
        }
    }
}

TEST_F(ValueTextFitTest, EverySelectorCellHoldsItsText)
{
    for (int32_t s = 0; s < 2; ++s) {
        YTexturedStyle* style = Styles(s).first;
        const char* styleName = Styles(s).second;
        YSelector* selector = nullptr;
        check = [&](YControl&) {
            YFont* font = selector->ResolveFont();
            ASSERT_NE(font, nullptr);
            const YValue& value = *selector->GetValueObject();
            for (int32_t i = 0; i < value.GetCount(); ++i) {
                EXPECT_GE(Width(selector->GetItemRectangle(i)), font->GetTextWidth(value.GetIndexText(i)))
                    << value.GetIndexText(i).ToStdUtf8() << ", " << styleName;
            }
        };
        AtMinimalSize(*style, [&](YControl& window) -> YControl* {
            selector =
                new YSelector(&window, "selector", new YValueEnum<YModalValue>(YValueRef<int32_t>(3)), true);
            return selector;
        });
    }
}

// The hexadecimal field holds its widest text with the caret after it, beside its keyboard button.
TEST_F(ValueTextFitTest, TheColourEditorsHexFieldHoldsItsWidestText)
{
    for (int32_t s = 0; s < 2; ++s) {
        YTexturedStyle* style = Styles(s).first;
        const char* styleName = Styles(s).second;
        YColorEditor* editor = nullptr;
        check = [&](YControl&) {
            YEdit& hex = *editor->GetHexEdit();
            YFont* font = hex.ResolveFont();
            ASSERT_NE(font, nullptr);
            EXPECT_GT(Width(hex.GetTextRectangle()), WidestHexText(*font)) << styleName;
            EXPECT_EQ(hex.GetText().ToStdUtf8(), "2878DCFF") << styleName;
        };
        AtMinimalSize(*style, [&](YControl& window) -> YControl* {
            editor =
                new YColorEditor(&window, "editor", YValueRef<YColor>(YColor::FromRGBA(0x28, 0x78, 0xDC)));
            return editor;
        });
    }
}

} // namespace
