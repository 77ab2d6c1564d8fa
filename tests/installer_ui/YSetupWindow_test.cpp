// Building the wizard over packed definitions: the pages it makes for each optional element, the
// plain pages that stand in, the path macros, caption, header and images, the administrator flag,
// and the removal of earlier products with its question and its trust rule when run as root.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScreenFitSupport.h"
#include "WizardTestSupport.h"
#include "controls/YPanelGradient.h"
#include "installer_ui/YProcessingSetupPage.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "widgets/YCheckBox.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using wizardtest::S;
using wizardtest::WizardTest;
using wizardtest::Y;

constexpr uint8_t Blue[3] = {200, 40, 10};
constexpr uint8_t Red[3] = {10, 20, 220};

class SetupWindowTest : public WizardTest
{
};

// The list holds the linked chain first and the abort and error pages after it. Those two are
// reached by an exit or a failure and not through Next or Previous, so they have no neighbours.
TEST_F(SetupWindowTest, ThePagesFollowTheDefinition)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> optional; // the optional places the definition asks for
    };
    const Case cases[] = {
        {"none", {}},
        {"an introduction", {"onstart"}},
        {"a licence", {"licence"}},
        {"a configuration", {"configuration"}},
        {"components", {"components"}},
        {"directories", {"directories"}},
        {"licence and directories", {"licence", "directories"}},
        {"every one", {"onstart", "licence", "configuration", "components", "directories"}},
    };
    for (const Case& c : cases) {
        std::string body;
        for (const std::string& place : c.optional)
            body += wizardtest::OptionalElement(place);
        // The map belongs to the fixture and outlives each case's window. Without this, an entry
        // of the previous case could hide a page that was made without its element.
        elements.clear();
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", body);
        YSetupWindow window(container, Recording());

        // With {"licence"} the chain is licence, processing, onsuccess, so the list has five
        // pages: indexes 0 to 2 are linked, and 3 and 4 are onabort and onerror.
        std::vector<std::string> linked = c.optional;
        linked.push_back("processing");
        linked.push_back("onsuccess");
        std::vector<std::string> expected = linked;
        expected.push_back("onabort");
        expected.push_back("onerror");
        EXPECT_EQ(PageIds(window), expected) << c.name;

        const std::vector<YSetupPage*>& pages = window.GetPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            const YSetupPage* page = pages[i];
            const std::string id = S(page->GetId());
            const bool inChain = i < linked.size();
            // Null stands at both ends of the chain as well as on the two pages outside it: the
            // first page has no previous one, and onsuccess has no next.
            EXPECT_EQ(page->previousPage, inChain && i > 0 ? pages[i - 1] : nullptr) << c.name << ": " << id;
            EXPECT_EQ(page->nextPage, inChain && i + 1 < linked.size() ? pages[i + 1] : nullptr)
                << c.name << ": " << id;
            // Closing and being linked are separate properties: onsuccess is the last page of the
            // chain and a closing page too.
            EXPECT_EQ(page->closing != 0, id == "onsuccess" || id == "onabort" || id == "onerror")
                << c.name << ": " << id;
            // Only the linked pages ask for a minimal width; the two outside the chain leave it at
            // 0.
            EXPECT_EQ(page->minimalClientWidth, inChain ? 400 : 0) << c.name << ": " << id;
        }
        // Each optional page gets the element that asked for it.
        for (const std::string& place : c.optional)
            EXPECT_NE(elements[place], nullptr) << c.name << ": " << place;
        EXPECT_EQ(window.GetAbortPage(), pages[pages.size() - 2]) << c.name;
        EXPECT_EQ(window.GetErrorPage(), pages.back()) << c.name;
        EXPECT_EQ(CurrentId(window), expected.front()) << c.name;
        EXPECT_EQ(window.minimalClientWidth, 750) << c.name;
        EXPECT_EQ(window.minimalClientHeight, 400) << c.name;
        EXPECT_EQ(window.setupFlag, 1) << c.name;
    }
}

// The closing pages exist whether or not the definition mentions them; only the element handed to
// them differs.
TEST_F(SetupWindowTest, TheClosingPagesGetTheirElementsWhenThereAreAny)
{
    for (const bool present : {false, true}) {
        elements.clear();
        YLargeResourceLibrary& container =
            Pack("name=\"Demo\"", present ? "<onsuccess/><onabort/><onerror/>" : "");
        YSetupWindow window(container, Recording());
        for (const char* place : {"onsuccess", "onabort", "onerror"}) {
            // Looking up a missing key with at throws, so a null found here means that the page
            // was asked for without an element, not that it was never made.
            YXmlItem* element = elements.at(place);
            EXPECT_EQ(element != nullptr, present) << place;
            if (element != nullptr) {
                EXPECT_EQ(S(element->name), place);
            }
        }
        // The installation page gets no element in either round, as the definition holds none for
        // it.
        EXPECT_EQ(elements.at("processing"), nullptr);
    }
}

TEST_F(SetupWindowTest, EveryPlaceHasItsOwnPage)
{
    std::string body;
    for (const std::string& place : wizardtest::AllPlaces())
        body += wizardtest::OptionalElement(place);
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", body);
    // Built without a page maker as second argument, so the wizard makes its real pages and not
    // the recording ones.
    YSetupWindow window(container);
    EXPECT_EQ(PageIds(window),
              (std::vector<std::string>{"onstart", "licence", "configuration", "components", "directories",
                                        "processing", "onsuccess", "onabort", "onerror"}));
    // Five optional pages come before it, so the installation page stands at index 5.
    EXPECT_NE(dynamic_cast<YProcessingSetupPage*>(window.GetPages()[5]), nullptr);
    // The introduction without steps is skipped.
    EXPECT_EQ(CurrentId(window), "licence");
}

// The keyboard alone goes through the wizard: each page starts with the focus on Next, or on the
// page's first control while Next cannot be pressed, and Return keeps it there.
TEST_F(SetupWindowTest, EachPageStartsWithTheFocusOnNextOrItsFirstControl)
{
    // No configuration is defined, so the pages are onstart, licence, components and directories,
    // in that order.
    YSetupWindow window(Pack("name=\"Demo\"", "<onstart><info type=\"introduction\"/></onstart>"
                                              "<licence name=\"licence.txt\"/>"
                                              "<files name=\"A\" required=\"1\" destination=\"{data}\"/>"
                                              "<directory id=\"data\" name=\"Data\" default=\"/d\"/>"),
                        WithoutInstalling());
    // "page: focused control", once per step.
    std::vector<std::string> seen;
    const auto record = [&] {
        YControl* focused = window.GetFocusedControl();
        seen.push_back(CurrentId(window) + ": " + (focused != nullptr ? S(focused->GetId()) : "(none)"));
    };
    // Holds once exactly that many records exist. The vector is captured by reference so that
    // entries added later are seen; the parameter hides the fixture's own log.
    const auto after = [this](size_t count, std::vector<std::string>& log) {
        return [this, count, &log] { return Wizard() != nullptr && log.size() == count; };
    };
    // Holds once the wizard has left the page recorded last. With "onstart: Next" as the last
    // record, the colon is at index 7 and substr(0, 8) gives "onstart:", which differs from
    // "licence:" after the change. The count is tested before back() is used, so it must be at
    // least 1.
    const auto onNewPage = [&](size_t count) {
        return [&, count] {
            return Wizard() != nullptr && seen.size() == count &&
                   CurrentId(window) + ":" != seen.back().substr(0, seen.back().find(':') + 1);
        };
    };
    // Set by the step after Tab and read by the condition of the next one, which waits until Space
    // has ticked the box.
    YCheckBox* agreement = nullptr;
    Steps({{"first page", after(0, seen),
            [&] {
                record();
                Key(YKeyCodes::Return, u'\r');
            }},
           {"licence", onNewPage(1),
            [&] {
                record();
                Key(YKeyCodes::Tab, u'\t');
            }},
           {"after Tab", after(2, seen),
            [&] {
                record();
                agreement = dynamic_cast<YCheckBox*>(window.GetFocusedControl());
                // This leaves only the step, not the test. The pointer then stays null, and the
                // next step's condition tests for that before using it.
                ASSERT_NE(agreement, nullptr);
                Key(YKeyCodes::Space, u' ');
            }},
           {"agreed", [&] { return agreement != nullptr && agreement->GetCheckState() == 1; },
            [&] {
                record();
                // The focus is still on the check box, where Return would not be a press on Next,
                // so the button is clicked.
                Click(window.GetNextButton());
            }},
           {"third page", onNewPage(4),
            [&] {
                record();
                Key(YKeyCodes::Return, u'\r');
            }},
           {"fourth page", onNewPage(5), [&] {
                record();
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
    // The licence page is recorded three times: on arrival, when Next is still disabled, after
    // Tab, and after Space. That is why the step for the third page waits for four records.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"onstart: Next", "licence: licenceedit", "licence: licenceagree",
                                        "licence: licenceagree", "components: Next", "directories: Next"}));
}

// A long product name, a long licence and long folders: every page of the wizard stays whole on a
// large and a small screen, whether the header shows the caption or an image.
TEST_F(SetupWindowTest, TheWizardResizesFromItsGripAndItsEdges)
{
    // A licence page: its text grows with the window, which can therefore be resized.
    YSetupWindow window(
        Pack("name=\"Demo\"",
             "<onstart><info type=\"introduction\"/></onstart><licence name=\"licence.txt\"/>",
             {{"licence.txt", "The licence."}}),
        WithoutInstalling());
    // Where a person grabs the window: its edges' outermost pixels and the grip, over whatever
    // control reaches there.
    std::vector<std::pair<std::string, uint8_t>> grabbed;
    Steps({{"shown", OnPage("onstart"), [&] {
                const int32_t w = window.GetEffectiveWidth();
                const int32_t h = window.GetEffectiveHeight();
                // Positions count from 0, so the last column is w - 1 and the last row h - 1. The
                // edges are tried at their middle, away from the corners, where two edges would
                // meet.
                const std::pair<std::string, YPoint> places[] = {{"the grip", {w - 4, h - 4}},
                                                                 {"the right edge", {w - 1, h / 2}},
                                                                 {"the bottom edge", {w / 2, h - 1}},
                                                                 {"the top edge", {w / 2, 0}}};
                for (const auto& [name, at] : places) {
                    // Starts at 0, so a place where no edge is reported is recorded as 0 and fails
                    // the comparison.
                    uint8_t edges = 0;
                    window.HitTestBorder(edges, at.x, at.y);
                    grabbed.emplace_back(name, edges);
                }
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
    // The edges are bits: 2 for the right, 4 for the top and 8 for the bottom. The grip resizes
    // both ways, so it gives the right and bottom bits together, 10.
    const std::vector<std::pair<std::string, uint8_t>> expected = {
        {"the grip", 2 | 8}, {"the right edge", 2}, {"the bottom edge", 8}, {"the top edge", 4}};
    EXPECT_EQ(grabbed, expected);
}

// Builds a fresh wizard for each pair of header and screen and walks it through all its optional
// pages, measuring each one while it is on show.
TEST_F(SetupWindowTest, EveryPageFitsTheScreen)
{
    const uint8_t dark[3] = {60, 30, 10};
    const uint8_t light[3] = {200, 180, 150};
    // Sixty long lines make the licence taller than its page, so the text has to scroll and wrap
    // instead of stretching the window.
    std::string licence;
    for (int line = 1; line <= 60; ++line)
        licence +=
            "Line " + std::to_string(line) + " of the licence, which is long enough to wrap once or twice.\n";
    const std::string name = fittest::LongName();
    const std::string pagesBody =
        "<leftimage name=\"left.tga\"/><onstart><info type=\"introduction\"/></onstart>"
        "<licence name=\"licence.txt\" agreetext=\"I have read the whole licence agreement of the Olven "
        "Sampler Professional Studio Edition and I agree to its terms and conditions.\"/>"
        "<configuration id=\"full\" name=\"Full\">The sampler, its sound banks and the "
        "manual.</configuration>"
        "<configuration id=\"lite\" name=\"Minimal\">The sampler alone.</configuration>"
        "<files name=\"Sampler\" required=\"1\" destination=\"{destination}\">The sampler itself.</files>"
        "<files name=\"Sound banks\" destination=\"{banks}\">Eight banks of looped waves.</files>"
        "<directory id=\"destination\" name=\"Program folder\" default=\"/opt/" +
        name +
        "\">Where the sampler goes.</directory>"
        "<directory id=\"banks\" name=\"Sound banks\" default=\"/srv/" +
        name + "/Banks\">Where the banks go.</directory>";
    // Must follow the order of the chain: each step waits for its page to become current, and the
    // last one closes the wizard.
    const char* const pages[] = {"onstart", "licence", "configuration", "components", "directories"};
    for (const char* header : {"", "<topimage name=\"top.tga\"/>"}) {
        for (const fittest::Screen& screen : fittest::Screens) {
            const std::string what = std::string(screen.name) + (*header != 0 ? " with a top image" : "");
            // The monitor is set before the window is built, so that the wizard is made for this
            // screen from the start.
            ASSERT_TRUE(display.SetMonitors({screen.monitor}));
            YSetupWindow window(Pack("name=\"" + name + "\"", header + pagesBody,
                                     {{"licence.txt", licence},
                                      {"top.tga", wizardtest::Tga(420, 56, light, dark)},
                                      {"left.tga", wizardtest::Tga(120, 300, dark, light)}}),
                                WithoutInstalling());
            std::vector<std::string> faults;
            std::vector<YStepEngine::Step> steps;
            for (const char* page : pages) {
                // The page's name is copied because the step runs after this loop has ended. What
                // is captured by reference lives until ShowModal has returned.
                steps.push_back({page, OnPage(page), [&, page] {
                                     // Moves the clock on by the input timeout and lets the
                                     // pending work finish, so that the page is measured once it
                                     // has settled.
                                     display.AdvanceClock(YWindows::InputTimeout);
                                     display.RunUntilIdle();
                                     // Faults are collected with the page's name instead of being
                                     // asserted here, so one run reports them for every page it
                                     // passes.
                                     for (const std::string& fault : fittest::Faults(*system, window))
                                         faults.push_back(std::string(page) + ": " + fault);
                                     // Next cannot be pressed on the licence page until the
                                     // agreement is ticked, and the walk would stop there.
                                     if (std::string(page) == "licence")
                                         Click(Child(window.GetCurrentPage(), "licenceagree"));
                                     // Next would go on to the installation page from here, so the
                                     // wizard is closed instead.
                                     if (std::string(page) == "directories")
                                         RequestClose(&window);
                                     else
                                         Click(window.GetNextButton());
                                 }});
            }
            Steps(std::move(steps));
            window.ShowModal(nullptr);
            // Shows that the walk got to its last page; a wizard stuck earlier would leave the
            // list of faults just as empty.
            EXPECT_EQ(CurrentId(window), "directories") << what;
            EXPECT_EQ(faults, std::vector<std::string>{}) << what;
        }
    }
}

// Notes that only a run writes into its record are never taken from a product's definition: they
// decide which folders and files the uninstaller and a failed run remove.
TEST_F(SetupWindowTest, TheRecordsOwnNotesAreTakenFromTheDefinition)
{
    // The notes are spread over several elements and depths, down to a file inside a folder inside
    // a files element, so removing them from the top level alone would not be enough.
    YLargeResourceLibrary& container = Pack(
        "name=\"Demo\"",
        "<directory id=\"destination\" default=\"{userdocuments}/Demo\" foldermade=\"1\" madeabove=\"2\"/>"
        "<files destination=\"{destination}\" enabled=\"1\" foldermade=\"1\" madeabove=\"1\" earlier=\"1\">"
        "<dir name=\"d\" foldermade=\"1\" package=\"P\"><file name=\"a.txt\" left=\"1\" package=\"P\"/></dir>"
        "<copy destination=\"{destination}/c\" foldermade=\"1\" madeabove=\"1\"/></files>"
        "<shortcut name=\"S\" destination=\"{destination}/a.txt\" desktop=\"1\" foldermade=\"1\" "
        "earlier=\"1\"/>"
        "<package name=\"P\" time=\"2014-01-01 00:00:00\"/>",
        {{"d/a.txt", "a"}});
    YSetupWindow window(container, Recording());
    const YXmlItem& root = window.GetDefinition();
    std::vector<std::string> found;
    // Calls itself for the children, which needs a variable with a named type; a lambda declared
    // with auto could not refer to itself.
    std::function<void(const YXmlItem&)> walk = [&](const YXmlItem& item) {
        if (S(item.name) == "package")
            found.push_back("a package element");
        for (const char* note : {"foldermade", "madeabove", "left", "earlier"})
            if (!item.GetAttribute(note, YString()).IsEmpty())
                found.push_back(S(item.name) + " " + note);
        if ((S(item.name) == "file" || S(item.name) == "dir") &&
            !item.GetAttribute("package", YString()).IsEmpty())
            found.push_back(S(item.name) + " package");
        for (const YXmlItem* child : item.GetSubItems())
            walk(*child);
    };
    walk(root);
    EXPECT_EQ(found, std::vector<std::string>{});
    // What the author may write stays.
    EXPECT_EQ(S(root.GetSubItem(1)->GetAttribute(Y("destination"), YString())), "{destination}");
}

TEST_F(SetupWindowTest, ARootWithoutNameRefusesTheWindow)
{
    // The expected message is taken from a failing read of an element with the same name, so the
    // test does not repeat the wording.
    YXmlItem nameless(Y("install"));
    const std::string expected = Failure([&] { nameless.GetRequiredAttribute(Y("name")); });
    // If nothing had been thrown here, the last comparison could succeed with two empty texts.
    ASSERT_FALSE(expected.empty());
    YLargeResourceLibrary& container = Pack("id=\"demo\"", "");
    EXPECT_EQ(Failure([&] { YSetupWindow window(container, WithoutInstalling()); }), expected);
}

TEST_F(SetupWindowTest, ThePathMacrosAreTheSystemFolders)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "");
    YSetupWindow window(container, WithoutInstalling());
    struct Case
    {
        const char* text;
        std::string expected;
    };
    // The cases cover an {.exe} that expands to nothing, a macro name in capitals, two macros in
    // one text, and a name not yet known, which stays as written.
    const Case cases[] = {
        {"{programfiles}/Demo{.exe}", S(YFile::GetSystemPath(5)) + "/Demo"},
        {"{USERDATA}/presets", S(YFile::GetSystemPath(1)) + "/presets"},
        {"{data}|{temp}", S(YFile::GetSystemPath(0)) + "|" + S(YFile::GetSystemPath(15))},
        {"{destination}/x", "{destination}/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(window.ExpandPathMacros(Y(c.text))), c.expected) << c.text;
    EXPECT_FALSE(window.GetPathMacros().IsX64());
    // The pages add theirs to the same list.
    window.AddPathMacro(Y("destination"), Y("/opt/Demo"));
    EXPECT_EQ(S(window.ExpandPathMacros(Y("{destination}/x"))), "/opt/Demo/x");
}

TEST_F(SetupWindowTest, TheHeaderShowsTheTopImageOrElseTheCaption)
{
    YLargeResourceLibrary& plain = Pack("name=\"Demo\"", "");
    YSetupWindow withoutImages(plain, WithoutInstalling());
    EXPECT_EQ(S(withoutImages.GetCaption()), "Demo installer");
    // The header is the first child in both windows. The cast gives null for another type of
    // control, so it is asserted before use.
    auto* header = dynamic_cast<YPanelGradientBlack*>(withoutImages.GetChildren().front());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(S(header->GetId()), "gradient");
    EXPECT_EQ(S(header->GetContent().GetText()), "Demo installer");
    EXPECT_EQ(header->font, static_cast<int32_t>(YStdFont::Large3));
    // Without the element no control is made for the left image at all, not merely an empty one.
    for (YControl* child : withoutImages.GetChildren())
        EXPECT_NE(S(child->GetId()), "leftimage");

    // The two pictures differ in width and height, 30 by 12 and 9 by 40, so a mix-up between them
    // would show in the sizes below.
    YLargeResourceLibrary& pictured = Pack(
        "name=\"Demo\"", "<topimage name=\"top.tga\"/><leftimage name=\"left.tga\"/>",
        {{"top.tga", wizardtest::Tga(30, 12, Blue, Red)}, {"left.tga", wizardtest::Tga(9, 40, Red, Blue)}});
    YSetupWindow withImages(pictured, WithoutInstalling());
    EXPECT_EQ(withImages.GetTopImage().GetWidth(), 30);
    EXPECT_EQ(withImages.GetTopImage().GetHeight(), 12);
    EXPECT_EQ(withImages.GetLeftImage().GetWidth(), 9);
    EXPECT_EQ(withImages.GetLeftImage().GetHeight(), 40);
    header = dynamic_cast<YPanelGradientBlack*>(withImages.GetChildren().front());
    ASSERT_NE(header, nullptr);
    // The picture takes the place of the text: the header's caption is empty when there is a top
    // image.
    EXPECT_TRUE(S(header->GetContent().GetText()).empty());
    EXPECT_EQ(S(withImages.GetChildren()[1]->GetId()), "leftimage");
}

TEST_F(SetupWindowTest, ABrokenImageRefusesTheWindowNamingItWithTheReadersError)
{
    const std::string broken = wizardtest::TruncatedTga();
    // The same broken bytes are read directly first, to learn the reader's own error text, which
    // the wizard must pass on after the name of the picture.
    YMemoryStream stream;
    stream.Write(broken.data(), static_cast<int32_t>(broken.size()));
    // Writing leaves the position at the end of the stream, so it is moved back before the picture
    // is read.
    stream.Seek(0, YStream::FromStart);
    YBitmap bitmap;
    const std::string expected = Failure([&] { bitmap.LoadTGA(stream, false); });
    ASSERT_FALSE(expected.empty());
    for (const char* element : {"topimage", "leftimage"}) {
        YLargeResourceLibrary& container = Pack(
            "name=\"Demo\"", std::string("<") + element + " name=\"broken.tga\"/>", {{"broken.tga", broken}});
        // The picture is read in the constructor, so the failure comes from building the window
        // and no wizard is ever shown.
        EXPECT_EQ(Failure([&] { YSetupWindow window(container, WithoutInstalling()); }),
                  "The installer's picture \"broken.tga\" could not be read. " + expected)
            << element;
    }
}

TEST_F(SetupWindowTest, TheAdministratorFlagSaysWhetherItRunsAsRoot)
{
    for (const int64_t user : {0, 1000}) {
        // Makes YFile decide as if this user were running the program, so both answers can be
        // tested under one account. It has to come before the window is built, because the flag is
        // tested on the finished window.
        YFile::ResetRootDecision(user);
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", "");
        YSetupWindow window(container, WithoutInstalling());
        EXPECT_EQ(window.GetAdminRights(), user == 0 ? 1 : 0) << user;
    }
}

// Earlier installations below the program folder, each with its state and a setup program that
// writes its path and arguments into one log.
class EarlierProducts : public SetupWindowTest
{
protected:
    // Lays out what the wizard looks for: a folder named after the product, with its state file
    // and a setup program in it. Gives the folder's path, from which the tests form the expected
    // log lines.
    std::string Install(const std::string& product)
    {
        const std::string folder = S(YFile::GetSystemPath(5)) + "/Olvenworks/" + product;
        installtest::WriteText(folder + "/setup.state", "<install name=\"" + product + "\"/>");
        // The script appends with >>, so several programs started in a row keep their order in one
        // log. A line reads like "<folder>/setup uninstall", with the program's own path first and
        // its arguments after it.
        installtest::WriteText(folder + "/setup",
                               "#!/bin/sh\nprintf '%s %s\\n' \"$0\" \"$*\" >> '" + Log() + "'\n");
        // A file written as text is not executable by itself, so the mode is set to let the script
        // be started.
        fs::permissions(folder + "/setup", fs::perms(0755));
        return folder;
    }
    std::string Log() const { return sandbox.Path() + "/started.log"; }
    std::string Started() const { return installtest::ReadText(Log()); }

    // Builds the wizard over uninstall entries, answering a question with Yes or No; gives the
    // question's text, empty when none was asked.
    std::string Build(const std::vector<std::string>& products, bool yes)
    {
        std::string body;
        for (const std::string& product : products)
            body += "<uninstall>" + product + "</uninstall>";
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", body);
        m_question.clear();
        m_yes = yes;
        // A question asked is answered; the step stays unused when none is (and answers the next
        // wizard's question, which it reads through the fixture).
        Steps({{"the question", Shown<YMessageDialogWindow>(), [this] {
                    m_question = BoxText();
                    Click(Find<YMessageDialogWindow>()->GetButton(m_yes ? 0 : 1));
                }}});
        // The question and the removals belong to the constructor, so no modal run is needed. The
        // queued step answers the box while this line is still running.
        YSetupWindow window(container, WithoutInstalling());
        // The wizard opens on its first page whatever the answer was: neither No nor the removal
        // ends it.
        EXPECT_EQ(CurrentId(window), "processing");
        return m_question;
    }

private:
    // Kept in the fixture and not in locals of Build, because a step left unused can run during a
    // later call, when those locals no longer exist.
    std::string m_question;
    bool m_yes = true;
};

// The product that is not installed stands between the other two, so the test shows that it is
// left out of the question and that the removal goes on past it.
TEST_F(EarlierProducts, TheInstalledOnesAreNamedAndYesRemovesThemInOrder)
{
    const std::string first = Install("Old One");
    const std::string second = Install("Old Two");
    const std::string question = Build({"Old One", "Not Here", "Old Two"}, true);
    EXPECT_EQ(question, "Setup needs to uninstall following software from your computer.\n\nOld One\nOld "
                        "Two\n\nDo you want to proceed?");
    // Each setup program is started once with the argument "uninstall", in the order of the
    // definition.
    EXPECT_EQ(Started(), first + "/setup uninstall\n" + second + "/setup uninstall\n");
}

TEST_F(EarlierProducts, NoRemovesNothingAndTheWizardOpens)
{
    Install("Old One");
    // The text must not be empty: this proves that the box came and that the answer No, not a
    // missing question, kept the products.
    EXPECT_FALSE(Build({"Old One"}, false).empty());
    EXPECT_EQ(Started(), "");
}

TEST_F(EarlierProducts, NoQuestionWhenNoneIsInstalled)
{
    // Passes Yes, so that a box shown by mistake would be answered with consent.
    EXPECT_EQ(Build({"Not Here", "Nor This"}, true), "");
    EXPECT_EQ(Started(), "");
}

// The folder, the state file and the setup program are each made writable for others in turn; any
// one of them is enough for the product to be passed over.
TEST_F(EarlierProducts, AsRootOnlyWhatOthersCannotWriteIsRemoved)
{
    struct Case
    {
        const char* name;
        const char* writable; // below the folder: "" the folder itself; null: nothing
    };
    const Case cases[] = {
        {"all protected", nullptr},
        {"a folder others may write", ""},
        {"a state others may write", "setup.state"},
        {"a program others may write", "setup"},
    };
    for (const Case& c : cases) {
        YFile::ResetRootDecision(0);
        const std::string folder = Install("Old One");
        // Every case uses the same folder, so the write permission added by the previous case has
        // to be taken away again. Install sets the setup program's mode itself.
        fs::permissions(folder, fs::perms(0755));
        fs::permissions(folder + "/setup.state", fs::perms(0644));
        if (c.writable != nullptr) {
            // An empty string means the folder itself, "setup" means the file of that name inside
            // it. Null has been ruled out above, so reading the first character is allowed.
            const std::string path = *c.writable == 0 ? folder : folder + "/" + c.writable;
            // Adds the two write bits and keeps the rest: 0755 becomes 0777 and 0644 becomes 0666.
            fs::permissions(path, fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
        }
        // The scripts append, so lines of an earlier case would be counted again. Removing a file
        // that does not exist is no error here.
        fs::remove(Log());
        const std::string question = Build({"Old One"}, true);
        // A product that others could have changed is not even named: without a question there is
        // nothing to agree to, and its program is not started although the test would answer Yes.
        EXPECT_EQ(!question.empty(), c.writable == nullptr) << c.name;
        EXPECT_EQ(Started(), c.writable == nullptr ? folder + "/setup uninstall\n" : "") << c.name;
    }
}

} // namespace
