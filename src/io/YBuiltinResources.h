// Where the built-in resource library lies: recorded at start-up, before any module loads its
// global resources from it in place.
#pragma once

#include <cstdint>

// The image compiled into the program (YBuiltinResourceImage.cpp, generated with the style).
extern const uint8_t YBuiltinResourceImage[];
extern const int32_t YBuiltinResourceImageSize;

// Records the compiled-in image.
void YRegisterBuiltinResources() noexcept;
// Records another image (tests, or a program that carries its own); null forgets it.
void YRegisterBuiltinResources(const void* address, int32_t size) noexcept;
// The recorded image; null and 0 until one is registered.
const void* YGetBuiltinResourcesAddress() noexcept;
int32_t YGetBuiltinResourcesSize() noexcept;
