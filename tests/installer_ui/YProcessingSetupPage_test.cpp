// The installation page: its controls, the macros and folders it makes from the chosen folders,
// the installation on its thread with the wizard held on the page, and the page that follows
// from the thread's error text.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScreenFitSupport.h"
#include "WizardTestSupport.h"
#include "controls/YSTML.h"
#include "controls/YStatic.h"
#include "installer/ThreadTestSupport.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YInfoSetupPage.h"
#include "installer_ui/YProcessingSetupPage.h"
#include "io/YFile.h"
#include "io/YFileLock.h"
#include "io/YMessageService.h"
#include "lists/YDialogResponder.h"
#include "raster/YRectangleRaster.h"
#include "support/DrawingTestSupport.h"
#include "widgets/YProgressBar.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"
#include "windowing/YMessageCore.h"
#include "xml/YXmlItem.h"

namespace {

using wizardtest::S;
using wizardtest::WizardTest;
using wizardtest::Y;
namespace fs = std::filesystem;

// Holds the install thread at the first file it opens whose path contains the text, until released.
// Holding wakes the thread that made the gate: while the installation stands still nothing else
// comes to that thread's queue, so a step waiting for the hold would otherwise wait for ever.
class Gate
{
public:
    Gate(std::string text, YMessageCore& core)
        : m_text(std::move(text)), m_core(core), m_waiter(std::this_thread::get_id())
    {
        YFile::SetFaultHook([this](YFile::FaultPoint point, const YString& path) {
            if (point == YFile::FaultPoint::Open && S(path).find(m_text) != std::string::npos)
                Hold();
            return 0;
        });
    }
    ~Gate()
    {
        Release();
        YFile::SetFaultHook(nullptr);
    }
    bool IsHolding()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_holding;
    }
    void WaitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding || m_released; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    void Hold()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_holding = true;
            m_changed.notify_all();
        }
        m_core.WakeThread(m_waiter);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_released; });
    }

    std::string m_text;
    YMessageCore& m_core;
    const std::thread::id m_waiter;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_released = false;
};

class SkippedPage : public YSetupPage
{
public:
    using YSetupPage::YSetupPage;
    bool Activate(int32_t) override { return true; }
};

class ProcessingPageTest : public WizardTest
{
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (installtest::YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
    }
    void TearDown() override
    {
        YFile::SetFaultHook(nullptr);
        WizardTest::TearDown();
    }

    // Packs an installer of the stub program; "@" in the body stands for the sandbox.
    YLargeResourceLibrary& PackInstaller(std::string body)
    {
        for (size_t at = body.find('@'); at != std::string::npos; at = body.find('@', at + 1))
            body.replace(at, 1, sandbox.Path());
        installer.Pack(sandbox.Path() + "/pack" + std::to_string(m_packs++),
                       "<install name=\"Product\">" + body +
                           "<onsuccess><info type=\"success\"/></onsuccess><onerror><info "
                           "type=\"error\"/></onerror></install>",
                       {{"readme.txt", "read me"}});
        return installer.Library();
    }
    // The window's own pages; the directories page is skipped without touching the folders that
    // the definition holds, and the installation page copies the stub program.
    YSetupWindow::PageFactory Installing()
    {
        return [this](YSetupWindow& window, const YString& id, YXmlItem*) -> YSetupPage* {
            if (S(id) == "directories")
                return new SkippedPage(&window, id);
            if (S(id) != "processing")
                return nullptr;
            auto* page = new YProcessingSetupPage(&window, id);
            page->GetInstallThread().SetProgramPath(Y(installer.Path()));
            processing = page;
            return page;
        };
    }
    // Waits for the install thread in real time: the virtual clock of the steps runs ahead of it.
    // Its finish has been posted then.
    bool InstallationEnded() { return processing->GetInstallThread().Wait(-1); }
    std::string At(const std::string& relative) const { return sandbox.Path() + "/" + relative; }
    static std::string TextOf(YControl* control)
    {
        auto* text = dynamic_cast<YControlContent*>(control);
        return text != nullptr ? S(text->GetContent().GetText()) : "(not a text)";
    }
    static YControl* Child(YControl& parent, const std::string& id)
    {
        for (YControl* child : parent.GetChildren())
            if (S(child->GetId()) == id)
                return child;
        return nullptr;
    }

    // Steps that wait for the install thread: the virtual clock runs ahead of it.
    static constexpr uint32_t WorkLimit = 600000;

    threadtest::PackedInstaller installer;
    YProcessingSetupPage* processing = nullptr;
    std::unique_ptr<Gate> gate;

private:
    int m_packs = 0;
};

TEST_F(ProcessingPageTest, ShowsTheStepsAndBarsUnderTheirLabels)
{
    YSetupWindow window(PackInstaller("<onstart><info type=\"introduction\"/></onstart>"), Installing());
    ASSERT_NE(processing, nullptr);
    EXPECT_FALSE(processing->GetInstallThread().HasSystemThread()) << "not activated yet";
    struct Case
    {
        const char* id;
        const char* label; // null: no label
    };
    const Case cases[] = {
        {"Info", "Currently performing"},
        {"FileInfo", ""},
        {"space", nullptr},
        {"TotalProgess", "Total progress"},
        {"OpProgress", "File progress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(Child(*processing, c.id), nullptr);
        YControl* label = Child(*processing, std::string(c.id) + "Label");
        if (c.label == nullptr) {
            EXPECT_EQ(label, nullptr);
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(TextOf(label), c.label);
        }
    }
    EXPECT_EQ(TextOf(Child(*processing, "Info")), "");
    EXPECT_EQ(processing->GetTotalBar()->GetMaximum(), 100);
    EXPECT_EQ(processing->GetFileBar()->GetMaximum(), 100);
    EXPECT_EQ(S(processing->GetMainPath()), S(YFile::GetSystemPath(0)));
}

TEST_F(ProcessingPageTest, EachDirectoryBecomesAMacroAndAFolderAndTheFirstTheMainPath)
{
    struct Case
    {
        const char* name;
        std::string directories;                 // "@" the sandbox
        std::string mainPath;                    // empty: the data folder
        std::vector<std::string> made;           // folders the page made
        std::vector<std::string> macros;         // "{id}=folder"
    };
    const Case cases[] = {
        {"no directory", "", "", {}, {}},
        {"several",
         "<directory id=\"destination\" name=\"Program\" path=\"@/apps/Product\"/>"
         "<directory id=\"presets\" name=\"Presets\" path=\"@/docs/Presets/\"/>"
         "<directory id=\"hidden\" name=\"Hidden\" windows=\"0\" path=\"@/hidden\"/>",
         "@/apps/Product",
         {"@/apps/Product", "@/docs/Presets", "@/hidden"},
         {"{destination}=@/apps/Product", "{presets}=@/docs/Presets", "{hidden}=@/hidden"}},
        {"an empty later folder",
         "<directory id=\"destination\" name=\"Program\" path=\"@/apps/Product\"/>"
         "<directory id=\"presets\" name=\"Presets\" path=\"\"/>",
         "@/apps/Product",
         {"@/apps/Product"},
         {"{presets}="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sandboxed = [&](std::string text) {
            for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
                text.replace(at, 1, sandbox.Path());
            return text;
        };
        fs::remove_all(At("apps"));
        fs::remove_all(At("docs"));
        fs::remove_all(At("hidden"));
        processing = nullptr;
        // The installation page comes first: building the window starts it.
        YSetupWindow window(PackInstaller(c.directories), Installing());
        ASSERT_NE(processing, nullptr);
        ASSERT_EQ(CurrentId(window), "processing");
        ASSERT_TRUE(processing->GetInstallThread().Wait(-1));
        const std::string main = c.mainPath.empty() ? S(YFile::GetSystemPath(0)) : sandboxed(c.mainPath);
        EXPECT_EQ(S(processing->GetMainPath()), main);
        for (const std::string& folder : c.made)
            EXPECT_TRUE(fs::is_directory(sandboxed(folder))) << folder;
        for (const std::string& macro : c.macros) {
            const std::string name = macro.substr(0, macro.find('='));
            EXPECT_EQ(S(window.ExpandPathMacros(Y(name))), sandboxed(macro.substr(macro.find('=') + 1)))
                << name;
        }
        EXPECT_EQ(S(processing->GetInstallThread().errorText), "");
        EXPECT_TRUE(fs::exists(main + "/setup"));
        EXPECT_TRUE(fs::exists(main + "/setup.state"));
    }
}

TEST_F(ProcessingPageTest, TheWizardIsHeldWhileItInstallsThenMovesOn)
{
    // Held as it writes the setup program, until the test has tried to leave.
    gate = std::make_unique<Gate>("Product/setup", Core());
    YSetupWindow window(PackInstaller("<directory id=\"destination\" name=\"Program\" path=\"@/apps/Product\"/>"),
                        Installing());
    ASSERT_EQ(CurrentId(window), "processing");
    EXPECT_TRUE(window.GetNextButton()->visible);
    EXPECT_FALSE(window.GetNextButton()->enabled);
    EXPECT_TRUE(window.GetPreviousButton()->visible);
    EXPECT_FALSE(window.GetPreviousButton()->enabled);
    EXPECT_FALSE(window.GetExitButton()->visible);
    // In real time: the virtual clock of the steps runs ahead of the thread.
    gate->WaitUntilHolding();
    Steps({{"held", [&] { return Wizard() != nullptr && gate->IsHolding(); },
            [&] {
                Click(window.GetNextButton());
                RequestClose(&window);
            },
            WorkLimit},
           {"the close was refused", [&] { return Wizard() != nullptr; },
            [&] {
                EXPECT_EQ(CurrentId(window), "processing");
                gate->Release();
                InstallationEnded();
            }},
           {"moved on", OnPage("onsuccess"), [&] { Click(window.GetExitButton()); }, WorkLimit}});
    EXPECT_EQ(window.ShowModal(nullptr), 2);
    EXPECT_EQ(installtest::ReadText(At("apps/Product/setup")), threadtest::StubProgram);
    EXPECT_EQ(S(window.GetInstalledSetupPath()), At("apps/Product/setup"));
    EXPECT_TRUE(processing->GetInstallThread().errorText.IsEmpty());
}

TEST_F(ProcessingPageTest, TheErrorTextAloneLeadsToTheErrorPage)
{
    // The setup program is written; the state, the last step, is not.
    const std::string failing = "setup.state";
    YFile::SetFaultHook([failing](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::Open && S(path).find(failing) != std::string::npos ? EACCES : 0;
    });
    YLargeResourceLibrary& container =
        PackInstaller("<directory id=\"destination\" name=\"Program\" path=\"@/apps/Product\"/>");
    std::string box;
    YSetupWindow window(container, Installing());
    Steps({{"installed", [&] { return InstallationEnded(); }, [] {}},
           {"the error box", Shown<YMessageDialogWindow>(),
            [&] {
                box = BoxText();
                EXPECT_EQ(CurrentId(window), "processing") << "the box comes first";
                Click(Find<YMessageDialogWindow>()->GetButton(0));
            },
            WorkLimit},
           {"the error page", OnPage("onerror"), [&] { Click(window.GetExitButton()); }}});
    window.ShowModal(nullptr);
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(box, S(processing->GetInstallThread().errorText));
    EXPECT_FALSE(fs::exists(At("apps/Product/setup")))
        << "a failed first installation takes back what it wrote";
    EXPECT_FALSE(fs::exists(At("apps/Product/setup.state")));
}

// The error page says what happened where the installation said it (another run holds the
// installation, a step failed once the files were in place), and keeps its guess at damaged files
// or rights for a failure that says nothing more.
// The text a markup shows, read as the page reads it: its runs, its paragraphs a line each.
std::string ShownText(const YString& markup)
{
    YSTML document;
    document.Parse(markup);
    std::string shown;
    for (const auto& item : document.items) {
        const auto* paragraph = dynamic_cast<const YSTMLParagraph*>(item.get());
        if (paragraph == nullptr)
            continue;
        if (!shown.empty())
            shown += "\n";
        for (const YSTMLRun& run : paragraph->runs)
            shown += S(run.text);
    }
    return shown;
}

TEST_F(ProcessingPageTest, TheErrorPageSaysWhatHappenedWhereItIsKnown)
{
    struct Case
    {
        const char* name;
        const char* failing; // the file whose opening fails, or null
        bool held;           // another run holds the installation
        std::string page;    // "@" the sandbox; empty: the page's guess
        std::string folder = "Product";
    };
    const Case cases[] = {
        {"another run holds the installation", nullptr, true,
         "Another run of the setup program is changing the installation in \"@/apps/Product\". Nothing was "
         "changed: try again once it has ended."},
        {"the uninstall entry once the files are in place", "values.xml", false,
         "The files are installed and recorded, but writing the uninstall entry failed: "},
        {"the record before any file", "setup.state", false, ""},
        // Shown as written: the markup reads none of it.
        {"a folder whose name markup would read", nullptr, true,
         "Another run of the setup program is changing the installation in \"@/apps/R&D <b>Lab</b>\".",
         "R&D <b>Lab</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(At("apps"));
        const std::string failing = c.failing != nullptr ? c.failing : "";
        YFile::SetFaultHook([failing](YFile::FaultPoint point, const YString& path) {
            return !failing.empty() && point == YFile::FaultPoint::Open &&
                           S(path).find(failing) != std::string::npos
                       ? EACCES
                       : 0;
        });
        YFolderLock otherRun;
        if (c.held) {
            fs::create_directories(At("apps/" + c.folder));
            ASSERT_TRUE(otherRun.TryLock(Y(At("apps/" + c.folder)), Y("setup.lock")));
        }
        std::string folder = c.folder;
        for (const auto& [character, reference] : {std::pair<char, std::string>{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}})
            for (size_t at = folder.find(character); at != std::string::npos; at = folder.find(character, at + 1))
                folder.replace(at, 1, reference);
        YLargeResourceLibrary& container = PackInstaller(
            "<directory id=\"destination\" name=\"Program\" path=\"@/apps/" + folder + "\"/>");
        std::string page;
        YSetupWindow window(container, Installing());
        Steps({{"installed", [&] { return InstallationEnded(); }, [] {}},
               {"the error box", Shown<YMessageDialogWindow>(),
                [&] { Click(Find<YMessageDialogWindow>()->GetButton(0)); }, WorkLimit},
               {"the error page", OnPage("onerror"), [&] {
                    auto* error = dynamic_cast<YInfoSetupPage*>(window.GetErrorPage());
                    page = ShownText(error->GetInformation()->GetContent()->GetMarkup());
                    Click(window.GetExitButton());
                }}});
        window.ShowModal(nullptr);
        YFile::SetFaultHook(nullptr);
        std::string expected = c.page;
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + 1))
            expected.replace(at, 1, sandbox.Path());
        if (expected.empty())
            EXPECT_EQ(page, InstallerUiTexts::ErrorText);
        else
            EXPECT_EQ(page.rfind(expected, 0), 0u) << page;
    }
}

TEST_F(ProcessingPageTest, AnActivationFailureShowsTheErrorPageWithoutInstalling)
{
    struct Case
    {
        const char* name;
        std::string directory;
        std::string box; // "@" the sandbox
    };
    fs::create_directories(At("blocked"));
    installtest::WriteText(At("blocked/file"), "a file where a folder should be");
    const Case cases[] = {
        {"a directory without path", "<directory id=\"destination\" name=\"Program\"/>",
         "Could not find required attribute (path)."},
        {"a folder that cannot be made", "<directory id=\"destination\" name=\"Program\" path=\"@/blocked/file/x\"/>",
         "Could not create path \"@/blocked/file\"."},
        // Taken as a folder name, the macro would put the product below the current folder.
        {"an unknown macro", "<directory id=\"destination\" name=\"Program\" path=\"{progamfiles}/Quill Notes\"/>",
         "The path {progamfiles}/Quill Notes contains the unknown folder {progamfiles}."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        processing = nullptr;
        std::string expected = c.box;
        if (expected.find('@') != std::string::npos)
            expected.replace(expected.find('@'), 1, sandbox.Path());
        std::string box;
        YLargeResourceLibrary& container = PackInstaller(c.directory);
        Steps({{"installed", [&] { return InstallationEnded(); }, [] {}},
           {"the error box", Shown<YMessageDialogWindow>(), [&] {
                    box = BoxText();
                    Click(Find<YMessageDialogWindow>()->GetButton(0));
                }}});
        YSetupWindow window(container, Installing());
        // The system's reason may follow.
        EXPECT_EQ(box.substr(0, expected.size()), expected);
        EXPECT_EQ(CurrentId(window), "onerror");
        ASSERT_NE(processing, nullptr);
        EXPECT_FALSE(processing->GetInstallThread().HasSystemThread());
        EXPECT_FALSE(fs::exists(fs::current_path() / "{progamfiles}"));
    }
}

TEST_F(ProcessingPageTest, TheWindowWaitsForTheInstallationBeforeItGoes)
{
    gate = std::make_unique<Gate>("Product/setup", Core());
    std::thread releaser;
    {
        YSetupWindow window(PackInstaller("<directory id=\"destination\" name=\"Program\" path=\"@/apps/Product\"/>"),
                            Installing());
        ASSERT_EQ(CurrentId(window), "processing");
        // Running, so that the window's end cannot keep it from starting.
        gate->WaitUntilHolding();
        releaser = std::thread([this] { gate->Release(); });
    }
    gate->Release();
    releaser.join();
    // The installation ran to its end, writing into the window and the page, before they went.
    EXPECT_TRUE(fs::exists(At("apps/Product/setup.state")));
}

TEST_F(ProcessingPageTest, OnceTheFilesAreWrittenTheBarsAreFullAndTheFileLineGoes)
{
    // Held as it writes the uninstall entry, after the last of the files.
    gate = std::make_unique<Gate>("/values.xml", Core());
    YSetupWindow window(PackInstaller("<directory id=\"destination\" name=\"Program\" path=\"@/apps/Product\"/>"
                                      "<files name=\"Main\" enabled=\"1\" destination=\"{destination}\"><file "
                                      "name=\"readme.txt\" op=\"create\"/></files>"),
                        Installing());
        std::string fileInfo = "(not read)";
    double total = -1;
    double file = -1;
    // A group of files brings the components page first.
    Steps({{"components", OnPage("components"), [&] { Click(window.GetNextButton()); }},
           {"held", [&] { return Wizard() != nullptr && gate->IsHolding(); },
            [&] {
                fileInfo = TextOf(processing->GetFileInfo());
                total = processing->GetTotalBar()->GetRelativeCurrentPosition();
                file = processing->GetFileBar()->GetRelativeCurrentPosition();
                gate->Release();
                InstallationEnded();
            },
            WorkLimit},
           {"moved on", OnPage("onsuccess"), [&] { Click(window.GetExitButton()); }, WorkLimit}});
    window.ShowModal(nullptr);
    EXPECT_EQ(fileInfo, "");
    EXPECT_EQ(total, 1.0);
    EXPECT_EQ(file, 1.0);
    EXPECT_EQ(installtest::ReadText(At("apps/Product/readme.txt")), "read me");
}

// The question of a file that could not be written comes from the install thread and stays above
// the wizard, as a box of the wizard's own thread does.
TEST_F(ProcessingPageTest, TheRewriteQuestionOfTheInstallThreadStaysAboveTheWizard)
{
    const std::string file = At("apps/Product/readme.txt");
    std::string question;
    std::string above;
    std::atomic<bool> answered{false};
    // The framework's boxes answer, as in the setup program.
    YDialogResponder dialogs(YMessageService::Current());
    YMessageResponderScope answering(dialogs);
    int failures = 1;
    YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
        if (point != YFile::FaultPoint::Open || S(path).rfind(file, 0) != 0 || failures-- <= 0)
            return 0;
        // The question follows on this thread's loop.
        steps.AddSteps(std::this_thread::get_id(), "install",
                       {{"the question", Shown<YMessageDialogWindow>(), [&] {
                             question = BoxText();
                             above = StaysAbove(Find<YMessageDialogWindow>());
                             Click(Find<YMessageDialogWindow>()->GetButton(0));
                             answered = true;
                         }}});
        return EACCES;
    });
    YSetupWindow window(
        PackInstaller("<directory id=\"destination\" name=\"Program\" path=\"@/apps/Product\"/>"
                      "<files name=\"Main\" enabled=\"1\" destination=\"{destination}\"><file "
                      "name=\"readme.txt\" op=\"create\"/></files>"),
        Installing());
    Steps({{"components", OnPage("components"), [&] { Click(window.GetNextButton()); }},
           {"installed", [&] { return answered && InstallationEnded(); }, [] {}, WorkLimit},
           {"moved on", OnPage("onsuccess"), [&] { Click(window.GetExitButton()); }, WorkLimit}});
    window.ShowModal(nullptr);
    EXPECT_EQ(question.rfind("Could not rewrite file", 0), 0u) << question;
    EXPECT_EQ(above, S(window.GetCaption()));
    EXPECT_EQ(installtest::ReadText(file), "read me");
}

// A path longer than the page is wide ends the file's line with an ellipsis on a small screen.
TEST_F(ProcessingPageTest, ALongPathEndsTheFileLineWithAnEllipsis)
{
    ASSERT_TRUE(display.SetMonitors({fittest::Screens[1].monitor}));
    const std::string folder = At("apps/" + fittest::LongName());
    gate = std::make_unique<Gate>("sounds.dat", Core());
    installer.Pack(At("long"),
                   "<install name=\"Demo Synth\"><directory id=\"destination\" name=\"Program\" path=\"" +
                       folder +
                       "\"/><files name=\"Instrument\" enabled=\"1\" destination=\"{destination}\"><file "
                       "name=\"sounds.dat\" op=\"create\"/></files>"
                       "<onsuccess><info type=\"success\"/></onsuccess></install>",
                   {{"sounds.dat", "s"}});
    YSetupWindow window(installer.Library(), Installing());
    std::vector<std::string> faults;
    std::string fileInfo;
    Steps({{"components", OnPage("components"), [&] { Click(window.GetNextButton()); }},
           {"held", [&] { return Wizard() != nullptr && gate->IsHolding(); },
            [&] {
                display.AdvanceClock(YWindows::InputTimeout);
                display.RunUntilIdle();
                faults = fittest::Faults(*system, window);
                fileInfo = TextOf(processing->GetFileInfo());
                gate->Release();
                InstallationEnded();
            },
            WorkLimit},
           {"installed", OnPage("onsuccess"), [&] { Click(window.GetExitButton()); }, WorkLimit}});
    window.ShowModal(nullptr);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(fileInfo, "creating file " + folder + "/sounds.dat (1 of 1)");
}

TEST_F(ProcessingPageTest, ThePageWhileItInstallsAsTheDefaultStyleDrawsIt)
{
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
        GTEST_SKIP() << "the picture's text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    constexpr uint8_t Teal[3] = {120, 110, 20};
    constexpr uint8_t Plum[3] = {90, 30, 110};
    constexpr uint8_t Sand[3] = {120, 190, 220};
    // Held as it opens the last of three files: the total bar shows the first two (6 of 10 kB)
    // and the file bar the second one written whole.
    gate = std::make_unique<Gate>("sounds.dat", Core());
    installer.Pack(At("pictured"),
                   "<install name=\"Demo Synth\"><topimage name=\"top.tga\"/><leftimage name=\"left.tga\"/>"
                   "<directory id=\"destination\" name=\"Program\" path=\"" + At("apps/Demo Synth") + "\"/>"
                   "<files name=\"Instrument\" enabled=\"1\" destination=\"{destination}\"><file "
                   "name=\"readme.txt\" op=\"create\"/><file name=\"presets.dat\" op=\"create\"/><file "
                   "name=\"sounds.dat\" op=\"create\"/></files>"
                   "<onsuccess><info type=\"success\"/></onsuccess><onerror><info type=\"error\"/></onerror>"
                   "</install>",
                   {{"top.tga", wizardtest::Tga(420, 56, Teal, Plum)},
                    {"left.tga", wizardtest::Tga(120, 300, Plum, Sand)},
                    {"readme.txt", std::string(2000, 'r')},
                    {"presets.dat", std::string(4000, 'p')},
                    {"sounds.dat", std::string(4000, 's')}});
    YSetupWindow window(installer.Library(), Installing());
    YBitmap picture;
    std::string fileInfo;
    YRect fileInfoArea;
    Steps({{"components", OnPage("components"),
            [&] { Click(window.GetNextButton()); }},
           {"held", [&] { return Wizard() != nullptr && gate->IsHolding(); },
            [&] {
                display.AdvanceClock(YWindows::InputTimeout);
                display.MovePointer(YPoint{0, 0});
                display.RunUntilIdle();
                ASSERT_TRUE(system->CaptureWindowImage(&window, picture));
                YStatic* info = processing->GetFileInfo();
                fileInfo = TextOf(info);
                fileInfoArea = YRect{info->originX, info->originY, info->originX + info->GetEffectiveWidth() - 1,
                                     info->originY + info->GetEffectiveHeight() - 1};
                gate->Release();
                InstallationEnded();
            },
            WorkLimit},
           {"installed", OnPage("onsuccess"), [&] { Click(window.GetExitButton()); }, WorkLimit}});
    window.ShowModal(nullptr);
    EXPECT_EQ(fileInfo, "creating file " + At("apps/Demo Synth/sounds.dat") + " (3 of 3)");
    // The file's line shows the sandbox, which differs from run to run: it is checked above and
    // blanked in the picture.
    YRaster::FillRectangleDirect(picture, fileInfoArea, YColor{255, 0, 255, 255});
    drawingtest::ExpectGolden(picture, "installer_ui/installation_page.png");
    EXPECT_EQ(installtest::ReadText(At("apps/Demo Synth/sounds.dat")), std::string(4000, 's'));
}

} // namespace
