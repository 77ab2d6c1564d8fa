// The FreeType library instance and its lock.
#include "windowing/YFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <mutex>

namespace {

// Made on first use, so fonts opened by constructors of static objects find a working mutex.
std::mutex& EngineMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Kept until Release: fonts in static objects may still close their faces at exit.
FT_Library g_library = nullptr;

// The caller holds the engine lock. A failed start leaves the pointer null, so the next call tries
// again.
FT_Library LibraryLocked()
{
    if (g_library == nullptr) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0) {
            g_library = library;
        }
    }
    return g_library;
}

} // namespace

namespace YFontEngine {

int32_t OpenFace(const char* path, FT_FaceRec_*& face)
{
    std::lock_guard lock(EngineMutex());
    FT_Library library = LibraryLocked();
    if (library == nullptr) {
        return FT_Err_Invalid_Library_Handle;
    }
    FT_Face opened = nullptr;
    const FT_Error error = FT_New_Face(library, path, 0, &opened);
    if (error == 0) {
        face = opened;
    }
    return error;
}

// FreeType does not copy the bytes: they must stay unchanged in place until CloseFace, which YFont
// ensures through m_data.
int32_t OpenMemoryFace(const uint8_t* data, int64_t size, FT_FaceRec_*& face)
{
    std::lock_guard lock(EngineMutex());
    FT_Library library = LibraryLocked();
    if (library == nullptr) {
        return FT_Err_Invalid_Library_Handle;
    }
    FT_Face opened = nullptr;
    const FT_Error error = FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &opened);
    if (error == 0) {
        face = opened;
    }
    return error;
}

void CloseFace(FT_FaceRec_* face) noexcept
{
    if (face == nullptr) {
        return;
    }
    std::lock_guard lock(EngineMutex());
    // Must come before Release, which destroys the faces still open; closing one of them
    // afterwards would touch freed memory.
    FT_Done_Face(face);
}

void Release() noexcept
{
    std::lock_guard lock(EngineMutex());
    if (g_library != nullptr) {
        FT_Done_FreeType(g_library);
        g_library = nullptr;
    }
}

const char* GetVersionText()
{
    static char text[32] = {};
    std::lock_guard lock(EngineMutex());
    // Built once, so the returned pointer stays valid and its text no longer changes. If the
    // library cannot be started, "0.0.0" is kept. The mutex is not recursive, so the library is
    // fetched directly under the lock held here.
    if (text[0] == 0) {
        FT_Int major = 0, minor = 0, patch = 0;
        FT_Library library = LibraryLocked();
        if (library != nullptr) {
            FT_Library_Version(library, &major, &minor, &patch);
        }
        std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
    }
    return text;
}

} // namespace YFontEngine
