// File-type filters: built from a ';'-separated extension text, searched by binary search.
#include "io/YFileFilter.h"

#include "io/YFile.h"

// Sorting once at construction lets each lookup use a binary search, so code that later changes
// the extensions must leave them sorted.
YFileFilter::YFileFilter(const YString& name, const YString& extensionText) : name(name)
{
    if (!extensionText.IsEmpty()) {
        extensionText.Split(u';', extensions);
        extensions.Sort();
    }
}

bool YFileFilter::AcceptsExtension(const YString& extension) const
{
    return extensions.IsEmpty() || extensions.FindSorted(extension) >= 0;
}

bool YFileFiltersAccept(const YFileFilterList& filters, const YString& fileName)
{
    const YString extension = YFile::GetExtension(fileName);
    // One match is enough; an empty filter list accepts nothing, unlike a filter without
    // extensions.
    for (const YFileFilter* filter : filters) {
        if (filter->AcceptsExtension(extension)) {
            return true;
        }
    }
    return false;
}
