// The sixteen system folders on Linux: FHS locations below the sandbox root for what all users
// share, XDG locations below the home folder for the user's own.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"

namespace {

// -1 while undecided, else 0 or 1.
std::atomic<int> g_runsAsRoot{-1};

[[noreturn]] void ThrowNoSystemPath()
{
    throw YException(YString(), YTranslate(IoTexts::CouldNotRetrieveSystemPath, YString()), 0);
}

// An environment variable as an absolute, normalised path; empty when unset or relative.
YString PathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return YString();
    }
    return YFile::NormalizePath(YString::FromUtf8(value));
}

// S: the sandbox root, empty for the real root.
YString SandboxRoot()
{
    YFile::CheckSandboxRoot();
    YString root = PathFromEnvironment("YSYSTEM_ROOT");
    return root == "/" ? YString() : root;
}

YString BelowRoot(const char* location)
{
    return YString::Concat(SandboxRoot(), YString(location));
}

// H: HOME, else the home folder of the effective user's password entry (a service or a job
// started without HOME).
YString Home()
{
    YString home = PathFromEnvironment("HOME");
    if (home.IsEmpty()) {
        std::vector<char> buffer(16384);
        struct passwd entry;
        struct passwd* found = nullptr;
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/') {
            home = YFile::NormalizePath(YString::FromUtf8(found->pw_dir));
        }
    }
    if (home.IsEmpty()) {
        ThrowNoSystemPath();
    }
    return home;
}

YString XdgFolder(const char* variable, const char* belowHome)
{
    const YString folder = PathFromEnvironment(variable);
    return folder.IsEmpty() ? YFile::Combine(Home(), YString(belowHome)) : folder;
}

// D: the user's data folder.
YString DataHome()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

// One folder of the user's user-dirs.dirs ("$HOME/..." or an absolute path), else the default
// below the home folder.
YString UserDirectory(const char* key, const char* fallback)
{
    const YString file = YFile::Combine(XdgFolder("XDG_CONFIG_HOME", ".config"), YString("user-dirs.dirs"));
    std::string text;
    YReadWholeFile(file.ToStdUtf8(), text);
    std::istringstream in(text);
    const std::string prefix = std::string(key) + "=\"";
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::string value;
        size_t i = prefix.size();
        for (; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                ++i;
            }
            value.push_back(line[i]);
        }
        if (i == line.size()) {
            continue; // no closing quote
        }
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) {
            return YFile::NormalizePath(YString::Concat(Home(), YString::FromUtf8(value.substr(5))));
        }
        if (!value.empty() && value[0] == '/') {
            return YFile::NormalizePath(YString::FromUtf8(value));
        }
    }
    return YFile::Combine(Home(), YString(fallback));
}

// Shared by all users as root, the user's own otherwise; only the chosen one is looked up, so
// that a shared folder never depends on the user's folders.
template <class Shared, class Own> YString ByRights(Shared&& shared, Own&& own)
{
    return YFile::IsRunningAsRoot() ? shared() : own();
}

} // namespace

void YFile::CheckSandboxRoot()
{
    const char* value = std::getenv("YSYSTEM_ROOT");
    if (value == nullptr) {
        return;
    }
    // A mistyped root must not turn a trial install into a real one.
    struct stat info;
    const bool usable =
        value[0] == '/' && (stat(value, &info) != 0 ? errno == ENOENT : S_ISDIR(info.st_mode));
    if (!usable) {
        YFormatter message(YTranslate(IoTexts::UnusableSandboxRoot, YString()));
        message << YString::FromUtf8(value);
        throw YException(YString(), message.ToString(), 0);
    }
}

bool YFile::IsRunningAsRoot()
{
    int decided = g_runsAsRoot.load();
    if (decided < 0) {
        int expected = -1;
        g_runsAsRoot.compare_exchange_strong(expected, geteuid() == 0 ? 1 : 0);
        decided = g_runsAsRoot.load();
    }
    return decided == 1;
}

void YFile::ResetRootDecision(int64_t userId)
{
    g_runsAsRoot.store(userId < 0 ? -1 : (userId == 0 ? 1 : 0));
}

YString YFile::GetSystemPath(int32_t kind)
{
    const YString maker(IoTexts::MakerFolder);
    switch (kind) {
    case 0:
        return Combine(ByRights([] { return BelowRoot("/var/lib"); }, [] { return DataHome(); }), maker);
    case 1:
        return Combine(DataHome(), maker);
    case 2:
        return Home();
    case 3: // no folder of documents shared by all users here
    case 4:
        return UserDirectory("XDG_DOCUMENTS_DIR", "Documents");
    case 5:
        return ByRights([] { return BelowRoot("/opt"); },
                        [] { return Combine(Home(), YString(".local/opt")); });
    case 6:
        return ByRights([] { return BelowRoot("/opt/common"); },
                        [] { return Combine(Home(), YString(".local/opt/common")); });
    case 7:
    case 9:
        return ByRights([] { return BelowRoot("/usr/share/applications"); },
                        [] { return Combine(DataHome(), YString("applications")); });
    case 8:
    case 10:
        return Combine(DataHome(), YString("applications"));
    case 11:
    case 12:
        return UserDirectory("XDG_DESKTOP_DIR", "Desktop");
    case 13:
        return BelowRoot("/var");
    case 14:
        return BelowRoot("/usr/share/fonts");
    case 15: {
        const YString temporary = PathFromEnvironment("TMPDIR");
        return temporary.IsEmpty() ? BelowRoot("/tmp") : temporary;
    }
    default:
        ThrowNoSystemPath();
    }
}

void YFile::GetUserFolders(YList<YString>& folders)
{
    static const char* const UserDirectories[][2] = {
        {"XDG_DESKTOP_DIR", "Desktop"},   {"XDG_DOCUMENTS_DIR", "Documents"},
        {"XDG_DOWNLOAD_DIR", "Downloads"}, {"XDG_MUSIC_DIR", "Music"},
        {"XDG_PICTURES_DIR", "Pictures"}, {"XDG_PUBLICSHARE_DIR", "Public"},
        {"XDG_TEMPLATES_DIR", "Templates"}, {"XDG_VIDEOS_DIR", "Videos"},
    };
    static const char* const BaseDirectories[][2] = {
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
    };
    for (const auto& entry : UserDirectories) {
        folders.Add(UserDirectory(entry[0], entry[1]));
    }
    for (const auto& entry : BaseDirectories) {
        folders.Add(XdgFolder(entry[0], entry[1]));
    }
}
