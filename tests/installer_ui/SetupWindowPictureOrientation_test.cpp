// The wizard's pictures as ImageMagick writes them, in each layout it writes, drawn the right way
// up at the top and down the left side.
#include <gtest/gtest.h>

#include <string>

#include "WizardTestSupport.h"
#include "windowing/YBitmap.h"

namespace {

using wizardtest::WizardTest;

// The picture's colours (tests/fixtures/pictures/README.md): green above red above blue.
constexpr uint32_t Green = 0xFF28A03Cu;
constexpr uint32_t Red = 0xFFC81E1Eu;
constexpr uint32_t Blue = 0xFF1E3CC8u;

std::string Fixture(const std::string& name)
{
    return installtest::ReadText(std::string(Y_FIXTURES_DIR) + "/pictures/" + name);
}

// Within the rounding of the drawing's blend.
bool Near(uint32_t pixel, uint32_t colour)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int difference = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
        if (difference < -2 || difference > 2)
            return false;
    }
    return true;
}

// The first row of the picture that shows the colour; -1 when none does.
int32_t FirstRowOf(const YBitmap& picture, uint32_t colour)
{
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        for (int32_t x = 0; x < picture.GetWidth(); ++x) {
            if (Near(picture.GetPixels()[static_cast<int64_t>(y) * picture.GetWidth() + x], colour))
                return y;
        }
    }
    return -1;
}

class SetupWindowPictureOrientation : public WizardTest
{
protected:
    YBitmap Shown(YLargeResourceLibrary& container)
    {
        YSetupWindow window(container, [](YSetupWindow& owner, const YString& id, YXmlItem*) {
            return new YSetupPage(&owner, id);
        });
        YBitmap picture;
        Steps({{"shown", [this] { return Wizard() != nullptr; },
                [&] {
                    ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        return picture;
    }
};

TEST_F(SetupWindowPictureOrientation, EveryLayoutIsDrawnTheRightWayUp)
{
    const char* const files[] = {"top-down.tga",         "top-down-rle.tga",           "top-down-truecolor.tga",
                                 "bottom-up.tga",        "bottom-up-rle.tga",          "bottom-up-truecolor-rle.tga",
                                 "bottom-up-alpha.tga"};
    for (const char* file : files) {
        for (const char* element : {"topimage", "leftimage"}) {
            SCOPED_TRACE(std::string(file) + " as " + element);
            const YBitmap picture =
                Shown(Pack("name=\"Quill Notes\"", std::string("<") + element + " name=\"picture.tga\"/>",
                           {{"picture.tga", Fixture(file)}}));
            const int32_t green = FirstRowOf(picture, Green);
            const int32_t red = FirstRowOf(picture, Red);
            const int32_t blue = FirstRowOf(picture, Blue);
            ASSERT_GE(green, 0);
            ASSERT_GE(red, 0);
            ASSERT_GE(blue, 0);
            EXPECT_EQ(green, red);
            EXPECT_EQ(blue, red + 4);
        }
    }
}

} // namespace
