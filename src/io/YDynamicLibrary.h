// A plug-in library (".so") built on the framework, and the way to its services.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "io/YServiceParams.h"

class YModule;

class YDynamicLibrary
{
public:
    YDynamicLibrary() = default;
    // Frees a loaded library; the library's module belongs to the library and goes with it.
    ~YDynamicLibrary();
    YDynamicLibrary(const YDynamicLibrary&) = delete;
    YDynamicLibrary& operator=(const YDynamicLibrary&) = delete;

    // Loads the library and then tells the host module (the global module instance unless another
    // is given) through its DLLLoaded. Throws when the file cannot be loaded or a library is
    // already loaded.
    void Load(const YString& libraryPath, YModule* host = nullptr);
    // Frees the library, if loaded.
    void Unload() noexcept;
    bool IsLoaded() const noexcept { return handle != nullptr; }

    // Throws "Dynamic link library has not been loaded." when no library is loaded.
    void CheckLoaded() const;
    // The exported function of that name, or null.
    void* GetFunction(const YString& functionName) const;
    // The library module's answer; throws when the library offers no module.
    intptr_t CallService(const char* serviceName, YServiceParams* params) const;

    YString path;
    void* handle = nullptr;
    YModule* module = nullptr;

private:
    // The system's loading, lookup and freeing.
    static void* OpenLibrary(const YString& libraryPath, YString& error);
    static void* FindSymbol(void* library, const char* symbol);
    static void CloseLibrary(void* library);
};
