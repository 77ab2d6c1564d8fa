// The icons that represent files, folders and drives, taken from the installed freedesktop icon
// theme as PNG files.
#pragma once

#include <cstdint>

#include "core/YString.h"

class YIconTheme
{
public:
    YIconTheme() = delete;

    enum class Kind
    {
        File,
        Folder,
        Drive,
        Computer // the empty path: the whole computer
    };

    // The PNG file of the theme's icon for the entry, at 16 pixels for sizes below 25 and at 32
    // otherwise; empty when no installed theme has one. A folder that is the root or a mount
    // point shows as a drive; a file's icon follows its type, known from the shared MIME
    // database's name patterns.
    static YString FindIcon(const YString& path, Kind kind, int32_t size);
    // Forgets what was read of the themes and the MIME database; the next lookup reads the
    // locations of the environment again.
    static void Reset();
};
