// Colour controls: the swatch's size, the buttons' colour bindings and "color", the editor's
// values for black and greys, the field's drags with the gap rule, and copy and paste of colours.
#include <gtest/gtest.h>

#include <vector>

#include "controls/YContent.h"
#include "io/YClipboard.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YColorControls.h"
#include "widgets/YColorEditor.h"
#include "widgets/YEdit.h"
#include "widgets/YValueControls.h"
#include "windowing/YBitmap.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Checks colour controls from loading and binding through to dragging, clipboard, presets and the
// select window, mostly by setting a colour one way and reading it back another. Hex text has the
// order red, green, blue, alpha, and several tests compare the editor's hex field with its colour
// so that the two cannot drift apart. The fixture clears the in-process clipboard around each
// test. Text turns the UTF-8 literals used for names, attributes and values into the string class
// the controls take.
YString Text(const char* utf8)
{
    return YString::FromUtf8(utf8);
}

class ColorTest : public WidgetTest
{
protected:
    // The clipboard backend is reached through a static call and so is shared between tests. It is
    // emptied before and after each one; the copy and paste test relies on starting with nothing
    // to paste.
    void SetUp() override
    {
        WidgetTest::SetUp();
        YClipboard::GetInProcessBackend().Reset();
    }
    void TearDown() override { YClipboard::GetInProcessBackend().Reset(); }
};

TEST_F(ColorTest, AnEmptyColorBoxMeasuresOneByOne)
{
    TestWindow window(100, 100);
    auto* box = new YColorBox(&window, "box");
    // Both sizes start at -1, so a call that left either of them unwritten would fail.
    int32_t width = -1;
    int32_t height = -1;
    box->GetMinimalContentSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}

TEST_F(ColorTest, ButtonsAndEditorsReadColorWithSixOrEightDigitsAndStartWhite)
{
    struct Case
    {
        const char* name;
        const char* color; // null: no attribute
        YColor want;
    };
    // In the eight-digit case the last pair is the alpha, so 11223344 gives alpha 0x44; with six
    // digits the alpha becomes 255.
    const Case cases[] = {
        {"six digits are opaque", "FF8000", YColor::FromRGBA(255, 128, 0, 255)},
        {"eight digits carry the alpha", "11223344", YColor::FromRGBA(0x11, 0x22, 0x33, 0x44)},
        {"no colour starts opaque white", nullptr, YColor::FromRGBA(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        TestWindow window(600, 500);
        auto* button = new YColorSelectButton(&window, "button", YValueRef<YColor>());
        auto* editor = new YColorEditor(&window, "editor", YValueRef<YColor>());
        // One element serves both controls, so the editor must take "color" from an element that
        // is named after the button.
        YXmlItem item(Text("colorselectbutton"));
        if (c.color != nullptr) {
            item.SetAttribute(Text("color"), Text(c.color));
        }
        button->LoadFromXml(item);
        editor->LoadFromXml(item);
        EXPECT_EQ(button->GetColor(), c.want) << c.name;
        EXPECT_EQ(editor->GetColor(), c.want) << c.name;
        EXPECT_EQ(editor->GetHexEdit()->GetText(), c.want.ToHexText()) << c.name;
    }
}

TEST_F(ColorTest, AButtonBindsAnOutsideColorOrKeepsItsOwn)
{
    TestWindow window(100, 100);
    // An alpha that is left out counts as 255; the state test further down shows it, where 5, 6, 7
    // is written as 050607FF.
    YColor outside = YColor::FromRGBA(1, 2, 3);
    auto* button = new YColorButton(&window, "button", YValueRef<YColor>::Bind(outside));
    EXPECT_EQ(button->GetColor(), outside);
    // A reference that carries a value is written through the existing binding, while the empty
    // one passed next drops the binding. After that the variable keeps 9, 9, 9 and the button
    // shows its own white.
    button->SetColor(YValueRef<YColor>(YColor::FromRGBA(9, 9, 9)));
    EXPECT_EQ(outside, YColor::FromRGBA(9, 9, 9)) << "a carried colour goes into the bound variable";
    button->SetColor(YValueRef<YColor>());
    EXPECT_EQ(button->GetColor(), YColor::FromRGBA(255, 255, 255)) << "back to its own colour";
    EXPECT_EQ(outside, YColor::FromRGBA(9, 9, 9));
}

TEST_F(ColorTest, BlackKeepsHueAndSaturationAndAGreyKeepsTheHue)
{
    struct Step
    {
        const char* name;
        YColor color;
        bool keepsHue;
        bool keepsSaturation;
    };
    // Black has neither a hue nor a saturation of its own, and a grey or white has saturation 0
    // but no hue. What the new colour cannot define has to stay from the colour before it.
    const Step steps[] = {
        {"black", YColor::FromRGBA(0, 0, 0), true, true},
        {"a grey", YColor::FromRGBA(100, 100, 100), true, false},
        {"white", YColor::FromRGBA(255, 255, 255), true, false},
    };
    for (const Step& step : steps) {
        TestWindow window(600, 500);
        auto* editor = new YColorEditor(&window, "editor", YValueRef<YColor>());
        // The start colour has its largest channel at 200 and its smallest at 0, so it is fully
        // saturated, with a hue between green and cyan.
        editor->SetColor(YValueRef<YColor>(YColor::FromRGBA(0, 200, 100)), true);
        int32_t hue = 0;
        int32_t saturation = 0;
        int32_t value = 0;
        editor->GetComponents(hue, saturation, value);
        // If either were 0 at the start, a component that was reset to 0 would look as if it had
        // been kept.
        ASSERT_NE(saturation, 0);
        ASSERT_NE(hue, 0);
        editor->SetColor(YValueRef<YColor>(step.color), true);
        int32_t newHue = 0;
        int32_t newSaturation = 0;
        int32_t newValue = 0;
        editor->GetComponents(newHue, newSaturation, newValue);
        // Compares two truth values, so the test also fails if a component stays that should
        // change: for the grey the saturation has to differ from the start.
        EXPECT_EQ(newHue == hue, step.keepsHue) << step.name;
        EXPECT_EQ(newSaturation == saturation, step.keepsSaturation) << step.name;
        uint8_t fieldHue = 0;
        uint8_t fieldSaturation = 0;
        uint8_t fieldValue = 0;
        editor->GetField()->GetComponents(fieldHue, fieldSaturation, fieldValue);
        // The field holds its own copy of the components in bytes, and must receive the kept hue
        // and saturation rather than ones worked out afresh from the colour.
        EXPECT_EQ(fieldHue, newHue) << step.name << ": the field follows";
        EXPECT_EQ(fieldSaturation, newSaturation) << step.name;
        EXPECT_EQ(editor->GetColor(), step.color) << step.name;
    }
}

TEST_F(ColorTest, FieldDragsClampToThePlaneAndTheGapActsOnThePlane)
{
    struct Case
    {
        const char* name;
        int32_t dx, dy;
        int32_t hue, saturation, value; // mode 0: saturation across, value up, hue on the strip
    };
    // Across the plane the saturation is dx held to 0..255, so 256 and 263 both give 255.
    // Downwards the component is 255 minus dy, held to the same range: dy 55 gives 200, dy 300
    // gives 0 and dy -40 gives 255. From dx 264 on, the height sets the hue instead of the value.
    const Case cases[] = {
        {"inside the plane", 100, 55, 10, 100, 200}, {"left of the plane", -20, 0, 10, 0, 255},
        {"below the plane", 30, 300, 10, 30, 0},     {"the gap at 256", 256, 0, 10, 255, 255},
        {"the gap at 263", 263, 0, 10, 255, 255},    {"the strip from 264", 264, 55, 200, 20, 30},
        {"above the strip", 280, -40, 255, 20, 30},
    };
    for (const Case& c : cases) {
        // Room around the field, so that drags beyond it stay inside the window.
        TestWindow window(400, 400);
        auto* field = new YColorEditorField(&window, "field");
        // The field starts at 50, 50, so the farthest points still fall inside the 400 by 400
        // window: 300 down is y 350, 40 up is y 10, and 20 to the left is x 30.
        Place(*field, 50, 50, 312, 256);
        // Hue 10 is the value the plane cases expect to find untouched at the end.
        field->SetComponents(10, 20, 30);
        NotifyCounter counter;
        counter.Watch(*field);
        Open(window);
        // Pressed inside the control, then dragged to the point (the mouse is captured).
        Press(Screen(*field, 5, 5));
        // The press was in the plane at 5, 5, yet a move to dx 264 or beyond has to change the
        // hue. The part that reacts is thus chosen by the current point, not by where the drag
        // began.
        Move(Screen(*field, c.dx, c.dy));
        Release(Screen(*field, c.dx, c.dy));
        if (c.dx >= 264) {
            // The press itself set saturation and value; only the strip's component is checked.
            uint8_t hue = 0;
            uint8_t saturation = 0;
            uint8_t value = 0;
            field->GetComponents(hue, saturation, value);
            EXPECT_EQ(hue, c.hue) << c.name;
        } else {
            uint8_t hue = 0;
            uint8_t saturation = 0;
            uint8_t value = 0;
            field->GetComponents(hue, saturation, value);
            EXPECT_EQ(hue, c.hue) << c.name;
            EXPECT_EQ(saturation, c.saturation) << c.name;
            EXPECT_EQ(value, c.value) << c.name;
        }
        // The release happens at the point of the last move and must not add a third notification.
        EXPECT_EQ(counter.count, 2) << c.name << ": the press and the move";
    }
}

TEST_F(ColorTest, CopyWritesTheColorElementAndPasteReadsItIntoAnotherEditor)
{
    TestWindow window(900, 500);
    auto* from = new YColorEditor(&window, "from", YValueRef<YColor>(YColor::FromRGBA(255, 128, 0)));
    auto* to = new YColorEditor(&window, "to", YValueRef<YColor>(YColor::FromRGBA(1, 2, 3, 4)));
    NotifyCounter counter;
    counter.Watch(*to);

    // Pasting comes before any copy, while the clipboard is still empty: neither the colour nor
    // the notification count may change.
    to->Paste();
    Settle();
    EXPECT_EQ(to->GetColor(), YColor::FromRGBA(1, 2, 3, 4)) << "nothing of the format: nothing changes";
    EXPECT_EQ(counter.count, 0);

    from->Copy();
    YXmlItem copied;
    // Registering the format by name gives the test the id under which the editor stored its
    // element, so the format's name is part of what is checked.
    YClipboard::GetXml(YClipboard::RegisterFormat(Text("OlvenworksColor")), copied);
    EXPECT_EQ(copied.GetName(), Text("YColor"));
    EXPECT_EQ(copied.GetText(), Text("FF8000FF"));

    to->Paste();
    Settle();
    // The target had alpha 4, so this also shows that the alpha is pasted along with the other
    // channels.
    EXPECT_EQ(to->GetColor(), YColor::FromRGBA(255, 128, 0));
    EXPECT_EQ(to->GetHexEdit()->GetText(), Text("FF8000FF"));
    EXPECT_EQ(counter.count, 1);
}

TEST_F(ColorTest, TheButtonFollowsTheSelectWindowAndOnlyOkKeepsTheChosenColor)
{
    enum class End
    {
        ClickOk,
        ClickCancel,
        Escape,
        SystemClose
    };
    struct Case
    {
        const char* name;
        End end;
        bool keeps;
    };
    const Case cases[] = {
        {"OK keeps the chosen colour", End::ClickOk, true},
        {"Cancel restores", End::ClickCancel, false},
        {"Escape restores", End::Escape, false},
        {"the system's close restores", End::SystemClose, false},
    };
    const YColor before = YColor::FromRGBA(10, 20, 30);
    // The second colour of the palette.
    const YColor red = YColor::FromRGBA(255, 0, 0);
    // One window for every case: closing the program's last window would end its message loop.
    TestWindow window(200, 100);
    auto* button = new YColorSelectButton(&window, "pick", YValueRef<YColor>(before));
    Place(*button, 10, 10, 60, 30);
    NotifyCounter counter;
    counter.Watch(*button);
    Open(window);
    // A click at the centre of a control of the open select window, once the input pause after
    // the window showed is over.
    const auto clickIn = [this](YControl* control) {
        // A failed assertion leaves only this lambda; the step that called it goes on.
        ASSERT_NE(control, nullptr);
        const YControl* editorWindow = control->GetWindow();
        // The origin of a control is relative to its window, so the window's own position is added
        // to reach screen coordinates.
        const YPoint point{editorWindow->x + control->originX + control->GetEffectiveWidth() / 2,
                           editorWindow->y + control->originY + control->GetEffectiveHeight() / 2};
        display.AdvanceClock(YWindows::InputTimeout);
        display.MovePointer(point);
        display.PressButton(YOffscreenDisplay::Button::Left, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
    };
    // Collects the colour buttons in child order, which is taken as the palette's order. An index
    // past the end gives null, which clickIn reports as a failure.
    const auto paletteButton = [](YColorEditor& editor, size_t index) {
        std::vector<YControl*> palette;
        for (YControl* child : editor.GetChildren()) {
            if (dynamic_cast<YColorButton*>(child) != nullptr) {
                palette.push_back(child);
            }
        }
        return index < palette.size() ? palette[index] : nullptr;
    };
    for (const Case& c : cases) {
        // The case that ends with OK leaves the button red, so the start colour is put back for
        // the next one. The counter is cleared afterwards, so that this change is not counted.
        button->SetColor(YValueRef<YColor>(before));
        counter.count = 0;
        YColor seenWhileOpen{};
        // The steps are set up before the click that opens the select window, because they have to
        // run while that click is still being handled. Each waits for its condition: the second
        // one starts only when the palette click has reached the button.
        Steps({{"the select window opens",
                [button] {
                    return button->GetOpenEditor() != nullptr && button->GetOpenEditor()->IsWindowVisible();
                },
                [&] {
                    YColorEditor& editor = *button->GetOpenEditor();
                    EXPECT_EQ(editor.GetColor(), before) << c.name << ": the window starts at the colour";
                    clickIn(paletteButton(editor, 1));
                }},
               {"the button follows the editor", [button, red] { return button->GetColor() == red; },
                [&] {
                    // Recorded while the window is open. Without it, the three cases that restore
                    // the colour would pass even if the button had never followed the editor.
                    seenWhileOpen = button->GetColor();
                    YColorEditor& editor = *button->GetOpenEditor();
                    const auto byId = [&editor](const char* id) {
                        return walktest::FindById(editor, Text(id));
                    };
                    switch (c.end) {
                    case End::ClickOk:
                        clickIn(byId("okbutton"));
                        break;
                    case End::ClickCancel:
                        clickIn(byId("cancelbutton"));
                        break;
                    case End::Escape:
                        display.PressKey(YKeyCodes::Escape, 27);
                        display.ReleaseKey(YKeyCodes::Escape);
                        break;
                    case End::SystemClose:
                        // Asks through the native handle of the editor's window, which takes the
                        // system's way of closing instead of a button or key inside the window.
                        display.RequestClose(system->GetNativeHandle(&editor));
                        break;
                    }
                }}});
        // Past the input pause after the last select window hid.
        display.AdvanceClock(YWindows::InputTimeout);
        // The point 30, 15 is the centre of the 60 by 30 button. When the call returns, the steps
        // must be done and the select window gone.
        Click(Screen(*button, 30, 15));
        EXPECT_TRUE(steps.IsDone()) << c.name;
        EXPECT_EQ(seenWhileOpen, red) << c.name;
        EXPECT_EQ(button->GetOpenEditor(), nullptr) << c.name << ": the window is gone";
        EXPECT_EQ(button->GetColor(), c.keeps ? red : before) << c.name;
        EXPECT_GE(counter.count, 2) << c.name << ": the live change and the end";
    }
}

TEST_F(ColorTest, ARightPressResetsAChannelToTheMiddle)
{
    struct Case
    {
        const char* tracker;
        YColor want;
    };
    // Starting from 255, 0, 0, both Red and Value give 128, 0, 0: for a pure red, halving the
    // brightness lowers just the red channel. Alpha leaves the colour alone and changes only its
    // own byte.
    const Case cases[] = {
        {"Red", YColor::FromRGBA(128, 0, 0, 255)},
        {"Alpha", YColor::FromRGBA(255, 0, 0, 128)},
        {"Value", YColor::FromRGBA(128, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        TestWindow window(600, 500);
        auto* editor = new YColorEditor(&window, "editor", YValueRef<YColor>(YColor::FromRGBA(255, 0, 0)));
        EXPECT_EQ(editor->captionFlags & YControl::CaptionHelpButton, 0)
            << "the editor has no help of its own";
        Place(*editor, 10, 10, 580, 480);
        window.ComputeMinimalSizes();
        Open(window);
        YTracker* tracker = nullptr;
        for (YTracker* each : editor->GetTrackers()) {
            if (each->GetId() == Text(c.tracker)) {
                tracker = each;
            }
        }
        ASSERT_NE(tracker, nullptr) << c.tracker;
        // The press is a quarter of the way across, so a 128 cannot have come from the position of
        // the pointer.
        const YPoint point =
            Screen(*tracker, tracker->GetEffectiveWidth() / 4, tracker->GetEffectiveHeight() / 2);
        display.PressButton(YOffscreenDisplay::Button::Right, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Right, point);
        Settle();
        EXPECT_EQ(editor->GetColor(), c.want) << c.tracker;
        EXPECT_EQ(editor->GetHexEdit()->GetText(), c.want.ToHexText()) << c.tracker;
    }
}

TEST_F(ColorTest, APresetItemSetsTheColor)
{
    TestWindow window(600, 500);
    auto* editor = new YColorEditor(&window, "editor", YValueRef<YColor>());
    YXmlItem preset(Text("preset"));
    preset.SetAttribute(Text("value"), Text("10203040"));
    // The preset is a bare element with a "value" of eight digits; 10203040 brings alpha 0x40 with
    // it.
    EXPECT_TRUE(editor->SetColorFromPreset(preset));
    EXPECT_EQ(editor->GetColor(), YColor::FromRGBA(0x10, 0x20, 0x30, 0x40));
}

TEST_F(ColorTest, AStoredPresetBringsTheColourBack)
{
    TestWindow window(600, 500);
    auto* editor =
        new YColorEditor(&window, "editor", YValueRef<YColor>(YColor::FromRGBA(0xAB, 0x0C, 0xD1, 0x7F)));
    YPresetManagerT<YColorEditor> manager;
    // The manager has to know its target before LoadPreset, since that call is given only the
    // preset.
    manager.target = editor;
    YXmlItem preset(Text("preset"));
    // The store asks nothing: the index, owner and silence play no part.
    EXPECT_TRUE(YPresetTarget<YColorEditor>::Store(*editor, preset, 4, &window, false));
    // The channel 0x0C must be written as 0C: without the leading zero the text would have seven
    // digits.
    EXPECT_EQ(preset.GetAttribute(Text("value"), YString()), Text("AB0CD17F"));
    EXPECT_EQ(preset.GetAttributeCount(), 1);

    // Opaque black differs from the stored colour in all four channels, so each of them has to
    // come back from the preset.
    editor->SetColor(YValueRef<YColor>(YColor::FromRGBA(0, 0, 0)), true);
    EXPECT_TRUE(manager.LoadPreset(preset, nullptr));
    EXPECT_EQ(editor->GetColor(), YColor::FromRGBA(0xAB, 0x0C, 0xD1, 0x7F));
    EXPECT_EQ(editor->GetHexEdit()->GetText(), Text("AB0CD17F"));
}

TEST_F(ColorTest, TheColorIsStoredAndRestored)
{
    TestWindow window(600, 500);
    auto* editor = new YColorEditor(&window, "editor", YValueRef<YColor>(YColor::FromRGBA(1, 2, 3, 4)));
    auto* button = new YColorButton(&window, "button", YValueRef<YColor>(YColor::FromRGBA(5, 6, 7)));
    YXmlItem editorState;
    editor->SaveState(editorState);
    YXmlItem buttonState;
    button->SaveState(buttonState);
    // One "color" attribute holds the whole colour with two digits for each channel, so 1, 2, 3, 4
    // becomes 01020304 and the low alpha survives.
    EXPECT_EQ(editorState.GetAttribute(Text("color"), YString()), Text("01020304"));
    EXPECT_EQ(buttonState.GetAttribute(Text("color"), YString()), Text("050607FF"));
    // Both controls are overwritten between saving and loading, so that the final colours can only
    // come from the saved states.
    editor->SetColor(YValueRef<YColor>(YColor::FromRGBA(0, 0, 0)), true);
    button->SetColor(YValueRef<YColor>(YColor::FromRGBA(0, 0, 0)));
    editor->LoadState(editorState);
    button->LoadState(buttonState);
    EXPECT_EQ(editor->GetColor(), YColor::FromRGBA(1, 2, 3, 4));
    EXPECT_EQ(button->GetColor(), YColor::FromRGBA(5, 6, 7));
}

// A style whose lengths come out twice as long.
class DoublingStyle : public WidgetTestStyle
{
public:
    int32_t ScaleX(int32_t length) override { return 2 * length; }
    int32_t ScaleY(int32_t length) override { return 2 * length; }
};

TEST_F(ColorTest, APresetsPictureIsFilledWithItsColourFortyEightByTwentyFourUnitsOfTheEditorsStyle)
{
    struct Case
    {
        const char* name;
        const char* value; // null: no "value"
        uint32_t pixel;
    };
    // The attribute has the alpha last, the pixel has it on top: 10203080 becomes 0x80102030, with
    // the colour channels not multiplied by the alpha. A preset without a value is painted opaque
    // black, not the white an editor starts with.
    const Case cases[] = {
        {"eight digits", "10203080", 0x80102030},
        {"six digits", "102030", 0xFF102030},
        {"none", nullptr, 0xFF000000},
    };
    DoublingStyle doubling;
    for (bool doubled : {false, true}) {
        TestWindow window(600, 500);
        if (doubled) {
            // The style is set on the window, not on the editor, so the editor has to reach it
            // through its parent; 48 by 24 then becomes 96 by 48.
            window.SetStyle(&doubling);
        }
        auto* editor = new YColorEditor(&window, "editor", YValueRef<YColor>());
        for (const Case& c : cases) {
            YXmlItem preset(Text("preset"));
            if (c.value != nullptr) {
                preset.SetAttribute(Text("value"), Text(c.value));
            }
            YContent content;
            EXPECT_TRUE(editor->CreatePresetPreview(preset, content, nullptr)) << c.name;
            ASSERT_NE(content->bitmap, nullptr) << c.name;
            const YBitmap& picture = *content->bitmap;
            EXPECT_EQ(picture.GetWidth(), doubled ? 96 : 48) << c.name;
            EXPECT_EQ(picture.GetHeight(), doubled ? 48 : 24) << c.name;
            // Counts the pixels that differ, so a wrong fill gives one failure with a number
            // instead of up to 1152 for the small picture.
            int32_t others = 0;
            for (int32_t y = 0; y < picture.GetHeight(); ++y) {
                for (int32_t x = 0; x < picture.GetWidth(); ++x) {
                    // Rows follow one another without padding, so the pixel at x, y is at y times
                    // the width plus x.
                    others += picture.GetPixels()[y * picture.GetWidth() + x] != c.pixel ? 1 : 0;
                }
            }
            EXPECT_EQ(others, 0) << c.name << (doubled ? ", doubled" : "");
            EXPECT_EQ(content->GetAttachmentMode(), YContentData::AttachmentOwned) << c.name;
        }
        window.SetStyle(nullptr);
    }
}

} // namespace
