// Starting programs with an argument vector (no shell ever reads them) and opening documents and
// web addresses with the desktop's opener.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YChildStart.h"
#include "io/YFile.h"
#include "io/YMessageService.h"

namespace {

std::mutex openerLock;
YFile::DocumentOpener customOpener;

int32_t WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// The user who started the program through sudo or pkexec. Run as root, the desktop's opener is
// started as this user: a browser or viewer must never run with administrator rights.
struct InvokingUser : YChildUser
{
    std::string home;
};

// An id written as plain decimal digits; the all-ones id means "none" and is refused.
bool ParseId(const char* text, unsigned long long& value)
{
    constexpr unsigned long long Largest = 0xFFFFFFFEull;
    if (text == nullptr || *text == 0) {
        return false;
    }
    value = 0;
    for (const char* c = text; *c != 0; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned long long>(*c - '0');
        if (value > Largest) {
            return false;
        }
    }
    return true;
}

// A user other than root that exists; without a group text the user's own group.
bool LookUpUser(const char* userText, const char* groupText, bool ownGroup, InvokingUser& user)
{
    unsigned long long uid = 0;
    unsigned long long gid = 0;
    if (!ParseId(userText, uid) || uid == 0 || (!ownGroup && !ParseId(groupText, gid))) {
        return false;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    int error = 0;
    while ((error = getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (1u << 24)) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr) {
        return false;
    }
    user.uid = static_cast<uid_t>(uid);
    user.gid = ownGroup ? entry.pw_gid : static_cast<gid_t>(gid);
    user.home = entry.pw_dir != nullptr ? entry.pw_dir : "";
    user.groups.assign(32, 0);
    int count = static_cast<int>(user.groups.size());
    while (getgrouplist(entry.pw_name, user.gid, user.groups.data(), &count) < 0) {
        const size_t wanted = std::max(static_cast<size_t>(count), user.groups.size() * 2);
        if (wanted > 65536) {
            return false;
        }
        user.groups.assign(wanted, 0);
        count = static_cast<int>(wanted);
    }
    user.groups.resize(static_cast<size_t>(count));
    return true;
}

bool FindInvokingUser(InvokingUser& user)
{
    return LookUpUser(std::getenv("SUDO_UID"), std::getenv("SUDO_GID"), false, user) ||
           LookUpUser(std::getenv("PKEXEC_UID"), nullptr, true, user);
}

// The first file of this name in an absolute folder of PATH that may be run; empty when none.
// Relative entries are skipped: run as root, the current folder must not choose the program.
std::string FindOnPath(const char* name)
{
    const char* value = std::getenv("PATH");
    const std::string folders = value != nullptr ? value : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + name;
            struct stat info;
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::string();
}

// The start's error number, or 0 with the child's id in pid. A program named without a folder is
// searched on PATH; as the invoking user (the child becomes the user, gets the user's HOME, then
// changes folder) the program is named by its full path. A program not waited for is left to run.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
          bool wait, pid_t& pid, const InvokingUser* user = nullptr)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const std::string home = user != nullptr ? "HOME=" + user->home : std::string();
    std::vector<char*> environment = user != nullptr ? YChildEnvironment({"HOME"}) : YChildEnvironment();
    if (user != nullptr) {
        environment.insert(environment.end() - 1, const_cast<char*>(home.c_str()));
    }
    return YSpawnChild(pid, program.c_str(), user == nullptr, argv.data(), environment.data(), folder.c_str(),
                       user, wait ? YChildEnd::Waited : YChildEnd::LeftToRun);
}

// The desktop's opener; a desktop without one is said so, naming what was to be opened.
std::string FindDesktopOpener(const YString& target)
{
    std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        YFormatter message(YTranslate(IoTexts::NoDocumentOpener, YString()));
        message << target;
        throw YException(YString(), message.ToString(), 0);
    }
    return opener;
}

// The desktop's opener when it could not start, with the system's reason; none for an opener put
// in its place.
struct OpenerFailure
{
    std::string opener;
    int error = 0;

    // What the failure names: the opener, else what was to be opened.
    YString Named(const YString& target) const { return opener.empty() ? target : YString::FromUtf8(opener); }
};

int32_t StartOpener(const InvokingUser* user, const YString& target, const YString& workingFolder, bool wait,
                    OpenerFailure& failure)
{
    const std::string opener = FindDesktopOpener(target);
    pid_t pid = 0;
    failure.error = Spawn(opener, {target.ToStdUtf8()}, workingFolder.ToStdUtf8(), wait, pid, user);
    if (failure.error != 0) {
        failure.opener = opener;
        return -1;
    }
    return wait ? WaitFor(pid) : 0;
}

int32_t DesktopOpener(const YString& target, const YString& workingFolder, bool wait, OpenerFailure& failure)
{
    if (!YFile::IsRunningAsRoot()) {
        return StartOpener(nullptr, target, workingFolder, wait, failure);
    }
    InvokingUser user;
    if (!FindInvokingUser(user)) {
        // Nobody to hand it to: the address is shown instead, and whatever asked goes on.
        YFormatter message(YTranslate(IoTexts::NotOpenedAsAdministrator, YString()));
        message << target;
        YMessageService::ShowInformation(message.ToString());
        return 0;
    }
    return StartOpener(&user, target, workingFolder, wait, failure);
}

int32_t RunDocumentOpener(const YString& target, const YString& workingFolder, bool wait,
                          OpenerFailure& failure)
{
    YFile::DocumentOpener opener;
    {
        std::lock_guard<std::mutex> guard(openerLock);
        opener = customOpener;
    }
    return opener ? opener(target, workingFolder, wait) : DesktopOpener(target, workingFolder, wait, failure);
}

// A regular file with an execute bit that the system refused to start for what it is: a file that
// is no program it can run (a page copied from a stick where every file may be run), or one on a
// file system mounted without the right to run programs. Any other failure is the program's.
bool IsProgramThatFailed(const YString& path, int error)
{
    const std::string name = path.ToStdUtf8();
    struct stat info;
    if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) == 0 ||
        error == ENOEXEC) {
        return false;
    }
    struct statvfs volume;
    return error != EACCES || statvfs(name.c_str(), &volume) != 0 || (volume.f_flag & ST_NOEXEC) == 0;
}

bool HasScheme(const YString& address, const char* scheme)
{
    const YString prefix = YString::ConcatLiteral(scheme, YString(":"));
    return address.GetLength() > prefix.GetLength() &&
           YString::CompareNoCase(address.Mid(0, prefix.GetLength()), prefix) == 0;
}

} // namespace

bool YFile::IsProgramFile(const YString& path)
{
    struct stat info;
    const std::string name = path.ToStdUtf8();
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(name.c_str(), X_OK) == 0;
}

bool YFile::MakeProgramExecutable(const YString& path)
{
    const std::string name = path.ToStdUtf8();
    const int descriptor = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat info;
    const bool done = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && fchmod(descriptor, 0755) == 0;
    close(descriptor);
    return done;
}

void YFile::SetDocumentOpener(DocumentOpener opener)
{
    std::lock_guard<std::mutex> guard(openerLock);
    customOpener = std::move(opener);
}

int32_t YFile::Execute(const YString& file, const YList<YString>* arguments, const YString& workingFolder,
                       bool wait)
{
    std::vector<std::string> words;
    if (arguments != nullptr) {
        for (int32_t i = 0; i < arguments->GetCount(); ++i) {
            words.push_back((*arguments)[i].ToStdUtf8());
        }
    }
    pid_t pid = 0;
    int error = Spawn(file.ToStdUtf8(), words, workingFolder.ToStdUtf8(), wait, pid);
    if (error == 0) {
        return wait ? WaitFor(pid) : static_cast<int32_t>(pid);
    }
    // A program that did not start (a process limit, its start cut short) says why; only a
    // document or a folder goes to its default program.
    if ((!Exists(file) && file.Find(u':') < 0) || IsProgramThatFailed(file, error)) {
        ThrowFileError(IoTexts::CouldNotExecuteFile, file, YString(), error);
    }
    OpenerFailure failure;
    const int32_t opened = RunDocumentOpener(file, workingFolder, wait, failure);
    if (opened != -1) {
        return opened;
    }
    // The opener's failure, not the document's.
    ThrowFileError(IoTexts::CouldNotExecuteFile, failure.Named(file), YString(), failure.error);
}

void YFile::OpenDocument(const YString& path)
{
    OpenerFailure failure;
    if (RunDocumentOpener(path, YString(), false, failure) == -1) {
        ThrowFileError(IoTexts::CouldNotExecuteFile, failure.Named(path), YString(), failure.error);
    }
}

void YFile::ExecuteWWW(const YString& address)
{
    if (address.IsEmpty()) {
        return;
    }
    YString target = address;
    if (target.Find(u':') < 0) {
        target = YString::ConcatLiteral("http://", target);
    }
    // Only web and mail addresses: an address from a document must not run a local file or a
    // handler of some other scheme.
    if (!HasScheme(target, "http") && !HasScheme(target, "https") && !HasScheme(target, "mailto")) {
        return;
    }
    try {
        OpenerFailure failure;
        RunDocumentOpener(target, YString(), false, failure);
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException(YString("YFile::ExecuteWWW"));
    }
}
