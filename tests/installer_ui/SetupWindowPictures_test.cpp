// The wizard as the default style draws it, compared with golden pictures: the header with a top
// image and the image along the left, and the header that shows the caption, both over an empty
// page area.
#include <gtest/gtest.h>

#include <string>

#include "WizardTestSupport.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"

namespace {

using wizardtest::WizardTest;

// Each test packs a product definition, opens a wizard over it, captures the window from a queued
// step and compares the capture with a stored golden. The step list has to be in place before
// ShowModal, because the capture and the close request both happen inside that modal run. One
// fixture swaps in blank pages so that the frame alone counts. The fixture derived from it keeps
// the real pages and clicks Next to reach the one wanted. Colours are three bytes, blue first as
// TGA stores them: {120, 110, 20} is red 20, green 110, blue 120.
constexpr uint8_t Teal[3] = {120, 110, 20};
constexpr uint8_t Plum[3] = {90, 30, 110};
constexpr uint8_t Sand[3] = {120, 190, 220};

class SetupWindowPicture : public WizardTest
{
protected:
    // The base set-up runs first, so the sandbox and display exist even when the test is skipped.
    // Glyph shapes differ between FreeType releases, so another release would fail on text alone;
    // a skip here keeps the test body from running.
    void SetUp() override
    {
        WizardTest::SetUp();
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
            GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
        }
    }

    // The wizard over pages that show nothing, once it is open and still.
    void ExpectPicture(YLargeResourceLibrary& container, const std::string& golden)
    {
        // The factory ignores the page's id and XML item and gives a plain page each time, so a
        // change to a real page's layout cannot alter these goldens.
        YSetupWindow window(container, [](YSetupWindow& owner, const YString& id, YXmlItem*) {
            return new YSetupPage(&owner, id);
        });
        YBitmap picture;
        Steps({{"shown", [this] { return Wizard() != nullptr; },
                [&] {
                    // The pointer goes to the corner before the capture, since a control under it
                    // could be drawn highlighted.
                    display.MovePointer(YPoint{0, 0});
                    ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        drawingtest::ExpectGolden(picture, golden);
    }
};

TEST_F(SetupWindowPicture, TopAndLeftImages)
{
    YLargeResourceLibrary& container =
        Pack("name=\"Demo Synth\"", "<topimage name=\"top.tga\"/><leftimage name=\"left.tga\"/>",
             {{"top.tga", wizardtest::Tga(420, 56, Teal, Plum)},
              {"left.tga", wizardtest::Tga(120, 300, Plum, Sand)}});
    ExpectPicture(container, "installer_ui/wizard_images.png");
}

TEST_F(SetupWindowPicture, CaptionInTheHeader)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo Synth\"", "");
    ExpectPicture(container, "installer_ui/wizard_caption.png");
}

} // namespace

namespace {

// Inherits the FreeType check, but builds its own window because ExpectPicture would blank the
// pages.
class InfoPagePicture : public SetupWindowPicture
{
protected:
    // The wizard's own pages over a definition with both images, on the page that the clicks on
    // Next lead to.
    void ExpectPage(const std::string& body, int32_t nexts, const std::string& golden)
    {
        // All page tests share these images, so a body adds only what its page needs. The update
        // address is the loopback host, which keeps any request on this machine.
        YLargeResourceLibrary& container =
            Pack("name=\"Demo Synth\" updateaddress=\"127.0.0.1/updates\"",
                 "<topimage name=\"top.tga\"/><leftimage name=\"left.tga\"/>" + body,
                 {{"top.tga", wizardtest::Tga(420, 56, Teal, Plum)},
                  {"left.tga", wizardtest::Tga(120, 300, Plum, Sand)}});
        YSetupWindow window(container, WithoutInstalling());
        YBitmap picture;
        std::vector<YStepEngine::Step> steps;
        // Each step waits for its own count, so clicks cannot run early or twice. With nexts = 1,
        // step 0 fires at pressed == 0 and raises it to 1, which releases the capture step. The
        // condition copies i because the loop has ended by the time it is evaluated; the action
        // captures by reference and so must not use i.
        for (int32_t i = 0; i < nexts; ++i) {
            steps.push_back({"next", [this, i] { return Wizard() != nullptr && pressed == i; },
                             [&] {
                                 // Counted before the click, so whatever the click sets off
                                 // already sees the new number.
                                 ++pressed;
                                 Click(window.GetNextButton());
                             }});
        }
        steps.push_back({"still", [this, nexts] { return Wizard() != nullptr && pressed == nexts; },
                         [&] {
                             // RunUntilIdle comes last, so that work made due by the clock and the
                             // pointer move is finished before the capture.
                             display.AdvanceClock(YWindows::InputTimeout);
                             display.MovePointer(YPoint{0, 0});
                             display.RunUntilIdle();
                             ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
                             RequestClose(&window);
                         }});
        Steps(std::move(steps));
        window.ShowModal(nullptr);
        drawingtest::ExpectGolden(picture, golden);
    }

    // Starts at 0 for each test, as every test gets a new fixture object. ExpectPage never resets
    // it, so call it once per test: after a run with clicks, a second run's first step would wait
    // for 0 forever.
    int32_t pressed = 0;
};

TEST_F(InfoPagePicture, TheIntroduction)
{
    ExpectPage("<onstart><info type=\"introduction\"/></onstart>", 0, "installer_ui/introduction_page.png");
}

TEST_F(InfoPagePicture, TheLicence)
{
    ExpectPage("<licence name=\"licence.txt\"/>", 0, "installer_ui/licence_page.png");
}

TEST_F(InfoPagePicture, TheConfigurations)
{
    ExpectPage(
        "<configuration id=\"full\" name=\"Full\">The instrument, its presets and the manual.</configuration>"
        "<configuration id=\"lite\" name=\"Minimal\">The instrument alone.</configuration>",
        0, "installer_ui/configuration_page.png");
}

TEST_F(InfoPagePicture, TheComponentsAsCheckBoxes)
{
    ExpectPage("<files name=\"Instrument\" required=\"1\"/>"
               "<files name=\"Presets\">Two hundred sounds, from soft pads to sharp leads.</files>"
               "<files name=\"Manual\" configurations=\"\">The manual as a printable document.</files>"
               "<files name=\"Plug-ins\">The instrument as a plug-in for other hosts.</files>",
               0, "installer_ui/components_boxes.png");
}

TEST_F(InfoPagePicture, TheComponentsAsAList)
{
    std::string body;
    for (int i = 1; i <= 10; ++i) {
        // The remainder test gives banks 3, 6 and 9 the extra attribute and leaves the other seven
        // without it.
        body += "<files name=\"Sound bank " + std::to_string(i) + "\"" +
                (i % 3 == 0 ? " configurations=\"\"" : "") + ">Sixteen sounds of the bank number " +
                std::to_string(i) + ".</files>";
    }
    ExpectPage(body, 0, "installer_ui/components_list.png");
}

TEST_F(InfoPagePicture, TheSuccessPageWithAStepBoxAndTheUpdateOffer)
{
    // The bold tags are escaped so that the XML parser hands them on as text instead of reading a
    // child element.
    ExpectPage("<onsuccess><info type=\"success\"/><execute destination=\"{temp}/readme.txt\">Show the "
               "&lt;b&gt;readme&lt;/b&gt;</execute></onsuccess>",
               1, "installer_ui/success_page.png");
}

// Two files entries use {presets} and {plugins} as destinations; none names docs, which makes that
// the row not in use.
TEST_F(InfoPagePicture, TheDirectoriesWithARowNotInUse)
{
    // After the components page. Fixed folders outside every system folder, so that the picture
    // does not show the sandbox; the page only proposes them and nothing is installed.
    ExpectPage("<files name=\"Presets\" required=\"1\" destination=\"{presets}\"/>"
               "<files name=\"Plug-ins\" required=\"1\" destination=\"{plugins}/Demo Synth\"/>"
               "<directory id=\"presets\" name=\"Presets\" default=\"/opt/Demo Synth/Presets\">Where the "
               "sounds go.</directory>"
               "<directory id=\"plugins\" name=\"Plug-ins\" default=\"/usr/lib/vst\">Where other hosts "
               "look for plug-ins.</directory>"
               "<directory id=\"docs\" name=\"Documents\" default=\"/usr/share/doc/Demo Synth\"/>",
               1, "installer_ui/directories_page.png");
}

} // namespace
