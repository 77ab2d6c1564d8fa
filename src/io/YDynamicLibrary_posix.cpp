// Plug-in libraries through the dynamic loader.
#include <dlfcn.h>

#include "io/YDynamicLibrary.h"

// Maps the three system steps of YDynamicLibrary onto dlopen, dlsym and dlclose.
void* YDynamicLibrary::OpenLibrary(const YString& libraryPath, YString& error)
{
    // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps the
    // library's symbols from later loaded ones.
    void* library = dlopen(libraryPath.ToStdUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* text = dlerror();
        error = YString::FromUtf8(text != nullptr ? text : "");
    }
    return library;
}

void* YDynamicLibrary::FindSymbol(void* library, const char* symbol)
{
    return dlsym(library, symbol);
}

void YDynamicLibrary::CloseLibrary(void* library)
{
    dlclose(library);
}
