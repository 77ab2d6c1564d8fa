// The system's launcher: a one-entry argument vector, no shell.
#include "installer/YProgramLauncher.h"

#include <cerrno>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/DownloaderTexts.h"
#include "io/YChildStart.h"

// Spawns a program without waiting for it and keeps its process number, which WaitForLast later
// uses once to collect the exit status.
void YSpawnLauncher::Start(const YString& path)
{
    const std::string program = path.ToStdUtf8();
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t process = -1;
    std::vector<char*> environment = YChildEnvironment();
    const int error = YSpawnChild(process, program.c_str(), false, arguments, environment.data(), nullptr);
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
    // A signal can interrupt the wait before the program ends; the wait then starts again.
    do {
        result = waitpid(static_cast<pid_t>(m_lastProcess), &status, 0);
    } while (result < 0 && errno == EINTR);
    // Cleared even after a failed wait: the number must not be waited for twice, since the system
    // may reuse it.
    m_lastProcess = -1;
    if (result < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
