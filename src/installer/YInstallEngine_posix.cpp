// Who may change the folders that an installation run as root writes into.
#include "installer/YInstallEngine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

// Links followed on one way before it counts as a loop, as the system counts them.
constexpr int MaximalLinksOnTheWay = 40;

// The names of the path, in order, before those still to walk.
void PutPathNamesFirst(const std::string& path, std::deque<std::string>& names)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            parts.push_back(name);
        start = end + 1;
    }
    names.insert(names.begin(), parts.begin(), parts.end());
}

// The sandbox root stands for the root folder: it and the folders above it are the system's own,
// whoever owns them. Empty without a sandbox.
std::string SandboxRootFolder()
{
    const char* value = std::getenv("YSYSTEM_ROOT");
    if (value == nullptr || value[0] != '/')
        return std::string();
    return YInstallEngine::NormalizeFolder(YString::FromUtf8(value)).ToStdUtf8();
}

// The sandbox root and the folders above it.
bool IsSystemsOwn(const std::string& path, const std::string& sandboxRoot)
{
    return !sandboxRoot.empty() &&
           (path == sandboxRoot || sandboxRoot.compare(0, path.size() + 1, path + "/") == 0);
}

bool IsAdministratorsEntry(const std::string& path, const struct stat& info, const std::string& sandboxRoot)
{
    return info.st_uid == 0 || info.st_uid == geteuid() || IsSystemsOwn(path, sandboxRoot);
}

// What others may do in the folder: nothing, make entries and rename or remove their own only
// (writable with the sticky bit), or rename and remove any (writable without it).
enum class OthersIn
{
    Nothing,
    TheirOwn,
    Anything
};

OthersIn WhatOthersMayDoIn(const std::string& folder, const std::string& sandboxRoot)
{
    struct stat info;
    if (IsSystemsOwn(folder, sandboxRoot))
        return OthersIn::Nothing;
    if (lstat(folder.c_str(), &info) != 0)
        return OthersIn::Anything;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return OthersIn::Nothing;
    return (info.st_mode & S_ISVTX) != 0 ? OthersIn::TheirOwn : OthersIn::Anything;
}

} // namespace

bool YInstallEngine::IsAdministratorsFolder(const YString& folder)
{
    const std::string sandboxRoot = SandboxRootFolder();
    struct stat info;
    if (lstat("/", &info) != 0 || !IsAdministratorsEntry("/", info, sandboxRoot))
        return false;
    std::deque<std::string> names;
    PutPathNamesFirst(folder.ToStdUtf8(), names);
    // The folder reached so far, with every link on the way followed; empty for the root folder.
    std::string reached;
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == "..") {
            reached.erase(std::min(reached.rfind('/'), reached.size()));
            continue;
        }
        const std::string next = reached + "/" + name;
        // Others who may rename what the folder holds could turn the way; in a shared folder
        // with the sticky bit, only what they made there.
        const OthersIn others = WhatOthersMayDoIn(reached.empty() ? "/" : reached, sandboxRoot);
        if (others == OthersIn::Anything)
            return false;
        if (lstat(next.c_str(), &info) != 0) {
            // What is missing is made by this run inside a folder checked above, unless the way
            // climbs out of it again, or another user may make it there first.
            return (errno == ENOENT || errno == ENOTDIR) && others == OthersIn::Nothing &&
                   std::find(names.begin(), names.end(), "..") == names.end();
        }
        if (!IsAdministratorsEntry(next, info, sandboxRoot))
            return false;
        if (!S_ISLNK(info.st_mode)) {
            reached = next;
            continue;
        }
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = readlink(next.c_str(), target.data(), PATH_MAX);
        if (++links > MaximalLinksOnTheWay || length <= 0)
            return false;
        if (target[0] == '/')
            reached.clear();
        PutPathNamesFirst(std::string(target.data(), static_cast<size_t>(length)), names);
    }
    // What the folder itself holds is the installation's.
    return WhatOthersMayDoIn(reached.empty() ? "/" : reached, sandboxRoot) != OthersIn::Anything;
}
