// The style sheet of the drawing test style: every control type in every draw state, drawn by the
// textured style through the style drawer into a bitmap, one row per type and one column per state
// (enabled, focused, hovered, pressed, disabled). Each part and state of that style is a flat
// colour of its own with darker edges and corners, so the golden shows which part, state and
// rectangle each control took.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "DefaultStyleTestSupport.h"
#include "StyleDefinitionTestSupport.h"
#include "StyleDrawingTestSupport.h"
#include "StyleFileTestSupport.h"
#include "io/YResourceLibrary.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YFontEngine.h"

namespace {

constexpr int32_t Margin = 4;
constexpr int32_t CellWidth = 84;
constexpr int32_t CellHeight = 50;
constexpr uint32_t Background = 0xFFE4E4E8u;

struct Sheet
{
    YControlType type;
    int32_t width, height;
    int32_t captionType;
};

// Sizes that show each type's pieces: captions where a type has them, the value bars' ends, the
// dials' images.
const Sheet Types[] = {
    {YControlType::Empty, 76, 42, 0},       {YControlType::NoBackground, 76, 42, 0},
    {YControlType::Window, 76, 42, 2},      {YControlType::Panel, 76, 42, 2},
    {YControlType::Control, 76, 42, 1},     {YControlType::Static, 76, 42, 0},
    {YControlType::Button, 60, 24, 0},      {YControlType::CaptionButton, 20, 18, 0},
    {YControlType::CheckBox, 76, 20, 0},    {YControlType::Tracker, 76, 20, 0},
    {YControlType::Rotator, 42, 42, 0},     {YControlType::Knob, 60, 24, 0},
    {YControlType::HScrollBar, 76, 16, 0},  {YControlType::VScrollBar, 16, 42, 0},
    {YControlType::Edit, 76, 24, 0},        {YControlType::Switcher, 76, 24, 0},
    {YControlType::ProgressBar, 76, 20, 0}, {YControlType::ListBox, 76, 42, 1},
    {YControlType::TreeControl, 76, 42, 0}, {YControlType::TabSet, 76, 24, 0},
    {YControlType::Menu, 76, 42, 3},        {YControlType::MenuBar, 76, 20, 0},
};
const uint8_t DrawStates[] = {1, 3, 5, 9, 0};

void LoadFlatStyle(YTexturedStyle& style)
{
    stylegen::Options options;
    options.flatColours = true;
    styletest::LoadBytes(style, stylegen::MakeStyleFile(options));
    ASSERT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }), "");
}

// The control drawn as the renderer draws it, by the style through its own style drawer onto a
// background of its size: its background, then the focus mark over it.
YBitmap DrawnCell(YTexturedStyle& style, YControl& control)
{
    YBitmap cell;
    drawingtest::MakeBitmap(cell, control.width, control.height, Background, true);
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(&control, &style);
    drawer.SetTarget(&cell);
    style.DrawControl(&control, drawer);
    style.DrawFocusMark(&control, drawer);
    return cell;
}

// The drawn control copied into the sheet at (left, top).
void DrawInto(YBitmap& sheet, YTexturedStyle& style, YControl& control, int32_t left, int32_t top)
{
    const YBitmap cell = DrawnCell(style, control);
    sheet.CopyRectangleFrom(YRect{left, top, left + control.width - 1, top + control.height - 1}, cell, 0, 0);
}

TEST(TexturedStyleSheet, EveryControlTypeInEveryDrawStateGolden)
{
    YTexturedStyle style;
    LoadFlatStyle(style);
    if (HasFatalFailure()) {
        return;
    }

    const int32_t columns = static_cast<int32_t>(std::size(DrawStates));
    const int32_t rows = static_cast<int32_t>(std::size(Types));
    YBitmap sheet;
    drawingtest::MakeBitmap(sheet, Margin + columns * CellWidth, Margin + rows * CellHeight, Background,
                            true);
    drawingtest::FailureRecorder failures;
    for (int32_t row = 0; row < rows; ++row) {
        const Sheet& entry = Types[row];
        for (int32_t column = 0; column < columns; ++column) {
            styletest::StateControl control(entry.type, entry.width, entry.height, DrawStates[column]);
            control.captionType = entry.captionType;
            DrawInto(sheet, style, control, Margin + column * CellWidth, Margin + row * CellHeight);
        }
    }
    EXPECT_TRUE(failures.Get().empty()) << failures.Get().front();
    drawingtest::ExpectGolden(sheet, "styles/style_sheet.png");
}

// Every control type that can be drawn looks different while it has the focus, in the built-in
// default style and in the generator's test style, whose sets have no focused parts at all.
TEST(TexturedStyleSheet, EveryControlTypeShowsTheFocus)
{
    YResourceLibrary library;
    YTexturedStyle builtin;
    defaultstyletest::LoadBuiltinStyle(library, builtin);
    YTexturedStyle generated;
    styletest::LoadBytes(generated, styletest::SmallStyleBytes());
    ASSERT_EQ(styletest::FailureMessage([&] { generated.ParseDefinition(nullptr); }), "");
    const std::pair<const char*, YTexturedStyle*> styles[] = {{"default", &builtin}, {"test", &generated}};
    const auto draw = [](YTexturedStyle& style, const Sheet& entry, uint8_t state) {
        styletest::StateControl control(entry.type, entry.width, entry.height, state);
        return DrawnCell(style, control);
    };
    for (const auto& [name, style] : styles) {
        for (const Sheet& entry : Types) {
            // Empty controls are never drawn.
            if (entry.type == YControlType::Empty) {
                continue;
            }
            const YBitmap normal = draw(*style, entry, 1);
            const YBitmap focused = draw(*style, entry, 3);
            const YBitmap checkedFocused = draw(*style, entry, 11);
            const YBitmap checked = draw(*style, entry, 9);
            int64_t changed = 0;
            int64_t changedWhileChecked = 0;
            for (int32_t y = 0; y < entry.height; ++y) {
                for (int32_t x = 0; x < entry.width; ++x) {
                    changed += drawingtest::PixelAt(normal, x, y) != drawingtest::PixelAt(focused, x, y) ? 1 : 0;
                    changedWhileChecked +=
                        drawingtest::PixelAt(checked, x, y) != drawingtest::PixelAt(checkedFocused, x, y) ? 1 : 0;
                }
            }
            EXPECT_GT(changed, 0) << name << " style, type " << static_cast<int32_t>(entry.type);
            EXPECT_GT(changedWhileChecked, 0)
                << name << " style, type " << static_cast<int32_t>(entry.type) << ", pressed";
        }
    }
}

// Caption texts: centred in a wide caption, not centred when wider than the caption, in each caption
// size, the stored caption content, and the text's opacity in the disabled state.
TEST(TexturedStyleSheet, CaptionTextsGolden)
{
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
        GTEST_SKIP() << "text goldens need FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    YTexturedStyle style;
    LoadFlatStyle(style);
    if (HasFatalFailure()) {
        return;
    }
    struct Case
    {
        int32_t width;
        int32_t captionType;
        uint8_t drawState;
        const char* text;
        bool asContent;
    };
    const Case cases[] = {
        {200, 2, 1, "Centred", false},       {60, 2, 1, "Wider than its caption", false},
        {200, 1, 3, "Small caption", false}, {200, 3, 5, "Large caption", false},
        {200, 2, 0, "Disabled", false},      {200, 2, 1, "Stored content", true},
    };
    const int32_t pitch = 36;
    YBitmap sheet;
    drawingtest::MakeBitmap(sheet, 208, Margin + static_cast<int32_t>(std::size(cases)) * pitch, Background,
                            true);
    drawingtest::FailureRecorder failures;
    int32_t top = Margin;
    for (const Case& c : cases) {
        styletest::StateControl panel(YControlType::Panel, c.width, 32, c.drawState);
        panel.captionType = c.captionType;
        panel.caption = YString(c.text);
        if (c.asContent) {
            panel.SetCaptionContent(YContent::FromText(YString(c.text), 0x18));
        }
        DrawInto(sheet, style, panel, Margin, top);
        top += pitch;
    }
    EXPECT_TRUE(failures.Get().empty()) << failures.Get().front();
    drawingtest::ExpectGolden(sheet, "styles/caption_texts.png");
}

} // namespace
