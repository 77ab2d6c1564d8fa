#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "io/FileSystemTestSupport.h"
#include "io/IoTexts.h"
#include "io/YMessageService.h"
#include "support/IgnoredSignals.h"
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
    EXPECT_EQ(message.rfind(Message(IoTexts::CouldNotExecuteFile, world.opener.Document()), 0), 0u)
        << message;
    EXPECT_FALSE(world.opener.Ran());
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
