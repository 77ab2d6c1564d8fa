// A dialog described in XML, built by the loader: laid out and painted with the test base style,
// its radio pair chosen by clicks and its modal run ended by OK.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "controls/STMLTestSupport.h"
#include "controls/YWindow.h"
#include "support/DrawingTestSupport.h"
#include "support/OffscreenTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"
#include "xml/XmlTestSupport.h"

namespace {

using Button = YOffscreenDisplay::Button;

// Binary mode hands the parser the bytes unchanged, line ends included. A file that cannot be
// opened raises nothing here; the result is then an empty string.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(Y_FIXTURES_DIR) + "/widgets/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Searches depth first, testing the control itself before its children, and returns the first
// match in child order. Without a match the result is nullptr, so callers test it before use.
YControl* FindById(YControl& control, const char* id)
{
    if (control.GetId() == YString(id)) {
        return &control;
    }
    for (YControl* child : control.GetChildren()) {
        if (YControl* found = FindById(*child, id)) {
            return found;
        }
    }
    return nullptr;
}

class XmlWindowTest : public guitest::OffscreenTest
{
protected:
    XmlWindowTest()
    {
        YControl::ResetAutomaticIds();
        auto ownStyle = std::make_unique<stmltest::STMLStyle>();
        // Buttons a little apart from what they stand on, with room around their text.
        ownStyle->frames[static_cast<size_t>(YControlType::Button)] = {3, 3, 3, 3};
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::XBorderInYContent)] = 4;
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::YBorderInYContent)] = 2;
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        // The raw pointer is taken before the move, because ownSystem is empty once the module has
        // been given it.
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
    }
    // A destructor's body runs before the members are destroyed, so the loader is cleared while
    // the module still exists.
    ~XmlWindowTest() override { YControl::YXmlLoader::Clear(); }

    // The centre of the control on the screen.
    static YPoint Centre(YControl& control)
    {
        // Read at each call, so the control must be laid out by then. Halves are cut to whole
        // pixels: a width of 75 gives 37.
        const YPoint origin = control.GetScreenPosition();
        return YPoint{origin.x + control.width / 2, origin.y + control.height / 2};
    }
    void Click(YControl& control)
    {
        display.PressButton(Button::Left, Centre(control));
        display.ReleaseButton(Button::Left, Centre(control));
    }

    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
};

TEST_F(XmlWindowTest, ADialogFromXmlIsLaidOutPaintedAndEndedByOk)
{
    YXmlItem document;
    ASSERT_TRUE(xmltest::Parse(document, ReadFixture("setup_type.xml")));
    YWindow window(nullptr, YString(), "Setup type", 1);
    window.LoadFromXml(document);
    const YButtonRow row = YButtonRow::CreateOkCancel(&window, true);
    auto* typical = dynamic_cast<YButton*>(FindById(window, "typical"));
    auto* custom = dynamic_cast<YButton*>(FindById(window, "custom"));
    ASSERT_NE(typical, nullptr);
    ASSERT_NE(custom, nullptr);
    // Both buttons share this variable. It starts at 1, and the click on custom has to turn it
    // into 2.
    int32_t setupType = 1;
    typical->SetRadioGroup(&setupType);
    custom->SetRadioGroup(&setupType);
    int okClicks = 0;
    struct Counter : YEventTarget
    {
        explicit Counter(int& count) : count(count) {}
        void Clicked(YOnClickParams&) { ++count; }
        int& count;
    } counter(okClicks);
    row.first->OnClick.Connect(&counter, &Counter::Clicked);

    // The steps are handed over before ShowModal, which returns only once the dialog has ended,
    // and the last step is what ends it. The picture step waits for setupType to be 2, so the
    // image shows the choice already made.
    Steps({
        {"choose custom", [&] { return display.FindShownWindow("Setup type") != 0; },
         [&] { Click(*custom); }},
        {"compare the picture", [&] { return setupType == 2; },
         [&] {
             YBitmap image;
             // A failure here leaves the lambda, not the test body, and skips comparing an image
             // that was not captured.
             ASSERT_TRUE(system->CaptureWindowImage(&window, image));
             drawingtest::ExpectGolden(image, "widgets/setup_type_window.png");
         }},
        {"press OK", {}, [&] { Click(*row.first); }},
    });
    display.AdvanceClock(YWindows::InputTimeout);
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    // Runs whatever is still queued when the modal run ends, so that the click count is final
    // before it is read.
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(setupType, 2);
    EXPECT_FALSE(typical->IsChecked());
}

} // namespace
