// The configuration page: one checked box at a time, Next storing the choice in the window, the
// page skipped (and applied) with fewer than two offered, and 64-bit configurations on a system
// that the probe calls 32-bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardTestSupport.h"
#include "installer_ui/YConfigurationSetupPage.h"
#include "io/YFile.h"

namespace {

using wizardtest::S;
using wizardtest::WizardTest;

// Opens a setup window on small packed definitions and checks which configuration ends up in
// chosenConfigurationId, setupFlag and the path macros. Where the page is shown, a list of steps
// is handed over first and runs inside ShowModal: a step waits for its condition, then acts, and
// the last one requests the close that lets ShowModal return. Where the page is passed over, the
// window's constructor has already settled the result. The fixture answers the 64-bit probe, so a
// test sets system64 before it builds its window.
class ConfigurationPageTest : public WizardTest
{
protected:
    ConfigurationPageTest()
    {
        // The lambda reads the field through this on each call, so a later change of system64
        // takes effect without setting the probe again.
        YSetSystem64BitProbe([this] { return system64; });
    }
    // The probe holds the fixture's address, so it is replaced by an empty one before the fixture
    // goes.
    ~ConfigurationPageTest() override { YSetSystem64BitProbe({}); }

    static YConfigurationSetupPage* Page(YSetupWindow& window)
    {
        return PageOf<YConfigurationSetupPage>(window);
    }

    bool system64 = false;
};

TEST_F(ConfigurationPageTest, OneBoxIsCheckedAndNextStoresIt)
{
    // Only the second configuration carries setup="0", so the final setupFlag of 0 shows that the
    // clicked one was applied.
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"", "<configuration id=\"full\" name=\"Full\">Everything.</configuration>"
                              "<configuration id=\"lite\" name=\"Minimal\" setup=\"0\"/>");
    YSetupWindow window(container, WithoutInstalling());
    YConfigurationSetupPage* page = Page(window);
    ASSERT_NE(page, nullptr);
    const std::vector<YCheckBox*>& boxes = page->GetGroup().GetBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(S(boxes[0]->GetId()), "full");
    EXPECT_EQ(page->GetGroup().GetChecked(), boxes[0]);
    // The condition of "still checked" is true at once: a click on the checked box changes nothing
    // that could be waited for, so the action does the checking.
    Steps({{"shown", OnPage("configuration"), [&] { Click(boxes[1]); }},
           {"the second checked", [&] { return page->GetGroup().GetChecked() == boxes[1]; },
            [&] {
                EXPECT_EQ(boxes[0]->GetCheckState(), 0);
                // The checked box stays checked when it is clicked.
                Click(boxes[1]);
            }},
           {"still checked", [] { return true; },
            [&] {
                EXPECT_EQ(boxes[1]->GetCheckState(), 1);
                EXPECT_TRUE(window.GetNextButton()->enabled);
                Click(window.GetNextButton());
            }},
           {"moved on", OnPage("processing"), [&] { RequestClose(&window); }}});
    window.ShowModal(nullptr);
    EXPECT_EQ(S(window.chosenConfigurationId), "lite");
    EXPECT_EQ(window.setupFlag, 0);
    EXPECT_FALSE(window.GetPathMacros().IsX64());
}

TEST_F(ConfigurationPageTest, FewerThanTwoOfferedSkipsThePageAndAppliesTheOne)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::string chosen;
        int32_t setupFlag;
    };
    // windows="0" takes a configuration out of the offer. The first case is left with "lite",
    // which is applied with its setup="0"; the second is left with nothing, so no id is stored and
    // setupFlag stays 1.
    const Case cases[] = {
        {"one of two offered",
         "<configuration id=\"full\" name=\"Full\" windows=\"0\"/>"
         "<configuration id=\"lite\" name=\"Lite\" setup=\"0\"/>",
         "lite", 0},
        {"none offered", "<configuration id=\"full\" name=\"Full\" windows=\"0\"/>", "", 1},
    };
    for (const Case& c : cases) {
        YLargeResourceLibrary& container = Pack("name=\"Demo\"", c.body);
        YSetupWindow window(container, WithoutInstalling());
        // No ShowModal is needed: the constructor alone has gone past the page.
        EXPECT_EQ(CurrentId(window), "processing") << c.name;
        EXPECT_EQ(S(window.chosenConfigurationId), c.chosen) << c.name;
        EXPECT_EQ(window.setupFlag, c.setupFlag) << c.name;
        EXPECT_FALSE(window.GetPathMacros().IsX64()) << c.name;
    }
}

TEST_F(ConfigurationPageTest, A64BitConfigurationOnA32BitSystemIsRefusedInPlace)
{
    for (const bool is64 : {false, true}) {
        system64 = is64;
        YLargeResourceLibrary& container =
            Pack("name=\"Demo\"", "<configuration id=\"x64\" name=\"64-bit\" x64=\"1\"/>"
                                  "<configuration id=\"x86\" name=\"32-bit\"/>");
        YSetupWindow window(container, WithoutInstalling());
        std::vector<std::string> boxes;
        Steps({{"shown", OnPage("configuration"), [&] { Click(window.GetNextButton()); }},
               {"answered",
                [&] {
                    return is64 ? CurrentId(window) == "processing" : Find<YMessageDialogWindow>() != nullptr;
                },
                [&] {
                    if (!is64) {
                        boxes.push_back(BoxText());
                        Click(Find<YMessageDialogWindow>()->GetButton(0));
                    }
                }},
               {"settled", [&] { return Find<YMessageDialogWindow>() == nullptr; },
                [&] { RequestClose(&window); }}});
        window.ShowModal(nullptr);
        EXPECT_EQ(boxes, is64 ? std::vector<std::string>{}
                              : std::vector<std::string>{
                                    "This configuration does not support 32-bit operating system."});
        EXPECT_EQ(CurrentId(window), is64 ? "processing" : "configuration");
        // Holds in both rounds: the refusal keeps the page in place, yet the id and the 64-bit
        // setting of the macros are already stored.
        EXPECT_EQ(S(window.chosenConfigurationId), "x64");
        EXPECT_TRUE(window.GetPathMacros().IsX64());
    }
}

TEST_F(ConfigurationPageTest, ALone64BitConfigurationOnA32BitSystemLeadsToTheErrorPage)
{
    YLargeResourceLibrary& container = Pack(
        "name=\"Demo\"",
        "<configuration id=\"x64\" name=\"64-bit\" x64=\"1\"/><onerror><info type=\"error\"/></onerror>");
    std::vector<std::string> boxes;
    auto answer = [&] {
        boxes.push_back(BoxText());
        Click(Find<YMessageDialogWindow>()->GetButton(0));
    };
    // The steps are set before the window exists, because both boxes come up while its constructor
    // runs and no ShowModal follows.
    Steps({{"the refusal", Shown<YMessageDialogWindow>(), answer},
           {"the error box", Shown<YMessageDialogWindow>(), answer}});
    YSetupWindow window(container, WithoutInstalling());
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"This configuration does not support 32-bit operating system.", ""}));
    EXPECT_EQ(CurrentId(window), "onerror");
}

} // namespace
