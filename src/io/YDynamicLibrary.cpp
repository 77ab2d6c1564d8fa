// Plug-in libraries: loading, exported functions and named services.
#include "io/YDynamicLibrary.h"

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YModule.h"

// Keeps at most one plug-in library open, with a non-null handle as the mark of the loaded state.
// Load opens it and announces it to the host; GetFunction and CallService check the handle first.
// None of these methods sets module to anything but null, so CallService works only once other
// code has filled it in.
YDynamicLibrary::~YDynamicLibrary()
{
    Unload();
}

void YDynamicLibrary::Load(const YString& libraryPath, YModule* host)
{
    if (handle != nullptr)
        throw YException(YString(), YTranslate(IoTexts::LibraryAlreadyLoaded, YString()));
    YString error;
    void* library = OpenLibrary(libraryPath, error);
    if (library == nullptr) {
        YFormatter message(YTranslate(IoTexts::LibraryCouldNotBeLoaded, YString()));
        message << libraryPath << error;
        throw YException(YString(), message.ToString());
    }
    // The fields are complete before DLLLoaded runs, so the host can already look up functions
    // through this object; module is cleared first so that a value set there survives.
    path = libraryPath;
    handle = library;
    module = nullptr;
    if (host == nullptr)
        host = YGetModuleInstance();
    if (host != nullptr)
        host->DLLLoaded(*this);
}

void YDynamicLibrary::Unload() noexcept
{
    if (handle == nullptr)
        return;
    // Cleared before the library is closed, since the module goes with it.
    module = nullptr;
    CloseLibrary(handle);
    handle = nullptr;
}

void YDynamicLibrary::CheckLoaded() const
{
    if (handle == nullptr)
        throw YException(YString(), YTranslate(IoTexts::LibraryNotLoaded, YString()));
}

void* YDynamicLibrary::GetFunction(const YString& functionName) const
{
    CheckLoaded();
    return FindSymbol(handle, functionName.ToStdUtf8().c_str());
}

intptr_t YDynamicLibrary::CallService(const char* serviceName, YServiceParams* params) const
{
    CheckLoaded();
    if (module == nullptr)
        throw YException(YString(), YTranslate(IoTexts::LibraryWithoutServices, YString()));
    return module->CallService(serviceName, params);
}
