// The licence page: the agreement text decoded from the container's bytes, its label, and Next
// following the agreement box.
#include <gtest/gtest.h>

#include <string>

#include "WizardTestSupport.h"
#include "installer_ui/YLicenceSetupPage.h"
#include "widgets/YCheckBox.h"
#include "widgets/YEdit.h"

namespace {

using wizardtest::S;
using wizardtest::WizardTest;

TEST(LicenceText, IsUtf8WhenValidElseWindows1252WithoutControlCharacters)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string text; // UTF-8
    };
    // The NUL case passes its length, 7, because a string built from the bare literal would end at
    // the NUL. "\x1b" and "C" are separate literals because C is a hex digit and would otherwise
    // join the escape. 0x7f stays, unlike the control characters below the space. In the last case
    // \xc3\xbc alone would be one UTF-8 character, but the lone \xfc makes the whole text invalid,
    // so the pair is read as two Windows-1252 characters.
    const Case cases[] = {
        {"carriage returns go", "One\r\nTwo\r\n", "One\nTwo\n"},
        {"a NUL breaks the line", std::string("One\0Two", 7), "One\nTwo"},
        {"other control characters go, tabs stay",
         "A\tB\x01\x1b"
         "C\x7f",
         "A\tBC\x7f"},
        {"valid UTF-8", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac"},
        {"Windows-1252", "Gr\xfc\xdf \x80 \x93quoted\x94",
         "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d"},
        {"one bad byte makes all of it Windows-1252", "\xc3\xbc and \xfc", "\xc3\x83\xc2\xbc and \xc3\xbc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(YLicenceSetupPage::DecodeLicenceText(c.bytes)), c.text) << c.name;
}

TEST_F(WizardTest, TheLicencePageShowsTheTextReadOnlyAndItsLabel)
{
    for (const bool ownLabel : {false, true}) {
        // The label is escaped once for the XML attribute, so the box must show the angle brackets
        // as plain characters. Without agreetext the page falls back to its own label.
        YLargeResourceLibrary& container =
            Pack("name=\"Demo\"",
                 ownLabel ? "<licence name=\"licence.txt\" agreetext=\"Yes, &lt;I&gt; do.\"/>"
                          : "<licence name=\"licence.txt\"/>",
                 {{"licence.txt", "Terms\r\nMore terms\r\n"}});
        YSetupWindow window(container, WithoutInstalling());
        auto* page = dynamic_cast<YLicenceSetupPage*>(window.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(S(page->GetText()->GetText()), "Terms\nMore terms\n");
        EXPECT_TRUE(page->GetText()->HasMode(YEdit::ReadOnly));
        EXPECT_EQ(S(page->GetAgreement()->GetContent().GetText()),
                  ownLabel ? "Yes, <I> do." : "I agree to the licence terms.");
        EXPECT_EQ(page->GetAgreement()->GetCheckState(), 0);
    }
}

TEST_F(WizardTest, NextFollowsTheAgreementBox)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "<licence name=\"licence.txt\"/>");
    YSetupWindow window(container, WithoutInstalling());
    auto* page = dynamic_cast<YLicenceSetupPage*>(window.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    std::vector<bool> nextEnabled;
    // The returned condition outlives this call, so it holds the page pointer and the state by
    // value.
    auto checkState = [page](int32_t state) {
        return [page, state] { return page->GetAgreement()->GetCheckState() == state; };
    };
    // Each step waits for the state the previous click leads to, so the button is read only after
    // that click has taken effect.
    Steps({{"shown", [this] { return Wizard() != nullptr; },
            [&] {
                nextEnabled.push_back(window.GetNextButton()->enabled);
                Click(page->GetAgreement());
            }},
           {"checked", checkState(1),
            [&] {
                nextEnabled.push_back(window.GetNextButton()->enabled);
                Click(page->GetAgreement());
            }},
           {"unchecked", checkState(0), [&] {
                nextEnabled.push_back(window.GetNextButton()->enabled);
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
    // The values are those before any click, after checking and after unchecking. A step that
    // never ran would leave the list shorter and fail here too.
    EXPECT_EQ(nextEnabled, (std::vector<bool>{false, true, false}));
}

} // namespace
