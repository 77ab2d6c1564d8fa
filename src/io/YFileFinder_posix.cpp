// Folder listing through opendir and readdir; the roots of the whole computer are "/" alone.
#include "io/YFileFinder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

// Walks one folder, or the list of roots, as a forward-only sequence. The constructor picks the
// mode: an empty path fills m_drives and starts m_driveCursor, any other path opens a directory
// stream kept in m_listing, and with neither set Next has nothing to give. Next classifies each
// entry, resolves links and returns those that Accept lets through. The stream is closed at the
// end of the listing or by the destructor.
struct YFileFinder::Listing
{
    DIR* directory = nullptr;
};

namespace {

[[noreturn]] void ThrowNotAccessible(const YString& path, int error)
{
    YFormatter message(YTranslate(IoTexts::CouldNotAccessPath, YString()));
    message << path;
    YString text = message.ToString();
    if (error != 0) {
        char buffer[256];
        text.Append(" ");
        text.Append(YString::FromUtf8(strerror_r(error, buffer, sizeof buffer)));
    }
    throw YException(YString(), text, 0);
}

// What the system says about a path that should be a listable folder: 0 when it is one.
int FolderError(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

} // namespace

YFileFinder::YFileFinder(const YString& path, bool includeFolders, bool includeFiles,
                         const YFileFilterList* filters, bool followLink)
    : m_path(path), m_includeFolders(includeFolders), m_includeFiles(includeFiles), m_filters(filters),
      m_driveCursor(-1)
{
    if (path.IsEmpty()) {
        // Roots count as folders, so without includeFolders the cursor stays at -1 with no listing
        // open, and Next returns false at once.
        if (includeFolders) {
            YFile::GetLogicalDrives(m_drives);
            m_driveCursor = 0;
        }
        return;
    }
    if (const int injected = YFile::InjectedFault(YFile::FaultPoint::List, path)) {
        ThrowNotAccessible(path, injected);
    }
    const std::string name = path.ToStdUtf8();
    if (!YFile::IsDriveReady(path)) {
        // FolderError supplies the reason, such as ENOENT; if it finds a folder after all, EIO
        // stands in so that the message still carries a system text.
        const int error = FolderError(name);
        ThrowNotAccessible(path, error != 0 ? error : EIO);
    }
    // O_NOFOLLOW refuses a link only in the last part of the path; links among the parent folders
    // are still followed.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int descriptor = open(name.c_str(), flags);
    if (descriptor < 0) {
        return; // unreadable, or a link the caller will not enter: an empty listing
    }
    // On success the stream owns the descriptor and closedir releases both; only on failure must
    // it be closed here.
    DIR* directory = fdopendir(descriptor);
    if (directory == nullptr) {
        close(descriptor);
        return;
    }
    m_listing = std::make_unique<Listing>();
    m_listing->directory = directory;
}

YFileFinder::~YFileFinder()
{
    Close();
}

void YFileFinder::Close() noexcept
{
    if (m_listing != nullptr) {
        closedir(m_listing->directory);
        m_listing.reset();
    }
}

bool YFileFinder::Next(Entry& entry)
{
    if (m_driveCursor >= 0) {
        if (m_driveCursor >= m_drives.GetCount()) {
            return false;
        }
        entry.name = m_drives[m_driveCursor++];
        entry.folder = true;
        entry.link = false;
        return true;
    }
    if (m_listing == nullptr) {
        return false;
    }
    while (const dirent* found = readdir(m_listing->directory)) {
        const char* name = found->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        unsigned char type = found->d_type;
        // Some file systems leave d_type unset, so the entry itself is examined; whatever is
        // neither folder nor link counts as a file.
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (fstatat(dirfd(m_listing->directory), name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            }
        }
        entry.name = YString::FromUtf8(name);
        entry.link = type == DT_LNK;
        entry.folder = type == DT_DIR;
        if (entry.link) {
            // A link lists as what it leads to, as the user sees it.
            struct stat info;
            // Flags of 0 follow the link; a broken one fails here and is treated as a file.
            entry.folder = fstatat(dirfd(m_listing->directory), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (Accept(entry)) {
            return true;
        }
    }
    // Closing resets m_listing, which makes later calls return false.
    Close();
    return false;
}

bool YFileFinder::Accept(const Entry& entry) const
{
    if (entry.folder) {
        return m_includeFolders;
    }
    if (!m_includeFiles) {
        return false;
    }
    return m_filters == nullptr || YFileFiltersAccept(*m_filters, entry.name);
}
