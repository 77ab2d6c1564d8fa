// Walking an install definition for the files it names.
#include "PackEntries.h"

#include "xml/YXmlItem.h"

namespace ypack {

namespace {

// Turns a definition tree into a list of the elements that carry files, and turns one such element
// into a relative path. FindFilesToStore selects by element name and "op", FindStoredFiles by a
// non-empty "filestart", and EntryPath names the elements of either list. The lists hold pointers
// to elements of the caller's tree, so the tree must outlive them.
bool NameIs(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

// A file is stored when it is written by the installer; "delete" and "leave" only name one.
bool IsWritten(const YXmlItem& file)
{
    const YString op = file.GetAttribute("op", YString());
    return !(YString::CompareNoCase(op, YString("delete")) == 0 ||
             YString::CompareNoCase(op, YString("leave")) == 0);
}

// Goes down only through "dir" elements and keeps document order; any other element is passed over
// together with what lies below it.
void CollectGroupFiles(YXmlItem& folder, std::vector<YXmlItem*>& found)
{
    for (YXmlItem* item : folder.GetSubItems()) {
        if (NameIs(*item, "file")) {
            if (IsWritten(*item))
                found.push_back(item);
        } else if (NameIs(*item, "dir")) {
            CollectGroupFiles(*item, found);
        }
    }
}

void CollectStored(YXmlItem& item, std::vector<YXmlItem*>& found)
{
    if (!item.GetAttribute("filestart", YString()).IsEmpty())
        found.push_back(&item);
    for (YXmlItem* child : item.GetSubItems())
        CollectStored(*child, found);
}

} // namespace

std::vector<YXmlItem*> FindFilesToStore(YXmlItem& root)
{
    std::vector<YXmlItem*> found;
    for (YXmlItem* item : root.GetSubItems()) {
        // Only direct children of the root are looked at, so a "files" group nested deeper
        // contributes nothing.
        if (NameIs(*item, "files"))
            CollectGroupFiles(*item, found);
        else if (NameIs(*item, "topimage") || NameIs(*item, "leftimage") || NameIs(*item, "licence"))
            found.push_back(item);
    }
    return found;
}

std::vector<YXmlItem*> FindStoredFiles(YXmlItem& root)
{
    std::vector<YXmlItem*> found;
    CollectStored(root, found);
    return found;
}

YString EntryPath(const YXmlItem& element)
{
    const YString source = element.GetAttribute("src", YString());
    if (!source.IsEmpty())
        return source;
    if (!NameIs(element, "file"))
        return element.GetAttribute("name", element.name);

    // Collects the folder names from the innermost outwards and joins them in reverse. For "c.txt"
    // in dir "b" in dir "a" of a group with src "base", parts is b, a, base and the result is
    // "base/a/b/c.txt".
    const YXmlItem* group = element.GetParent();
    std::vector<YString> parts;
    for (; group != nullptr && NameIs(*group, "dir"); group = group->GetParent())
        parts.push_back(group->GetAttribute("name", YString()));
    const YString name = element.GetAttribute("name", YString());
    if (name.IsEmpty())
        return group != nullptr && parts.empty() ? group->GetAttribute("path", YString()) : YString();
    const YString base = group != nullptr ? group->GetAttribute("src", YString()) : YString();
    if (!base.IsEmpty())
        parts.push_back(base);
    // Empty folder names stay in, so that the safe join refuses the path instead of moving the file.
    YString path;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        path.Append(*part);
        path.Append("/");
    }
    path.Append(name);
    return path;
}

} // namespace ypack
