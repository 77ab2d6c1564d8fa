// Which elements of an install definition stand for stored files, and the path each one names:
// the same rule when packing (the file's place below the source folder) and when extracting (its
// place below the output folder).
#pragma once

#include <vector>

#include "core/YString.h"

class YXmlItem;

namespace ypack {

// Elements whose files go into the container: the "file" elements of the "files" groups (below
// "dir" elements, "op" neither "delete" nor "leave"), and "topimage", "leftimage" and "licence".
std::vector<YXmlItem*> FindFilesToStore(YXmlItem& root);

// Elements that a container holds a stored file for: every element with "filestart".
std::vector<YXmlItem*> FindStoredFiles(YXmlItem& root);

// The element's relative path: its "src" attribute when it has one; for a "file", the group's
// "src" joined with the names of the enclosing "dir" elements and its own "name" (an empty
// "name" takes the group's "path"); otherwise its "name", or the element's own name.
YString EntryPath(const YXmlItem& element);

} // namespace ypack
