// The setup program's choice of window system.
#include <gtest/gtest.h>

#include <memory>

#include "installer/YWindowSystemChoice.h"
#include "support/SystemSandbox.h"
#include "support/XvfbServer.h"
#include "windowing/YWindowSystem.h"

namespace {

// Checks how the setup program picks X11, offscreen or console, first as a pure decision and then
// against the real environment. Two tables drive the overloads that take their inputs as
// arguments, so those cases need no display. The last test changes environment variables step by
// step and also creates the chosen system, so each step there builds on the one before. Choices
// are compared as text, which makes a failure print a readable word.
const char* Name(YWindowSystemChoice choice)
{
    switch (choice) {
    case YWindowSystemChoice::X11:
        return "x11";
    case YWindowSystemChoice::Offscreen:
        return "offscreen";
    case YWindowSystemChoice::Console:
        return "console";
    }
    return "?";
}

TEST(WindowSystemChoice, ADisplayThatOpensOrNotAndTheVariableChooseTheSystem)
{
    struct Case
    {
        const char* name;
        const char* variable;
        bool displayOpens;
        YWindowSystemChoice expected;
        // Whether the callback must have been called: "offscreen" decides alone, so a display is
        // not even tried.
        bool displayTried;
    };
    const Case cases[] = {
        {"a display", nullptr, true, YWindowSystemChoice::X11, true},
        {"offscreen over a display", "offscreen", true, YWindowSystemChoice::Offscreen, false},
        {"offscreen without a display", "offscreen", false, YWindowSystemChoice::Offscreen, false},
        {"no display", nullptr, false, YWindowSystemChoice::Console, true},
        {"an unknown value with a display", "x11", true, YWindowSystemChoice::X11, true},
        {"an unknown value without one", "OFFSCREEN ", false, YWindowSystemChoice::Console, true},
        {"empty", "", false, YWindowSystemChoice::Console, true},
    };
    for (const Case& c : cases) {
        bool tried = false;
        // The callback stands in for opening a display and records the call. With "offscreen" and
        // true, tried stays false; with no variable and false, it becomes true and the choice is
        // Console.
        const YWindowSystemChoice choice = YChooseWindowSystem(c.variable, [&] {
            tried = true;
            return c.displayOpens;
        });
        EXPECT_STREQ(Name(choice), Name(c.expected)) << c.name;
        EXPECT_EQ(tried, c.displayTried) << c.name;
    }
}

TEST(WindowSystemChoice, DialogsAnswerFormsOnlyWhereAWindowCanBeAnsweredAndNoAnswersFileServes)
{
    struct Case
    {
        const char* name;
        YWindowSystemChoice choice;
        bool walk;
        // Overrides the other two: Offscreen with walk true gives dialogs, but adding this turns
        // them off.
        bool messageScript;
        bool dialogs;
    };
    const Case cases[] = {
        {"a display", YWindowSystemChoice::X11, false, false, true},
        {"a display with an answers file", YWindowSystemChoice::X11, false, true, false},
        {"offscreen walked", YWindowSystemChoice::Offscreen, true, false, true},
        {"offscreen walked with an answers file", YWindowSystemChoice::Offscreen, true, true, false},
        {"offscreen with nobody to answer", YWindowSystemChoice::Offscreen, false, false, false},
        {"the console", YWindowSystemChoice::Console, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YDialogsServeForms(c.choice, c.walk, c.messageScript), c.dialogs) << c.name;
    }
}

TEST(WindowSystemChoice, TheEnvironmentChoosesTheSystemThatIsMade)
{
    SystemSandbox sandbox;
    // A value inherited from the caller's environment could otherwise decide the choice.
    sandbox.Unset(WindowSystemVariable);
    EXPECT_STREQ(Name(YChooseWindowSystem()), "console") << "the sandbox leaves no display";
    // Null is the expected result here, since the console has no window system to make.
    EXPECT_EQ(YCreateWindowSystem(YWindowSystemChoice::Console), nullptr);

    sandbox.Set(WindowSystemVariable, OffscreenWindowSystem);
    EXPECT_STREQ(Name(YChooseWindowSystem()), "offscreen");
    std::unique_ptr<YWindowSystem> offscreen = YCreateWindowSystem(YWindowSystemChoice::Offscreen);
    ASSERT_NE(offscreen, nullptr);
    EXPECT_EQ(offscreen->GetIdentity().name.ToStdUtf8(), "Offscreen window system");

    Y_REQUIRE_X11();
    // Still "offscreen" from the step above, which would win over any display.
    sandbox.Unset(WindowSystemVariable);
    sandbox.Set("DISPLAY", x11test::XvfbServer::Get().GetDisplay());
    EXPECT_STREQ(Name(YChooseWindowSystem()), "x11");
    std::unique_ptr<YWindowSystem> x11 = YCreateWindowSystem(YWindowSystemChoice::X11);
    ASSERT_NE(x11, nullptr);
    EXPECT_EQ(x11->GetIdentity().name.ToStdUtf8(), "X11 window system");
    // A display that does not open is no X11 run.
    sandbox.Set("DISPLAY", ":999");
    // The variable is still unset, so only the changed DISPLAY turns the answer from "x11" to
    // "console".
    EXPECT_STREQ(Name(YChooseWindowSystem()), "console");
}

} // namespace
