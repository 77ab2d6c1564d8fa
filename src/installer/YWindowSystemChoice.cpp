/*
 * Decides between a display, the offscreen system and the console, and makes the window system
 * that goes with the decision. The rule itself reads no environment: it gets the variable's value
 * and a display probe as arguments. One caller passes a probe that only asks, the other a probe
 * that keeps the system it opened.
 */
#include "installer/YWindowSystemChoice.h"

#include <cstdlib>
#include <cstring>

#include "core/YException.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindowSystemX11.h"

YWindowSystemChoice YChooseWindowSystem(const char* variable, const std::function<bool()>& displayOpens)
{
    if (variable != nullptr && std::strcmp(variable, OffscreenWindowSystem) == 0) {
        return YWindowSystemChoice::Offscreen;
    }
    return displayOpens() ? YWindowSystemChoice::X11 : YWindowSystemChoice::Console;
}

YWindowSystemChoice YChooseWindowSystem()
{
    return YChooseWindowSystem(std::getenv(WindowSystemVariable),
                               [] { return YWindowSystemX11::CanOpenDisplay(); });
}

YWindowSystemPick YPickWindowSystem()
{
    YWindowSystemPick pick;
    // The probe runs inside this call, if at all, so it fills pick.system or pick.failure before
    // pick.choice is assigned. With "offscreen" it doesn't run, and the system is made below.
    pick.choice = YChooseWindowSystem(std::getenv(WindowSystemVariable), [&pick] {
        const char* display = std::getenv("DISPLAY");
        // An unset or empty DISPLAY leads to the console with no failure text.
        if (display == nullptr || *display == 0) {
            return false;
        }
        try {
            pick.system = std::make_unique<YWindowSystemX11>();
        } catch (const YException& failure) {
            pick.failure = failure.GetMessage();
            return false;
        }
        return true;
    });
    if (pick.choice == YWindowSystemChoice::Offscreen) {
        pick.system = YCreateWindowSystem(pick.choice);
    }
    return pick;
}

std::unique_ptr<YWindowSystem> YCreateWindowSystem(YWindowSystemChoice choice)
{
    switch (choice) {
    case YWindowSystemChoice::X11:
        return std::make_unique<YWindowSystemX11>();
    case YWindowSystemChoice::Offscreen:
        return std::make_unique<YWindowSystemOffscreen>();
    case YWindowSystemChoice::Console:
        break;
    }
    return nullptr;
}

bool YDialogsServeForms(YWindowSystemChoice choice, bool walk, bool messageScript)
{
    if (messageScript) {
        return false;
    }
    return choice == YWindowSystemChoice::X11 || (choice == YWindowSystemChoice::Offscreen && walk);
}
