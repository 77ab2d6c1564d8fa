// A plug-in library for the tests: its initialisation keeps what the host handed it, and its
// module offers services that give those things back.
#include "core/YLock.h"
#include "core/YMemoryHookTable.h"
#include "io/YModule.h"
#include "io/YServiceParams.h"

namespace {

class PluginModule : public YModule
{
public:
    void RegisterAllPlugins(const YString& argument) override
    {
        registered = argument;
        ++registerCalls;
    }

    YString registered;
    int registerCalls = 0;
    YLibraryInitParams received;
};

PluginModule& Plugin(YModule& module)
{
    return static_cast<PluginModule&>(module);
}

intptr_t Twice(YModule&, YServiceParams* params)
{
    return params->values[0].value * 2;
}

intptr_t HooksReceived(YModule& module, YServiceParams*)
{
    return reinterpret_cast<intptr_t>(Plugin(module).received.hooks);
}

intptr_t LockReceived(YModule& module, YServiceParams*)
{
    return reinterpret_cast<intptr_t>(Plugin(module).received.lock);
}

// The first value points to a YString that receives the text.
intptr_t PathReceived(YModule& module, YServiceParams* params)
{
    *reinterpret_cast<YString*>(params->values[0].value) = Plugin(module).received.path;
    return 0;
}

intptr_t Registered(YModule& module, YServiceParams* params)
{
    *reinterpret_cast<YString*>(params->values[0].value) = Plugin(module).registered;
    return Plugin(module).registerCalls;
}

// Allocates through the host's hooks and frees again: the hooks are callable from here.
intptr_t AllocateThroughHooks(YModule& module, YServiceParams*)
{
    const YMemoryHookTable& hooks = *Plugin(module).received.hooks;
    void* block = hooks.allocate(64);
    block = hooks.reallocate(block, 128);
    hooks.free(block);
    hooks.reserved1();
    hooks.reserved2();
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) YModule* YLibraryDLLInitialize(YLibraryInitParams* params)
{
    // Lives until the library is freed.
    static PluginModule module;
    module.received.hooks = params->hooks;
    module.received.lock = params->lock;
    module.received.path = params->path;
    if (module.serviceCount == 0) {
        module.RegisterService("TestTwice", Twice);
        module.RegisterService("TestHooks", HooksReceived);
        module.RegisterService("TestLock", LockReceived);
        module.RegisterService("TestPath", PathReceived);
        module.RegisterService("TestRegistered", Registered);
        module.RegisterService("TestAllocate", AllocateThroughHooks);
    }
    return &module;
}
