// Values the implementer chooses, with their defaults in one place: the caps under which
// documents from outside are read.
#pragma once

#include <cstdint>

namespace YSettings {

// A reply body, unless the format names its own size.
constexpr int64_t MaxReplyBodyBytes = 4 * 1024 * 1024;
// What a decompressing stream may produce when its caller names no size.
constexpr int64_t MaxInflatedBytes = 32 * 1024 * 1024;
// Elements open inside one another in an XML document, the root included.
constexpr int32_t MaxXmlDepth = 64;
// Elements in one XML document.
constexpr int32_t MaxXmlElements = 100000;

} // namespace YSettings
