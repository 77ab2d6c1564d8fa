// Walks of a small program from outside: it runs offscreen as a subprocess in a sandbox, driven by
// its script, and ends with its own result, or with the walk's codes when a step fails or the
// script runs dry while a modal window waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "widgets/YUIScript.h"

namespace {

using namespace programtest;
namespace S = YUIScript;

// The fixture owns one sandbox for a whole test, so the cases of a table share it and its result
// file. Walk starts the program with the path Result() gives, and the test body reads that same
// path once the run is over.
class ProbeWalk : public ::testing::Test
{
protected:
    WalkResult Walk(const std::vector<std::string>& script)
    {
        // gtest builds a new fixture for each TEST_F, not for each table row, so a file from an
        // earlier case would still be here. Without this, a case expecting "-" would read that old
        // result. A missing file is no error to remove.
        std::filesystem::remove(Result());
        ProgramRun run;
        run.program = Y_WALK_PROBE;
        run.arguments = {std::string(Y_FIXTURES_DIR) + "/widgets/walk_window.xml", Result()};
        return RunWalk(sandbox, run, script);
    }
    std::string Result() const { return sandbox.Path() + "/result.txt"; }

    SystemSandbox sandbox;
};

// Each case is a run of its own, judged three ways: by exit code, by the file the program left and
// by the last transcript line.
TEST_F(ProbeWalk, ScriptsEndWithTheProgramsResultOrTheWalksCode)
{
    const std::vector<std::string> open = {"wait \"walk\"", "wait \"Walk probe\"", "advance 100"};
    struct Case
    {
        const char* name;
        std::vector<std::string> steps;
        int exitCode;
        std::string written; // "-": no file
        // Compared whole, so the step's text, its quotes and the failure wording must match
        // exactly.
        std::string last;    // the transcript's last line
    };
    // The file OK writes, from the fields that differ from the fixture's.
    const auto written = [](const std::string& agree, const std::string& name, int level,
                            const std::string& extra, const std::string& worker) {
        // The file is compared as one string, so field order and the final newline count. For
        // level, the wheel case goes 3 notches one way and 1 back: a net 2 notches take 50 to 60,
        // 5 a notch.
        return "agree=" + agree + "\nname=" + name + "\nlevel=" + std::to_string(level) + "\nextra=" + extra +
               "\nworker=" + worker + "\n";
    };
    // Waits name a window's title while clicks and expectations start from an id, hence "Working"
    // beside "Worker/done". "walk/fields/agree" and "walk/agree" reach the same box. Only the
    // cases that click OK expect a file.
    const Case cases[] = {
        {"a click by id path toggles the box, OK ends the run",
         {"click \"walk/fields/agree\"", "expect \"walk/agree\" checked", "click \"walk/okbutton\""},
         1,
         written("checked", "Someone", 50, "unchecked", "none"),
         "line 6: click \"walk/okbutton\""},
        {"a second click grays the three-state box",
         {"click \"walk/agree\"", "click \"walk/agree\"", "expect \"walk/agree\" grayed",
          "click \"walk/okbutton\""},
         1,
         written("grayed", "Someone", 50, "unchecked", "none"),
         "line 7: click \"walk/okbutton\""},
        {"Ctrl+A then typing replaces the edit's text",
         {"click \"walk/name\"", "key ctrl+a", "type \"Ada L.\"", "expect \"walk/name\" text \"Ada L.\"",
          "click \"walk/okbutton\""},
         1,
         written("unchecked", "Ada L.", 50, "unchecked", "none"),
         "line 8: click \"walk/okbutton\""},
        {"the wheel moves the scroll bar a step a notch",
         {"wheel \"walk/level\" 3", "wheel \"walk/level\" -1", "click \"walk/okbutton\""},
         1,
         written("unchecked", "Someone", 60, "unchecked", "none"),
         "line 6: click \"walk/okbutton\""},
        {"a click inside the modal window an earlier click opened",
         {"click \"walk/more\"", "wait \"More\"", "click \"More/extra\"", "expect \"More/extra\" checked",
          "click \"More/closebutton\"", "wait gone \"More\"", "advance 100", "click \"walk/okbutton\""},
         1,
         written("unchecked", "Someone", 50, "checked", "none"),
         "line 11: click \"walk/okbutton\""},
        {"steps aimed at a worker's own modal window",
         {"click \"walk/work\"", "wait \"Working\"", "click \"Worker/done\"",
          "expect \"Worker/done\" checked", "click \"Worker/closebutton\"", "wait gone \"Working\"",
          "advance 100", "click \"walk/okbutton\""},
         1,
         written("unchecked", "Someone", 50, "unchecked", "checked"),
         "line 11: click \"walk/okbutton\""},
        {"an expectation not met",
         {"expect \"walk/agree\" checked"},
         S::StepFailedCode,
         "-",
         "failed: step \"line 4: expect \"walk/agree\" checked\" on thread \"main\" threw: the expectation "
         "was not met: found unchecked"},
        {"a wait past its limit",
         {"wait \"Never\" 500"},
         S::StepFailedCode,
         "-",
         "failed: step \"line 4: wait \"Never\" 500\" on thread \"main\": its condition did not hold within "
         "500 ms"},
        {"a script that ends while a modal window waits",
         {"click \"walk/more\"", "wait \"More\""},
         S::ExhaustedCode,
         "-",
         "the script is done and the program stayed idle for 10000 ms"},
        {"Cancel", {"click \"walk/cancelbutton\""}, 2, "-", "line 4: click \"walk/cancelbutton\""},
    };
    for (const Case& c : cases) {
        // A copy, so one case's steps don't pile up in the shared opening.
        std::vector<std::string> script = open;
        script.insert(script.end(), c.steps.begin(), c.steps.end());
        const WalkResult walk = Walk(script);
        EXPECT_EQ(walk.run.exitCode, c.exitCode) << c.name << "\n" << walk.run.errors;
        // The file is read only if it exists; otherwise "-" takes its place, matching the table's
        // mark.
        EXPECT_EQ(std::filesystem::exists(Result()) ? ReadWhole(Result()) : "-", c.written) << c.name;
        // Fatal, unlike the checks around it, because back() on an empty transcript is undefined.
        // It also ends the test, skipping the remaining cases.
        ASSERT_FALSE(walk.transcript.empty()) << c.name;
        EXPECT_EQ(walk.transcript.back(), c.last) << c.name;
    }
}

} // namespace
