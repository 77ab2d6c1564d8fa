/*
 * Turns a style name into the path of an existing file by trying the trimmed name, the default
 * style and then the folder's files. The name is rewritten along the way, so that after a return
 * it tells which style was really chosen.
 */
#include "styles/YStyleChoice.h"

#include "core/YException.h"
#include "core/YList.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "styles/StylesTexts.h"

namespace {

const char* const StyleExtension = "yrf";

// A folder can also bear a name ending in .yrf, so existence alone is not enough.
bool IsStyleFile(const YString& path)
{
    return YFile::Exists(path) && !YFile::DirectoryExists(path);
}

YString StylePath(const YString& folder, const YString& name)
{
    return YFile::Combine(folder, YString::Concat(name, YString(".yrf")));
}

} // namespace

YString YChooseStyleFile(const YString& folder, YString& name)
{
    YString trimmed = name;
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
        name = YString(StylesTexts::DefaultStyleName);
    } else if (YFile::IsSafeName(trimmed)) {
        const YString path = StylePath(folder, trimmed);
        if (IsStyleFile(path)) {
            name = trimmed;
            return path;
        }
    }
    // Reached for an empty, unsafe or missing name; the caller's name is changed even when the
    // exception follows.
    name = YString(StylesTexts::DefaultStyleName);
    const YString fallback = StylePath(folder, name);
    if (IsStyleFile(fallback)) {
        return fallback;
    }
    YList<YString> files;
    if (YFile::DirectoryExists(folder)) {
        YFile::GetFileList(false, true, YString(), folder, false, files);
    }
    for (int32_t i = 0; i < files.GetCount(); ++i) {
        const YString& path = files[i];
        if (YString::CompareNoCase(YFile::GetExtension(path), YString(StyleExtension)) == 0) {
            name = YFile::GetFileNameWithoutExtension(path);
            return path;
        }
    }
    throw YException(YString::Empty, YTranslate(YString(StylesTexts::NoStylesAvailable), YString::Empty), 0);
}
