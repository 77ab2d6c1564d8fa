// The framework's allocation hooks: heap exhaustion becomes a YException. The table's address is
// handed to plug-in libraries so that they allocate through the host.
#pragma once

#include <cstdint>

struct YMemoryHookTable
{
    void* (*allocate)(uint32_t size);
    void (*free)(void* block);
    void* (*reallocate)(void* block, uint32_t size);
    void (*reserved1)();
    void (*reserved2)();
};

// Throws "Out of memory." (translated) when the heap gives nothing.
void* YAllocateOrThrow(uint32_t size);
// Throws "NULL cannot be released." for a null block.
void YFreeOrThrow(void* block);
// Size 0 frees the block (when not null) and gives null; a null block allocates.
void* YReallocateOrThrow(void* block, uint32_t size);

// Throws the allocation failure: "Out of memory." (translated), empty context, code 0.
[[noreturn]] void YThrowOutOfMemory();

// The one table, fixed for the life of the process.
const YMemoryHookTable& YGetMemoryHookTable() noexcept;
