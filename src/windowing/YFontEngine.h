// The process's one FreeType library instance. Faces are opened and closed under its lock, since
// the library itself is not safe for that from several threads; glyph loading on one face needs
// no lock of the library.
#pragma once

#include <cstdint>

struct FT_FaceRec_;

namespace YFontEngine {

// Both give FreeType's error code (0 on success) and set face only on success. The library is
// created on first use.
int32_t OpenFace(const char* path, FT_FaceRec_*& face);
int32_t OpenMemoryFace(const uint8_t* data, int64_t size, FT_FaceRec_*& face);
// Null is ignored.
void CloseFace(FT_FaceRec_* face) noexcept;

// Releases the library, which closes any face still open; the module calls it at its end after
// every font is closed. A later use creates a new instance.
void Release() noexcept;

// "major.minor.patch" of the FreeType library in use.
const char* GetVersionText();

} // namespace YFontEngine
