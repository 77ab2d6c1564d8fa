// Path text operations of YFile and the safe join for names that come from data.
#include <algorithm>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YList.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

namespace {

// The separator of the part operations: the last backslash, else the last '/'.
int32_t FindPartSeparator(const YString& path)
{
    int32_t i = path.FindLast(u'\\');
    if (i < 0) {
        i = path.FindLast(u'/');
    }
    return i;
}

bool EndsWithSlash(const YString& text)
{
    return !text.IsEmpty() && text[text.GetLength() - 1] == u'/';
}

bool StartsWithParentStep(const YString& text)
{
    return text[0] == u'.' && text[1] == u'.' && (text[2] == u'/' || text.GetLength() == 2);
}

// A base whose last step is itself ".." cannot climb further.
bool EndsWithParentStep(const YString& base)
{
    const int32_t n = base.GetLength();
    if (n < 3 || base[n - 3] != u'.' || base[n - 2] != u'.' || base[n - 1] != u'/') {
        return false;
    }
    return n == 3 || base[n - 4] == u'/';
}

// The parts of a path for comparing folders. A leading '/' is the root and comes first as a
// part of its own, so two rooted paths share it the way two paths on one drive share 'X:'.
void SplitIntoParts(const YString& path, YList<YString>& parts)
{
    if (path[0] == u'/') {
        parts.Add(YString("/"));
    }
    path.Split(u'/', parts);
}

bool IsControlChar(YChar ch)
{
    return ch < 0x20 || ch == 0x7F;
}

} // namespace

YString YFile::GetDirectoryPart(const YString& path)
{
    const int32_t i = FindPartSeparator(path);
    if (i < 0) {
        return YString();
    }
    // The folder of a name directly below the root is the root itself; "/" has none.
    if (i == 0 && path[0] == u'/' && path.GetLength() > 1) {
        return YString("/");
    }
    return path.Mid(0, i);
}

YString YFile::GetFileNamePart(const YString& path)
{
    const int32_t i = FindPartSeparator(path);
    if (i < 0) {
        return path;
    }
    return path.Mid(i + 1, path.GetLength() - i - 1);
}

YString YFile::GetFileNameWithoutExtension(const YString& path)
{
    const YString name = GetFileNamePart(path);
    const int32_t dot = name.FindLast(u'.');
    return dot < 0 ? name : name.Mid(0, dot);
}

YString YFile::GetExtension(const YString& path)
{
    const YString name = GetFileNamePart(path);
    const int32_t dot = name.FindLast(u'.');
    return dot < 0 ? YString() : name.Mid(dot + 1, name.GetLength() - dot - 1);
}

YString YFile::GetPathWithoutExtension(const YString& path)
{
    const YString extension = GetExtension(path);
    if (extension.IsEmpty()) {
        return path;
    }
    return path.Mid(0, path.GetLength() - extension.GetLength() - 1);
}

YString YFile::ChangeExtension(const YString& path, const YString& extension)
{
    int32_t separator = FindPartSeparator(path);
    if (separator < 0) {
        separator = 0;
    }
    const int32_t dot = path.FindLast(u'.');
    YString result;
    if (dot >= separator) {
        result = path.Mid(0, dot + 1);
    } else {
        result = path;
        result.Append(".");
    }
    result.Append(extension);
    return result;
}

YString YFile::Combine(const YString& base, const YString& relative)
{
    if (base.IsEmpty()) {
        return relative;
    }
    if (relative.IsEmpty()) {
        return base;
    }
    YString head = base;
    if (!EndsWithSlash(head)) {
        head.Append("/");
    }
    YString tail = relative;
    if (tail[0] == u'/') {
        tail.Remove(0, 1);
    }
    while (head.GetLength() > 1 && StartsWithParentStep(tail)) {
        if (EndsWithParentStep(head)) {
            break;
        }
        tail.Remove(0, 3);
        const int32_t p = head.FindLast(u'/', head.GetLength() - 2);
        head = p < 0 ? YString() : head.Mid(0, p + 1);
    }
    return YString::Concat(head, tail);
}

YString YFile::ResolveRelativePath(const YString& base, const YString& relative)
{
    return Combine(GetDirectoryPart(base), relative);
}

YString YFile::GetRelativePath(const YString& path, const YString& base)
{
    if (YString::CompareNoCase(path, base) == 0) {
        return YString();
    }
    YList<YString> pathParts;
    YList<YString> baseParts;
    SplitIntoParts(path, pathParts);
    SplitIntoParts(base, baseParts);

    const int32_t common = std::min(pathParts.GetCount(), baseParts.GetCount());
    int32_t k = 0;
    while (k < common && YString::CompareNoCase(pathParts[k], baseParts[k]) == 0) {
        ++k;
    }
    if (k == 0) {
        return path;
    }
    YString result;
    for (int32_t i = k; i < baseParts.GetCount(); ++i) {
        result = Combine(result, YString(".."));
    }
    for (int32_t i = k; i < pathParts.GetCount(); ++i) {
        result = Combine(result, pathParts[i]);
    }
    return result;
}

YString YFile::NormalizePath(const YString& path)
{
    if (path.IsEmpty()) {
        return path;
    }
    // A leading '/' or a drive ('X:', also 'X:dir') makes the path absolute.
    if (path[0] == u'/' || path[1] == u':') {
        return NormalizeSeparators(path);
    }
    // The current folder is normalised without coming back here, so the two cannot recurse.
    // When the system cannot tell it, the path stays relative and fails where it is used.
    YString full = GetCurrentDirectory();
    if (!full.IsEmpty() && !EndsWithSlash(full)) {
        full.Append("/");
    }
    full.Append(path);
    return NormalizeSeparators(full);
}

YString YFile::NormalizeSeparators(const YString& path)
{
    YString result = path;
    result.ReplaceChar(u'\\', YString("/"));
    // One trailing separator goes; the root "/" stays.
    if (result.GetLength() > 1 && EndsWithSlash(result)) {
        result.Remove(result.GetLength() - 1, 1);
    }
    return result;
}

bool YFile::IsSafeName(const YString& name)
{
    if (name.IsEmpty() || name == "." || name == "..") {
        return false;
    }
    for (int32_t i = 0; i < name.GetLength(); ++i) {
        const YChar ch = name[i];
        if (ch == u'/' || ch == u'\\' || IsControlChar(ch)) {
            return false;
        }
    }
    return true;
}

bool YFile::IsSafeRelativeName(const YString& name, NameSeparators separators)
{
    if (separators == NameSeparators::None) {
        return IsSafeName(name) && name[1] != u':';
    }
    YString text = name;
    if (separators == NameSeparators::SlashOrBackslash) {
        text.ReplaceChar(u'\\', YString("/"));
    }
    // A drive ('X:', 'X:dir') would make the joined path absolute again.
    if (text.IsEmpty() || text[1] == u':') {
        return false;
    }
    // Every part between separators must be a safe name: this also refuses a leading '/'
    // (an empty first part), '//', a trailing '/', "." and "..".
    int32_t start = 0;
    while (true) {
        int32_t end = text.Find(u'/', start);
        if (end < 0) {
            end = text.GetLength();
        }
        if (!IsSafeName(text.Mid(start, end - start))) {
            return false;
        }
        if (end == text.GetLength()) {
            return true;
        }
        start = end + 1;
    }
}

YString YFile::SafeJoin(const YString& base, const YString& name, NameSeparators separators)
{
    if (!IsSafeRelativeName(name, separators)) {
        YFormatter message(YTranslate(IoTexts::UnsafeName, YString()));
        message << name;
        throw YException(YString(), message.ToString(), 0);
    }
    YString relative = name;
    if (separators == NameSeparators::SlashOrBackslash) {
        relative.ReplaceChar(u'\\', YString("/"));
    }
    return Combine(base, relative);
}
