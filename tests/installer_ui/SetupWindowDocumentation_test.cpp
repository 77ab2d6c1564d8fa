// The wizard's documentation page: the page written from the open wizard is read by Python's HTML
// parser, and every picture it names lies beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WizardTestSupport.h"
#include "support/ProgramRun.h"

namespace {

using wizardtest::WizardTest;

// Parses the page, then names each picture that is missing; exits with 1 when one is, 2 when the
// parser gives up, 3 when the page names no picture at all.
constexpr const char* PageCheck = R"(
import os, sys
from html.parser import HTMLParser
page = sys.argv[1]
class Pictures(HTMLParser):
    def __init__(self):
        super().__init__()
        self.sources = []
    def handle_starttag(self, tag, attributes):
        if tag == 'img':
            self.sources.append(dict(attributes).get('src', ''))
parser = Pictures()
try:
    with open(page, encoding='utf-8') as text:
        parser.feed(text.read())
    parser.close()
except Exception as error:
    print('unreadable:', error)
    sys.exit(2)
missing = [s for s in parser.sources if not os.path.isfile(os.path.join(os.path.dirname(page), s))]
for source in missing:
    print('missing:', source)
sys.exit(1 if missing else (3 if not parser.sources else 0))
)";

TEST_F(WizardTest, TheWizardsPageParsesAndNamesOnlyPicturesThatExist)
{
    YLargeResourceLibrary& container = Pack("name=\"Demo\"", "<licence name=\"licence.txt\"/>");
    YSetupWindow window(container);
    const std::string page = sandbox.Path() + "/manual/wizard.htm";
    std::filesystem::create_directories(sandbox.Path() + "/manual");
    Steps({{"shown", [this] { return Wizard() != nullptr; },
            [&] {
                window.ExportDocumentation(YString::FromUtf8(page));
                RequestClose(&window);
            }}});
    window.ShowModal(nullptr);
    ASSERT_TRUE(std::filesystem::is_regular_file(page));

    programtest::ProgramRun run;
    run.program = "/usr/bin/python3";
    run.arguments = {"-c", PageCheck, page};
    const programtest::ProgramResult result = programtest::RunProgram(sandbox, run);
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
}

} // namespace
