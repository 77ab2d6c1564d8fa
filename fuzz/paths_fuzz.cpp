// Fuzz target: the text operations on paths and the safe join of names from data. A path split
// into its folder and name joins back to itself; a safe join never leaves its base.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/YException.h"
#include "core/YString.h"
#include "io/YFile.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool StartsWith(const YString& text, const YString& head)
{
    return text.GetLength() >= head.GetLength() && text.Mid(0, head.GetLength()) == head;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\n');
    const YString path = YString::FromUtf8(bytes.substr(0, split));
    const YString other =
        YString::FromUtf8(split == std::string::npos ? std::string() : bytes.substr(split + 1));

    const YString folder = YFile::GetDirectoryPart(path);
    const YString name = YFile::GetFileNamePart(path);
    if (!folder.IsEmpty() || name.GetLength() != path.GetLength()) {
        // Split at one separator: the folder, that separator (none after the root) and the name.
        const int32_t separator = path.GetLength() - name.GetLength() - 1;
        Require(separator >= 0);
        YString joined(folder);
        if (!(folder == "/" && separator == 0))
            joined.Append(path.Mid(separator, 1));
        joined.Append(name);
        Require(joined == path);
    }
    YFile::GetFileNameWithoutExtension(path);
    YFile::GetExtension(path);
    YFile::GetPathWithoutExtension(path);
    YFile::ChangeExtension(path, other);
    YFile::ResolveRelativePath(path, other);
    YFile::GetRelativePath(path, other);
    YFile::Combine(path, other);
    YFile::NormalizePath(path);

    const YString base("/base/folder");
    for (YFile::NameSeparators separators :
         {YFile::NameSeparators::Slash, YFile::NameSeparators::SlashOrBackslash}) {
        bool joined = false;
        try {
            const YString result = YFile::SafeJoin(base, other, separators);
            joined = true;
            Require(StartsWith(result, YString("/base/folder/")));
            Require(result.FindNoCase(YString("/../")) < 0 && result.FindNoCase(YString("/./")) < 0);
        } catch (const YException&) {
        }
        Require(joined == YFile::IsSafeRelativeName(other, separators));
    }
    if (YFile::IsSafeName(other))
        Require(other.Find(u'/') < 0 && other.Find(u'\\') < 0);
    return 0;
}
