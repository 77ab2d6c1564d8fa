// A program on the X11 window system whose display ends under it: it says so in one line and ends
// with a non-zero code, once the file it is installing is complete.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <vector>
#include <string>

#include "io/IoTexts.h"
#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "support/XvfbServer.h"
#include "windowing/probe/ShownX11Window.h"

namespace {

// The probe with pipes on its three streams.
class PipedProgram
{
public:
    PipedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& display)
    {
        int input[2];
        int output[2];
        int errors[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables = programtest::ChildEnvironment({"DISPLAY=" + display});
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            dup2(errors[1], STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        close(errors[1]);
        m_input = input[1];
        m_output = output[0];
        m_errors = errors[0];
    }

    ~PipedProgram()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        for (const int fd : {m_input, m_output, m_errors}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    // Reads standard output until it holds the line; false when the stream ended first. The reads
    // wait for the program however slow a loaded machine makes it: one that hangs is a fault the
    // suite's time-out reports.
    bool WaitForOutputLine(const std::string& line) { return ReadUntil(m_output, m_outputText, line + "\n"); }
    // Reads standard error until a whole line came.
    bool WaitForErrorLine() { return ReadUntil(m_errors, m_errorText, "\n"); }

    void WriteLine()
    {
        // A program that ended already must not end the test.
        signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] const ssize_t written = write(m_input, "\n", 1);
    }

    // The exit code once the program ends, or -1000 when a signal ended it.
    int Finish()
    {
        int status = 0;
        pid_t ended = -1;
        do {
            ended = waitpid(m_pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        m_pid = -1;
        // The rest of standard error.
        while (ReadUntil(m_errors, m_errorText, std::string(1, '\0'))) {
        }
        m_signal = ended >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return ended >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }
    // The signal that ended the program, or 0.
    int GetSignal() const { return m_signal; }

    const std::string& GetErrors() const { return m_errorText; }

private:
    static bool ReadUntil(int fd, std::string& text, const std::string& wanted)
    {
        while (text.find(wanted) == std::string::npos) {
            char buffer[512];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_signal = 0;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    std::string m_outputText;
    std::string m_errorText;
};

TEST(X11DisplayLossThreads, TheProgramSaysTheDisplayWentAndEndsOnceTheFileBeingInstalledIsComplete)
{
    Y_REQUIRE_X11();
    SystemSandbox sandbox;
    // A server of the test's own, since it is ended under the program.
    x11test::XvfbServer server;
    ASSERT_TRUE(server.IsRunning()) << server.GetFailure();
    const std::filesystem::path folder = std::filesystem::path(sandbox.Path()) / "target";
    std::filesystem::create_directories(folder);
    const std::string installed = (folder / "installed.bin").string();
    const std::string next = (folder / "next.bin").string();

    PipedProgram probe(Y_DISPLAY_LOSS_PROBE, {installed, next}, server.GetDisplay());
    ASSERT_TRUE(probe.WaitForOutputLine("shown")) << probe.GetErrors();
    ASSERT_TRUE(probe.WaitForOutputLine("writing")) << probe.GetErrors();
    server.Stop();
    if (!probe.WaitForErrorLine()) {
        // How it ended tells a signal (a write to the gone display, say) from an exit.
        const int code = probe.Finish();
        FAIL() << "nothing said; exit code " << code << ", signal " << probe.GetSignal() << ", errors \""
               << probe.GetErrors() << "\"";
    }
    // The file is completed only now: a program that ended at once left it half-written.
    probe.WriteLine();
    const int code = probe.Finish();

    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1000) << "ended by a signal";
    EXPECT_EQ(probe.GetErrors(), std::string(IoTexts::DisplayLost) + "\n");
    EXPECT_EQ(programtest::ReadWhole(installed), std::string(4096, 'a') + std::string(4096, 'b'));
    // No temporary file left, and the next file never begun.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"installed.bin"}));
}

// Every socket of the process becomes a connection whose peer no longer reads, as a display
// that went does: a write to it fails at once, while a read sees nothing yet.
void CutEverySocket()
{
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return;
    }
    std::vector<int> sockets;
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        struct stat status{};
        if (entry->d_name[0] != '.' && fd != dirfd(folder) && fstat(fd, &status) == 0 &&
            S_ISSOCK(status.st_mode)) {
            sockets.push_back(fd);
        }
    }
    closedir(folder);
    for (const int fd : sockets) {
        int pair[2];
        // The peer's end stays open: a closed one would read as the end.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            shutdown(pair[1], SHUT_RD);
            dup2(pair[0], fd);
            close(pair[0]);
        }
    }
}

// The race of the test above made certain: the window system writes before it reads the end.
TEST(X11DisplayLossThreads, AWriteToADisplayThatHasGoneIsReportedAsItsLossAndDoesNotKillTheProgram)
{
    Y_REQUIRE_X11();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ShownX11Window shown(x11test::XvfbServer::Get().GetDisplay());
            shown.System().TakeErrors();
            CutEverySocket();
            shown.System().TakeErrors();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), IoTexts::DisplayLost);
}

} // namespace
