// The icon of a file, folder or drive in the framework's file lists: a ".directoryicon" PNG at or
// above a folder wins, then the icon theme's picture.
#include "core/YException.h"
#include "io/YFile.h"
#include "io/YFolderIcons.h"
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

// A copy as the file's loading made it, a system bitmap included.
void CopyIcon(const YBitmap& icon, YBitmap& bitmap)
{
    bitmap.CopyFrom(icon);
    if (icon.HasSysBitmap()) {
        bitmap.CreateSysBitmap();
    }
}

} // namespace

void YFile::GetFileIcon(const YString& path, YBitmap& bitmap, int32_t size)
{
    YFolderIcons(YString(), size).GetIconOfPath(path, bitmap);
}

YFolderIcons::YFolderIcons(const YString& folder, int32_t size) : m_folder(folder), m_size(size) {}

YFolderIcons::~YFolderIcons() = default;

void YFolderIcons::GetIcon(const YString& name, YBitmap& bitmap)
{
    GetIconOfPath(YFile::Combine(m_folder, name), bitmap);
}

void YFolderIcons::GetIconOfPath(const YString& path, YBitmap& bitmap)
{
    try {
        const bool folder = YFile::DirectoryExists(path);
        if (folder && YFile::IsDriveReady(path) && LoadFolderIcon(path, bitmap)) {
            return;
        }
        const YIconTheme::Kind kind = path.IsEmpty() ? YIconTheme::Kind::Computer
                                      : folder       ? YIconTheme::Kind::Folder
                                                     : YIconTheme::Kind::File;
        const YString icon = m_theme.FindIcon(path, kind, m_size);
        if (!icon.IsEmpty()) {
            LoadThemeIcon(icon, bitmap);
        }
    } catch (const YException&) {
        // No icon: callers draw the style's own.
    } catch (...) {
        YReportUnexpectedException(YString("YFile::GetFileIcon"));
    }
}

// The nearest ".directoryicon" at or above the folder that is a picture; what lies at and above
// this object's folder is looked for once.
bool YFolderIcons::LoadFolderIcon(const YString& path, YBitmap& bitmap)
{
    YString current = path;
    while (!current.IsEmpty()) {
        if (current == m_folder) {
            if (!m_aboveKnown) {
                m_aboveKnown = true;
                auto above = std::make_unique<YBitmap>();
                YFolderIcons plain(YString(), m_size);
                if (plain.LoadFolderIcon(current, *above)) {
                    m_above = std::move(above);
                }
            }
            if (m_above != nullptr) {
                CopyIcon(*m_above, bitmap);
            }
            return m_above != nullptr;
        }
        const YString file = YFile::Combine(current, YString(".directoryicon"));
        if (YFile::Exists(file) && LoadIconFile(file, bitmap)) {
            return true;
        }
        YString parent = YFile::GetDirectoryPart(current);
        if (parent == current) {
            break;
        }
        current = parent;
    }
    return false;
}

bool YFolderIcons::LoadThemeIcon(const YString& file, YBitmap& bitmap)
{
    std::unique_ptr<YBitmap>& decoded = m_decoded[file.ToStdUtf8()];
    if (decoded == nullptr) {
        auto icon = std::make_unique<YBitmap>();
        if (!LoadIconFile(file, *icon)) {
            return false;
        }
        decoded = std::move(icon);
    }
    CopyIcon(*decoded, bitmap);
    return true;
}
