// The module object of a program (and of a plug-in library): where the program lies, its
// arguments, its global resources, its data folders and its table of named services.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "io/YConsoleStream.h"
#include "io/YResourceLibrary.h"
#include "io/YServiceParams.h"

class YDynamicLibrary;

class YModule : public YObject
{
public:
    static constexpr int32_t MaxServices = 64;

    YModule();
    ~YModule() override;
    YModule(const YModule&) = delete;
    YModule& operator=(const YModule&) = delete;

    // A library was just loaded for this module: hands it the host's hooks, lock and its path
    // through its "YLibraryDLLInitialize" and keeps the library's module.
    virtual void DLLLoaded(YDynamicLibrary& library);
    // Finds the program file, loads the global resources and sets the name; never throws.
    virtual void Initialize();
    // The program's work; the exit code.
    virtual int32_t Run();
    virtual void RegisterAllPlugins(const YString& argument);

    // "YRegisterAllPlugins", then the table's entries (names compared without regard to ASCII
    // case); -1 when no service has the name.
    intptr_t CallService(const char* name, YServiceParams* params);
    // Appends a service; the name must live as long as the module.
    void RegisterService(const char* name, YServiceFunction function);

    // The per-user data folder of that name, created on disk; the path even when it cannot be made.
    static YString GetDataPath(const YString& name);
    YString GetOwnDataPath() const;
    // The per-user data folder shared by every module, created on disk.
    static YString GetGlobalDataPath();
    // The text of the documentation file "<name>.txt" of the global data folder's documentation
    // folder, else of the module's resource of that name; empty when neither is there or readable.
    YString LoadDocumentation(const YString& name) const;

    YString path;
    YString name;
    YResourceLibrary resources;
    YModuleService services[MaxServices];
    int32_t serviceCount = 0;
    YList<YString> arguments;
    YConsoleStream console;
    YString documentationFolder;

protected:
    // The full path of the running program file, as the system reports it.
    virtual YString QueryProgramPath();
};

// The one module of the process; null outside the entry point's run.
YModule* YGetModuleInstance() noexcept;
// Makes the module (owned from now on) the global module instance; a program's
// YCreateModuleInstance calls it.
void YSetModuleInstance(YModule* module) noexcept;
// Deletes the global module instance, if any, and clears the pointer; never throws.
void YReleaseModuleInstance() noexcept;

// The program's factory of its module, handed to the entry point: creates the module and makes it
// the global module instance; never throws. Each program defines its own YCreateModuleInstance.
using YModuleFactory = void (*)();
void YCreateModuleInstance();

// The full path of the running program file as the system reports it; empty when it cannot.
YString YGetProgramFilePath();

// Loads the global module instance's resources in place from the registered built-in library;
// never throws.
void YLoadGlobalResources() noexcept;
