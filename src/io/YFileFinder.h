// Iterator over the entries of one folder, or over the roots of the whole computer for the
// empty path. Entries come in the order the file system hands them out.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YList.h"
#include "core/YString.h"
#include "io/YFileFilter.h"

class YFileFinder
{
public:
    struct Entry
    {
        YString name;        // the entry's name only; "/" for the root of the whole computer
        bool folder = false; // a folder, a root, or a symbolic link to a folder
        bool link = false;   // the entry itself is a symbolic link
    };

    // Opens the listing. A path that is no folder on a ready file system throws "Could not
    // access path "{0}" to get file list." with the system's text. An unreadable folder lists
    // nothing. With followLink false, a symbolic link at the path lists nothing either (the tree
    // walks use this). The filters are not owned and must outlive the finder.
    YFileFinder(const YString& path, bool includeFolders, bool includeFiles, const YFileFilterList* filters,
                bool followLink = true);
    ~YFileFinder();
    YFileFinder(const YFileFinder&) = delete;
    YFileFinder& operator=(const YFileFinder&) = delete;

    // Fills the entry with the next accepted one; false when there are no more, and after that.
    bool Next(Entry& entry);
    // Folders when folders are included; files when files are included and a filter, if any,
    // accepts their extension.
    bool Accept(const Entry& entry) const;

private:
    struct Listing; // the open folder of the system

    void Close() noexcept;

    YString m_path;
    bool m_includeFolders;
    bool m_includeFiles;
    const YFileFilterList* m_filters;
    std::unique_ptr<Listing> m_listing;
    YList<YString> m_drives; // the roots, in drive mode
    int32_t m_driveCursor;   // next root to give; -1 when not in drive mode
};
