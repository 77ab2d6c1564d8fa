// The uninstaller's window on an installation made by the install thread in a sandbox: the form and
// its notice, the note that a fake form on 127.0.0.1 records, the removal with its closing box, the
// switch to the update manager, and the states it cannot use.
#include <unistd.h>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ScreenFitSupport.h"
#include "UpdateTestSupport.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YSettings.h"
#include "installer/ThreadTestSupport.h"
#include "installer/YInstallThread.h"
#include "installer/YInstallerWindows.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YUninstallWindow.h"
#include "io/YFile.h"
#include "io/YFileLock.h"
#include "io/YSocket.h"
#include "io/YSubmitWebFormNote.h"
#include "support/DrawingTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/PostedForm.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YEdit.h"
#include "widgets/YProgressBar.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YWindowSystem.h"

namespace {

namespace fs = std::filesystem;
namespace T = InstallerUiTexts;
using postedform::Fields;
using postedform::PostedFields;
using updatetest::S;
using updatetest::Y;

// The word MAIN is a slot that SetUp fills with Main(); the match is case-sensitive, so the name
// "Main" of the files element stays as it is. The other paths hang on the directory id:
// {destination}/program becomes Main() + "/program". Installed() and Removed() look for what these
// entries create, so a change here needs one there.
const char* const Definition = R"(<install name="Demo Product">
  <directory id="destination" name="Folder" path="MAIN"/>
  <files name="Main" enabled="1" destination="{destination}/program">
    <file name="readme.txt" op="create"/>
    <dir name="bin" op="create"><file name="tool" op="create"/></dir>
  </files>
  <shortcutdirectory name="Demo">
    <shortcut name="Read me" destination="{destination}/program/readme.txt"/>
  </shortcutdirectory>
</install>)";

// The upper-case hexadecimal MD5 digest, computed by OpenSSL.
std::string Md5Upper(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    // EVP_Digest sets this to the digest's real length, 16 bytes for MD5, so the loop yields 32
    // digits although the buffer has room for longer digests.
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char* const hex = "0123456789ABCDEF";
    std::string result;
    for (unsigned int i = 0; i < size; ++i) {
        // The high four bits go first: the byte 0xA7 adds "A" and then "7".
        result.push_back(hex[digest[i] >> 4]);
        result.push_back(hex[digest[i] & 15]);
    }
    return result;
}

// The check value the form expects this year: the year times the multiplier, wrapped to 32 bits.
std::string ExpectedCheckValue()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The year is taken in UTC, so the local time zone of the machine does not move it around New
    // Year.
    gmtime_r(&now, &utc);
    // tm_year counts from 1900, so 125 stands for 2025. Both factors are unsigned because unsigned
    // multiplication wraps modulo 2^32, where an overflow of signed numbers would be undefined.
    const uint32_t product =
        static_cast<uint32_t>(utc.tm_year + 1900) * static_cast<uint32_t>(YSettings::NoteCheckMultiplier);
    // The wrapped product is written as a signed number: from 2^31 on it gets a minus sign, so
    // 4294967295 becomes "-1". The hash is built over these characters, which makes the sign
    // matter.
    return std::to_string(static_cast<int32_t>(product));
}

// Records what the run modes' update manager is asked, and whether the uninstaller was still there.
class RecordingWindows : public YInstallerWindows
{
public:
    explicit RecordingWindows(std::function<bool()> uninstallerShown) : m_shown(std::move(uninstallerShown))
    {
    }
    // This and the other overrides besides RunUpdateInstaller give fixed answers and record
    // nothing; they are here because the interface asks for them.
    YWizardRun RunSetupWizard(YLargeResourceLibrary&) override { return {}; }
    YRunOutcome RunUninstaller() override { return YRunOutcome::Completed; }
    YRunOutcome RunUpdateInstaller() override
    {
        ++updateRuns;
        // The question is asked at the moment of the call, since by the time ShowModal has
        // returned the window would be gone in any case.
        uninstallerShownDuringUpdate = m_shown();
        return YRunOutcome::Completed;
    }
    YRunOutcome RunUpdateSetup(YXmlItem&, YStream&, const std::function<void()>&) override
    {
        return YRunOutcome::Left;
    }

    int updateRuns = 0;
    // It starts as true, the value the test does not want, so a run that never reaches the update
    // manager cannot pass for one where the form had left.
    bool uninstallerShownDuringUpdate = true;

private:
    std::function<bool()> m_shown;
};

// Each test gets its own packed installer. Install() puts the product into the sandbox and makes
// its folder the current directory; tests that need just a record write setup.state into the
// fixture's folder instead. The user's actions are queued with Steps before ShowModal, which
// blocks while they run, and the results are checked once it has returned.
class UninstallTest : public updatetest::UpdateTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because packing writes into the sandbox.
        UpdateTest::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown still runs, so it must
        // cope with an installer that was not packed.
        if (installtest::YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
        // The names of the contents, readme.txt and bin/tool, follow the file entries of
        // Definition, with the dir element as the path in front.
        installer.Pack(sandbox.Path() + "/pack", Replaced(Definition, "MAIN", Main()),
                       {{"readme.txt", "read me"}, {"bin/tool", "#!/bin/sh\n"}});
    }
    void TearDown() override
    {
        // The note host and the fault hook are set through static calls and outlast a test. They
        // are put back here because TearDown also runs after a failed ASSERT has left the test
        // early.
        YResetNoteHost();
        YFile::SetFaultHook(nullptr);
        UpdateTest::TearDown();
    }

    static std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        // The search goes on behind the inserted text, so a replacement that holds the searched
        // word ends as well: putting "XMAIN" for "MAIN" in "aMAINb" gives "aXMAINb", and the next
        // search starts at position 6, the "b".
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    std::string Main() const { return sandbox.Path() + "/product"; }
    // The last part is the name of the shortcutdirectory in Definition, not the product's name
    // "Demo Product".
    std::string Menu() const { return sandbox.Home() + "/.local/share/applications/Demo"; }

    // Installs the product afresh with the install thread and makes its folder the current one.
    void Install()
    {
        // What an earlier pass of a test's loop left behind goes first, so every case starts from
        // a new installation and not from an installation over an old one.
        fs::remove_all(Main());
        threadtest::FakeSetupWindow setup(installer.Library(), 0);
        threadtest::FakeProcessingPage page(setup);
        // The main path comes out of the packed definition by way of the setup window, so it is
        // the Main() that SetUp wrote into it.
        page.mainPath = YInstallThread::PrepareDirectories(setup);
        YInstallThread thread;
        thread.page = &page;
        thread.SetProgramPath(Y(installer.Path()));
        threadtest::RunToFinish(thread);
        ASSERT_EQ(S(thread.errorText), "");
        ASSERT_TRUE(installtest::IsThere(Main() + "/setup.state"));
        // YUninstallWindow is given no path by these tests; the current directory is what leads it
        // to the installation. Without this line a test would open the window on another folder's
        // record.
        YFile::SetCurrentDirectory(Y(Main()));
    }

    // Whether everything that the installation made is still there, and whether it is all gone
    // (the setup program aside, which the running program would be).
    bool Installed() const
    {
        // One sample stands for each kind of thing installed: a file, the record and a menu entry.
        return installtest::IsThere(Main() + "/program/readme.txt") &&
               installtest::IsThere(Main() + "/setup.state") &&
               installtest::IsThere(Menu() + "/Read me.desktop");
    }
    bool Removed() const
    {
        // This is not the opposite of Installed(). If the files are gone but the record stays,
        // both are false, so a removal that stopped halfway passes neither check.
        return !installtest::IsThere(Main() + "/program") && !installtest::IsThere(Main() + "/setup.state") &&
               !installtest::IsThere(Menu());
    }

    // Waits for the shown uninstaller and runs the action on it.
    YStepEngine::Step OnForm(std::function<void(YUninstallWindow&)> action)
    {
        // The step runs later, inside ShowModal, when this function has long returned; that is why
        // the action is captured by value. What the action itself captures by reference must live
        // until ShowModal is back.
        return When(
            "the form", [this] { return Find<YUninstallWindow>() != nullptr; },
            [this, action] {
                // The clock moves on and pending events are worked off before the action, so that
                // its clicks and keys meet a form that has settled.
                display.AdvanceClock(YWindows::InputTimeout);
                display.RunUntilIdle();
                // The window is looked up again here, not kept from the condition, as events have
                // been handled in between.
                action(*Find<YUninstallWindow>());
            });
    }

    // Checks the reasons by clicks, types the comments (a line feed: Enter) and clicks Uninstall.
    void FillAndUninstall(YUninstallWindow& window, const std::vector<int>& reasons,
                          const std::string& comments)
    {
        // The boxes are clicked in the order given, which need not be the form's: one test passes
        // {6, 0, 3, 1, 5, 2, 4} and still expects the reasons in the order of T::Reasons.
        for (int reason : reasons)
            Click(window.GetReasonBox(reason));
        // With empty comments the edit is not even clicked, so the case stands for a user who
        // leaves it alone.
        if (!comments.empty()) {
            // The click moves the keyboard focus into the edit; the keys that follow go there.
            Click(window.GetComments());
            // The text is typed byte by byte, so it must be ASCII: a character of several UTF-8
            // bytes would be torn apart.
            for (const char c : comments) {
                if (c == '\n')
                    Key(YKeyCodes::Return, u'\r');
                else
                    TypeText(std::string(1, c));
            }
        }
        Click(window.GetUninstallButton());
    }

    // Shows the window, clicks Uninstall and closes the box that ends the removal, expecting the
    // window to end with 1; the bar's position while the box was open.
    double UninstallAndAnswer(YUninstallWindow& window, const std::string& box)
    {
        // No bar stands at -1, so a step that did not run shows up when the caller compares the
        // position with 1.0.
        double position = -1;
        // The position is read between the click and the answer, while the closing box is still
        // open; once the box is answered, the window ends. The second step waits for a box with
        // any text and leaves it to Answer to check which one it is.
        Steps({OnForm([this](YUninstallWindow& shown) { Click(shown.GetUninstallButton()); }),
               When(
                   "the closing box", [this] { return !ShownBox().empty(); },
                   [&] { position = window.GetProgress()->GetPosition(); }),
               Answer(box, 0)});
        EXPECT_EQ(window.ShowModal(nullptr), 1) << box;
        return position;
    }

    // Installs the product again over the installation with the install thread; its error.
    std::string InstallAgain()
    {
        // Unlike Install(), this neither clears the folder nor changes the current directory, and
        // it hands the error back instead of asserting that there is none. It can thus run from a
        // step while an uninstaller window is open.
        threadtest::FakeSetupWindow setup(installer.Library(), 0);
        threadtest::FakeProcessingPage page(setup);
        page.mainPath = YInstallThread::PrepareDirectories(setup);
        YInstallThread thread;
        thread.page = &page;
        thread.SetProgramPath(Y(installer.Path()));
        threadtest::RunToFinish(thread);
        return S(thread.errorText);
    }

    // Opens the window on a state it refuses: the box comes before the form, which never shows.
    // A run refused leaves no lock file while its box shows: a signal there would keep it for good.
    void ExpectRefusedBeforeTheForm(const std::string& box, bool anotherRunHolds = false)
    {
        bool lockWhileShown = false;
        // The steps are queued before the window is made, so they are in place whenever the box
        // appears. The first one looks for the lock while the box is open, the second closes it;
        // after that the file's absence would prove less.
        Steps({When(
                   "the refusal", [this, box] { return ShownBox() == box; },
                   [&] {
                       // The lock is looked for in the current directory, so the same check serves
                       // tests that called Install() and tests that work in the fixture's folder.
                       lockWhileShown = installtest::IsThere(S(YFile::GetCurrentDirectory()) + "/setup.lock");
                   }),
               Answer(box, 0)});
        YUninstallWindow window;
        EXPECT_EQ(window.ShowModal(nullptr), 1) << box;
        EXPECT_FALSE(window.IsStateLoaded()) << box;
        EXPECT_EQ(window.GetOutcome(), YRunOutcome::Failed) << box;
        // With anotherRunHolds the caller keeps the lock itself, and the file must still be there:
        // the refused window may not take away a lock that belongs to another run.
        EXPECT_EQ(lockWhileShown, anotherRunHolds) << box;
    }

    // Packed once per test in SetUp; its path and library feed every run of the install thread in
    // Install() and InstallAgain().
    threadtest::PackedInstaller installer;
};

// None of the tests under this name clicks Uninstall: they look at the form, leave it, or are
// refused. The separate name lets a test filter pick them.
class UninstallForm : public UninstallTest
{
};

// The tests under this name start a removal, or try one on a record or a folder that the window
// must refuse.
class UninstallWindowThreads : public UninstallTest
{
};

TEST_F(UninstallForm, TheFormAsksAboutTheProductAndOffersTheReasons)
{
    Install();
    YUninstallWindow window;
    std::vector<std::string> reasons;
    std::string question;
    std::string caption;
    bool escapeKept = false;
    Steps({OnForm([&](YUninstallWindow& shown) {
               caption = S(shown.GetCaption());
               question = S(static_cast<YStatic*>(Child(&shown, T::QuestionId))->GetContent().GetText());
               for (int i = 0; i < T::ReasonCount; ++i) {
                   // The boxes have the ids option0, option1 and so on, in the order of
                   // T::Reasons. A missing one adds an empty string, so the comparison below shows
                   // which is absent instead of the test crashing here.
                   YControl* box = Child(&shown, ("option" + std::to_string(i)).c_str());
                   reasons.push_back(
                       box != nullptr ? S(static_cast<YCheckBox*>(box)->GetContent()->GetMarkup()) : "");
               }
               // Escape is pressed as the last act of this step, and its effect is looked at in
               // the next one, after the events it caused have had time to run.
               Key(YKeyCodes::Escape, 27);
           }),
           When(
               "Escape handled", [] { return true; },
               [&] {
                   display.AdvanceClock(YWindows::InputTimeout);
                   display.RunUntilIdle();
                   escapeKept = Find<YUninstallWindow>() != nullptr;
                   // Escape has left the form open, so something else must end ShowModal, or the
                   // test would hang.
                   Click(window.GetCancelButton());
               })});
    // 2 is the result of Cancel. A finished removal, a refusal and the switch to the update
    // manager end with 1.
    EXPECT_EQ(window.ShowModal(nullptr), 2);
    EXPECT_TRUE(escapeKept) << "Escape does not close the form";
    // The desktop names the window as its header does, and finds it by the product.
    EXPECT_EQ(caption, "Demo Product uninstaller");
    EXPECT_EQ(S(YWindowSystem::GetApplicationClass()), "Demo Product");
    EXPECT_EQ(question, "Are you sure you want to uninstall Demo Product?");
    EXPECT_EQ(reasons, std::vector<std::string>(T::Reasons, T::Reasons + T::ReasonCount));
    // The progress text still has its first value, and no thread was started: both show that
    // Cancel came before any work.
    EXPECT_EQ(S(window.GetInfo()->GetContent().GetText()), "Preparing...");
    EXPECT_TRUE(Installed()) << "Cancel removes nothing";
    EXPECT_FALSE(window.GetUninstallThread().HasSystemThread());
}

// A product name too long for one line on the screen wraps the question and shortens the header,
// so the form with its reasons and buttons stays on a large and a small screen.
TEST_F(UninstallForm, ALongProductNameFitsTheScreen)
{
    // A record alone is enough for the form. Its mainpath must be the folder it lies in, because a
    // record that names another existing folder is refused as a copy.
    installtest::WriteText(folder + "/setup.state",
                           "<install name=\"" + fittest::LongName() + "\" mainpath=\"" + folder + "\"/>");
    for (const fittest::Screen& screen : fittest::Screens) {
        // The monitor is set before the window is made, so the layout is worked out for this
        // screen.
        ASSERT_TRUE(display.SetMonitors({screen.monitor}));
        YUninstallWindow window;
        std::vector<std::string> faults;
        // It starts as true, so the check for an uncut question fails if the step does not run.
        bool cut = true;
        std::string text;
        Steps({OnForm([&](YUninstallWindow& shown) {
            faults = fittest::Faults(*system, shown);
            const YContent question = static_cast<YStatic*>(Child(&shown, T::QuestionId))->GetContent();
            // The text alone cannot tell a wrapped question from a shortened one, since an
            // ellipsis belongs to the drawing. The format flag shows which it is, and the text
            // below shows that the name is complete.
            cut = (question->textFormat & YTextLayout::EndEllipsis) != 0;
            text = S(question.GetText());
            Click(shown.GetCancelButton());
        })});
        EXPECT_EQ(window.ShowModal(nullptr), 2) << screen.name;
        EXPECT_EQ(faults, std::vector<std::string>{}) << screen.name;
        EXPECT_FALSE(cut) << screen.name;
        EXPECT_EQ(text, "Are you sure you want to uninstall " + fittest::LongName() + "?") << screen.name;
    }
}

TEST_F(UninstallForm, TheNoticeSaysWhereTheReasonsGo)
{
    Install();
    struct Case
    {
        const char* host;
        std::string notice;
    };
    const Case cases[] = {
        {"notes.example.org:8080",
         "Your reasons and comments are sent to notes.example.org:8080 without encryption when you click "
         "Uninstall."},
        {"", "Your reasons and comments are not sent anywhere."},
    };
    for (const Case& c : cases) {
        // The host is set before the window is made. The notice is read without ShowModal, so it
        // must be in place once the constructor is done.
        YSetNoteHost(Y(c.host));
        YUninstallWindow window;
        EXPECT_EQ(S(window.GetNotice()->GetContent().GetText()), c.notice) << c.host;
    }
}

TEST_F(UninstallForm, TheDefaultBuildNamesNoNoteHost)
{
#ifdef Y_NOTE_HOST
    GTEST_SKIP() << "this build names its note host";
#endif
    // The first check is on the value built in, the second on what the program gets when it asks
    // for the host.
    EXPECT_STREQ(YSettings::NoteHost, "");
    EXPECT_EQ(S(YGetNoteHost()), "");
}

// Run as root, a record that others could write is refused for what it is, not as missing.
TEST_F(UninstallForm, AsRootARecordOthersCouldWriteIsRefusedForThatReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root refuses a record for its mode";
    Install();
    // Mode 0666 lets group and others write the record, and that is the reason the box has to
    // give.
    fs::permissions(Main() + "/setup.state", fs::perms(0666));
    YFile::ResetRootDecision(0);
    const std::string reason = "The installation state in \"" + Main() + "\" may be changed by other users.";
    Steps({Answer(reason, 0)});
    YUninstallWindow window;
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    EXPECT_FALSE(window.IsStateLoaded());
    // Exactly one box was shown: the refusal for the mode, without a second one that calls the
    // record missing.
    EXPECT_EQ(boxes, std::vector<std::string>{reason});
    EXPECT_TRUE(Installed());
    // Between the first reset and this one there are EXPECT checks but no ASSERT, so a failed
    // check does not keep the decision from being reset.
    YFile::ResetRootDecision();
}

// A record cut short in its file list would have the rest stay named by nothing: it is refused
// with a box that names it, and nothing is removed.
TEST_F(UninstallForm, ARecordCutShortIsRefusedAndNothingIsRemoved)
{
    Install();
    const std::string path = Main() + "/setup.state";
    const std::string whole = installtest::ReadText(path);
    // Cut at the end of an entry, and inside one.
    const size_t entry = whole.find("/>", whole.find("readme.txt"));
    // Without this check a missing entry would go unnoticed: npos + 2 wraps round to 1, and the
    // record would be cut after its first character.
    ASSERT_NE(std::string::npos, entry);
    // The first cut ends right behind "/>", where the last entry is whole and just the closing
    // tags are missing. The second ends after "read", in the middle of the file's name.
    for (const size_t cut : {entry + 2, whole.find("readme.txt") + 4}) {
        installtest::WriteText(path, whole.substr(0, cut));
        const std::string reason =
            "The installation state \"" + path +
            "\" is incomplete: it ends before its last element, so it does not name everything "
            "that was installed. Nothing was removed or changed.";
        // The list of boxes grows through the whole test, so it is emptied for each case;
        // otherwise the second case would find two.
        boxes.clear();
        Steps({Answer(reason, 0)});
        YUninstallWindow window;
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        EXPECT_FALSE(window.IsStateLoaded());
        EXPECT_EQ(boxes, std::vector<std::string>{reason});
        installtest::WriteText(path, whole);
        EXPECT_TRUE(Installed());
    }
}

TEST_F(UninstallForm, WithoutStateTheBoxSaysSoAndNoFormShows)
{
    struct Case
    {
        const char* name;
        const char* state; // null: no file
    };
    const Case cases[] = {{"no file", nullptr}, {"not XML", "setup state"}};
    for (const Case& c : cases) {
        // Removing a file that is not there is no error for fs::remove, so the first case needs no
        // check.
        fs::remove(folder + "/setup.state");
        if (c.state != nullptr)
            installtest::WriteText(folder + "/setup.state", c.state);
        boxes.clear();
        Steps({Answer(T::UninstallStateNotFound, 0)});
        YUninstallWindow window;
        EXPECT_EQ(window.ShowModal(nullptr), 1) << c.name;
        EXPECT_FALSE(window.IsStateLoaded()) << c.name;
        // No form was built or laid out, and no modal loop ran: nothing would have ended it.
        EXPECT_EQ(window.GetReasonBox(0), nullptr) << c.name;
        EXPECT_FALSE(window.prepared) << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{T::UninstallStateNotFound}) << c.name;
    }
}

TEST_F(UninstallForm, AStateWithoutNameOrMainPathFailsWithItsOwnMessage)
{
    struct Case
    {
        std::string state;
        std::string message;
    };
    const Case cases[] = {
        {"<install mainpath=\"" + folder + "\"/>", "Could not find required attribute (name)."},
        {"<install name=\"Demo\"/>", "Could not find required attribute (mainpath)."},
    };
    for (const Case& c : cases) {
        // Each record is sound XML and lacks one attribute. Unlike a missing or unreadable record,
        // which gets a box, this makes the constructor itself fail, so ShowModal is not called
        // here.
        installtest::WriteText(folder + "/setup.state", c.state);
        EXPECT_EQ(Failure([] { YUninstallWindow window; }), c.message) << c.state;
    }
}

TEST_F(UninstallForm, UpdateLeavesBeforeTheUpdateManagerAndRemovesNothing)
{
    Install();
    RecordingWindows recording([this] { return Find<YUninstallWindow>() != nullptr; });
    // Set returns the windows used so far. They are put back straight after ShowModal and before
    // the checks, because the recording object is local and must not stay registered.
    YInstallerWindows* previous = YInstallerWindows::Set(&recording);
    YUninstallWindow window;
    Steps({OnForm([&](YUninstallWindow& shown) { Click(shown.GetUpdateButton()); })});
    const int32_t result = window.ShowModal(nullptr);
    YInstallerWindows::Set(previous);
    EXPECT_EQ(result, 1);
    // The update manager ran within ShowModal, as the recorder was registered no longer than that.
    // By then the form had already left.
    EXPECT_EQ(recording.updateRuns, 1);
    EXPECT_FALSE(recording.uninstallerShownDuringUpdate);
    EXPECT_TRUE(Installed());
}

TEST_F(UninstallForm, TheFormWithItsNoticeAsTheDefaultStyleDrawsIt)
{
    // Another version of FreeType may draw glyphs with other pixels, and the comparison with the
    // stored picture would fail without a change in the form.
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
        GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    Install();
    // The notice contains the host's name and is part of the picture, so a fixed host is needed.
    YSetNoteHost(Y("notes.example.org"));
    YUninstallWindow window;
    YBitmap picture;
    Steps({OnForm([&](YUninstallWindow& shown) {
        // The pointer goes to the corner of the screen, so that no control is drawn as hovered,
        // whatever the pointer did before.
        display.MovePointer(YPoint{0, 0});
        display.RunUntilIdle();
        ASSERT_TRUE(system->CaptureWindowImage(&shown, picture));
        Click(shown.GetCancelButton());
    })});
    window.ShowModal(nullptr);
    drawingtest::ExpectGolden(picture, "installer_ui/uninstall_window.png");
}

TEST_F(UninstallWindowThreads, TheNoteCarriesTheReasonsAndCommentsAndTheRemovalFollows)
{
    const std::string subject = "UNINSTALLATION - Demo Product";
    // Each reason ends with a line feed, the last one too.
    const std::string reasons = std::string(T::Reasons[0]) + "\n" + T::Reasons[1] + "\n" + T::Reasons[2] +
                                "\n" + T::Reasons[3] + "\n" + T::Reasons[4] + "\n" + T::Reasons[5] + "\n" +
                                T::Reasons[6] + "\n";
    struct Case
    {
        const char* name;
        std::vector<int> reasons;
        std::string comments;
        const char* text; // null: no note
    };
    // The note is the reasons, two more line feeds and then the trimmed comments. This string is
    // kept in a variable of its own because the case below holds a bare pointer into it.
    const std::string all = reasons + "\n\nToo many knobs & dials = 100%";
    // For the reason alone the line feed after it and the two before the empty comment make three.
    // For the comment alone just those two remain in front, and the blanks and line breaks around
    // it are gone. The last case clicks the boxes out of order and expects the form's order.
    const Case cases[] = {
        {"nothing given", {}, "", nullptr},
        {"a comment of blanks and line breaks", {}, "  \n \n  ", nullptr},
        {"one reason", {2}, "", "It is too slow.\n\n\n"},
        {"a comment alone", {}, "  \nNeeds a manual.\n  ", "\n\nNeeds a manual."},
        {"every reason and a comment", {6, 0, 3, 1, 5, 2, 4}, "Too many knobs & dials = 100%", all.c_str()},
    };
    loopback::HttpServer form(loopback::Always({"HTTP/1.0 200 OK\r\n\r\n"}));
    YSetNoteHost(Y(form.HostPort()));
    // One server serves all cases and its list of requests keeps growing, so this counts the notes
    // due so far: 0, 0, 1, 2 and 3 after the five cases.
    size_t notes = 0;
    for (const Case& c : cases) {
        Install();
        boxes.clear();
        YUninstallWindow window;
        Steps({OnForm([&](YUninstallWindow& shown) { FillAndUninstall(shown, c.reasons, c.comments); }),
               Answer(T::UninstallationCompleted, 0)});
        EXPECT_EQ(window.ShowModal(nullptr), 1) << c.name;
        EXPECT_TRUE(Removed()) << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{T::UninstallationCompleted}) << c.name;
        const std::vector<std::string> requests = form.Requests();
        if (c.text == nullptr) {
            // The count must not have moved; comparing with 0 would be wrong for a case without a
            // note placed after one with a note.
            EXPECT_EQ(requests.size(), notes) << c.name << ": nothing is sent";
            continue;
        }
        ASSERT_EQ(requests.size(), ++notes) << c.name;
        const std::string& request = requests.back();
        // rfind with position 0 can match at the very start only, which makes it a test for a
        // prefix. The minor version of HTTP is left open.
        EXPECT_EQ(request.rfind("POST /submitnoteprog.php HTTP/1.", 0), 0u) << request;
        const std::string body = postedform::Body(request);
        // The hash covers the check value followed directly by the subject, so a change to either
        // one changes it. The email field is sent although it is empty.
        const Fields expected = {{"email", ""},
                                 {"text", c.text},
                                 {"subject", subject},
                                 {"hash", Md5Upper(ExpectedCheckValue() + subject)}};
        EXPECT_EQ(PostedFields(request), expected) << c.name << ": " << body;
        // Encoded: no blank or line feed travels as it is.
        EXPECT_EQ(body.find('\n'), std::string::npos) << c.name << ": " << body;
        EXPECT_EQ(body.find(' '), std::string::npos) << c.name << ": " << body;
    }
}

TEST_F(UninstallWindowThreads, AFormThatFailsNeverStopsTheRemoval)
{
    uint16_t closedPort = 0;
    {
        // This server lives just long enough to be given a port. Once it is gone nothing listens
        // there, and a connection to it finds no form.
        loopback::HttpServer closed(loopback::Always({}));
        closedPort = closed.Port();
    }
    struct Case
    {
        const char* name;
        loopback::Reply reply; // unused for the absent form
        bool absent;
    };
    const Case cases[] = {
        {"an answer with text", {"HTTP/1.0 200 OK\r\n\r\nWrong check value."}, false},
        {"an error status", {"HTTP/1.0 500 Internal Server Error\r\n\r\n"}, false},
        {"a stalled form", {"", 0, true}, false},
        {"no form", {}, true},
    };
    // The timeouts are defaults shared by all socket streams, so the old ones are kept and put
    // back after the loop.
    const int32_t connect = YSocketStream::GetDefaultConnectTimeout();
    const int32_t io = YSocketStream::GetDefaultIoTimeout();
    // The short second value ends the wait for the stalled form, which takes the request and sends
    // no answer; with a long one this case would hold up the test.
    YSocketStream::SetDefaultTimeouts(2000, 300);
    for (const Case& c : cases) {
        Install();
        boxes.clear();
        loopback::HttpServer form(loopback::Always(c.reply));
        // In the absent case the new server still listens, but the note goes to the closed port,
        // so that server must count 0 requests. The others must count exactly 1: a failed note is
        // not sent again.
        YSetNoteHost(Y(c.absent ? "127.0.0.1:" + std::to_string(closedPort) : form.HostPort()));
        YUninstallWindow window;
        Steps({OnForm([&](YUninstallWindow& shown) { FillAndUninstall(shown, {1}, "Slow."); }),
               Answer(T::UninstallationCompleted, 0)});
        EXPECT_EQ(window.ShowModal(nullptr), 1) << c.name;
        EXPECT_TRUE(Removed()) << c.name;
        EXPECT_EQ(form.Requests().size(), c.absent ? 0u : 1u) << c.name;
    }
    YSocketStream::SetDefaultTimeouts(connect, io);
}

TEST_F(UninstallWindowThreads, WithoutNoteHostNothingIsSentAndTheRemovalStarts)
{
    loopback::HttpServer form(loopback::Always({"HTTP/1.0 200 OK\r\n\r\n"}));
    // The build's host, as this build has it: none.
    YResetNoteHost();
    // A build may name a host of its own, which the reset brings back; then an empty one is set
    // over it, so the test holds for such a build too.
    if (!S(YGetNoteHost()).empty())
        YSetNoteHost(YString());
    Install();
    YUninstallWindow window;
    Steps({OnForm([&](YUninstallWindow& shown) {
               // Reasons and a comment are given on purpose: with nothing filled in there would be
               // no note even with a host.
               FillAndUninstall(shown, {0, 4}, "It crashed.");
           }),
           Answer(T::UninstallationCompleted, 0)});
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    EXPECT_TRUE(Removed());
    EXPECT_TRUE(form.Requests().empty());
}

TEST_F(UninstallWindowThreads, TheClosingBoxNamesTheLeftovers)
{
    struct Case
    {
        const char* name;
        bool fault;
        std::string box;
    };
    const std::string stays = Main() + "/program/readme.txt";
    std::string named = T::UninstallationLeftovers;
    // The text has the slot {0}, three characters long, where the path of the file that stays
    // belongs.
    named.replace(named.find("{0}"), 3, stays);
    const Case cases[] = {
        {"everything removed", false, T::UninstallationCompleted},
        {"a file that stays", true, named},
    };
    for (const Case& c : cases) {
        Install();
        boxes.clear();
        if (c.fault) {
            // The hook fails one call, the unlink of the readme, as if access were denied, and
            // returns 0 for everything else so that it goes ahead. The path is captured by value,
            // as the hook is kept beyond this block.
            YFile::SetFaultHook([stays](YFile::FaultPoint point, const YString& path) {
                return point == YFile::FaultPoint::Unlink && S(path) == stays ? EACCES : 0;
            });
        }
        YUninstallWindow window;
        const double filled = UninstallAndAnswer(window, c.box);
        // The hook is taken off before the next case installs again.
        YFile::SetFaultHook(nullptr);
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.name;
        // The fault decides both checks: the file stays when its unlink failed, and then the
        // record must stay as well, so that the file is still named by something.
        EXPECT_EQ(installtest::IsThere(stays), c.fault) << c.name;
        EXPECT_EQ(installtest::IsThere(Main() + "/setup.state"), c.fault)
            << c.name << ": what stays stays recorded";
        // The bar must reach its end even when a file could not be removed, as it shows the work
        // gone through and not the success.
        EXPECT_EQ(filled, 1.0) << c.name << ": the bar is full";
        EXPECT_FALSE(window.GetUninstallButton()->IsEnabled()) << c.name;
    }
}

TEST_F(UninstallWindowThreads, AStateTheRemovalRefusesRemovesNothingAndSaysWhy)
{
    const std::string home = sandbox.Home();
    struct Case
    {
        const char* name;
        std::string mainPath;
        std::string refusal;
    };
    // A record naming another folder that is there is a copy's, whatever that folder is.
    const Case cases[] = {
        {"the home folder", home,
         "The installation state names the main folder \"" + home +
             "\", which is not the folder it lies in: it is not this installation's folder. Nothing was "
             "changed."},
        {"a relative folder", ".",
         "The installation state names the folder \".\", which the uninstaller does not remove from."},
    };
    // Run as root, the removal first asks whether the named folder and its state may be trusted:
    // they may, so that what is refused is the folder itself.
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const Case& c : cases) {
        boxes.clear();
        // The record lists a real file under the fixture's folder. Were it obeyed, readme.txt
        // would be gone, so the file's survival shows that the refusal came first.
        const std::string state = "<install name=\"Demo\" mainpath=\"" + c.mainPath +
                                  "\" adminrights=\"0\"><files enabled=\"1\" "
                                  "currentpath=\"" +
                                  folder +
                                  "/program\"><file name=\"readme.txt\" op=\"create\"/></files></install>";
        installtest::WriteText(folder + "/setup.state", state);
        // The home folder gets the same record, so the refusal in the first case cannot come from
        // a missing one there.
        installtest::WriteText(home + "/setup.state", state);
        installtest::WriteText(folder + "/program/readme.txt", "read me");
        const std::string& refusal = c.refusal;
        ExpectRefusedBeforeTheForm(refusal);
        // One box and no other: the refusal is not followed by the box that reports a completed
        // removal.
        EXPECT_EQ(boxes, std::vector<std::string>{refusal}) << c.name << ": not called complete";
        EXPECT_EQ(installtest::ReadText(folder + "/program/readme.txt"), "read me") << c.name;
        EXPECT_EQ(installtest::ReadText(folder + "/setup.state"), state) << c.name;
        EXPECT_EQ(installtest::ReadText(home + "/setup.state"), state) << c.name;
    }
}

TEST_F(UninstallWindowThreads, RunAsRootAStateWhoseMainFolderIsAnotherIsRefusedForThat)
{
    // There is no check of geteuid here as in the other test about root: with 0 handed in, the
    // decision is made as for root, whoever runs the test.
    YFile::ResetRootDecision(0);
    const std::string elsewhere = sandbox.Path() + "/elsewhere";
    // The folder must exist, since the refusal is for a record that names another folder that is
    // there.
    fs::create_directories(elsewhere);
    const std::string state = "<install name=\"Demo\" mainpath=\"" + elsewhere +
                              "\" adminrights=\"0\"><files enabled=\"1\" "
                              "currentpath=\"" +
                              folder +
                              "/program\"><file name=\"readme.txt\" op=\"create\"/></files></install>";
    installtest::WriteText(folder + "/setup.state", state);
    // Mode 0644 keeps others from writing the record, so it is not refused for its mode before the
    // main folder is looked at.
    fs::permissions(folder + "/setup.state", fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
    installtest::WriteText(folder + "/program/readme.txt", "read me");
    // The box names the folder the state points to, and no state file that is not there.
    const std::string refusal =
        "The installation state names the main folder \"" + elsewhere +
        "\", which is not the folder it lies in: it is not this installation's folder. Nothing was changed.";
    ExpectRefusedBeforeTheForm(refusal);
    EXPECT_EQ(boxes, std::vector<std::string>{refusal});
    EXPECT_EQ(installtest::ReadText(folder + "/program/readme.txt"), "read me");
    EXPECT_EQ(installtest::ReadText(folder + "/setup.state"), state);
    // Nothing was put into the other folder either, not even a lock file.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    YFile::ResetRootDecision(1000);
}

// The open window holds the installation from before it read the record: a run started meanwhile
// changes nothing, and the removal takes what the record it showed names.
TEST_F(UninstallWindowThreads, WhileTheWindowIsOpenAnotherRunChangesNothing)
{
    Install();
    const std::string busy = "Another run of the setup program is changing the installation in \"" + Main() +
                             "\". Nothing was changed: try again once it has ended.";
    // It is declared outside the block, so it can be checked after the window is destroyed.
    std::string second;
    {
        YUninstallWindow window;
        Steps({OnForm([&](YUninstallWindow& shown) {
                   // The second installation runs to its end inside the step, with the form still
                   // open and holding the lock. The removal that follows must then work as if it
                   // had not been tried.
                   second = InstallAgain();
                   Click(shown.GetUninstallButton());
               }),
               Answer(T::UninstallationCompleted, 0)});
        EXPECT_EQ(window.ShowModal(nullptr), 1);
    }
    EXPECT_EQ(second, busy);
    EXPECT_TRUE(Removed());
    // This check has to stand outside the block: the lock belongs to the window object, not to its
    // time on the screen.
    EXPECT_FALSE(installtest::IsThere(Main() + "/setup.lock")) << "the lock goes with the window";
}

// Another run holding the installation, and a plain user on an administrator's installation, are
// told before the form: nothing is chosen for nothing.
TEST_F(UninstallWindowThreads, ABusyOrAnAdministratorsInstallationIsRefusedBeforeTheForm)
{
    Install();
    {
        // The block limits how long this lock is held. It ends before the next refusals, which
        // would otherwise all be about the other run.
        YFolderLock otherRun;
        ASSERT_TRUE(otherRun.TryLock(Y(Main()), Y("setup.lock")));
        boxes.clear();
        ExpectRefusedBeforeTheForm("Another run of the setup program is changing the installation in \"" +
                                       Main() + "\". Nothing was changed: try again once it has ended.",
                                   true);
    }
    const std::string record = installtest::ReadText(Main() + "/setup.state");
    std::string administrators = record;
    const size_t rights = administrators.find("adminrights=\"0\"");
    // If the installer wrote the attribute in another way, the replacement below would have no
    // place to go; the test stops here instead.
    ASSERT_NE(rights, std::string::npos);
    // 15 is the length of adminrights="0": 11 letters, the equals sign and the quoted digit.
    administrators.replace(rights, 15, "adminrights=\"1\"");
    installtest::WriteText(Main() + "/setup.state", administrators);
    ExpectRefusedBeforeTheForm("The installation in \"" + Main() +
                               "\" was made for all users by the administrator, so only the administrator "
                               "can change it: run this program as root (for example with sudo). Nothing "
                               "was changed.");
    // A copy of it in another folder is judged a copy first.
    const std::string original = sandbox.Path() + "/original";
    fs::create_directories(original);
    std::string copied = administrators;
    // The replaced piece is 10 characters for mainpath=" plus the path and 1 for the closing
    // quote. With a path of 20 characters that makes 31.
    copied.replace(copied.find("mainpath=\"" + Main() + "\""), 10 + Main().size() + 1,
                   "mainpath=\"" + original + "\"");
    installtest::WriteText(Main() + "/setup.state", copied);
    // The record still has adminrights="1", so both refusals would fit; that this one comes shows
    // which is checked first.
    ExpectRefusedBeforeTheForm(
        "The installation state names the main folder \"" + original +
        "\", which is not the folder it lies in: it is not this installation's folder. Nothing was changed.");
    // The true record goes back first, so what follows looks at the installation as it was made.
    installtest::WriteText(Main() + "/setup.state", record);
    EXPECT_TRUE(Installed());
    // The other run has let go and the refused windows are gone, so no lock may be left in the
    // folder.
    EXPECT_FALSE(installtest::IsThere(Main() + "/setup.lock"));
}

} // namespace
