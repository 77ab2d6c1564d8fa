// Which window system a run of the setup program uses: X11 when a display opens, the offscreen
// system when YWINDOW_SYSTEM says "offscreen" (with or without a display), and none (the console
// forms of the message service) otherwise.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/YString.h"
#include "io/IoTexts.h"

class YWindowSystem;

enum class YWindowSystemChoice
{
    X11,
    Offscreen,
    Console,
};

// The variable that forces a window system, and its one value.
inline constexpr const char* WindowSystemVariable = IoTexts::WindowSystemVariable;
inline constexpr const char* OffscreenWindowSystem = "offscreen";

// The choice for the variable's value (null: not set) and a display that opens or not; the display
// is tried only when the variable leaves the choice open.
YWindowSystemChoice YChooseWindowSystem(const char* variable, const std::function<bool()>& displayOpens);
// The choice for this process's environment and display.
YWindowSystemChoice YChooseWindowSystem();

// A choice with its system made: the display is opened once, for the choice, and that connection
// stays the system's, so that no second connection has to succeed (a fresh X server resets once
// its last client has left).
struct YWindowSystemPick
{
    YWindowSystemChoice choice = YWindowSystemChoice::Console;
    // Null for the console.
    std::unique_ptr<YWindowSystem> system;
    // Why a display that the environment names could not be used; empty otherwise.
    YString failure;
};
YWindowSystemPick YPickWindowSystem();
// The chosen system; null for the console.
std::unique_ptr<YWindowSystem> YCreateWindowSystem(YWindowSystemChoice choice);

// Whether the framework's dialogs answer the message service's forms in a run with windows: only
// where someone can answer a window (a display, or a walk on the offscreen system), and never while
// an answers file for the service is named (its answers serve console and window runs alike).
bool YDialogsServeForms(YWindowSystemChoice choice, bool walk, bool messageScript);
