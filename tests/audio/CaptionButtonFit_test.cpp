// Caption rows as a person sees them, in the built-in default style and in the generator's test
// style: every caption button of the advanced signal generator window (small and normal captions)
// and of the colour dialog (a window caption) draws its icon whole, at the icon's own size, and its
// label as tall as the same text drawn freely in its font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/GeneratorWindowTest.h"
#include "audio/GraphTestSupport.h"
#include "audio/YSignalGeneratorEditorAdvanced.h"
#include "controls/YTextLayout.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YTexturedStyle.h"
#include "widgets/YButton.h"
#include "widgets/YColorEditor.h"
#include "windowing/YFont.h"

namespace {

// Rows and columns of ink in an area: pixels that stand clearly apart from its commonest colour.
struct Ink
{
    // Both sizes stay zero when no ink is found, so a blank area fails a comparison with an icon
    // or text that has some extent.
    int32_t width = 0;
    int32_t height = 0;
};

// The mask drops the top byte, so pixels that differ only in alpha count as one colour. Nothing
// checks the bounds: x and y must lie inside the picture.
uint32_t At(const YBitmap& picture, int32_t x, int32_t y)
{
    return picture.GetPixels()[y * picture.GetWidth() + x] & 0xFFFFFF;
}

// Works in two passes: the first finds the commonest colour, the second boxes the pixels that
// stand apart from it. The right and bottom edges of the area belong to it, and it must hold at
// least one pixel, since the ground is read from the counts.
Ink InkIn(const YBitmap& picture, const YRect& area)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        for (int32_t x = area.left; x <= area.right; ++x) {
            ++counts[At(picture, x, y)];
        }
    }
    // On a tie the lowest colour value wins, because the map is ordered and max_element returns
    // the first of equals.
    const uint32_t ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
    const auto apart = [ground](uint32_t pixel) {
        int32_t distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            distance += std::abs(static_cast<int32_t>((pixel >> shift) & 0xFF) -
                                 static_cast<int32_t>((ground >> shift) & 0xFF));
        }
        // The three channel differences are summed: on black, (30, 30, 30) reaches 90 and is ink,
        // while (29, 30, 30) gives 89 and is not. Faint smoothing at the edges of a glyph is
        // therefore left out.
        return distance >= 90;
    };
    // The box starts inside out, so the first ink pixel sets all four sides. For columns 0 to 399
    // it starts with left 400 and right -1; ink at column 12 makes both 12. If right is still less
    // than left at the end, there was no ink.
    YRect box{area.right + 1, area.bottom + 1, area.left - 1, area.top - 1};
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        for (int32_t x = area.left; x <= area.right; ++x) {
            if (apart(At(picture, x, y))) {
                box = YRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                            std::max(box.bottom, y)};
            }
        }
    }
    return box.right < box.left ? Ink{} : Ink{box.right - box.left + 1, box.bottom - box.top + 1};
}

// The icon's own extent: its pixels that are more than half opaque.
Ink IconExtent(const YBitmap& icon)
{
    YRect box{icon.GetWidth(), icon.GetHeight(), -1, -1};
    for (int32_t y = 0; y < icon.GetHeight(); ++y) {
        for (int32_t x = 0; x < icon.GetWidth(); ++x) {
            // The shift leaves the alpha byte alone: 127 is dropped, 128 is kept.
            if ((icon.GetPixels()[y * icon.GetWidth() + x] >> 24) >= 128) {
                box = YRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                            std::max(box.bottom, y)};
            }
        }
    }
    return box.right < 0 ? Ink{} : Ink{box.right - box.left + 1, box.bottom - box.top + 1};
}

// The text drawn in the font with room to spare, on black, in white.
int32_t FreeTextHeight(YFont* font, const YString& text)
{
    YBitmap canvas;
    canvas.Create(400, 80, false);
    canvas.Fill(YColor::FromRGBA(0, 0, 0));
    YDrawerToYBitmap drawer(&canvas);
    drawer.AlignedTextOut(font, YRect{10, 10, 390, 70}, text, YTextLayout::SingleLine | YTextLayout::CenterV,
                          YColor::FromRGBA(255, 255, 255), YColorOp::Alphablend);
    // The last column and row are 399 and 79, since InkIn includes its edges. Black must stay the
    // commonest colour for the text to count as ink.
    return InkIn(canvas, YRect{0, 0, 399, 79}).height;
}

// Walks the tree depth first and appends to the list, a parent before its children. A hidden
// control ends the walk for its whole subtree, even for children that are marked as shown.
void ShownCaptionButtons(YControl& control, std::vector<YButton*>& found)
{
    if (!control.IsShown()) {
        return;
    }
    if (auto* button = dynamic_cast<YButton*>(&control);
        button != nullptr && control.controlType == static_cast<int32_t>(YControlType::CaptionButton)) {
        found.push_back(button);
    }
    for (YControl* child : control.GetChildren()) {
        ShownCaptionButtons(*child, found);
    }
}

class CaptionButtonFit : public audiotest::GeneratorWindowTest<YControl>
{
protected:
    // Every shown caption button of the window, measured on its picture.
    void ExpectWholeCaptionButtons(YControl& window, const std::string& name)
    {
        const YBitmap picture = Capture(window);
        std::vector<YButton*> buttons;
        ShownCaptionButtons(window, buttons);
        // Without this check a window with no caption buttons would pass with nothing measured.
        ASSERT_FALSE(buttons.empty()) << name;
        YStyle& drawing = *window.GetStyle();
        for (YButton* button : buttons) {
            const YContent content = button->GetContent();
            const YRect client = button->GetContentRectangle();
            // The content rectangle is relative to the button, so the button's origin moves it to
            // the picture's coordinates.
            const YRect area{button->originX + client.left, button->originY + client.top,
                             button->originX + client.right, button->originY + client.bottom};
            const std::string where = name + ", " + button->GetId().ToStdUtf8() + " of " +
                                      button->GetParent()->GetParent()->GetId().ToStdUtf8() + " (" +
                                      std::to_string(button->width) + " x " + std::to_string(button->height) + ")";
            YBitmap* icon = content->imageKind == YContentData::ImageStdIcon
                                ? drawing.GetStdIcon(static_cast<YStdIcon>(content->imageId), button, 1)
                                : nullptr;
            // A button without text must have a standard icon, and only its icon is measured. A
            // missing one ends the method, leaving the remaining buttons unmeasured.
            if (content->text.IsEmpty()) {
                ASSERT_NE(icon, nullptr) << where;
                const Ink own = IconExtent(*icon);
                const Ink drawn = InkIn(picture, area);
                // One pixel of slack in each direction: an icon 16 wide passes with 15 columns
                // drawn and fails with 14.
                EXPECT_GE(drawn.width, own.width - 1) << where;
                EXPECT_GE(drawn.height, own.height - 1) << where;
                continue;
            }
            // The label's columns, right of an icon beside it.
            YRect label = area;
            // The icon's columns are cut off because its ink would count towards the label's
            // height: a tall icon could hide a label that is clipped.
            if (icon != nullptr) {
                label.left += icon->GetWidth() +
                              drawing.GetMetric(static_cast<int32_t>(YStyleMetric::XBorderInYContent)) +
                              drawing.GetMetric(static_cast<int32_t>(YStyleMetric::XSpaceInYContent));
            }
            YFont* font = drawing.GetFont(static_cast<YStdFont>(button->font), button, 1);
            EXPECT_GE(InkIn(picture, label).height, FreeTextHeight(font, content->text)) << where;
        }
    }

    // Destroyed only after the test body has ended, so it outlives the windows, which are local to
    // each run.
    YTexturedStyle testStyle;
};

// The default style, then the generator's test style.
void InBothStyles(YTexturedStyle& testStyle, const std::function<void(YStyle*, const std::string&)>& run)
{
    // Null tells the run to leave the window's style as it is.
    run(nullptr, "default style");
    graphtest::LoadGraphStyle(testStyle, "1");
    run(&testStyle, "test style");
}

TEST_F(CaptionButtonFit, TheAdvancedWindowsCaptionButtonsShowTheirIconsAndLabelsWhole)
{
    InBothStyles(testStyle, [&](YStyle* other, const std::string& name) {
        auto advanced = std::make_unique<YSignalGeneratorEditorAdvanced>(&generator, nullptr);
        // The style goes in before the window opens, so the captured picture is drawn with it.
        if (other != nullptr) {
            advanced->SetStyle(other);
        }
        Open(*advanced);
        // A fatal assertion in here returns from that method only, so the detach below still runs,
        // and so does the next style.
        ExpectWholeCaptionButtons(*advanced, name);
        // The window leaves the test style while both still exist; the pointer destroys the window
        // at the end of this run.
        if (other != nullptr) {
            testStyle.DetachControl(advanced.get());
        }
    });
}

TEST_F(CaptionButtonFit, TheColourDialogsCaptionButtonsShowTheirIconsWhole)
{
    InBothStyles(testStyle, [&](YStyle* other, const std::string& name) {
        auto editor = std::make_unique<YColorEditor>(nullptr, YString("colour"), YValueRef<YColor>());
        editor->CreateTopLevelWindow(nullptr, YString("Select a color"), 1, YPoint{0, 0}, YWindowSize{1, 1}, 0);
        {
            // The write lock covers the change of the tree and of the caption, and the inner block
            // releases it before the style is set and the window is prepared and opened.
            YERWLockGuard writing(editor->GetTreeLock(), YERWLock::ModeWrite);
            YButtonRow::CreateOkCancel(editor.get(), true);
            editor->SetControlType(static_cast<int32_t>(YControlType::Window));
            editor->SetCaptionType(static_cast<int32_t>(YCaptionType::Normal));
        }
        if (other != nullptr) {
            editor->SetStyle(other);
        }
        editor->PrepareWindow();
        Open(*editor);
        ExpectWholeCaptionButtons(*editor, name);
        if (other != nullptr) {
            testStyle.DetachControl(editor.get());
        }
    });
}

} // namespace
