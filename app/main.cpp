// The setup program: records its built-in resources and hands over to the entry point.
#include "core/YException.h"
#include "installer/YSetupApplication.h"
#include "io/YBuiltinResources.h"
#include "io/YEntryPoint.h"
#include "presets/YColorPresets.h"

// The setup program's module: the installer with its run modes.
void YCreateModuleInstance()
{
    try {
        YSetModuleInstance(new YSetupApplication);
    } catch (const YException&) {
        // No module: the entry point ends with -1.
    } catch (...) {
        YReportUnexpectedException(YString("YCreateModuleInstance"));
    }
}

int main(int argc, char** argv)
{
    YRegisterBuiltinResources();
    YColorPresets::Install();
    return YEntryPoint(argc, argv, YCreateModuleInstance);
}
