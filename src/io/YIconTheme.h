// The icons that represent files, folders and drives, taken from the installed freedesktop icon
// theme as PNG files.
#pragma once

#include <cstdint>
#include <memory>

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

    // What was read of the themes and the MIME database for one set of locations.
    struct Catalogue;

    // Many lookups in a row (the entries of one folder): the locations are looked at once, when it
    // is made, instead of at every lookup; Reset and changed locations reach the next one made.
    class Lookup
    {
    public:
        Lookup();
        ~Lookup();
        Lookup(const Lookup&) = delete;
        Lookup& operator=(const Lookup&) = delete;

        // As YIconTheme::FindIcon.
        YString FindIcon(const YString& path, Kind kind, int32_t size);

    private:
        std::shared_ptr<Catalogue> m_catalogue;
    };
};
