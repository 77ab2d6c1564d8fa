// The information pages over packed definitions: titles and texts by type, steps run up to each
// "info", programs and addresses started by "execute" steps, the choice boxes that switch steps
// off, the update offer of the success page and Tab down its boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ScreenFitSupport.h"
#include "WizardTestSupport.h"
#include "controls/YContent.h"
#include "controls/YStatic.h"
#include "installer_ui/YInfoSetupPage.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "widgets/YCheckBox.h"
#include "widgets/YScrollBar.h"
#include "widgets/YScroller.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YMessage.h"
#include "windowing/YWindowSystem.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using wizardtest::S;
using wizardtest::WizardTest;
using wizardtest::Y;

// Fixture for the page tests. It keeps two separate records: opened holds the targets handed to
// the document opener, and the log read by Started() holds the programs that really ran as
// processes. A test can therefore tell an address that was opened from a program that was started.
class InfoPageTest : public WizardTest
{
protected:
    InfoPageTest()
    {
        // As in a walk of the wizard: its programs must not inherit it.
        sandbox.Set(IoTexts::WalkScriptVariable, sandbox.Path() + "/walk");
        sandbox.Set(IoTexts::WindowSystemVariable, "offscreen");
        // Returning 0 counts as success, so no error box follows an address recorded here. The
        // lock covers the write in case the opener is called on another thread; the tests read
        // opened without it, after the wizard's constructor has returned.
        YFile::SetDocumentOpener([this](const YString& target, const YString&, bool) {
            std::lock_guard<std::mutex> guard(m_openedLock);
            opened.push_back(S(target));
            return 0;
        });
    }
    // The opener holds a pointer to this fixture and is set through a static call, so it would
    // outlive the test. It is taken out here, before opened and its lock are destroyed.
    ~InfoPageTest() override { YFile::SetDocumentOpener({}); }

    // A program in the sandbox that writes its name and folder into the log, and the variables of
    // a walk it was given.
    std::string Program(const std::string& name)
    {
        // The full path is both the step's destination and what the script prints as $0, so a test
        // can compare the returned string with the log directly.
        const std::string path = sandbox.Path() + "/programs/" + name;
        // The shell works out $0, pwd and the variables when the program runs, while the log's
        // path is fixed now, inside single quotes, so the sandbox path must not contain one.
        // ${YUI_SCRIPT+ YUI_SCRIPT} gives its text whenever the variable is set, even if empty. A
        // start without the variables logs "path in folder"; an inherited one adds its name and
        // breaks an exact comparison. Appending with >> lets several programs share the log in the
        // order they write.
        installtest::WriteText(path, "#!/bin/sh\nprintf '%s in %s%s\\n' \"$0\" \"$(pwd)\" "
                                     "\"${YUI_SCRIPT+ YUI_SCRIPT}${YWINDOW_SYSTEM+ YWINDOW_SYSTEM}\" >> '" +
                                         Log() + "'\n");
        // Without the execute bits the script could not be started as a program.
        fs::permissions(path, fs::perms(0755));
        return path;
    }
    std::string Log() const { return sandbox.Path() + "/started.log"; }
    // Gives an empty string as long as no program has written, which tests use to show that
    // nothing has run yet.
    std::string Started() const { return installtest::ReadText(Log()); }

    // Looks a page up by its id. The result is null both when no page has the id and when the page
    // found is of another class, so a test that is not sure of its page checks it before use. The
    // window owns the page; the pointer must not be used after the window is gone.
    static YInfoSetupPage* Page(YSetupWindow& window, const char* id)
    {
        for (YSetupPage* page : window.GetPages())
            if (S(page->GetId()) == id)
                return dynamic_cast<YInfoSetupPage*>(page);
        return nullptr;
    }
    static std::string HeaderMarkup(YInfoSetupPage& page)
    {
        return S(page.GetHeader()->GetContent()->GetMarkup());
    }
    static std::string TextMarkup(YInfoSetupPage& page)
    {
        return S(page.GetInformation()->GetContent()->GetMarkup());
    }
    // Builds the markup expected for a title: "Two" gives "<left><l1><cred>Two</left><p>". Without
    // a title the header is expected to be wholly empty, not an empty pair of tags.
    static std::string Header(const std::string& title)
    {
        return title.empty() ? "" : "<left><l1><cred>" + title + "</left><p>";
    }

    std::vector<std::string> opened;

private:
    std::mutex m_openedLock;
};

// Covers the choice between built-in and own wording. For a known type the built-in title and text
// replace whatever the step gives; for an unknown or absent type the step's own are used, and a
// missing title leaves the header empty.
TEST_F(InfoPageTest, AKnownTypeWinsOverTheTitleInAnyCase)
{
    struct Case
    {
        const char* info;
        std::string title;
        std::string text;
    };
    // In the first case "Mine" and "Own text" both lose to the success wording. "other" is not a
    // known type, so its own text shows, with the XML entities decoded once: &lt;b&gt; becomes the
    // tag <b>. The braces in "Own {title}" come through as they stand, unlike {temp} in the
    // destination of an execute step.
    const Case cases[] = {
        {"<info type=\"Success\" title=\"Mine\">Own text</info>", "Installation successfully finished.",
         "<p>Thank you for choosing Demo. For more information about Olvenworks products see "
         "<cred>http://www.olvenworks.example</cred>."},
        {"<info type=\"INTRODUCTION\"/>", "Welcome to Demo installation wizard.",
         "<p>This wizard installs Demo on your computer.<p>Click Next to continue, or Exit to leave the "
         "installation of Demo."},
        {"<info type=\"abort\"/>", "Installation has been aborted.",
         "You have aborted the installation. Launch the installation wizard again to install the software."},
        {"<info type=\"eRRor\"/>", "Installation has not been completed.",
         "An error occurred during installation. It is usually caused by corrupt installation files or "
         "insufficient rights."},
        {"<info type=\"other\">Just &lt;b&gt;this&lt;/b&gt;</info>", "", "Just <b>this</b>"},
        {"<info title=\"Own {title}\">Own text</info>", "Own {title}", "Own text"},
    };
    for (const Case& c : cases) {
        YLargeResourceLibrary& container =
            Pack("name=\"Demo\"", std::string("<onstart>") + c.info + "</onstart>");
        YSetupWindow window(container, WithoutInstalling());
        YInfoSetupPage* page = Page(window, "onstart");
        // Stops the test before the page is used; the message names the definition that failed.
        ASSERT_NE(page, nullptr) << c.info;
        EXPECT_EQ(CurrentId(window), "onstart") << c.info;
        EXPECT_EQ(HeaderMarkup(*page), Header(c.title)) << c.info;
        EXPECT_EQ(TextMarkup(*page), c.text) << c.info;
    }
}

// Skipping concerns the walk, not the list of pages: all five pages exist, but the wizard already
// stands on "processing" when its constructor returns, as "onstart" has nothing to show.
TEST_F(InfoPageTest, PagesWithoutInfoStepsAreSkipped)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "<onstart/><onsuccess/><onabort/><onerror/>");
    YSetupWindow window(container, WithoutInstalling());
    EXPECT_EQ(PageIds(window),
              (std::vector<std::string>{"onstart", "processing", "onsuccess", "onabort", "onerror"}));
    EXPECT_EQ(CurrentId(window), "processing");
}

// Both info steps belong to one page, so the first Next must change the page's content and only
// the second may leave the page.
TEST_F(InfoPageTest, TwoInfoStepsNeedTwoNexts)
{
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<onstart><info title=\"One\"/><info title=\"Two\"/></onstart>");
    YSetupWindow window(container, WithoutInstalling());
    YInfoSetupPage* page = Page(window, "onstart");
    std::vector<std::string> headers;
    // Makes a condition for a step of the script. Wizard() is tested first because the condition
    // can be asked while no wizard is up, and CurrentId would then have nothing to read. Only the
    // pointer id is kept, which is enough for the string literals passed here.
    auto onPage = [this](const char* id) {
        return [this, id] { return Wizard() != nullptr && CurrentId(*Wizard()) == id; };
    };
    // The page id is "onstart" for both infos, so the second step waits for the header to change
    // instead. Waiting for the id would succeed at once and click Next while the first info might
    // still be showing.
    Steps({{"the first info", onPage("onstart"),
            [&] {
                headers.push_back(HeaderMarkup(*page));
                Click(window.GetNextButton());
            }},
           {"the second info", [&] { return HeaderMarkup(*page) == Header("Two"); },
            [&] {
                // Shows that the first Next stayed on the page and only moved to its next info.
                EXPECT_EQ(CurrentId(window), "onstart");
                Click(window.GetNextButton());
            }},
           {"the installation page", onPage("processing"), [&] { RequestClose(&window); }}});
    // ShowModal returns only when the wizard ends, so the steps are set up before it and the last
    // of them asks the window to close.
    window.ShowModal(nullptr);
    // Exactly one entry: the first info was seen with its own title, and its step ran once.
    EXPECT_EQ(headers, std::vector<std::string>{Header("One")});
}

// Runs the same walk on each screen of fittest::Screens: End, Home, then one turn of the wheel,
// measuring after each how much text is still hidden below the view.
TEST_F(InfoPageTest, ATextTallerThanThePageScrollsToItsLastSentence)
{
    std::string text;
    for (int sentence = 1; sentence <= 120; ++sentence)
        text += "This is sentence " + std::to_string(sentence) + " of a long introduction to the product. ";
    text += "The last sentence.";
    for (const fittest::Screen& screen : fittest::Screens) {
        // The monitor is set before the window is built, so that the wizard is laid out for this
        // screen from the start.
        ASSERT_TRUE(display.SetMonitors({screen.monitor}));
        YSetupWindow window(
            Pack("name=\"Demo\"", "<onstart><info title=\"Hello\">" + text + "</info></onstart>"),
            WithoutInstalling());
        YInfoSetupPage* page = Page(window, "onstart");
        // The text's bottom below the view's bottom, in screen pixels (0: its end shows).
        const auto hiddenBelow = [&] {
            YControl* info = page->GetInformation();
            // The text sits in a holder inside the scroller, so the view is two parents up. A
            // change to that nesting breaks this measurement.
            YControl* view = info->GetParent()->GetParent();
            const int32_t textBottom = info->GetScreenPosition().y + info->GetEffectiveHeight();
            const int32_t viewBottom = view->GetScreenPosition().y + view->GetEffectiveHeight();
            // With the text ending at 900 and the view at 600 this gives 300; once the end is in
            // view it gives 0, also when the text stops above the view's bottom.
            return std::max(0, textBottom - viewBottom);
        };
        int32_t atStart = 0;
        // hiddenBelow is never negative, so if the End or the Home step does not run, -1 is left
        // in its variable and the comparison below fails.
        int32_t afterEnd = -1;
        int32_t afterHome = -1;
        int32_t afterWheel = -1;
        // Each action first measures the effect of the input sent by the action before it, then
        // sends the next input. The order of the steps and the variables they fill must stay in
        // line.
        Steps({{"shown", [&] { return Wizard() != nullptr && CurrentId(window) == "onstart"; },
                [&] {
                    atStart = hiddenBelow();
                    Key(YKeyCodes::End);
                }},
               {"End",
                {},
                [&] {
                    afterEnd = hiddenBelow();
                    Key(YKeyCodes::Home);
                }},
               {"Home",
                {},
                [&] {
                    afterHome = hiddenBelow();
                    YControl* info = page->GetInformation();
                    // Read after Home, when the start of the text is back in view. While the text
                    // is still scrolled to its end, this corner would lie above the view and the
                    // pointer would miss the scroller.
                    const YPoint at = info->GetScreenPosition();
                    display.AdvanceClock(YWindows::InputTimeout);
                    display.MovePointer(YPoint{at.x + 20, at.y + 20});
                    // The negative turn scrolls down. A single turn need not reach the end, so the
                    // check below asks only for less hidden text than at the start.
                    display.TurnWheel(-120, YPoint{at.x + 20, at.y + 20});
                }},
               {"the wheel", {}, [&] {
                    afterWheel = hiddenBelow();
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        SCOPED_TRACE(screen.name);
        EXPECT_GT(atStart, 0) << "the text is taller than the page";
        EXPECT_EQ(afterEnd, 0) << "End shows the last sentence";
        EXPECT_EQ(afterHome, atStart) << "Home goes back to the first";
        EXPECT_LT(afterWheel, atStart) << "the wheel scrolls";
    }
}

// The steps before the first info run inside the window's constructor, so the results can be
// checked without ShowModal. As no info step follows, the page has nothing to show and is passed.
TEST_F(InfoPageTest, AnIntroductionOfOneExecuteStepRunsItAndIsSkipped)
{
    const std::string program = Program("readme");
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<onstart><execute destination=\"" + program + "\" wait=\"1\"/></onstart>");
    // The exact line also proves that the program ran in its own folder and was given neither
    // variable of the walk.
    YSetupWindow window(container, WithoutInstalling());
    // Waited for: the program has written its line when the page was passed.
    EXPECT_EQ(Started(), program + " in " + fs::path(program).parent_path().string() + "\n");
    EXPECT_EQ(CurrentId(window), "processing");
}

TEST_F(InfoPageTest, OnlyWebAddressesOpen)
{
    // Four destinations, three outcomes: the two web addresses reach the opener, whatever the case
    // of the scheme; the ftp address brings up a refusal; the missing file "/nothing/here" is
    // passed over with neither. The info at the end stops the page, which shows that none of them
    // ended the run of steps.
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<onstart><execute destination=\"http://127.0.0.1/news\"/>"
                              "<execute destination=\"ftp://127.0.0.1/file\"/>"
                              "<execute destination=\"HTTPS://127.0.0.1/{temp}\"/>"
                              "<execute destination=\"/nothing/here\"/>"
                              "<info title=\"Hello\"/></onstart>");
    std::vector<std::string> boxes;
    // The refusal comes up while the constructor below is still running the steps, so the click
    // that dismisses it must be set up before the window is created.
    Steps({{"the refusal", Shown<YMessageDialogWindow>(), [&] {
                boxes.push_back(BoxText());
                Click(Find<YMessageDialogWindow>()->GetButton(0));
            }}});
    YSetupWindow window(container, WithoutInstalling());
    // Compared as a whole, so an ftp address or a file path handed to the opener would fail here.
    // {temp} is expected to be replaced by the path that GetSystemPath(15) returns.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1/news",
                                                "HTTPS://127.0.0.1/" + S(YFile::GetSystemPath(15))}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Could not execute file \"ftp://127.0.0.1/file\"."});
    EXPECT_EQ(CurrentId(window), "onstart");
}

// A step's program that does not start (here a process limit stops its fork) shows its failure
// with the system's reason and is never handed to the opener as a document; the next steps run.
TEST_F(InfoPageTest, AProgramThatDoesNotStartShowsItsFailureAndTheStepsGoOn)
{
    const std::string refused = Program("refused");
    const std::string next = Program("next");
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<onstart><execute destination=\"" + refused + "\"/><execute destination=\"" +
                                  next + "\" wait=\"1\"/><info title=\"Hello\"/></onstart>");
    const YString held = Y(refused);
    // Fails only the start of this one program; 0 lets every other operation go on, including the
    // start of the second program. The path is captured as a copy, so the hook does not depend on
    // a local variable.
    YFile::SetFaultHook([held](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::Start && path == held ? EAGAIN : 0;
    });
    std::vector<std::string> boxes;
    Steps({{"the failure", Shown<YMessageDialogWindow>(), [&] {
                boxes.push_back(BoxText());
                Click(Find<YMessageDialogWindow>()->GetButton(0));
            }}});
    YSetupWindow window(container, WithoutInstalling());
    // The hook is set through a static call and would stay in force for later tests, so it is
    // removed as soon as the steps have run.
    YFile::SetFaultHook(nullptr);
    // The system's reason follows the quoted path after a full stop and a space, and there is a
    // single box: the second program started without one.
    EXPECT_EQ(boxes, std::vector<std::string>{"Could not execute file \"" + refused + "\". " +
                                              std::strerror(EAGAIN)});
    EXPECT_TRUE(opened.empty());
    // The second step is waited for, so its line is certain to be in the log by now, and it is the
    // only one.
    EXPECT_EQ(Started(), next + " in " + fs::path(next).parent_path().string() + "\n");
    EXPECT_EQ(CurrentId(window), "onstart");
}

// Follows a choice all the way: from the step's enabled attribute to the box, from a click back to
// the attribute, and from there to what Exit starts.
TEST_F(InfoPageTest, ChoiceBoxesSwitchStepsThatExitRuns)
{
    const std::string kept = Program("kept");
    const std::string unchecked = Program("unchecked");
    const std::string checked = Program("checked");
    const std::string unlabelled = Program("unlabelled");
    // The label of a step decides whether it gets a box, so "unlabelled" has none and cannot be
    // switched off. "kept" is the only step without wait="1": its line may come after the wizard
    // has ended, which is why the log is not checked for it.
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<onsuccess><info type=\"success\"/>"
                              "<execute destination=\"" +
                                  kept +
                                  "\">Keep &lt;b&gt;me&lt;/b&gt;</execute>"
                                  "<execute destination=\"" +
                                  unchecked +
                                  "\" wait=\"1\">Uncheck me</execute>"
                                  "<execute destination=\"" +
                                  checked +
                                  "\" enabled=\"0\" wait=\"1\">Check me</execute>"
                                  "<execute destination=\"" +
                                  unlabelled + "\" wait=\"1\"/></onsuccess>");
    YSetupWindow window(container, WithoutInstalling());
    YInfoSetupPage* success = Page(window, "onsuccess");
    ASSERT_NE(success, nullptr);
    // From the bottom up: the last labelled step first; a step switched off starts unchecked.
    const auto& choices = success->GetChoices();
    ASSERT_EQ(choices.size(), 3u);
    std::vector<std::string> states;
    // Each entry reads "path state", so one comparison checks the order of the boxes, the step
    // each belongs to and its first state.
    for (const auto& [box, step] : choices)
        states.push_back(S(step->GetAttribute(Y("destination"), YString())) + " " +
                         std::to_string(box->GetCheckState()));
    EXPECT_EQ(states, (std::vector<std::string>{checked + " 0", unchecked + " 1", kept + " 1"}));

    auto onPage = [this](const char* id) {
        return [this, id] { return Wizard() != nullptr && CurrentId(*Wizard()) == id; };
    };
    Steps({{"the installation page", onPage("processing"), [&] { Click(window.GetNextButton()); }},
           {"the success page", onPage("onsuccess"),
            [&] {
                // Swaps the two boxes, so that the step that began switched off must run and the
                // one that began switched on must not.
                Click(choices[0].first);
                Click(choices[1].first);
            }},
           {"the boxes changed",
            [&] { return choices[0].first->GetCheckState() == 1 && choices[1].first->GetCheckState() == 0; },
            [&] {
                // The click itself writes the attribute, before Exit is pressed. The empty log
                // shows that the steps after the info have not run yet.
                EXPECT_EQ(S(choices[0].second->GetAttribute(Y("enabled"), YString())), "1");
                EXPECT_EQ(S(choices[1].second->GetAttribute(Y("enabled"), YString())), "0");
                EXPECT_EQ(Started(), "");
                Click(window.GetExitButton());
            }}});
    // The result when the wizard is ended from its success page; the test of the Return key
    // expects the same.
    EXPECT_EQ(window.ShowModal(nullptr), 2);
    const std::string log = Started();
    // Searched in parts because the line of "kept" may or may not be there. The full path matters:
    // "/programs/checked in " does not occur in "/programs/unchecked in ", while the bare name
    // would be found in both.
    EXPECT_NE(log.find(checked + " in "), std::string::npos) << log;
    EXPECT_NE(log.find(unlabelled + " in "), std::string::npos) << log;
    EXPECT_EQ(log.find(unchecked + " in "), std::string::npos) << log;
}

// The two passes differ only in the keys pressed on the success page. Tab and Space untick the
// box, so the program must not run; Return presses the focused Exit with the box still ticked, so
// it must.
TEST_F(InfoPageTest, ReturnOnTheSuccessPageFinishesAndSpaceStillUnticksABox)
{
    const std::string readme = Program("readme");
    for (const bool tabToTheBox : {true, false}) {
        YLargeResourceLibrary& container =
            Pack("name=\"Demo\"", "<onsuccess><info type=\"success\"/><execute destination=\"" + readme +
                                      "\" wait=\"1\">Show the readme</execute></onsuccess>");
        YSetupWindow window(container, WithoutInstalling());
        YInfoSetupPage* success = Page(window, "onsuccess");
        ASSERT_EQ(success->GetChoices().size(), 1u);
        YCheckBox* box = success->GetChoices()[0].first;
        bool exitFocused = false;
        Steps({{"the installation page",
                [this] { return Wizard() != nullptr && CurrentId(*Wizard()) == "processing"; },
                [&] { Click(window.GetNextButton()); }},
               {"the success page",
                [this] { return Wizard() != nullptr && CurrentId(*Wizard()) == "onsuccess"; },
                [&] {
                    // Noted before any key is sent, since Tab moves the focus away.
                    exitFocused = window.GetExitButton()->HasFocus();
                    if (tabToTheBox) {
                        Key(YKeyCodes::Tab, u'\t');
                        Key(YKeyCodes::Space, u' ');
                    } else {
                        Key(YKeyCodes::Return, u'\r');
                    }
                }}});
        // Return that unticks the box instead of finishing leaves the wizard open: it is ended here.
        Steps({{"ticked off or finished", [&] { return box->GetCheckState() == 0 || Wizard() == nullptr; },
                [&] { Click(window.GetExitButton()); }}});
        EXPECT_EQ(window.ShowModal(nullptr), 2) << tabToTheBox;
        EXPECT_TRUE(exitFocused) << "the page opens on its finishing button";
        // The box can still be read after ShowModal, because its window lives until the end of the
        // pass.
        EXPECT_EQ(box->GetCheckState(), tabToTheBox ? 0 : 1);
        EXPECT_EQ(Started(),
                  tabToTheBox ? "" : readme + " in " + fs::path(readme).parent_path().string() + "\n");
        // Programs append to one log in the sandbox, so it is emptied to keep the passes apart.
        installtest::WriteText(Log(), "");
    }
}

TEST_F(InfoPageTest, TabOnTheSuccessPageGoesDownTheBoxesToExit)
{
    const std::string readme = Program("readme");
    // The update address adds a box of its own, so a single labelled step gives two choices.
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\" updateaddress=\"127.0.0.1/upd\"",
             "<onsuccess><info type=\"success\"/><execute destination=\"" + readme +
                 "\" wait=\"1\">Show the readme</execute></onsuccess>");
    YSetupWindow window(container, WithoutInstalling());
    YInfoSetupPage* success = Page(window, "onsuccess");
    ASSERT_EQ(success->GetChoices().size(), 2u);
    // The update offer stands above the step's box.
    YCheckBox* readmeBox = success->GetChoices()[0].first;
    YCheckBox* updateBox = success->GetChoices()[1].first;
    std::vector<YControl*> focused;
    // Notes the focus before pressing the key, so each entry shows where the previous Tab led. The
    // first entry is the focus the page opened with.
    const auto tab = [&] {
        focused.push_back(window.GetFocusedControl());
        Key(YKeyCodes::Tab, u'\t');
    };
    Steps({{"the installation page",
            [this] { return Wizard() != nullptr && CurrentId(*Wizard()) == "processing"; },
            [&] { Click(window.GetNextButton()); }},
           {"the success page", [this] { return Wizard() != nullptr && CurrentId(*Wizard()) == "onsuccess"; },
            tab},
           {"Tab", {}, tab},
           {"Tab again", {}, tab},
           {"Tab round",
            {},
            [&] {
                // Shift is read when the key is handled: it is let go once Tab has been.
                display.PressKey(VK_SHIFT);
                tab();
            }},
           {"Shift+Tab", {}, [&] {
                // Comes one step after the press, when the Tab has been handled with Shift held.
                // The focus noted next is where Shift+Tab led.
                display.ReleaseKey(VK_SHIFT);
                focused.push_back(window.GetFocusedControl());
                // Ties the focus order to the screen: going down the boxes means the update offer
                // first.
                EXPECT_LT(updateBox->GetScreenPosition().y, readmeBox->GetScreenPosition().y);
                Click(window.GetExitButton());
            }}});
    window.ShowModal(nullptr);
    YControl* exit = window.GetExitButton();
    // Tab goes from Exit to the update offer, then to the readme box, then round to Exit;
    // Shift+Tab goes back to the readme box.
    EXPECT_EQ(focused, (std::vector<YControl*>{exit, updateBox, readmeBox, exit, readmeBox}));
}

// The offer depends on the update address alone: with one, the definition has an "executeupdate"
// item and the page one box; without one, neither exists.
TEST_F(InfoPageTest, TheUpdateOfferStartsUncheckedAtZero)
{
    for (const bool address : {false, true}) {
        YLargeResourceLibrary& container =
            Pack(address ? "name=\"Demo\" updateaddress=\"127.0.0.1/upd\"" : "name=\"Demo\"",
                 "<onsuccess><info type=\"success\"/></onsuccess>");
        YSetupWindow window(container, WithoutInstalling());
        YXmlItem* update = window.GetDefinition().FindSubItem(Y("executeupdate"));
        // Also guards the reads below, which use the item only when an address was given.
        ASSERT_EQ(update != nullptr, address);
        YInfoSetupPage* success = Page(window, "onsuccess");
        EXPECT_EQ(success->GetChoices().size(), address ? 1u : 0u);
        if (address) {
            EXPECT_EQ(S(update->GetAttribute(Y("enabled"), YString())), "0");
            EXPECT_EQ(success->GetChoices()[0].first->GetCheckState(), 0);
            // The box is tied to the item in the window's definition itself, not to a copy of it.
            EXPECT_EQ(success->GetChoices()[0].second, update);
        }
    }
}

} // namespace

namespace {

using wizardtest::WizardTest;

// Run as root with nobody to hand an address to, the desktop's opener shows it instead; the page
// goes on to its next step without an error box.
TEST_F(WizardTest, RunAsRootAnAddressWithNobodyToOpenItForIsShownAndTheStepsGoOn)
{
    // Built on WizardTest and not on InfoPageTest, so no recording opener is in place and the
    // address takes the way through YFile's own handling.
    YFile::ResetRootDecision(0);
    // sudo and pkexec name the calling user in these variables. With them removed there is no user
    // on whose behalf the address could be opened.
    for (const char* name : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
        sandbox.Unset(name);
    // The responder takes the message in place of a dialog, so the constructor below is not held
    // up and needs no scripted click. It must be in scope before the window is built.
    YScriptedResponder responder;
    YMessageResponderScope scope(responder);
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"",
             "<onstart><execute destination=\"http://127.0.0.1/news\"/><info title=\"Hello\"/></onstart>");
    YSetupWindow window(container, WithoutInstalling());
    const std::vector<YMessageRequest> requests = responder.GetRequests();
    // Stops the test before the first request is read if there is none.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, YMessageKind::Information);
    EXPECT_EQ(S(requests[0].text),
              "http://127.0.0.1/news was not opened because the installer runs with administrator rights.");
    EXPECT_EQ(CurrentId(window), "onstart");
    EXPECT_EQ(Find<YMessageDialogWindow>(), nullptr);
}

} // namespace

namespace {

// A later step's text is set on a page laid out already: from its first moment it has its bar, End
// moves it, and its last line can be shown, whatever the screen.
TEST_F(InfoPageTest, ALaterStepsLongTextScrollsFromItsFirstShow)
{
    std::string text;
    for (int sentence = 1; sentence <= 60; ++sentence)
        text += "This is sentence " + std::to_string(sentence) + " of a long introduction to the product. ";
    text += "The last sentence.";
    // The middle screen is written out here. Its coordinates include the last pixel, so 0 to 1023
    // is 1024 wide, and its second rectangle ends 40 rows above the first.
    const fittest::Screen screens[] = {
        fittest::Screens[1], {"1024x768", {{0, 0, 1023, 767}, {0, 0, 1023, 727}}}, fittest::Screens[0]};
    const uint8_t teal[3] = {0, 128, 128};
    const uint8_t plum[3] = {128, 0, 128};
    for (const fittest::Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ASSERT_TRUE(display.SetMonitors({screen.monitor}));
        YSetupWindow window(Pack("name=\"Demo\"",
                                 "<topimage name=\"top.tga\"/><leftimage name=\"left.tga\"/><onstart>"
                                 "<info title=\"Welcome\">Hello.</info><info title=\"Read me\">" +
                                     text + "</info></onstart>",
                                 {{"top.tga", wizardtest::Tga(420, 56, teal, plum)},
                                  {"left.tga", wizardtest::Tga(120, 300, plum, teal)}}),
                            WithoutInstalling());
        YInfoSetupPage* page = Page(window, "onstart");
        struct Seen
        {
            bool bar = false;
            int32_t cut = 0;    // what the text's own height leaves out of it
            int32_t hidden = 0; // the text's bottom below the view's
        };
        // Takes all three values at one moment. The casts are unchecked: they rely on the
        // information being a YStaticMultiLine that sits two levels inside a YScroller.
        const auto look = [&] {
            auto* info = static_cast<YStaticMultiLine*>(page->GetInformation());
            auto* scroller = static_cast<YScroller*>(info->GetParent()->GetParent());
            const int32_t textBottom = info->GetScreenPosition().y + info->GetEffectiveHeight();
            const int32_t viewBottom = scroller->GetScreenPosition().y + scroller->GetEffectiveHeight();
            // The cut compares the height the text needs at its present width with the height it
            // has. If it needs 900 and has 700, the cut is 200: its bottom edge could then be
            // scrolled into view while the last lines were still missing, which the hidden value
            // alone would not show.
            return Seen{scroller->GetVerticalScrollBar()->visible,
                        info->ComputePlasticExtent(0, info->GetEffectiveWidth()) - info->GetEffectiveHeight(),
                        textBottom - viewBottom};
        };
        Seen first;
        Seen afterEnd;
        // Return moves on from the short first info. The next step looks before it sends any key,
        // so a bar or a height that is only put right by later input is caught.
        Steps({{"the first step", [&] { return Wizard() != nullptr && CurrentId(window) == "onstart"; },
                [&] { Key(YKeyCodes::Return); }},
               {"the long step",
                {},
                [&] {
                    first = look();
                    Key(YKeyCodes::End);
                }},
               {"End", {}, [&] {
                    afterEnd = look();
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        EXPECT_TRUE(first.bar) << "the bar shows at once";
        EXPECT_LE(first.cut, 0) << "the text is not cut short";
        EXPECT_GT(first.hidden, 0) << "the text is taller than the page";
        EXPECT_LE(afterEnd.cut, 0);
        // At most 0 and not exactly 0, since the text may end above the bottom of the view.
        EXPECT_LE(afterEnd.hidden, 0) << "End shows the last line";
    }
}

// A title that wraps to two lines takes room from the text: End, the wheel and the bar still
// reach its last line, on a small screen and a large one.
TEST_F(InfoPageTest, ATextUnderATitleOfTwoLinesScrollsToItsLastLine)
{
    std::string text;
    for (int sentence = 1; sentence <= 150; ++sentence)
        text += "This is sentence " + std::to_string(sentence) + " of a long introduction to the product. ";
    text += "The last sentence, which must wrap and then scroll.";
    const uint8_t teal[3] = {0, 128, 128};
    const uint8_t plum[3] = {128, 0, 128};
    const std::string title =
        "Read this before you install the product: it tells what the installation changes "
        "on your computer and how to undo it";
    // The same three screens as in the test above, so the wrapped title is tried with little room
    // and with plenty.
    const fittest::Screen screens[] = {
        fittest::Screens[1], {"1024x768", {{0, 0, 1023, 767}, {0, 0, 1023, 727}}}, fittest::Screens[0]};
    for (const fittest::Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ASSERT_TRUE(display.SetMonitors({screen.monitor}));
        YSetupWindow window(
            Pack("name=\"Demo\"",
                 "<topimage name=\"top.tga\"/><leftimage name=\"left.tga\"/><onstart><info title=\"" + title +
                     "\">" + text + "</info></onstart>",
                 {{"top.tga", wizardtest::Tga(420, 56, teal, plum)},
                  {"left.tga", wizardtest::Tga(120, 300, plum, teal)}}),
            WithoutInstalling());
        YInfoSetupPage* page = Page(window, "onstart");
        // The text's bottom below the view's bottom (0 or less: its end shows).
        const auto hidden = [&] {
            auto* info = static_cast<YStaticMultiLine*>(page->GetInformation());
            auto* scroller = static_cast<YScroller*>(info->GetParent()->GetParent());
            const int32_t textBottom = info->GetScreenPosition().y + info->GetEffectiveHeight();
            const int32_t viewBottom = scroller->GetScreenPosition().y + scroller->GetEffectiveHeight();
            const int32_t cut =
                info->ComputePlasticExtent(0, info->GetEffectiveWidth()) - info->GetEffectiveHeight();
            // Adds what the text's own height leaves out, so that one number covers both ways to
            // lose the last line: with the bottom edges level and a cut of 30 the result is 30.
            // Spare height counts as 0, as it would otherwise hide text that is still below the
            // view.
            return textBottom - viewBottom + std::max(0, cut);
        };
        int32_t atStart = 0;
        // These start at 1, so a step that never ran fails its check for 0 or less.
        int32_t afterEnd = 1;
        int32_t afterWheel = 1;
        Steps({{"shown", [&] { return Wizard() != nullptr && CurrentId(window) == "onstart"; },
                [&] {
                    atStart = hidden();
                    Key(YKeyCodes::End);
                }},
               {"End",
                {},
                [&] {
                    afterEnd = hidden();
                    Key(YKeyCodes::Home);
                }},
               {"Home",
                {},
                [&] {
                    YControl* info = page->GetInformation();
                    const YPoint at = info->GetScreenPosition();
                    display.AdvanceClock(YWindows::InputTimeout);
                    display.MovePointer(YPoint{at.x + 20, at.y + 20});
                    // Far more turns than one, to arrive at the end on every screen; turns beyond
                    // it must not move the text any further from its last line. The result is
                    // measured in the next step.
                    for (int turn = 0; turn < 200; ++turn)
                        display.TurnWheel(-120, YPoint{at.x + 20, at.y + 20});
                }},
               {"the wheel", {}, [&] {
                    afterWheel = hidden();
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        EXPECT_GT(atStart, 0) << "the text is taller than the page";
        EXPECT_LE(afterEnd, 0) << "End shows the last line";
        EXPECT_LE(afterWheel, 0) << "the wheel reaches the last line";
        // Confirms the premise of the test: with a title that fitted on one line, the checks above
        // would not cover the case.
        EXPECT_GT(page->GetHeader()->GetEffectiveHeight(), 30) << "the title takes two lines";
    }
}

} // namespace
