// The dialogs as the default style draws them, compared with their golden pictures at static end
// states: the pointer parked outside, the caret stopped, no progress moving.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogTestSupport.h"
#include "controls/YTextLayout.h"
#include "controls/YSTML.h"
#include "lists/YContextHelp.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YProgressWindow.h"
#include "lists/YViewerWindow.h"
#include "support/DrawingTestSupport.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/YControlValue.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"
#include "windowing/YKeyCodes.h"
#include "xml/YValueUnits.h"

namespace {

using dialogtest::DialogTest;
namespace K = YKeyCodes;

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

YContent Text(const char* text)
{
    return YContent::FromText(YString(text), OneLine);
}

class DialogPictureTest : public DialogTest
{
protected:
    // The display belongs to the base class and thus exists before the clock that keeps a
    // reference to it.
    DialogPictureTest() : clock(display), scoped(clock) {}

    void SetUp() override
    {
        DialogTest::SetUp();
        // The shapes of the glyphs can differ between FreeType versions, so with another one the
        // pictures could not match. Skipping in SetUp keeps the test body from running.
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
            GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
        }
        display.MovePointer(YPoint{0, 0});
    }

    // The window's picture, once nothing moves any more.
    void Capture(YControl* window, YBitmap& picture)
    {
        // Parked again right before the picture, as a pointer over a button could change how it is
        // drawn.
        display.MovePointer(YPoint{0, 0});
        // A failed assertion here leaves only this function, not the test that called it; the test
        // goes on to compare a picture that was not taken.
        ASSERT_TRUE(system->CaptureWindowImage(window, picture));
    }

    dialogtest::VirtualDateClock clock;
    // Must stay declared after clock: it is built from it and has to be destroyed first, so that
    // the clock outlives its use.
    YScopedClock scoped;
};

TEST_F(DialogPictureTest, TheMessageBoxes)
{
    struct Case
    {
        const char* golden;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"lists/information_box.png",
         [] { YShowInformation(Text("The installation has finished."), nullptr, YString()); }},
        {"lists/error_box.png",
         [] { YShowError(Text("The file \"setup.dat\" could not be read."), nullptr, YString()); }},
        {"lists/question_box.png",
         [] { YAskQuestion(Text("Do you want to try again?"), nullptr, true, YString()); }},
        {"lists/long_error_box.png",
         [] {
             YShowError(Text("The readme could not be shown, because no program to open documents was found "
                             "on this system. Install a web browser or a document viewer, or open the file "
                             "\"readme.htm\" in the installation folder yourself."),
                        nullptr, YString());
         }},
    };
    for (const Case& c : cases) {
        YBitmap picture;
        // Set up before show(), which runs the box modally: the step waits until the box is
        // visible, takes the picture and closes the box, and only then does show() return for the
        // comparison. Without the close request the call would not come back.
        Steps({{"shown", Shown<YMessageDialogWindow>(), [&] {
                    YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                    Capture(box, picture);
                    RequestClose(box);
                }}});
        c.show();
        drawingtest::ExpectGolden(picture, c.golden);
    }
}

TEST_F(DialogPictureTest, APasswordPrompt)
{
    YBitmap picture;
    YString text("secret");
    // Tab takes the focus to OK, which stops the caret.
    Steps({{"shown", Shown<YEditTextDialog>(), [&] { Key(K::Tab, u'\t'); }}, {"still", nullptr, [&] {
                                                                                  YEditTextDialog* dialog =
                                                                                      Find<YEditTextDialog>();
                                                                                  Capture(dialog, picture);
                                                                                  RequestClose(dialog);
                                                                              }}});
    YAskForText(Text("Enter the password of the archive:"), text, true, nullptr, YString(), nullptr, true);
    drawingtest::ExpectGolden(picture, "lists/password_prompt.png");
}

TEST_F(DialogPictureTest, ATwoLevelProgressWindowWithCancel)
{
    YProgressWindow window(Text("Copying files..."), nullptr, 0, 100, 0, true, 2, YString("Installing"));
    window.ShowAndUpdate();
    // The virtual clock moves on by 30,000 ms, which the date clock turns into 30 whole seconds.
    // The statistics thus count the same elapsed time on every run.
    display.AdvanceClock(30000);
    window.SetText(1, Text("Program/readme.txt"));
    // The value comes first and the level second, the other way round than in SetText: the outer
    // level 0 stands at 40 of 100, the inner level 1 at 50.
    window.SetProgress(40, 0);
    window.SetProgress(50, 1);
    window.UpdateStatistics();
    // Lets the pending messages be handled first, so that the picture shows the new texts and
    // numbers.
    display.RunUntilIdle();
    YBitmap picture;
    Capture(&window, picture);
    drawingtest::ExpectGolden(picture, "lists/progress_window.png");
    // The window was shown without a modal loop, so nothing else closes it before this local
    // object is destroyed.
    window.CloseWindowNow();
}

TEST_F(DialogPictureTest, AFrequencyEntryWithThePiano)
{
    guitest::TestWindow owner("Owner");
    owner.Show(nullptr);
    YControlValue control(&owner, "frequency", new YValueFrequency(YValueRef<double>(440), 20, 20000), true);
    // Opens the entry dialog without waiting for it to close, so this test needs no steps and
    // works on the dialog directly.
    control.EnterValue(false);
    // Passes the pause in which input is ignored, as the Tab key below would otherwise have no
    // effect.
    display.AdvanceClock(YWindows::InputTimeout);
    display.RunUntilIdle();
    YEditTextDialog* dialog = control.GetEntryDialog();
    ASSERT_NE(dialog, nullptr);
    // Tab takes the focus from the edit, which stops the caret.
    Key(K::Tab, u'\t');
    display.RunUntilIdle();
    YBitmap picture;
    Capture(dialog, picture);
    drawingtest::ExpectGolden(picture, "lists/frequency_entry_with_piano.png");
}

TEST_F(DialogPictureTest, TheHelpViewerWithItsBrowserButton)
{
    guitest::TestWindow tuner("Tuner");
    tuner.SetHelp(YString("<name>Tuner</name> shows the pitch of the input. <shortcut>Space</shortcut> holds the "
                          "display; <value>440 Hz</value> is the <reference>reference</reference> tone."));
    (new YControl(&tuner, YString("needle")))->SetHelp(YString("<name>Needle</name> leans towards the nearest note."));
    // The text is gathered from the window and its controls, so the help of the needle, a child of
    // the tuner, belongs in the picture too.
    const YContextHelpText help = YBuildContextHelp(1, &tuner);
    auto document = std::make_unique<YSTML>();
    document->Parse(help.text);
    YBitmap picture;
    Steps({{"shown", Shown<YViewerWindow>(), [&] {
                YViewerWindow* viewer = Find<YViewerWindow>();
                Capture(viewer, picture);
                RequestClose(viewer);
            }}});
    // The content takes over the document, hence release(); until then the unique_ptr frees it if
    // parsing throws. The call returns once the step above has closed the viewer.
    YShowHelpViewerWithBrowserButton(YContent::FromSTML(document.release()), nullptr, YString());
    drawingtest::ExpectGolden(picture, "lists/help_viewer.png");
}

} // namespace
