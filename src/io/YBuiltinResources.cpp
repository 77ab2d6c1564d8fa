// The recorded address and size of the built-in resource library.
#include "io/YBuiltinResources.h"

namespace {

const void* builtinAddress = nullptr;
int32_t builtinSize = 0;

} // namespace

void YRegisterBuiltinResources() noexcept
{
    YRegisterBuiltinResources(YBuiltinResourceImage, YBuiltinResourceImageSize);
}

void YRegisterBuiltinResources(const void* address, int32_t size) noexcept
{
    // Only the pointer is kept, so the image must stay in place while it is used.
    builtinAddress = address;
    // A null address forces the size to 0, so the getters cannot report a length without an image.
    builtinSize = address != nullptr ? size : 0;
}

const void* YGetBuiltinResourcesAddress() noexcept
{
    return builtinAddress;
}

int32_t YGetBuiltinResourcesSize() noexcept
{
    return builtinSize;
}
