// The installer windows' base: the dark header strip that AddGradientHeader puts along the top, the
// captionless window it leaves, and its picture in the default style.
#include <gtest/gtest.h>

#include "controls/ControlsTexts.h"
#include "controls/YPanelGradient.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "controls/YWindow.h"
#include "core/YEnumNames.h"
#include "support/DefaultStyleWindowTest.h"

namespace {

using defaultwindowtest::DefaultStyleWindowTest;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

YContent Text(const char* text)
{
    return YContent::FromText(YString(text), OneLine);
}

class GradientHeaderTest : public DefaultStyleWindowTest
{
protected:
    // A window with the header over one line of text, sized to them.
    void Build(YWindow& window)
    {
        header = window.AddGradientHeader(Text("Uninstall Olvenworks Mixer"));
        body = new YStatic(&window, "body", Text("The program will be removed from this computer."), false);
        window.SetClientControl(body);
        Open(window);
    }

    YPanelGradientBlack* header = nullptr;
    YStatic* body = nullptr;
};

TEST_F(GradientHeaderTest, TheHeaderSpansTheTopOfACaptionlessWindow)
{
    YWindow window(nullptr, YString("uninstaller"), YString("Mixer"), 1);
    Build(window);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetParent(), &window);
    EXPECT_EQ(header->GetId().ToStdUtf8(), ControlsTexts::GradientHeaderId);
    EXPECT_EQ(header->font, static_cast<int32_t>(YStdFont::Large3));
    EXPECT_EQ(header->GetContent()->text.ToStdUtf8(), "Uninstall Olvenworks Mixer");
    EXPECT_EQ(window.captionType, 0);
    EXPECT_FALSE(window.dragByCaption) << "a drag anywhere moves it";
    EXPECT_TRUE(window.windowBorders);

    // The header is the first thing under the window's top and as wide as its inside; the body
    // keeps 10 pixels from it and from the edges.
    const YRect inner = window.innerArea;
    EXPECT_EQ(header->originY, inner.top);
    EXPECT_EQ(header->originX, inner.left);
    EXPECT_EQ(header->GetEffectiveWidth(), inner.right - inner.left + 1);
    EXPECT_GE(body->originY, header->originY + header->GetEffectiveHeight() + 10);
    EXPECT_EQ(body->originX, inner.left + 10);
    EXPECT_LE(body->originY + body->GetEffectiveHeight() + 10, inner.bottom + 1);
}

TEST_F(GradientHeaderTest, ThePicture)
{
    YWindow window(nullptr, YString("uninstaller"), YString("Mixer"), 1);
    Build(window);
    display.MovePointer(YPoint{0, 0});
    ExpectPicture(window, "controls/gradient_header.png");
}

} // namespace
