// A program that starts the framework's globals, looks up the system font named by its argument
// and returns from main normally, so that the tests can watch the exit order tear it all down.
#include <cstdio>

#include "core/YException.h"
#include "core/YGlobals.h"
#include "windowing/YFont.h"

int main(int argc, char** argv)
{
    if (argc < 2 || YGlobals::StartupRecord().empty()) {
        return 2;
    }
    try {
        const YFontDescriptor* found = YFont::FindSystemFont(YString::FromUtf8(argv[1]), false, false, true);
        std::printf("%s\n", found->GetPath().ToStdUtf8().c_str());
    } catch (const YException& e) {
        std::printf("not found: %s\n", e.GetMessage().ToStdUtf8().c_str());
        return 3;
    }
    return 0;
}
