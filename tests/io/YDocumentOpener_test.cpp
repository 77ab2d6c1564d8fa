#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/YFileInProgress.h"
#include "io/FileSystemTestSupport.h"
#include "io/IoTexts.h"
#include "io/YChildStart.h"
#include "io/YMessageService.h"
#include "io/YStdFileStream.h"
#include "support/IgnoredSignals.h"
#include "support/StartedProgramRecord.h"
#include "support/SystemSandbox.h"

using namespace fstest;

namespace {

constexpr uid_t Nobody = 65534;

// What the stand-in opener saw: the ids it ran as, its HOME, its folder, its argument, the
// signals it began with ignored and the variables of a walk it was given.
struct OpenedAs
{
    std::string uid, gid, groups, home, folder, target, ignored, walk;
};

// A stand-in "xdg-open" first on PATH that records who it runs as and exits with 3. Its folder
// lies outside the sandbox and is open to every user, so that a child that became another user
// can still start it and write its record.
class StandInOpener
{
public:
    explicit StandInOpener(SystemSandbox& sandbox)
    {
        char pattern[] = "/tmp/yopener-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_folder = pattern;
        chmod(m_folder.c_str(), 0755);
        fs::create_directories(m_folder + "/record");
        chmod((m_folder + "/record").c_str(), 0777);
        const std::string script = m_folder + "/xdg-open";
        WriteText(script, "#!/bin/sh\n{ id -u; id -g; id -G; echo \"$HOME\"; pwd; echo \"$1\"; " +
                              PrintIgnoredSignals() +
                              "; echo \"${YUI_SCRIPT+YUI_SCRIPT}${YWINDOW_SYSTEM+ YWINDOW_SYSTEM}\"; } > '" +
                              Record() + "'\nexit 3\n");
        chmod(script.c_str(), 0755);
        WriteText(Document(), "text");
        chmod(Document().c_str(), 0644);
        const char* path = std::getenv("PATH");
        sandbox.Set("PATH", m_folder + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }
    ~StandInOpener()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    const std::string& Folder() const { return m_folder; }
    std::string Document() const { return m_folder + "/notes.txt"; }
    std::string Record() const { return m_folder + "/record/opened"; }
    bool Ran() const { return IsThere(Record()); }

    OpenedAs Read() const
    {
        std::istringstream lines(ReadText(Record()));
        OpenedAs seen;
        for (std::string* field : {&seen.uid, &seen.gid, &seen.groups, &seen.home, &seen.folder, &seen.target,
                                   &seen.ignored, &seen.walk}) {
            std::getline(lines, *field);
        }
        fs::remove(Record());
        return seen;
    }

private:
    std::string m_folder;
};

// The environment of one case: the sandbox's user id and the variables sudo and pkexec leave.
struct Invocation
{
    int64_t sandboxUser;
    const char* sudoUid; // nullptr: unset
    const char* sudoGid;
    const char* pkexecUid;
};

void SetInvocation(SystemSandbox& sandbox, const Invocation& invocation)
{
    YFile::ResetRootDecision(invocation.sandboxUser);
    const std::pair<const char*, const char*> variables[] = {{"SUDO_UID", invocation.sudoUid},
                                                             {"SUDO_GID", invocation.sudoGid},
                                                             {"PKEXEC_UID", invocation.pkexecUid}};
    for (const auto& [name, value] : variables) {
        if (value != nullptr) {
            sandbox.Set(name, value);
        } else {
            sandbox.Unset(name);
        }
    }
}

// One case's world: a sandbox with the stand-in opener first on PATH, the invocation, a walk's
// variables as a program in a walk has them, and a responder that records the messages.
struct OpenerWorld
{
    explicit OpenerWorld(const Invocation& invocation) : opener(sandbox), scope(responder)
    {
        SetInvocation(sandbox, invocation);
        sandbox.Set(IoTexts::WalkScriptVariable, sandbox.Temp() + "/walk");
        sandbox.Set(IoTexts::WindowSystemVariable, "offscreen");
    }

    SystemSandbox sandbox;
    StandInOpener opener;
    YScriptedResponder responder;
    YMessageResponderScope scope;
};

// The group list "id -G" prints for a user switched to this group.
std::string GroupsOf(const passwd& user, gid_t gid)
{
    std::vector<gid_t> groups(256);
    int count = static_cast<int>(groups.size());
    getgrouplist(user.pw_name, gid, groups.data(), &count);
    groups.resize(static_cast<size_t>(std::max(count, 0)));
    std::vector<gid_t> sorted(groups);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string text;
    for (gid_t group : sorted) {
        text += (text.empty() ? "" : " ") + std::to_string(group);
    }
    return text;
}

// "id -G" in ascending order, as GroupsOf gives it.
std::string Sorted(const std::string& groups)
{
    std::istringstream words(groups);
    std::vector<unsigned long> ids;
    for (unsigned long id = 0; words >> id;) {
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (unsigned long id : ids) {
        text += (text.empty() ? "" : " ") + std::to_string(id);
    }
    return text;
}

// Gives this process supplementary groups for its lifetime, so that a child that kept root's
// groups would show them.
class SupplementaryGroups
{
public:
    explicit SupplementaryGroups(std::vector<gid_t> groups)
    {
        m_saved.resize(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
        m_saved.resize(
            static_cast<size_t>(std::max(getgroups(static_cast<int>(m_saved.size()), m_saved.data()), 0)));
        m_set = setgroups(groups.size(), groups.data()) == 0;
    }
    ~SupplementaryGroups()
    {
        if (m_set) {
            setgroups(m_saved.size(), m_saved.data());
        }
    }
    bool IsSet() const { return m_set; }

private:
    std::vector<gid_t> m_saved;
    bool m_set = false;
};

std::string NotOpened(const std::string& target)
{
    return Message(IoTexts::NotOpenedAsAdministrator, target);
}

} // namespace

// Cases that need no change of user: the opener runs as this process, or not at all.
TEST(YDocumentOpener, RunAsRootWithoutAnInvokingUserOpensNothing)
{
    struct Case
    {
        const char* name;
        Invocation invocation;
        bool opens; // as this process; false: the message instead
    } cases[] = {
        {"user, no variables", {1000, nullptr, nullptr, nullptr}, true},
        {"user, sudo variables ignored", {1000, "65534", "65534", nullptr}, true},
        {"root, no variables", {0, nullptr, nullptr, nullptr}, false},
        {"root, sudo without its group", {0, "65534", nullptr, nullptr}, false},
        {"root, sudo from root", {0, "0", "0", nullptr}, false},
        {"root, pkexec from root", {0, nullptr, nullptr, "0"}, false},
        {"root, no such user", {0, "3999999", "3999999", nullptr}, false},
        {"root, user id not a number", {0, "65534x", "65534", nullptr}, false},
        {"root, negative user id", {0, "-2", "65534", nullptr}, false},
        {"root, group id not a number", {0, "65534", "staff", nullptr}, false},
        {"root, the all-ones id", {0, nullptr, nullptr, "4294967295"}, false},
        {"root, empty pkexec", {0, nullptr, nullptr, ""}, false},
    };
    for (const Case& c : cases) {
        OpenerWorld world(c.invocation);

        const int32_t result =
            YFile::Execute(Y(world.opener.Document()), nullptr, Y(world.opener.Folder()), true);
        const std::vector<YMessageRequest> requests = world.responder.GetRequests();
        if (c.opens) {
            EXPECT_EQ(result, 3) << c.name;
            ASSERT_TRUE(world.opener.Ran()) << c.name;
            const OpenedAs seen = world.opener.Read();
            EXPECT_EQ(seen.uid, std::to_string(getuid())) << c.name;
            EXPECT_EQ(seen.home, world.sandbox.Home()) << c.name;
            EXPECT_EQ(seen.target, world.opener.Document()) << c.name;
            EXPECT_TRUE(requests.empty()) << c.name;
        } else {
            EXPECT_EQ(result, 0) << c.name; // nothing failed: the caller goes on
            EXPECT_FALSE(world.opener.Ran()) << c.name;
            ASSERT_EQ(requests.size(), 1u) << c.name;
            EXPECT_EQ(requests[0].kind, YMessageKind::Information) << c.name;
            EXPECT_EQ(S(requests[0].text), NotOpened(world.opener.Document())) << c.name;
        }
    }
}

// Becoming another user needs root's rights; CI runs the tests as root, so there they run.
TEST(YDocumentOpener, RunAsRootOpensAsTheInvokingUser)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    const passwd* nobody = getpwuid(Nobody);
    if (nobody == nullptr) {
        GTEST_SKIP() << "no user 65534 on this system";
    }
    const passwd user = *nobody;
    const std::string home = user.pw_dir;
    SupplementaryGroups rootGroups({0, 4, 27});
    ASSERT_TRUE(rootGroups.IsSet());
    struct Case
    {
        const char* name;
        Invocation invocation;
        gid_t gid;
    } cases[] = {
        {"sudo", {0, "65534", "65534", nullptr}, 65534},
        {"sudo with another group", {0, "65534", "100", nullptr}, 100},
        {"pkexec takes the user's own group", {0, nullptr, nullptr, "65534"}, user.pw_gid},
        {"sudo from root, then pkexec", {0, "0", "0", "65534"}, user.pw_gid},
        {"broken sudo, then pkexec", {0, "65534", "", "65534"}, user.pw_gid},
    };
    // As in a program with a display open; the opener still begins with the default actions.
    const SignalsIgnored ignored;
    for (const Case& c : cases) {
        OpenerWorld world(c.invocation);

        EXPECT_EQ(YFile::Execute(Y(world.opener.Document()), nullptr, Y(world.opener.Folder()), true), 3)
            << c.name;
        ASSERT_TRUE(world.opener.Ran()) << c.name;
        const OpenedAs seen = world.opener.Read();
        EXPECT_EQ(seen.uid, std::to_string(Nobody)) << c.name;
        EXPECT_EQ(seen.gid, std::to_string(c.gid)) << c.name;
        EXPECT_EQ(Sorted(seen.groups), GroupsOf(user, c.gid)) << c.name; // root's group 0 is gone
        EXPECT_EQ(seen.home, home) << c.name;
        EXPECT_EQ(seen.folder, world.opener.Folder()) << c.name;
        EXPECT_EQ(seen.target, world.opener.Document()) << c.name;
        EXPECT_EQ(IgnoredOfThem(seen.ignored), "") << c.name << ": " << seen.ignored;
        EXPECT_EQ(seen.walk, "") << c.name;
        EXPECT_TRUE(world.responder.GetRequests().empty()) << c.name;
    }
}

TEST(YDocumentOpener, TheOpenerBeginsWithTheDefaultSignalActionsAndOutsideTheWalk)
{
    const SignalsIgnored ignored;
    OpenerWorld world({1000, nullptr, nullptr, nullptr});
    EXPECT_EQ(YFile::Execute(Y(world.opener.Document()), nullptr, YString(), true), 3);
    ASSERT_TRUE(world.opener.Ran());
    const OpenedAs seen = world.opener.Read();
    EXPECT_EQ(seen.target, world.opener.Document());
    EXPECT_EQ(IgnoredOfThem(seen.ignored), "") << seen.ignored;
    EXPECT_EQ(seen.walk, "");
}

TEST(YDocumentOpener, AFolderTheInvokingUserCannotEnterIsAFailure)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    if (getpwuid(Nobody) == nullptr) {
        GTEST_SKIP() << "no user 65534 on this system";
    }
    OpenerWorld world({0, "65534", "65534", nullptr});
    const std::string closed = world.opener.Folder() + "/closed";
    fs::create_directories(closed);
    chmod(closed.c_str(), 0700);
    const std::string message =
        ThrownMessage([&] { YFile::Execute(Y(world.opener.Document()), nullptr, Y(closed), true); });
    // The opener is what could not start there.
    EXPECT_EQ(message,
              Message(IoTexts::CouldNotExecuteFile, world.opener.Folder() + "/xdg-open", "", EACCES));
    EXPECT_FALSE(world.opener.Ran());
}

// A program whose start fails after its file was found (a process limit stops the fork, its
// go-between is ended before it forks) is told as that program's failure, with the system's
// reason; it is never handed to the opener as a document. The start is cut at its seam.
TEST(YDocumentOpener, AProgramThatDoesNotStartIsToldAndNotOpened)
{
    struct Case
    {
        const char* name;
        bool killed; // the go-between ends by a signal, else its fork fails
        int error;   // the reason told
    } cases[] = {
        {"its fork refused by a process limit", false, EAGAIN},
        {"its go-between ended before it forks", true, ECHILD},
    };
    for (const Case& c : cases) {
        OpenerWorld world({1000, nullptr, nullptr, nullptr});
        const std::string program = world.opener.Folder() + "/program";
        const std::string ran = world.opener.Folder() + "/record/ran";
        WriteText(program, "#!/bin/sh\necho ran >'" + ran + "'\n");
        chmod(program.c_str(), 0755);
        const YString held = Y(program);
        const bool killed = c.killed;
        YFile::SetFaultHook([held, killed](YFile::FaultPoint point, const YString& path) {
            if (point == YFile::FaultPoint::Start && path == held && killed) {
                raise(SIGKILL);
            }
            return point == YFile::FaultPoint::Start && path == held ? EAGAIN : 0;
        });
        const std::string message = ThrownMessage([&] { YFile::Execute(held, nullptr, YString(), false); });
        YFile::SetFaultHook(nullptr);
        EXPECT_EQ(message, Message(IoTexts::CouldNotExecuteFile, program, "", c.error)) << c.name;
        EXPECT_FALSE(world.opener.Ran()) << c.name;
        EXPECT_FALSE(IsThere(ran)) << c.name;
        EXPECT_TRUE(world.responder.GetRequests().empty()) << c.name;
    }
}

// A file with an execute bit that is no program (a page from a stick or an archive where every
// file may be run) is a document, waited for or not: the opener gets it and its text is never run
// by the shell.
TEST(YDocumentOpener, ADocumentWithAnExecuteBitGoesToTheOpener)
{
    for (const bool wait : {true, false}) {
        OpenerWorld world({1000, nullptr, nullptr, nullptr});
        const std::string page = world.opener.Folder() + "/readme.html";
        const std::string ran = world.opener.Folder() + "/record/ran";
        WriteText(page, "touch '" + ran + "'\n<html><body>Read me</body></html>\n");
        chmod(page.c_str(), 0755);
        std::vector<std::string> opened;
        YFile::SetDocumentOpener([&opened](const YString& target, const YString&, bool) {
            opened.push_back(S(target));
            return 0;
        });
        const std::string message = ThrownMessage([&] { YFile::Execute(Y(page), nullptr, YString(), wait); });
        YFile::SetDocumentOpener(nullptr);
        EXPECT_EQ(message, "no exception") << wait;
        EXPECT_EQ(opened, std::vector<std::string>{page}) << wait;
        EXPECT_FALSE(IsThere(ran)) << wait;
        EXPECT_TRUE(world.responder.GetRequests().empty()) << wait;
    }
}

// A file with an execute bit on a file system mounted without the right to run programs is a
// document too. The mount is the child's own: a mount namespace of its own, gone with it.
TEST(YDocumentOpener, AFileWhereProgramsMayNotRunGoesToTheOpener)
{
    SystemSandbox sandbox;
    const std::string mountPoint = sandbox.Path() + "/stick";
    fs::create_directories(mountPoint);
    constexpr int Skipped = 77;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("stick", mountPoint.c_str(), "tmpfs", MS_NOEXEC, nullptr) != 0) {
            _exit(Skipped);
        }
        const std::string program = mountPoint + "/tool";
        WriteText(program, "#!/bin/sh\nexit 0\n");
        chmod(program.c_str(), 0755);
        std::string opened;
        YFile::SetDocumentOpener([&opened](const YString& target, const YString&, bool) {
            opened = S(target);
            return 0;
        });
        const std::string message =
            ThrownMessage([&] { YFile::Execute(Y(program), nullptr, YString(), true); });
        _exit(message == "no exception" && opened == program ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == Skipped) {
        GTEST_SKIP() << "no mount namespace of its own here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An opener that cannot start is named with its own reason, not the document's refused start.
TEST(YDocumentOpener, AnOpenerThatDoesNotStartIsNamedWithItsReason)
{
    for (const bool openDocument : {false, true}) {
        OpenerWorld world({1000, nullptr, nullptr, nullptr});
        const std::string opener = world.opener.Folder() + "/xdg-open";
        const YString held = Y(opener);
        YFile::SetFaultHook([held](YFile::FaultPoint point, const YString& path) {
            return point == YFile::FaultPoint::Start && path == held ? EAGAIN : 0;
        });
        const std::string message = ThrownMessage([&] {
            if (openDocument) {
                YFile::OpenDocument(Y(world.opener.Document()));
            } else {
                YFile::Execute(Y(world.opener.Document()), nullptr, YString(), false);
            }
        });
        YFile::SetFaultHook(nullptr);
        EXPECT_EQ(message, Message(IoTexts::CouldNotExecuteFile, opener, "", EAGAIN)) << openDocument;
        EXPECT_FALSE(world.opener.Ran()) << openDocument;
    }
}

TEST(YDocumentOpener, WebAddressesAsRootWithoutAnInvokingUserAreShown)
{
    OpenerWorld world({0, nullptr, nullptr, nullptr});

    YFile::ExecuteWWW(Y("example.org/page"));
    const std::vector<YMessageRequest> requests = world.responder.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(S(requests[0].text), NotOpened("http://example.org/page"));
    EXPECT_FALSE(world.opener.Ran());
}

TEST(YDocumentOpener, ProgramsStartAsBeforeWhenRunAsRoot)
{
    OpenerWorld world({0, "65534", "65534", "65534"});
    const std::string out = world.sandbox.Temp() + "/ran";
    const std::string program = world.sandbox.Home() + "/program";
    WriteText(program, "#!/bin/sh\nid -u > '" + out + "'\nexit 4\n");
    chmod(program.c_str(), 0755);

    EXPECT_EQ(YFile::Execute(Y(program), nullptr, YString(), true), 4);
    EXPECT_EQ(ReadText(out), std::to_string(getuid()) + "\n");
    EXPECT_FALSE(world.opener.Ran());
    EXPECT_TRUE(world.responder.GetRequests().empty());
}

TEST(YDocumentOpener, WithoutAnOpenerTheMessageSaysSoAndNamesWhatWasToOpen)
{
    struct Case
    {
        const char* name;
        Invocation invocation;
        bool address;      // a web address instead of the document
        bool openDocument; // through OpenDocument instead of Execute
    } cases[] = {
        {"document", {1000, nullptr, nullptr, nullptr}, false, false},
        {"document opened as a document", {1000, nullptr, nullptr, nullptr}, false, true},
        {"web address", {1000, nullptr, nullptr, nullptr}, true, false},
        {"root, for the user who called sudo", {0, "65534", "65534", nullptr}, false, false},
    };
    for (const Case& c : cases) {
        SystemSandbox sandbox;
        if (c.invocation.sudoUid != nullptr && getpwuid(Nobody) == nullptr) {
            continue; // no user 65534 on this system
        }
        SetInvocation(sandbox, c.invocation);
        const std::string programs = sandbox.Path() + "/programs";
        fs::create_directories(programs);
        sandbox.Set("PATH", programs);
        const std::string document = sandbox.Path() + "/readme.txt";
        WriteText(document, "text");
        chmod(document.c_str(), 0644);
        YScriptedResponder responder;
        YMessageResponderScope scope(responder);

        const std::string target = c.address ? "http://example.org/page" : document;
        const std::string message = ThrownMessage([&] {
            if (c.openDocument) {
                YFile::OpenDocument(Y(target));
            } else {
                YFile::Execute(Y(target), nullptr, YString(), true);
            }
        });
        EXPECT_EQ(message, Message(IoTexts::NoDocumentOpener, target)) << c.name;
        EXPECT_TRUE(responder.GetRequests().empty()) << c.name;
    }
}

namespace {

// Set for the helper run of the test below: the file its started program writes its ignored
// signals and message script into.
constexpr const char* HelperRecordVariable = "Y_STARTED_PROGRAM_RECORD";

} // namespace

TEST(YDocumentOpener, AStartedProgramKeepsTheSignalsItsCallerIgnoredAndNoMessageScript)
{
    if (const char* record = std::getenv(HelperRecordVariable)) {
        // The helper run, started with SIGHUP ignored as nohup starts a program; it ignores
        // SIGPIPE and SIGXFSZ itself, as the setup program does.
        const SignalsIgnored own;
        const std::string script = std::string(record) + ".sh";
        WriteText(script, "#!/bin/sh\n{ " + PrintIgnoredSignals() +
                              "; echo \"${YMESSAGE_SCRIPT+YMESSAGE_SCRIPT}\"; } > '" + record + "'\n");
        chmod(script.c_str(), 0755);
        YFile::Execute(Y(script), nullptr, YString(), true);
        return;
    }
    SystemSandbox sandbox;
    const std::string record = sandbox.Path() + "/started";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGHUP, SIG_IGN);
        // The helper's own report of its one test would only repeat this one's.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        setenv(HelperRecordVariable, record.c_str(), 1);
        setenv(IoTexts::MessageScriptVariable, (sandbox.Path() + "/answers").c_str(), 1);
        execl(
            "/proc/self/exe", "io_tests",
            "--gtest_filter=YDocumentOpener.AStartedProgramKeepsTheSignalsItsCallerIgnoredAndNoMessageScript",
            static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::istringstream lines(ReadText(record));
    std::string ignored;
    std::string messageScript;
    std::getline(lines, ignored);
    std::getline(lines, messageScript);
    ASSERT_FALSE(ignored.empty());
    const unsigned long long mask = std::stoull(ignored, nullptr, 16);
    EXPECT_EQ(1u, (mask >> (SIGHUP - 1)) & 1) << "the caller's nohup holds for the started program";
    EXPECT_EQ("", IgnoredOfThem(ignored)) << "what the program ignored itself goes back to default";
    EXPECT_EQ("", messageScript);
}

namespace {

// Set for the helper run of the test below: "<signal> <folder>", the folder holding the program.
constexpr const char* HeldChildVariable = "Y_HELD_CHILD_SIGNAL";

// Runs this test program's one test in a child with the variable set; its exit status.
int RunHelper(const char* test, const char* variable, const std::string& value)
{
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        setenv(variable, value.c_str(), 1);
        const std::string filter = std::string("--gtest_filter=") + test;
        execl("/proc/self/exe", "io_tests", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

// A signal that reaches the child of a started program before its exec belongs to the program:
// the setup program's handler never runs there (it would end the setup program while the program
// starts anyway), the program does not start, and the child ends by the signal as the program
// would have. The child is held at its start's seam, where the signal is sent.
TEST(YDocumentOpener, ASignalBeforeTheStartedProgramRunsEndsItsChildAndNeverTheSetupProgram)
{
    if (const char* setting = std::getenv(HeldChildVariable)) {
        // The helper run: the setup program's handlers and its own umask, as root's setup has.
        std::istringstream words(setting);
        int signal = 0;
        std::string folder;
        words >> signal >> folder;
        YFileInProgress::EndOnSignals();
        YSetOwnUmask(022);
        const bool program = IsThere(folder + "/program");
        const std::string target = program ? folder + "/program" : folder + "/notes.txt";
        // The document is first tried as a program: only the opener's child is held.
        const YString held = Y(program ? target : folder + "/xdg-open");
        YFile::SetFaultHook([signal, held](YFile::FaultPoint point, const YString& path) {
            if (point == YFile::FaultPoint::Start && path == held) {
                raise(signal);
            }
            return 0;
        });
        const int32_t result = YFile::Execute(Y(target), nullptr, Y(folder), true);
        YFile::SetFaultHook(nullptr);
        WriteText(folder + "/result", std::to_string(result));
        return;
    }
    const bool root = geteuid() == 0 && getpwuid(Nobody) != nullptr;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool opener : {false, true}) {
            if (opener && !root) {
                continue; // the opener as the user who ran sudo needs root
            }
            const std::string name =
                std::string(strsignal(signal)) + (opener ? ", the opener" : ", a program");
            OpenerWorld world(opener ? Invocation{0, "65534", "65534", nullptr}
                                     : Invocation{1000, nullptr, nullptr, nullptr});
            const std::string folder = world.opener.Folder();
            const std::string ran = folder + "/record/ran";
            if (!opener) {
                WriteText(folder + "/program", "#!/bin/sh\necho ran >'" + ran + "'\n");
                chmod((folder + "/program").c_str(), 0755);
            }
            const int status = RunHelper(
                "YDocumentOpener.ASignalBeforeTheStartedProgramRunsEndsItsChildAndNeverTheSetupProgram",
                HeldChildVariable, std::to_string(signal) + " " + folder);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << name << ": the setup program's handler ran (status " << status << ")";
            EXPECT_EQ(ReadText(folder + "/result"), std::to_string(128 + signal)) << name;
            EXPECT_FALSE(IsThere(ran) || world.opener.Ran()) << name << ": the program started";
        }
    }
}

namespace {

// Blocks the signal in the calling thread while the object lives: a start from a thread that
// blocks signals still gives the program the mask this process was started with.
class SignalBlocked
{
public:
    explicit SignalBlocked(int signal)
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &m_before);
    }
    ~SignalBlocked() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    SignalBlocked(const SignalBlocked&) = delete;
    SignalBlocked& operator=(const SignalBlocked&) = delete;

private:
    sigset_t m_before;
};

// Waits until someone opens the named pipe for writing and closes it again.
void AwaitWriterOf(const std::string& fifo)
{
    const int reader = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char byte = 0;
    while (reader >= 0 && read(reader, &byte, 1) > 0) {
    }
    if (reader >= 0) {
        close(reader);
    }
}

} // namespace

// Each way YFile starts a program (a program waited for and one left to run, the desktop's opener
// as this user and as the user who ran sudo) gives it nothing of this process: with a file of its
// own open, a plain descriptor, signals it ignores itself and one its thread blocks, the program
// has standard input, output and error alone, catches nothing, ignores only what the test's caller
// ignored, blocks nothing and has the umask.
TEST(YDocumentOpener, StartedProgramsBeginWithNothingOfThisProcess)
{
    const std::string ignoredByCaller = startedtest::OwnStatus("SigIgn");
    struct Case
    {
        const char* name;
        Invocation invocation;
        bool opener; // the document through the opener, else the program
        bool wait;
        uid_t uid;
    } cases[] = {
        {"a program waited for", {1000, nullptr, nullptr, nullptr}, false, true, getuid()},
        {"a program left to run", {1000, nullptr, nullptr, nullptr}, false, false, getuid()},
        {"the opener", {1000, nullptr, nullptr, nullptr}, true, true, getuid()},
        {"the opener left to run", {1000, nullptr, nullptr, nullptr}, true, false, getuid()},
        {"the opener as the user who ran sudo", {0, "65534", "65534", nullptr}, true, true, Nobody},
    };
    const mode_t own = umask(027);
    for (const Case& c : cases) {
        if (c.uid == Nobody && (geteuid() != 0 || getpwuid(Nobody) == nullptr)) {
            continue; // becoming another user needs root
        }
        OpenerWorld world(c.invocation);
        const std::string folder = world.opener.Folder();
        const std::string record = folder + "/record/began";
        const std::string finished = folder + "/record/finished";
        ASSERT_EQ(mkfifo(finished.c_str(), 0666), 0);
        chmod(finished.c_str(), 0666);
        // A program left to run says through the named pipe that its record is whole.
        const std::string script = startedtest::ProbeProgram(record, c.wait ? "" : ": >'" + finished + "'");
        const std::string started = c.opener ? folder + "/xdg-open" : folder + "/program";
        WriteText(started, script);
        chmod(started.c_str(), 0755);

        YStdFileStream held(Y(started), YStdFileStream::OpenRead);
        const int plain = open("/dev/null", O_RDONLY);
        const SignalsIgnored ignored;
        const SignalBlocked blocked(SIGUSR1);
        YFile::Execute(Y(c.opener ? world.opener.Document() : started), nullptr, Y(folder), c.wait);
        if (!c.wait) {
            AwaitWriterOf(finished);
        }
        close(plain);

        const startedtest::Began began = startedtest::ReadBegan(record);
        EXPECT_EQ(began.uid, std::to_string(c.uid)) << c.name;
        EXPECT_EQ(began.folder, folder) << c.name;
        EXPECT_EQ(began.Settings(), startedtest::CleanSettings("0027", ignoredByCaller))
            << c.name << ": " << began.targets;
    }
    umask(own);
}

namespace {

// The children of this process that have ended and were never waited for.
std::vector<pid_t> ZombieChildren()
{
    std::vector<pid_t> zombies;
    const std::string parent = "PPid:\t" + std::to_string(getpid());
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "status");
        bool zombie = false;
        bool mine = false;
        for (std::string line; std::getline(in, line);) {
            zombie = zombie || line.rfind("State:\tZ", 0) == 0;
            mine = mine || line == parent;
        }
        if (zombie && mine) {
            zombies.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return zombies;
}

} // namespace

// A program started without waiting, or a document opened so, leaves nothing of itself in this
// process once it ends: no ended child stays behind while the program that started it runs on.
TEST(YDocumentOpener, AProgramLeftToRunLeavesNoZombieWhenItEnds)
{
    for (const bool opener : {false, true}) {
        const char* name = opener ? "a document opened" : "a program started without waiting";
        OpenerWorld world({1000, nullptr, nullptr, nullptr});
        const std::string folder = world.opener.Folder();
        const std::string said = folder + "/record/pid";
        const std::string go = folder + "/record/go";
        ASSERT_EQ(mkfifo(said.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
        // It says its id, then waits for its go before it ends.
        const std::string started = opener ? folder + "/xdg-open" : folder + "/program";
        WriteText(started, "#!/bin/sh\necho $$ >'" + said + "'\nread word <'" + go + "'\n");
        chmod(started.c_str(), 0755);
        if (opener) {
            YFile::OpenDocument(Y(world.opener.Document()));
        } else {
            YFile::Execute(Y(started), nullptr, YString(), false);
        }
        const pid_t program = static_cast<pid_t>(std::stol(ReadText(said)));
        const int handle = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
        ASSERT_GE(handle, 0) << name;
        WriteText(go, "go\n");
        pollfd ended{handle, POLLIN, 0};
        while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
        close(handle);
        const std::vector<pid_t> zombies = ZombieChildren();
        EXPECT_TRUE(zombies.empty()) << name << ": " << zombies.size() << " ended children stay";
        for (const pid_t zombie : zombies) {
            waitpid(zombie, nullptr, 0);
        }
    }
}

namespace {

// Set for the helper run of the test below: the folder of the program and of the record.
constexpr const char* ProcessLimitVariable = "Y_PROCESS_LIMIT_FOLDER";

} // namespace

// Under a process limit that refuses every fork, a program is told as not started, with the
// system's reason, waited for or not; the opener is not tried. Root's forks pass any process
// limit, so as root the helper run becomes user 65534 first.
TEST(YDocumentOpener, UnderAProcessLimitAProgramIsToldAsNotStarted)
{
    if (const char* folder = std::getenv(ProcessLimitVariable)) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)) {
            return;
        }
        rlimit limit{};
        getrlimit(RLIMIT_NPROC, &limit);
        const rlim_t before = limit.rlim_cur;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_NPROC, &limit);
        std::string said;
        for (const bool wait : {true, false}) {
            said += ThrownMessage([&] {
                        YFile::Execute(Y(std::string(folder) + "/program"), nullptr, YString(), wait);
                    }) +
                    "\n";
        }
        // The test program's own end may start a process.
        limit.rlim_cur = before;
        setrlimit(RLIMIT_NPROC, &limit);
        WriteText(std::string(folder) + "/record/said", said);
        return;
    }
    if (geteuid() == 0 && getpwuid(Nobody) == nullptr) {
        GTEST_SKIP() << "no user 65534 to limit";
    }
    OpenerWorld world({1000, nullptr, nullptr, nullptr});
    // No opener on the way: its text would stand for the program's failure.
    world.sandbox.Set("PATH", world.sandbox.Path() + "/programs");
    const std::string folder = world.opener.Folder();
    const std::string program = folder + "/program";
    WriteText(program, "#!/bin/sh\necho ran >'" + folder + "/record/ran'\n");
    chmod(program.c_str(), 0755);
    const int status = RunHelper("YDocumentOpener.UnderAProcessLimitAProgramIsToldAsNotStarted",
                                 ProcessLimitVariable, folder);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string told = Message(IoTexts::CouldNotExecuteFile, program, "", EAGAIN) + "\n";
    EXPECT_EQ(ReadText(folder + "/record/said"), told + told);
    EXPECT_FALSE(IsThere(folder + "/record/ran"));
    EXPECT_FALSE(world.opener.Ran());
}
