// Starting programs with an argument vector (no shell ever reads them) and opening documents and
// web addresses with the desktop's opener.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

extern char** environ;

namespace {

std::mutex openerLock;
YFile::DocumentOpener customOpener;

// posix_spawnp's error number, or 0 with the child's id in pid.
int Spawn(const std::string& file, const std::vector<std::string>& arguments, const std::string& folder, pid_t& pid)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    const int error = posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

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

int32_t DesktopOpener(const YString& target, const YString& workingFolder, bool wait)
{
    pid_t pid = 0;
    if (Spawn("xdg-open", {target.ToStdUtf8()}, workingFolder.ToStdUtf8(), pid) != 0) {
        return -1;
    }
    return wait ? WaitFor(pid) : 0;
}

int32_t OpenDocument(const YString& target, const YString& workingFolder, bool wait)
{
    YFile::DocumentOpener opener;
    {
        std::lock_guard<std::mutex> guard(openerLock);
        opener = customOpener;
    }
    return opener ? opener(target, workingFolder, wait) : DesktopOpener(target, workingFolder, wait);
}

bool HasScheme(const YString& address, const char* scheme)
{
    const YString prefix = YString::ConcatLiteral(scheme, YString(":"));
    return address.GetLength() > prefix.GetLength() && YString::CompareNoCase(address.Mid(0, prefix.GetLength()), prefix) == 0;
}

} // namespace

bool YFile::IsProgramFile(const YString& path)
{
    struct stat info;
    const std::string name = path.ToStdUtf8();
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(name.c_str(), X_OK) == 0;
}

void YFile::SetDocumentOpener(DocumentOpener opener)
{
    std::lock_guard<std::mutex> guard(openerLock);
    customOpener = std::move(opener);
}

int32_t YFile::Execute(const YString& file, const YList<YString>* arguments, const YString& workingFolder, bool wait)
{
    std::vector<std::string> words;
    if (arguments != nullptr) {
        for (int32_t i = 0; i < arguments->GetCount(); ++i) {
            words.push_back((*arguments)[i].ToStdUtf8());
        }
    }
    pid_t pid = 0;
    int error = Spawn(file.ToStdUtf8(), words, workingFolder.ToStdUtf8(), pid);
    if (error == 0) {
        return wait ? WaitFor(pid) : static_cast<int32_t>(pid);
    }
    // A document, a folder or a file without the right to run: its default program opens it.
    if (!Exists(file) && file.Find(u':') < 0) {
        ThrowFileError(IoTexts::CouldNotExecuteFile, file, YString(), error);
    }
    const int32_t opened = OpenDocument(file, workingFolder, wait);
    if (opened != -1) {
        return opened;
    }
    ThrowFileError(IoTexts::CouldNotExecuteFile, file, YString(), error);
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
        OpenDocument(target, YString(), false);
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException(YString("YFile::ExecuteWWW"));
    }
}
