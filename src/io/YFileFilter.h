// A file-type filter of the file dialog and the folder lister: a name and the extensions it
// accepts. The dialog's filter type is this one.
#pragma once

#include "core/YList.h"
#include "core/YString.h"

struct YFileFilter
{
    YFileFilter() = default;
    // Splits the ';'-separated text into extensions (without dots) and sorts them without
    // regard to case; an empty text gives no extensions, which accepts every file.
    YFileFilter(const YString& name, const YString& extensionText);

    // True when the filter has no extensions or holds this one (compared without regard to case).
    bool AcceptsExtension(const YString& extension) const;

    YString name;
    YList<YString> extensions; // sorted, for the binary search of AcceptsExtension
};

// The filters a listing is given; the caller owns the list and its filters.
using YFileFilterList = YList<YFileFilter, 2>;

// True when one of the filters accepts the file's extension; a file without an extension
// passes only a filter without extensions.
bool YFileFiltersAccept(const YFileFilterList& filters, const YString& fileName);
