// The colour editors' preset service: the Random and preset caption buttons after the editor's own
// clipboard pair, presets applied through the editor and reported as its notify event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/FileSystemTestSupport.h"
#include "presets/PresetTexts.h"
#include "presets/YColorPresets.h"
#include "presets/YPresetFile.h"
#include "styles/YCaptionButton.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"

namespace {

using fstest::S;

// Connect needs an event target object and a member function, so the count is kept here where the
// handler can reach it.
class NotifyCounter : public YEventTarget
{
public:
    void OnNotify(YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

class ColorPresets : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    // Install runs before the test body, so an editor built there finds the service already in
    // place.
    ColorPresets() { YColorPresets::Install(); }
    // The service is set through static calls and would otherwise outlive the fixture and change
    // editors built by later tests in the same process.
    ~ColorPresets() override { YColorPresetService::Set(nullptr); }

    // Gives null when no caption button has the name; objects of other types are skipped.
    static YCaptionButton* Button(const YControl& control, const char* name)
    {
        for (const auto& object : control.GetCaptionButtons()) {
            auto* button = dynamic_cast<YCaptionButton*>(object.get());
            if (button != nullptr && S(button->GetName()) == name) {
                return button;
            }
        }
        return nullptr;
    }

    SystemSandbox sandbox;
    defaultwindowtest::Window window{600, 500};
};

TEST_F(ColorPresets, AnEditorGetsRandomAndThePresetButtonsAfterItsClipboardPair)
{
    auto* editor = new YColorEditor(&window, YString("editor"), YValueRef<YColor>());
    std::vector<std::string> names;
    std::vector<std::string> ends;
    for (const auto& object : editor->GetCaptionButtons()) {
        const auto* button = dynamic_cast<const YCaptionButton*>(object.get());
        names.push_back(S(button->GetName()));
        // Only Random and Next carry the flag. Paste does not, so the clipboard pair is not marked
        // as a group of its own.
        if ((button->flags & YCaptionButton::GapBefore) != 0) {
            ends.push_back(S(button->GetName()));
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"copy", "paste", PresetTexts::RandomButtonId, PresetTexts::PresetButtonId,
                                               PresetTexts::PreviousPresetId, PresetTexts::NextPresetId}));
    EXPECT_EQ(ends, (std::vector<std::string>{PresetTexts::RandomButtonId, PresetTexts::NextPresetId}));
}

TEST_F(ColorPresets, TheArrowsApplyPresetsThroughTheEditorAndReportThem)
{
    // The eight hex digits are red, green, blue and alpha in that order, so 11223344 becomes
    // FromRGBA(0x11, 0x22, 0x33, 0x44).
    fstest::WriteText(S(YPresetFile::GetFilePath(YString("ycolor"))),
                      "<r><preset value=\"11223344\"/><preset value=\"FF8000FF\"/></r>");
    auto* editor = new YColorEditor(&window, YString("editor"), YValueRef<YColor>());
    NotifyCounter notified;
    editor->OnNotify.Connect(&notified, &NotifyCounter::OnNotify);
    YCaptionButton* next = Button(*editor, PresetTexts::NextPresetId);
    ASSERT_NE(next, nullptr);
    // The position starts on the first preset without applying it. The first Next therefore
    // applies the second one, FF8000FF, and Previous goes back to 11223344.
    next->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, next, 0});
    Settle();
    EXPECT_EQ(editor->GetColor(), YColor::FromRGBA(0xFF, 0x80, 0x00, 0xFF));
    // At least one event is required; the exact number is left open.
    EXPECT_GE(notified.count, 1);
    YCaptionButton* previous = Button(*editor, PresetTexts::PreviousPresetId);
    previous->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, previous, 0});
    Settle();
    EXPECT_EQ(editor->GetColor(), YColor::FromRGBA(0x11, 0x22, 0x33, 0x44));
}

TEST_F(ColorPresets, WithoutTheServiceAnEditorHasOnlyItsClipboardPair)
{
    // Removes what the fixture's constructor installed; this must come before the editor is built.
    YColorPresetService::Set(nullptr);
    auto* editor = new YColorEditor(&window, YString("editor"), YValueRef<YColor>());
    EXPECT_EQ(editor->GetCaptionButtons().size(), 2u);
}

} // namespace
