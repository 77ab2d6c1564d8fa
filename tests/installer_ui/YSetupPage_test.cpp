// The wizard's navigation driven by injected clicks over recording pages: skip chains both ways,
// the ends that close with 1, Exit with its question and the abort page, the buttons on each kind
// of page, failures leading to the error page, and the error page that fails itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WizardTestSupport.h"

namespace {

using wizardtest::Answers;
using wizardtest::Log;
using wizardtest::S;
using wizardtest::WizardTest;

// A definition that asks for every optional page.
std::string EveryPage()
{
    std::string body;
    for (const std::string& place : wizardtest::AllPlaces())
        body += wizardtest::OptionalElement(place);
    return body;
}

// The log entries of one page.
std::vector<std::string> Of(const Log& log, const std::string& id)
{
    std::vector<std::string> entries;
    // The space after the id keeps a page from matching another one whose id merely begins the
    // same way, and rfind from position 0 accepts a match at the start of the entry only.
    for (const std::string& entry : log)
        if (entry.rfind(id + " ", 0) == 0)
            entries.push_back(entry);
    return entries;
}

bool Contains(const Log& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Conditions and answers shared by the navigation tests. The conditions are functions because a
// step tests them later, during the modal run, and not where the step is written.
class WizardNavigation : public WizardTest
{
protected:
    // Captures the pointer and not a copy of the text, so the id must outlive the run; the callers
    // pass literals. The wizard is looked for first, as CurrentId needs an existing window.
    std::function<bool()> OnPage(const char* id)
    {
        return [this, id] { return Wizard() != nullptr && CurrentId(*Wizard()) == id; };
    }
    std::function<bool()> BoxShown() { return Shown<YMessageDialogWindow>(); }
    // Answers the open box with its first (Yes, Close) or second (No) button.
    void Answer(int32_t button) { Click(Find<YMessageDialogWindow>()->GetButton(button)); }
};

TEST_F(WizardNavigation, SkippedPagesRunTheirOnNextInBothDirections)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", EveryPage());
    Answers skipping;
    // The numbers are the directions in which the page asks to be skipped: 0 going forward and 1
    // going back, the same values that the log shows after "Activate".
    skipping.skipIn = {0, 1};
    YSetupWindow window(container, Recording({{"licence", skipping}, {"configuration", skipping}}));
    Steps({{"the introduction is shown", OnPage("onstart"),
            [&] {
                // Building the window has already activated the introduction and logged it, so the
                // log is emptied here to hold this click's calls alone.
                log.clear();
                Click(window.GetNextButton());
            }},
           {"Next passes two skipped pages", OnPage("components"),
            [&] {
                // The order is part of the check: the page being left answers CanGoNext and OnNext
                // first, each skipped page is activated and then gets its OnNext, and the page
                // that stays is asked about the three buttons last.
                EXPECT_EQ(log,
                          (Log{"onstart CanGoNext", "onstart OnNext", "licence Activate 0", "licence OnNext",
                               "configuration Activate 0", "configuration OnNext", "components Activate 0",
                               "components CanGoNext", "components CanGoBack", "components CanExit"}));
                log.clear();
                Click(window.GetPreviousButton());
            }},
           {"Previous passes them again", OnPage("onstart"), [&] {
                // Going back, a skipped page applies its choices as well; the first page's
                // Previous is disabled without asking it.
                EXPECT_EQ(log,
                          (Log{"components CanGoBack", "components OnPrevious", "configuration Activate 1",
                               "configuration OnNext", "licence Activate 1", "licence OnNext",
                               "onstart Activate 1", "onstart CanGoNext", "onstart CanExit"}));
                // Exactly the current page may be visible, which shows that the skipped pages were
                // not left showing on either way.
                for (YSetupPage* page : window.GetPages())
                    EXPECT_EQ(page->visible, S(page->GetId()) == "onstart") << S(page->GetId());
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
}

// Both chains end in a skip. With the empty definition, Next on processing activates onsuccess,
// which has no next page. In the other case Next goes from onstart to licence, and Previous then
// activates onstart, which has no previous page. Either way ShowModal gives 1.
TEST_F(WizardNavigation, ASkippedPageWithNothingBeyondItClosesWithOne)
{
    struct Press
    {
        const char* page; // current when the button is pressed
        const char* button;
    };
    struct Case
    {
        const char* name;
        std::string body;
        std::map<std::string, Answers> answers;
        std::vector<Press> presses;
        const char* skipped;   // the page that asked to be skipped last
        const char* lastAsked; // what it was asked last
    };
    Answers forward;
    forward.skipIn = {0};
    // Skips going back only: the introduction must first be shown when the wizard opens, or there
    // would be no page on which to press Next.
    Answers backward;
    backward.skipIn = {1};
    const Case cases[] = {
        {"an empty success page",
         "",
         {{"onsuccess", forward}},
         {{"processing", "Next"}},
         "onsuccess",
         "onsuccess Activate 0"},
        {"a first page reached with Previous",
         "<onstart/><licence name=\"licence.txt\"/>",
         {{"onstart", backward}},
         {{"onstart", "Next"}, {"licence", "Prev"}},
         "onstart",
         "onstart Activate 1"},
    };
    for (const Case& c : cases) {
        log.clear();
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", c.body);
        YSetupWindow window(container, Recording(c.answers));
        std::vector<YStepEngine::Step> presses;
        for (const Press& press : c.presses) {
            // Each press waits for its own page, so the second click cannot come before the first
            // one has moved the wizard. The button's name is copied into the step, which runs only
            // once ShowModal is under way.
            presses.push_back({std::string("press ") + press.button + " on " + press.page, OnPage(press.page),
                               [&window, this, button = std::string(press.button)] {
                                   Click(button == "Next" ? window.GetNextButton()
                                                          : window.GetPreviousButton());
                               }});
        }
        Steps(std::move(presses));
        EXPECT_EQ(window.ShowModal(nullptr), 1) << c.name;
        // Without a page to go on to, the skipped page does not apply its choices: its activation
        // was the last thing asked of it.
        const std::vector<std::string> entries = Of(log, c.skipped);
        // Taking back() of an empty vector is undefined, so the test stops here if the page was
        // never asked anything.
        ASSERT_FALSE(entries.empty()) << c.name;
        EXPECT_EQ(entries.back(), c.lastAsked) << c.name;
    }
}

// The question is asked twice in one run: No must leave the page and the log untouched, and Yes
// must then lead to the abort page.
TEST_F(WizardNavigation, ExitAsksThenLeadsToTheAbortPageWhoseExitClosesWithTwo)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "");
    YSetupWindow window(container, Recording());
    std::string question;
    Steps({{"the installation page is shown", OnPage("processing"), [&] { Click(window.GetExitButton()); }},
           {"the exit question", BoxShown(),
            [&] {
                question = BoxText();
                // Emptied while the box is still open, so that the next step can show that
                // answering No calls nothing on the page.
                log.clear();
                Answer(1);
            }},
           {"No leaves the wizard as it was", [this] { return Find<YMessageDialogWindow>() == nullptr; },
            [&] {
                EXPECT_EQ(CurrentId(window), "processing");
                EXPECT_EQ(log, Log{});
                EXPECT_TRUE(window.GetPages().front()->visible);
                Click(window.GetExitButton());
            }},
           {"asked again", BoxShown(), [&] { Answer(0); }},
           {"Yes shows the abort page", OnPage("onabort"), [&] {
                // The page being left gets OnClose before the abort page is activated. The abort
                // page is then asked about all three buttons, although Next and Previous stay
                // hidden on it.
                EXPECT_EQ(log, (Log{"processing OnClose", "onabort Activate 0", "onabort CanGoNext",
                                    "onabort CanGoBack", "onabort CanExit"}));
                EXPECT_FALSE(window.GetPages().front()->visible);
                EXPECT_FALSE(window.GetNextButton()->visible);
                EXPECT_FALSE(window.GetPreviousButton()->visible);
                // Leaves just the abort page's own OnClose to be logged by the last click, which
                // asks no further question.
                log.clear();
                Click(window.GetExitButton());
            }}});
    // The result 2 tells an exit through the abort page from a wizard that closed at an end of its
    // chain, which gives 1.
    EXPECT_EQ(window.ShowModal(nullptr), 2);
    EXPECT_EQ(question, "Are you sure you want to exit the installation.");
    EXPECT_EQ(log, (Log{"onabort OnClose"}));
}

// The definition is XML, so the angle brackets are written as entities in the attribute; the box
// must show the parsed text, with real brackets and nothing added.
TEST_F(WizardNavigation, TheDefinitionsExitQuestionStandsAsWritten)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\" exitconfirm=\"Really &lt;leave&gt; now?\"", "");
    YSetupWindow window(container, Recording());
    std::string question;
    Steps({{"shown", OnPage("processing"), [&] { Click(window.GetExitButton()); }},
           {"the question", BoxShown(), [&] {
                question = BoxText();
                // No only closes the box and brings the wizard back, so the window needs a close
                // request of its own before ShowModal can return.
                Answer(1);
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
    EXPECT_EQ(question, "Really <leave> now?");
}

// No modal run is needed here: the constructor already activates the first page and sets the
// buttons, so their state is read as soon as the window is built.
TEST_F(WizardNavigation, TheButtonsFollowThePageOnShow)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::map<std::string, Answers> answers;
        const char* shown;
        bool previousShown, previousEnabled, nextShown, nextEnabled, exitShown;
        std::vector<const char*> notAsked; // questions the page must not be asked
    };
    // Moves the wizard past a page while it is built, so that the page after it is on show without
    // a click.
    Answers skip;
    skip.skipIn = {0};
    Answers refusing;
    refusing.canGoNext = refusing.canGoBack = refusing.canExit = false;
    Answers failing;
    failing.activateFailure = "The page failed.";
    // Hidden buttons have their enabled state checked too. On onsuccess Next is hidden yet
    // enabled, because the page is asked and agrees; onerror comes last in the list, so its Next
    // is disabled without the page being asked. On the first page Previous is the other way round:
    // shown but disabled.
    const Case cases[] = {
        {"the first page", "<onstart/>", {}, "onstart", true, false, true, true, true, {"onstart CanGoBack"}},
        {"a page that refuses all three",
         "<onstart/>",
         {{"onstart", skip}, {"processing", refusing}},
         "processing",
         true,
         false,
         true,
         false,
         false,
         {}},
        {"a closing page", "", {{"processing", skip}}, "onsuccess", false, true, false, true, true, {}},
        {"the last page of the list",
         "",
         {{"processing", failing}},
         "onerror",
         false,
         true,
         false,
         false,
         true,
         {"onerror CanGoNext"}},
    };
    for (const Case& c : cases) {
        log.clear();
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", c.body);
        // The failing page's box opens while the window is built.
        if (c.answers.count("processing") != 0 && !c.answers.at("processing").activateFailure.empty())
            Steps({{"the error box", BoxShown(), [&] { Answer(0); }}});
        YSetupWindow window(container, Recording(c.answers));
        EXPECT_EQ(CurrentId(window), c.shown) << c.name;
        EXPECT_EQ(window.GetPreviousButton()->visible, c.previousShown) << c.name;
        EXPECT_EQ(window.GetPreviousButton()->enabled, c.previousEnabled) << c.name;
        EXPECT_EQ(window.GetNextButton()->visible, c.nextShown) << c.name;
        EXPECT_EQ(window.GetNextButton()->enabled, c.nextEnabled) << c.name;
        EXPECT_EQ(window.GetExitButton()->visible, c.exitShown) << c.name;
        // A button disabled by the page's position must not depend on the page's answer, so the
        // log may not even hold the question.
        for (const char* question : c.notAsked)
            EXPECT_FALSE(Contains(log, question)) << c.name << ": " << question;
    }
}

// Both failures happen while the window is being built, one in the activation of the page to be
// shown and one in the OnNext of a page being skipped, and both must end on the error page.
TEST_F(WizardNavigation, AFailureShowsTheErrorPageThenTheBox)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::map<std::string, Answers> answers;
        const char* failed;
    };
    Answers activateFails;
    activateFails.activateFailure = "The folder has gone.";
    Answers skipThenFail;
    // Being skipped makes OnNext run during the construction, so its failure comes without any
    // click.
    skipThenFail.skipIn = {0};
    skipThenFail.nextFailure = "The folder has gone.";
    const Case cases[] = {
        {"Activate throws", "", {{"processing", activateFails}}, "processing"},
        {"a skipped page's OnNext throws", "<onstart/>", {{"onstart", skipThenFail}}, "onstart"},
    };
    for (const Case& c : cases) {
        log.clear();
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", c.body);
        std::string pageUnderTheBox;
        std::string text;
        YSetupWindow* building = nullptr;
        Steps({{"the error box", BoxShown(), [&] {
                    text = BoxText();
                    // The variable for the window cannot be used in this step, as its constructor
                    // has not returned while the box is open; the wizard is found in the window
                    // list instead.
                    for (YControl* window : windows->GetWindowList())
                        if (auto* wizard = dynamic_cast<YSetupWindow*>(window))
                            building = wizard;
                    // Read before the box is answered, which proves that the error page was
                    // already current under the box and did not merely follow it.
                    pageUnderTheBox = building != nullptr ? CurrentId(*building) : "";
                    Answer(0);
                }}});
        YSetupWindow window(container, Recording(c.answers));
        EXPECT_EQ(text, "The folder has gone.") << c.name;
        EXPECT_EQ(pageUnderTheBox, "onerror") << c.name;
        EXPECT_EQ(CurrentId(window), "onerror") << c.name;
        for (YSetupPage* page : window.GetPages())
            EXPECT_EQ(page->visible, S(page->GetId()) == "onerror") << c.name << ": " << S(page->GetId());
    }
}

// A failure after the user's own click is treated differently from one during a skip: the wizard
// adds no box and does not go to the error page, so the user can correct the page and press Next
// again.
TEST_F(WizardNavigation, AFailureOfOnNextOnANextClickKeepsThePage)
{
    Answers failing;
    failing.nextFailure = "Choose a configuration.";
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "<onstart/>");
    YSetupWindow window(container, Recording({{"onstart", failing}}));
    // The second step waits for the log entry and not for another page, because the page is
    // expected to stay the same.
    Steps({{"shown", OnPage("onstart"), [&] { Click(window.GetNextButton()); }},
           {"Next was handled", [this] { return Contains(log, "onstart OnNext"); },
            [&] {
                EXPECT_EQ(CurrentId(window), "onstart");
                EXPECT_EQ(Find<YMessageDialogWindow>(), nullptr);
                EXPECT_TRUE(window.GetPages().front()->visible);
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
    // The next page must not have been activated even for a moment before the wizard stayed where
    // it was.
    EXPECT_FALSE(Contains(log, "processing Activate 0"));
}

// A wizard whose error page fails in Activate, left through Next on its introduction; every box
// it shows is answered and its text recorded. A check that a second box never came leaves a step
// waiting, so each test runs one wizard.
class FailingErrorPage : public WizardNavigation
{
protected:
    // Takes the answers by value and sets the error page's failure itself, so each test describes
    // only how the wizard gets to that page.
    void Run(std::map<std::string, Answers> answers)
    {
        Answers errorPageFails;
        errorPageFails.activateFailure = "The error page failed.";
        answers["onerror"] = errorPageFails;
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", "<onstart/>");
        YSetupWindow window(container, Recording(answers));
        auto answer = [this] {
            texts.push_back(BoxText());
            Answer(0);
        };
        // The two box steps share one action. Where a single box comes, the last step stays
        // unused; if a second one came, it would be answered as well and show up as an extra entry
        // in texts.
        Steps({{"shown", OnPage("onstart"), [&] { Click(window.GetNextButton()); }},
               {"a box", BoxShown(), answer},
               {"another box", BoxShown(), answer}});
        result = window.ShowModal(nullptr);
        // The failing error page is activated exactly once: its own failure must not send the
        // wizard to the error page again.
        EXPECT_EQ(std::count(log.begin(), log.end(), "onerror Activate 0"), 1);
    }

    std::vector<std::string> texts;
    int32_t result = 0;
};

// The page's failure is what the user gets to read. The error page then fails too, but that second
// failure is not reported over the first one.
TEST_F(FailingErrorPage, ReportingAnotherFailureShowsThatOneBoxAndClosesWithOne)
{
    Answers pageFails;
    pageFails.activateFailure = "The page failed.";
    Run({{"processing", pageFails}});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(texts, std::vector<std::string>{"The page failed."});
}

// Nothing has failed before the error page here, so its own failure is the only one there is to
// report, and it must not be swallowed.
TEST_F(FailingErrorPage, ReachedDirectlyShowsItsOwnBoxAndClosesWithOne)
{
    // As the installation page does when the installation has failed.
    Answers goesToTheErrorPage;
    goesToTheErrorPage.nextShowsErrorPage = true;
    Run({{"onstart", goesToTheErrorPage}});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(texts, std::vector<std::string>{"The error page failed."});
}

TEST_F(WizardNavigation, AWizardClosedWhileItIsBuiltReturnsAtOnce)
{
    // Every page asks to be skipped: the first one's skip reaches the end of the chain while the
    // window is still being built.
    Answers skip;
    skip.skipIn = {0};
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "");
    YSetupWindow window(container, Recording({{"processing", skip}, {"onsuccess", skip}}));
    // The closing came before this call, so its result has to be kept until ShowModal asks for it.
    // No step is queued, and a modal loop entered here would have nothing to end it.
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    EXPECT_FALSE(window.IsWindowVisible());
}

} // namespace
