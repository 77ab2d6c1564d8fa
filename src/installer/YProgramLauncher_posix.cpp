// The system's launcher: posix_spawn with a one-entry argument vector.
#include "installer/YProgramLauncher.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/DownloaderTexts.h"
#include "installer/YWindowSystemChoice.h"
#include "io/YChildSignals.h"
#include "widgets/YUIScript.h"

extern char** environ;

namespace {

// Whether the entry ("NAME=value") sets the variable.
bool Sets(const char* entry, const char* variable)
{
    const size_t length = std::strlen(variable);
    return std::strncmp(entry, variable, length) == 0 && entry[length] == '=';
}

// The environment without the variables of a walk: the started program is no part of this
// program's walk, and offscreen without its script nobody could answer its windows, so it
// chooses its own window system.
std::vector<char*> EnvironmentForProgram()
{
    std::vector<char*> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!Sets(*entry, YUIScript::ScriptVariable) && !Sets(*entry, WindowSystemVariable))
            entries.push_back(*entry);
    }
    entries.push_back(nullptr);
    return entries;
}

} // namespace

void YSpawnLauncher::Start(const YString& path)
{
    const std::string program = path.ToStdUtf8();
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t process = -1;
    std::vector<char*> environment = EnvironmentForProgram();
    const YChildSpawnAttributes attributes;
    const int error =
        posix_spawn(&process, program.c_str(), nullptr, attributes.Get(), arguments, environment.data());
    if (error != 0) {
        YFormatter message(YTranslate(YString(DownloaderTexts::CouldNotExecute), YString()));
        message << path;
        throw YException(YString(), message.ToString(), 0);
    }
    m_lastProcess = process;
}

int32_t YSpawnLauncher::WaitForLast()
{
    if (m_lastProcess < 0)
        return -1;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(static_cast<pid_t>(m_lastProcess), &status, 0);
    } while (result < 0 && errno == EINTR);
    m_lastProcess = -1;
    if (result < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
