// The icon of a file, folder or drive in the framework's file lists: a ".directoryicon" PNG at or
// above a folder wins, then the icon theme's picture.
#include "core/YException.h"
#include "io/YFile.h"
#include "io/YIconTheme.h"
#include "windowing/YBitmap.h"

namespace {

// Loads into a bitmap of its own first, so that a broken file leaves the caller's bitmap alone.
bool LoadIconFile(const YString& file, YBitmap& bitmap)
{
    YBitmap icon;
    try {
        icon.LoadPNGFile(file);
    } catch (const YException&) {
        return false;
    }
    if (icon.GetWidth() <= 0 || icon.GetHeight() <= 0) {
        return false;
    }
    bitmap.TakeOver(icon);
    return true;
}

} // namespace

void YFile::GetFileIcon(const YString& path, YBitmap& bitmap, int32_t size)
{
    try {
        const bool folder = DirectoryExists(path);
        if (folder && IsDriveReady(path)) {
            YString current = path;
            while (!current.IsEmpty()) {
                const YString file = Combine(current, YString(".directoryicon"));
                if (Exists(file) && LoadIconFile(file, bitmap)) {
                    return;
                }
                YString parent = GetDirectoryPart(current);
                if (parent == current) {
                    break;
                }
                current = parent;
            }
        }
        const YIconTheme::Kind kind = path.IsEmpty() ? YIconTheme::Kind::Computer
                                      : folder       ? YIconTheme::Kind::Folder
                                                     : YIconTheme::Kind::File;
        const YString icon = YIconTheme::FindIcon(path, kind, size);
        if (!icon.IsEmpty()) {
            LoadIconFile(icon, bitmap);
        }
    } catch (const YException&) {
        // No icon: callers draw the style's own.
    } catch (...) {
        YReportUnexpectedException(YString("YFile::GetFileIcon"));
    }
}
