// Heap access of the framework through the hook table.
#include "core/YMemoryHookTable.h"

#include <cstdlib>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YTranslate.h"

namespace {

void DoNothing() {}

const YMemoryHookTable hookTable = {&YAllocateOrThrow, &YFreeOrThrow, &YReallocateOrThrow, &DoNothing,
                                    &DoNothing};

} // namespace

void* YAllocateOrThrow(uint32_t size)
{
    // A request for nothing still gives a block of its own, as the system heap does.
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) {
        YThrowOutOfMemory();
    }
    return block;
}

void YFreeOrThrow(void* block)
{
    if (block == nullptr) {
        throw YException(YString::Empty, YString(CoreTexts::NullCannotBeReleased), 0);
    }
    std::free(block);
}

void* YReallocateOrThrow(void* block, uint32_t size)
{
    if (size == 0) {
        if (block != nullptr) {
            hookTable.free(block);
        }
        return nullptr;
    }
    if (block == nullptr) {
        return hookTable.allocate(size);
    }
    void* moved = std::realloc(block, size);
    if (moved == nullptr) {
        YThrowOutOfMemory();
    }
    return moved;
}

void YThrowOutOfMemory()
{
    throw YException(YString::Empty, YTranslate(YString(CoreTexts::OutOfMemory), YString::Empty), 0);
}

const YMemoryHookTable& YGetMemoryHookTable() noexcept
{
    return hookTable;
}
