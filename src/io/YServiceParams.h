// Named services: the parameter record of a service call, a module's service entry and the record
// that a plug-in library receives when it is initialised.
#pragma once

#include <cstdint>

#include "core/YString.h"

class YModule;
class YLock;
struct YMemoryHookTable;

// One tagged value of a service call.
struct YServiceValue
{
    enum Kind : int32_t
    {
        Empty = 0,
        Plain = 1, // a number or a borrowed pointer
        Owned = 2  // a YObject that the record deletes
    };
    int32_t kind = Empty;
    intptr_t value = 0;
};

class YServiceParams
{
public:
    static constexpr int ValueCount = 4;

    YServiceParams() = default;
    // Stores the four pairs in order; a record takes ownership of every value of kind Owned.
    YServiceParams(int32_t kind1, intptr_t value1, int32_t kind2 = 0, intptr_t value2 = 0, int32_t kind3 = 0,
                   intptr_t value3 = 0, int32_t kind4 = 0, intptr_t value4 = 0);
    // Deletes the owned values, the fourth first.
    ~YServiceParams();
    YServiceParams(const YServiceParams&) = delete;
    YServiceParams& operator=(const YServiceParams&) = delete;

    // Replaces one value, deleting an owned value it held.
    void Set(int index, int32_t kind, intptr_t value);
    const YServiceValue& Get(int index) const { return values[index]; }
    // The first value as an 8-bit text; empty for null.
    YString GetFirstText() const;

    YServiceValue values[ValueCount];
};

// A service: called with the module that offers it; returns a number or a pointer.
using YServiceFunction = intptr_t (*)(YModule& module, YServiceParams* params);

struct YModuleService
{
    const char* name = nullptr;
    YServiceFunction function = nullptr;
};

// What a plug-in library's "YLibraryDLLInitialize" receives from its host.
struct YLibraryInitParams
{
    const YMemoryHookTable* hooks = nullptr;
    YLock* lock = nullptr;
    YString path;
};

// The plug-in library's exported initialisation: gives the library's own module, or null.
extern "C" {
typedef YModule* (*YLibraryInitializeFunction)(YLibraryInitParams* params);
}
