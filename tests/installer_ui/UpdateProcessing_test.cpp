// The update manager's processing thread: the updates and the checked packages downloaded in order
// and handed over with their bytes, the end with the success or the error box, an item that asks
// the installer to exit, and Exit before and during the processing.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ScreenFitSupport.h"
#include "UpdateTestSupport.h"
#include "installer_ui/InstallerUiTexts.h"
#include "io/YFile.h"
#include "io/YFileLock.h"
#include "widgets/YButton.h"
#include "widgets/YProgressBar.h"
#include "windowing/YStepEngine.h"

namespace {

namespace T = InstallerUiTexts;
using updatetest::Index;
using updatetest::Installed;
using updatetest::ReadText;
using updatetest::RecordingUpdateWindow;
using updatetest::UpdateTest;

// Drives the update window through whole list-mode runs against the fake server, with steps
// standing in for the user. Most tests go through Process, which checks package rows, clicks the
// process button and then plays the given steps while the window's loop runs.
// RecordingUpdateWindow replaces the installation where the hand-over itself matters; the plain
// YUpdateInstallerWindow is used where files, the state or the boxes of the processing thread
// matter. What must be served has to be set up before RunListMode starts. Results are read after
// it returns, except where a step has to look at the window while an item is held in its
// installation.
class UpdateProcessingThreads : public UpdateTest
{
protected:
    // An index of two updates and three packages, each served as the bytes of a packed container
    // (the packages told apart by a trailing mark).
    void ServeOffers()
    {
        // The state's time is 2013-09-16, earlier than each item of the index below, so all five
        // are offered.
        WriteServedState();
        Pack("name=\"Update\"", "<files enabled=\"1\"/>", {{"readme.txt", "new"}});
        container = ReadText(payload->Path());
        // Each "size" is that of the body served, as a package's download demands.
        auto size = [this](const char* name) { return std::to_string(container.size() + std::string(name).size()); };
        // The served name is the file name without its folder and last extension:
        // "dir/gamma.tar.gz" is asked for as "gamma.tar". That is why size() takes these names and
        // not the item names; for "beta" the size is that of the container plus 4.
        server.SetIndex(updatetest::Ok(Index({
            "<update name=\"Alpha\" size=\"" + size("Alpha") +
                "\" time=\"2014-01-01 00:00:00\" filename=\"Alpha.ypk\"/>",
            "<update name=\"Beta\" size=\"" + size("beta") + "\" time=\"2014-02-01 00:00:00\" filename=\"beta\"/>",
            "<update name=\"Gamma\" size=\"" + size("gamma.tar") +
                "\" time=\"2014-03-01 00:00:00\" package=\"1\" filename=\"dir/gamma.tar.gz\"/>",
            "<update name=\"Delta\" size=\"" + size("delta pack") +
                "\" time=\"2014-04-01 00:00:00\" package=\"1\" filename=\"delta pack.ypk\"/>",
            "<update name=\"Epsilon\" size=\"" + size("epsilon") +
                "\" time=\"2014-05-01 00:00:00\" package=\"1\" filename=\"epsilon.ypk\"/>",
        })));
        // Each body ends with its own served name, so a body handed over with the wrong item shows
        // up in the comparison of the bytes.
        for (const char* name : {"Alpha", "beta", "gamma.tar", "delta pack", "epsilon"})
            server.SetPackage(name, updatetest::Ok(container + name));
    }

    std::string container;
};

TEST_F(UpdateProcessingThreads, UpdatesThenCheckedPackagesAreDownloadedInOrderAndHandedOver)
{
    ServeOffers();
    RecordingUpdateWindow window;
    // The rows count the packages alone: 0 is Gamma, 1 Delta, 2 Epsilon. They are checked in the
    // order 2, 1 to show that the downloads follow the index and not the order of checking.
    Process(window, {2, 1}, {Answer(T::UpdatesInstalled, 0)});
    // Gamma was left unchecked and must not be asked for. The blank in "delta pack" travels as
    // %20.
    EXPECT_EQ(Downloads(),
              (std::vector<std::string>{"/?op=getupdate&updatename=Alpha", "/?op=getupdate&updatename=beta",
                                        "/?op=getupdate&updatename=delta%20pack",
                                        "/?op=getupdate&updatename=epsilon"}));
    EXPECT_EQ(window.GetInstalled(), (std::vector<Installed>{{"Alpha", container + "Alpha"},
                                                             {"Beta", container + "beta"},
                                                             {"Delta", container + "delta pack"},
                                                             {"Epsilon", container + "epsilon"}}));
    EXPECT_EQ(boxes, std::vector<std::string>{T::UpdatesInstalled});
    EXPECT_EQ(window.GetModalResult(), 1);
    // The button stays disabled after the end, so the same run can't be started twice.
    EXPECT_FALSE(window.GetProcessButton()->IsEnabled());
    // The file bar followed the last download to its end.
    const std::string last = container + "epsilon";
    EXPECT_EQ(window.GetFileBar()->GetMaximum(), static_cast<double>(last.size()));
    EXPECT_EQ(window.GetFileBar()->GetPosition(), static_cast<double>(last.size()));
    // The total bar counts items, not bytes: two updates and two checked packages make 4.
    EXPECT_EQ(window.GetTotalBar()->GetMaximum(), 4.0);
}

// The step above the bars wraps a long name to its end and the file line ends it with an ellipsis,
// on a large and a small screen.
TEST_F(UpdateProcessingThreads, ALongNameWrapsInTheStepAndIsShortenedWithAMarkInTheFileLine)
{
    const std::string name = fittest::LongName();
    for (const fittest::Screen& screen : fittest::Screens) {
        ASSERT_TRUE(display.SetMonitors({screen.monitor}));
        WriteServedState();
        Pack("name=\"Update\"", "<files enabled=\"1\"/>", {{"readme.txt", "new"}});
        container = ReadText(payload->Path());
        server.SetIndex(
            updatetest::Ok(Index({"<update name=\"" + name + "\" size=\"" + std::to_string(container.size()) +
                                  "\" time=\"2014-01-01 00:00:00\" filename=\"long.ypk\"/>"})));
        // The index names "long.ypk", so the body is served under "long", while the long text is
        // only the item's name.
        server.SetPackage("long", updatetest::Ok(container));
        RecordingUpdateWindow window;
        // Holding the item in its installation keeps both texts on the window while they are
        // measured.
        window.blockOn = name;
        std::vector<std::string> faults;
        Process(window, {},
                {When(
                     "installing", [&] { return window.InstalledCount() == 1; },
                     [&] {
                         // The display's clock stands still while the processing thread works, so
                         // the step moves it on by hand and lets the window settle before it is
                         // measured.
                         display.AdvanceClock(YWindows::InputTimeout);
                         display.RunUntilIdle();
                         faults = fittest::Faults(*system, window);
                         // Release has to come after the measuring, and it has to come: without it
                         // the item would wait on and the box that ends the run would not appear.
                         window.Release();
                     }),
                 Answer(T::UpdatesInstalled, 0)});
        // The faults are compared out here, once the run is over, so a failing screen still lets
        // the run end and the next screen be tried.
        EXPECT_EQ(faults, std::vector<std::string>{}) << screen.name;
    }
}

TEST_F(UpdateProcessingThreads, AFailedItemEndsTheProcessingWithItsMessage)
{
    struct Case
    {
        // Shown with a failed expectation, to tell which case it was.
        const char* name;
        std::string failOn;  // the stand-in throws for this item
        std::string missing; // the server does not have this one
        std::string message;
        // The names handed to InstallPackage, which includes an item whose installation then
        // throws.
        std::vector<std::string> installed;
    };
    // In the first case Beta is listed because the window records an item before it throws. In the
    // second, Gamma fails in its download and is never handed over, and Delta, checked as well, is
    // not reached.
    const Case cases[] = {
        {"the second update fails", "Beta", "", "The package could not be installed.", {"Alpha", "Beta"}},
        {"a package is not on the server", "", "gamma.tar", T::DownloadFailed, {"Alpha", "Beta"}},
    };
    for (const Case& c : cases) {
        ServeOffers();
        // This replaces the body that ServeOffers has just set. The next case calls ServeOffers
        // again, so a missing package doesn't carry over.
        if (!c.missing.empty())
            server.SetPackage(c.missing, updatetest::Status(404));
        RecordingUpdateWindow window;
        window.failOn = c.failOn;
        // The fixture gathers boxes over the whole test, so each case starts with an empty list.
        boxes.clear();
        Process(window, {0, 1}, {Answer(c.message, 0)});
        std::vector<std::string> installed;
        for (const Installed& item : window.GetInstalled())
            installed.push_back(item.name);
        EXPECT_EQ(installed, c.installed) << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{c.message}) << c.name;
        // A failed run closes the window with the same result as a successful one; the box's text
        // is what tells them apart.
        EXPECT_EQ(window.GetModalResult(), 1) << c.name;
    }
}

// While another run holds the installation, the update manager says so before its first page.
TEST_F(UpdateProcessingThreads, AnotherRunInTheInstallationIsToldBeforeTheFirstPage)
{
    // The offers are served so that the empty list of requests below is due to the lock and not to
    // a lack of anything to ask for.
    ServeOffers();
    YFolderLock otherRun;
    const YString folder = YFile::GetCurrentDirectory();
    // The fixture has made the installation the current folder, so this is the lock that the
    // window needs as well.
    ASSERT_TRUE(otherRun.TryLock(folder, YString("setup.lock")));
    const std::string message = "Another run of the setup program is changing the installation in \"" +
                                updatetest::S(folder) +
                                "\". Nothing was changed: try again once it has ended.";
    // Stays empty if the constructor doesn't throw, and the comparison below then fails.
    std::string refusal;
    try {
        RecordingUpdateWindow window;
    } catch (const YException& refused) {
        refusal = updatetest::S(refused.GetMessage());
    }
    EXPECT_EQ(refusal, message);
    EXPECT_TRUE(server.Targets().empty()) << "not even the index was asked for";
    // Once the other run has ended, the update manager opens.
    otherRun.Release();
    // Constructed outside the try block: a lock still held would end the test with an exception.
    RecordingUpdateWindow window;
    EXPECT_TRUE(window.GetProcessButton() != nullptr);
}

TEST_F(UpdateProcessingThreads, AnItemThatAsksTheInstallerToExitEndsTheProcessing)
{
    ServeOffers();
    RecordingUpdateWindow window;
    // For Beta, InstallPackage returns true, which is how an item asks for the exit.
    window.restartOn = "Beta";
    Process(window, {0}, {Answer(T::UpdatesInstalled, 0)});
    // Alpha and Beta were handed over; Gamma, checked as row 0, would have been the third.
    EXPECT_EQ(window.InstalledCount(), 2u);
    // The request to exit is passed on as the thread's exit code, while the window still ends with
    // its usual success box.
    EXPECT_EQ(window.GetProcessingThread().GetExitCode(), 1);
}

TEST_F(UpdateProcessingThreads, TheProgramInstallsEachItemAndAFailureKeepsTheRecordOfTheOneBefore)
{
    WriteServedState("2013-09-16 07:05:03", "<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
    Pack("name=\"Fix\"", "<files destination=\"" + folder + "/program\"><file name=\"a.txt\" op=\"create\"/></files>",
         {{"a.txt", "alpha"}});
    // ServeBody has to come before SizedItem, which looks up the size remembered here and would
    // write "0" for an unknown name.
    ServeBody("Alpha", ReadText(payload->Path()));
    // The index gives the true size of this text, so it is the content, which is no package, that
    // makes Beta fail.
    ServeBody("Beta", "<html>Not found</html>");
    server.SetIndex(updatetest::Ok(Index({SizedItem("Alpha", "2014-01-01 00:00:00", "showinfo=\"Restart the synth.\""),
                                          SizedItem("Beta", "2014-02-01 00:00:00")})));
    YUpdateInstallerWindow window(nullptr);
    // The note is shown by the processing thread itself.
    Steps({When(
               "offered", [&] { return Find<YUpdateInstallerWindow>() != nullptr; },
               [&] { Click(window.GetProcessButton()); }),
           OnProcessing({Answer("Restart the synth.", 0)}), Answer(T::NotDownloadedCorrectly, 0)});
    window.RunListMode();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Restart the synth.", T::NotDownloadedCorrectly}));
    EXPECT_EQ(ReadText(folder + "/program/a.txt"), "alpha");
    // The state is read again from the disk. Its time has moved from 2013-09-16 to Alpha's
    // 2014-01-01 and not to Beta's 2014-02-01, so the record is written per item and not at the
    // end of the run.
    YXmlItem state;
    state.LoadFromFile(updatetest::Y(folder + "/setup.state"));
    EXPECT_EQ(updatetest::S(state.GetAttribute(updatetest::Y("time"), YString())), "2014-01-01 00:00:00");
    EXPECT_EQ(window.GetModalResult(), 1);
}

// The note and the restart notice are the processing thread's boxes, the end's box the window's:
// each stays above the window.
TEST_F(UpdateProcessingThreads, EachBoxStaysAboveTheWindowWhicheverThreadShowsIt)
{
    WriteServedState("2013-09-16 07:05:03", "<files enabled=\"1\" currentpath=\"" + folder + "/program\"/>");
    Pack("name=\"Fix\"",
         "<files destination=\"" + folder + "/program\"><file name=\"a.txt\" op=\"create\"/></files>",
         {{"a.txt", "alpha"}});
    ServeBody("Alpha", ReadText(payload->Path()));
    // "showinfo" brings up the note and "restart" the restart notice, so one item gives both boxes
    // of the processing thread.
    server.SetIndex(updatetest::Ok(
        Index({SizedItem("Alpha", "2014-01-01 00:00:00", "showinfo=\"Restart the synth.\" restart=\"1\"")})));
    YUpdateInstallerWindow window(nullptr);
    // A step sees only the boxes of the thread it runs on. The first two answers are therefore
    // handed to the processing thread, and the last one stays with the window's thread.
    Steps({When(
               "offered", [&] { return Find<YUpdateInstallerWindow>() != nullptr; },
               [&] { Click(window.GetProcessButton()); }),
           OnProcessing({Answer("Restart the synth.", 0), Answer(T::RestartNotice, 0)}),
           Answer(T::UpdatesInstalled, 0)});
    window.RunListMode();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Restart the synth.", T::RestartNotice, T::UpdatesInstalled}));
    const std::string caption = updatetest::S(window.GetCaption());
    // One entry for each box, in the order shown: the caption of the window that it stayed above.
    EXPECT_EQ(boxesAbove, (std::vector<std::string>{caption, caption, caption}));
}

TEST_F(UpdateProcessingThreads, ExitDuringTheProcessingStopsAfterTheCurrentItem)
{
    ServeOffers();
    RecordingUpdateWindow window;
    window.blockOn = "Alpha";
    // The item is recorded before it blocks, so a count of 1 means that Alpha is in the middle of
    // its installation. Button 1 declines the question and the run goes on; the second Exit is
    // confirmed with button 0. Alpha is released only after the notice is closed, so the stop is
    // already asked for when its installation returns.
    Process(window, {0},
            {When(
                 "the first item is being installed", [&] { return window.InstalledCount() == 1; },
                 [&] { Click(window.GetExitButton()); }),
             Answer(T::TerminateQuestion, 1),
             When("asked again", NoBox(), [&] { Click(window.GetExitButton()); }),
             Answer(T::TerminateQuestion, 0), Answer(T::TerminateNotice, 0),
             When("released", NoBox(), [&] { window.Release(); }), Answer(T::UpdatesInstalled, 0)});
    EXPECT_EQ(window.InstalledCount(), 1u);
    // Beta was not even downloaded: the stop takes effect between two items.
    EXPECT_EQ(Downloads().size(), 1u);
    EXPECT_EQ(boxes, (std::vector<std::string>{T::TerminateQuestion, T::TerminateQuestion, T::TerminateNotice,
                                               T::UpdatesInstalled}));
    EXPECT_EQ(window.GetModalResult(), 1);
}

TEST_F(UpdateProcessingThreads, ClosingTheWindowDuringTheProcessingAsksAsExitDoes)
{
    ServeOffers();
    RecordingUpdateWindow window;
    window.blockOn = "Alpha";
    // No package is checked, but the index still holds two updates, so Beta would follow if the
    // closing didn't stop the run.
    Process(window, {},
            {When(
                 "the first item is being installed", [&] { return window.InstalledCount() == 1; },
                 [&] { RequestClose(&window); }),
             Answer(T::TerminateQuestion, 0), Answer(T::TerminateNotice, 0),
             When("released", NoBox(), [&] { window.Release(); }), Answer(T::UpdatesInstalled, 0)});
    EXPECT_EQ(window.InstalledCount(), 1u);
    EXPECT_EQ(window.GetModalResult(), 1);
}

TEST_F(UpdateProcessingThreads, AFailedStepEndsTheWindowOnceAndTheProcessingThreadsBox)
{
    WriteServedState();
    Pack("name=\"Fix\"", "<files enabled=\"1\"/>", {{"a.txt", "alpha"}});
    ServeBody("Alpha", ReadText(payload->Path()));
    server.SetIndex(updatetest::Ok(Index({SizedItem("Alpha", "2014-01-01 00:00:00", "showinfo=\"Restart.\"")})));
    // The processing thread shows its note with no step handed to it, and a step of the window's
    // thread fails meanwhile.
    YStepEngine failing(Core());
    // Takes the place of the fixture's own step engine, so that the failure expected here is kept
    // in this one. It has to be put back before this local engine goes.
    Core().SetIdleHook(&failing);
    // Counts how often the window is run modally, to show that a failed step doesn't make it start
    // again.
    struct CountingWindow : YUpdateInstallerWindow
    {
        CountingWindow() : YUpdateInstallerWindow(nullptr) {}
        int32_t ShowModal(YControl* owner) override
        {
            ++runs;
            return YUpdateInstallerWindow::ShowModal(owner);
        }
        int32_t runs = 0;
    } window;
    // The first step starts the processing; the second has a condition that can't become true, so
    // it is the one that fails while the note is open.
    failing.AddSteps(std::this_thread::get_id(), "test",
                     {When(
                          "offered", [&] { return Find<YUpdateInstallerWindow>() != nullptr; },
                          [&] { Click(window.GetProcessButton()); }),
                      {"never", [] { return false; }, {}, 1000}});
    window.RunListMode();
    // Nobody answers the note, so the thread can end only if its box is closed along with the
    // window.
    EXPECT_TRUE(window.GetProcessingThread().Wait(-1)) << "the box of the processing thread stayed open";
    // Put back only after the processing thread has ended, as its box's loop may use the hook
    // until then.
    Core().SetIdleHook(&steps);
    EXPECT_EQ(window.runs, 1);
    EXPECT_FALSE(window.IsWindowVisible());
    const std::vector<std::string> failures = failing.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"never\""), std::string::npos) << failures[0];
}

TEST_F(UpdateProcessingThreads, ExitBeforeTheProcessingAsksToClose)
{
    ServeOffers();
    RecordingUpdateWindow window;
    // Process isn't used here, because it would click the process button. The first answer
    // declines and the window must stay open for a second Exit.
    Steps({When(
               "offered", [&] { return Find<RecordingUpdateWindow>() != nullptr; },
               [&] { Click(window.GetExitButton()); }),
           Answer(T::CloseQuestion, 1), When("still open", NoBox(), [&] { Click(window.GetExitButton()); }),
           Answer(T::CloseQuestion, 0)});
    window.RunListMode();
    EXPECT_EQ(boxes, (std::vector<std::string>{T::CloseQuestion, T::CloseQuestion}));
    EXPECT_EQ(window.GetModalResult(), 1);
    EXPECT_EQ(window.InstalledCount(), 0u);
    // The one request is that for the index; no package was asked for.
    EXPECT_EQ(server.Targets().size(), 1u);
}

} // namespace
