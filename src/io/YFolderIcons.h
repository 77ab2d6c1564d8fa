// The icons of many entries of one folder, as YFile::GetFileIcon gives them one at a time, for the
// folder lists and trees.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/YString.h"
#include "io/YIconTheme.h"

class YBitmap;

// The icon theme's locations are looked at once, each theme picture is decoded once and the
// ".directoryicon" files above the folder are looked for once. What it read is kept for its own
// life only, so one is made for each reading of a folder and the next reading sees changed files.
class YFolderIcons
{
public:
    YFolderIcons(const YString& folder, int32_t size);
    ~YFolderIcons();
    YFolderIcons(const YFolderIcons&) = delete;
    YFolderIcons& operator=(const YFolderIcons&) = delete;

    // The icon of the entry of that name in the folder.
    void GetIcon(const YString& name, YBitmap& bitmap);
    // The icon of any path, as YFile::GetFileIcon; never throws.
    void GetIconOfPath(const YString& path, YBitmap& bitmap);

private:
    bool LoadFolderIcon(const YString& path, YBitmap& bitmap);
    bool LoadThemeIcon(const YString& file, YBitmap& bitmap);

    YString m_folder;
    int32_t m_size;
    YIconTheme::Lookup m_theme;
    // The ".directoryicon" at or above the folder: not looked for yet, none, or its picture.
    bool m_aboveKnown = false;
    std::unique_ptr<YBitmap> m_above;
    // Theme pictures by file, decoded at their first use.
    std::map<std::string, std::unique_ptr<YBitmap>> m_decoded;
};
