// The setup program: records its built-in resources and hands over to the entry point.
#include "io/YBuiltinResources.h"
#include "io/YEntryPoint.h"
#include "io/YModule.h"

// The setup program's module. Until the installer's module exists, a plain module runs.
void YCreateModuleInstance()
{
    try {
        YSetModuleInstance(new YModule);
    } catch (...) {
        // No module: the entry point ends with -1.
    }
}

int main(int argc, char** argv)
{
    YRegisterBuiltinResources();
    return YEntryPoint(argc, argv, YCreateModuleInstance);
}
