// The sixteen system folders as root and as a user, and the installation lookup, in a sandbox.
#include <algorithm>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FileSystemTestSupport.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YRegistryKey.h"
#include "support/SystemSandbox.h"

namespace {

using namespace fstest;

// The same sixteen kinds are asked for under two user ids, so a kind that follows the user is told
// apart from one that does not: kind 5 is S/opt for id 0 and H/.local/opt for id 1000, while kind
// 13 is S/var for both.
TEST(YFileSystemFolders, EveryKindAsRootAndAsAUser)
{
    struct Case
    {
        int32_t kind;
        const char* asRoot; // S: sandbox root, H: home, D: data home, T: temporary folder
        const char* asUser;
    };
    const Case cases[] = {
        {0, "S/var/lib/Olvenworks", "D/Olvenworks"},
        {1, "D/Olvenworks", "D/Olvenworks"},
        {2, "H", "H"},
        {3, "H/Documents", "H/Documents"},
        {4, "H/Documents", "H/Documents"},
        {5, "S/opt", "H/.local/opt"},
        {6, "S/opt/common", "H/.local/opt/common"},
        {7, "S/usr/share/applications", "D/applications"},
        {8, "D/applications", "D/applications"},
        {9, "S/usr/share/applications", "D/applications"},
        {10, "D/applications", "D/applications"},
        {11, "H/Desktop", "H/Desktop"},
        {12, "H/Desktop", "H/Desktop"},
        {13, "S/var", "S/var"},
        {14, "S/usr/share/fonts", "S/usr/share/fonts"},
        {15, "T", "T"},
    };
    for (int64_t userId : {0, 1000}) {
        // Each id gets a box of its own, and the box must exist before the first GetSystemPath
        // call, because the expected texts are built from its folders.
        SystemSandbox box(userId);
        // Only the first character is a placeholder; the rest is appended as it stands.
        // "D/Olvenworks" becomes the home plus "/.local/share/Olvenworks", and a bare "H" has
        // nothing to append and gives the home itself. A head other than S, H or D falls through
        // to the temporary folder.
        const auto expand = [&](const std::string& pattern) {
            const std::string head = pattern.substr(0, 1);
            const std::string base = head == "S"   ? box.Root()
                                     : head == "H" ? box.Home()
                                     : head == "D" ? box.Home() + "/.local/share"
                                                   : box.Temp();
            return base + pattern.substr(1);
        };
        // The root decision is checked first, since the choice between asRoot and asUser below
        // rests on the same condition.
        EXPECT_EQ(YFile::IsRunningAsRoot(), userId == 0);
        for (const Case& c : cases) {
            const std::string expected = expand(userId == 0 ? c.asRoot : c.asUser);
            EXPECT_EQ(S(YFile::GetSystemPath(c.kind)), expected) << "kind " << c.kind << ", user " << userId;
        }
    }
}

TEST(YFileSystemFolders, UserDirectoriesAndFallbacksOfTheEnvironment)
{
    SystemSandbox box(1000);
    // The desktop value carries escaped quotes and a final slash. The lookup has to undo the
    // escapes and drop the slash, so the kind 12 check below expects /elsewhere/My "Desk" without
    // either.
    WriteText(box.Home() + "/.config/user-dirs.dirs", "# written by the desktop\n"
                                                      "XDG_DESKTOP_DIR=\"/elsewhere/My \\\"Desk\\\"/\"\n"
                                                      "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // With both variables gone, the data home falls back to .local/share below the home, and the
    // temporary folder to tmp below the sandbox root.
    box.Unset("XDG_DATA_HOME");
    box.Unset("TMPDIR");
    EXPECT_EQ(S(YFile::GetSystemPath(4)), box.Home() + "/Papers");
    EXPECT_EQ(S(YFile::GetSystemPath(3)), box.Home() + "/Papers");
    EXPECT_EQ(S(YFile::GetSystemPath(12)), "/elsewhere/My \"Desk\"");
    EXPECT_EQ(S(YFile::GetSystemPath(1)), box.Home() + "/.local/share/Olvenworks");
    EXPECT_EQ(S(YFile::GetSystemPath(15)), box.Root() + "/tmp");

    // The XDG base directory rules tell programs to ignore a relative path here, so the answer
    // must be the same fallback as with the variable unset.
    box.Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(S(YFile::GetSystemPath(10)), box.Home() + "/.local/share/applications");
    box.Unset("YSYSTEM_ROOT");
    EXPECT_EQ(S(YFile::GetSystemPath(14)), "/usr/share/fonts"); // the text only; nothing is touched
}

TEST(YFileSystemFolders, UnknownKindsCannotBeRetrieved)
{
    // Valid kinds run from 0 to 15, so 16 and -1 are the nearest values beyond either end.
    SystemSandbox box(1000);
    const std::string message = Message(IoTexts::CouldNotRetrieveSystemPath, "");
    EXPECT_EQ(ThrownMessage([] { YFile::GetSystemPath(16); }), message);
    EXPECT_EQ(ThrownMessage([] { YFile::GetSystemPath(-1); }), message);
}

// A service or a job runs as root without HOME: the shared folders and the machine hive never
// ask for the user's folders, and the user's own fall back to the password entry's home.
TEST(YFileSystemFolders, RootWithoutHomeKeepsTheSharedFolders)
{
    SystemSandbox box(0);
    // All three go, because a data or configuration folder given on its own could still supply a
    // user's folder without the home.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        box.Unset(name);
    }
    struct Case
    {
        int32_t kind;
        const char* belowRoot;
    };
    // These are the kinds that lie outside the home for root. Kinds 1 and 8, for example, are
    // below the data home even for root and would need the fallback.
    const Case cases[] = {{0, "/var/lib/Olvenworks"},
                          {5, "/opt"},
                          {6, "/opt/common"},
                          {7, "/usr/share/applications"},
                          {9, "/usr/share/applications"}};
    for (const Case& c : cases) {
        EXPECT_EQ(S(YFile::GetSystemPath(c.kind)), box.Root() + c.belowRoot) << "kind " << c.kind;
    }
    // The expected home belongs to the effective user of the test process, not to the id 0 given
    // to the sandbox, so the check does not depend on the tests really running as root.
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(S(YFile::GetSystemPath(2)), S(YFile::NormalizePath(Y(entry->pw_dir))));

    YRegistryKey key;
    // Writing a single value is enough to bring the machine hive's store into being below the
    // sandbox root, with no home variable to lean on.
    key.Create(YRegistryKey::LocalMachine, Y(std::string(IoTexts::UninstallKey) + "\\Tool"));
    key.SetNumber(Y("NoModify"), 1);
    EXPECT_TRUE(IsThere(box.Root() + "/var/lib/yregistry"));
}

TEST(YFileSystemFolders, AnUnusableSystemRootIsRefused)
{
    SystemSandbox box(0);
    WriteText(box.Path() + "/file", "x");
    const char* const roots[] = {"relative/root", "", "root", "./root"};
    for (const char* root : roots) {
        box.Set("YSYSTEM_ROOT", root);
        const std::string message = Message(IoTexts::UnusableSandboxRoot, root);
        EXPECT_EQ(ThrownMessage([] { YFile::CheckSandboxRoot(); }), message) << root;
        EXPECT_EQ(ThrownMessage([] { YFile::GetSystemPath(5); }), message) << root;
        // The registry wraps the refusal instead of replacing it: its own text comes first, then
        // the key name and a full stop, then the message the path lookup gives.
        EXPECT_EQ(ThrownMessage([] { YRegistryKey().Create(YRegistryKey::LocalMachine, Y("Key")); }),
                  std::string(IoTexts::CannotCreateRegistryKey) + "Key. " + message)
            << root;
    }
    // Being absolute is not enough: a root that names an existing file is refused too, since no
    // folder can be made below it.
    box.Set("YSYSTEM_ROOT", box.Path() + "/file");
    EXPECT_EQ(ThrownMessage([] { YFile::CheckSandboxRoot(); }),
              Message(IoTexts::UnusableSandboxRoot, box.Path() + "/file"));
    // Not made yet: a trial install makes it.
    box.Set("YSYSTEM_ROOT", box.Path() + "/later");
    EXPECT_EQ(S(YFile::GetSystemPath(5)), box.Path() + "/later/opt");
}

TEST(YFileSystemFolders, RootOrNotIsDecidedOnceUntilReset)
{
    SystemSandbox box(0);
    EXPECT_TRUE(YFile::IsRunningAsRoot());
    // An id passed to the reset stands in for the user of the process. A reset without one goes
    // back to the effective user id, which the last check compares with.
    YFile::ResetRootDecision(1000);
    EXPECT_FALSE(YFile::IsRunningAsRoot());
    YFile::ResetRootDecision();
    EXPECT_EQ(YFile::IsRunningAsRoot(), geteuid() == 0);
}

// Installation lookup.

void WriteUninstallEntry(const std::string& product, const std::string& program)
{
    YRegistryKey key;
    key.Create(YRegistryKey::LocalMachine, Y(std::string(IoTexts::UninstallKey) + "\\" + product));
    // The entry stores the path of the setup program, not of the folder. The lookup has to take
    // off the last name: custom/Tool/setup leads to custom/Tool.
    key.SetText(Y(IoTexts::UninstallStringValue), Y(program));
}

void MakeInstallation(const std::string& folder)
{
    // The state file is what makes a folder count as an installation, so this is all the lookup
    // needs to accept one.
    WriteText(folder + "/" + IoTexts::InstallationStateFile, "<state/>");
}

TEST(YFileInstallation, FoundThroughItsUninstallEntryFirst)
{
    for (int64_t userId : {0, 1000}) {
        SystemSandbox box(userId);
        const std::string programs = S(YFile::GetSystemPath(5)) + "/Olvenworks";
        const std::string custom = box.Path() + "/custom/Tool";
        MakeInstallation(custom);
        // The default folder holds a valid installation as well, so finding the custom one shows
        // that the entry is asked first.
        MakeInstallation(programs + "/Olvenworks Tool");
        WriteUninstallEntry("Olvenworks Tool", custom + "/setup");
        EXPECT_EQ(S(YFile::GetSoftwareInstallationPath(Y("Olvenworks Tool"))), custom) << userId;

        // The installer writes the entry with backslashes.
        std::string backslashed = custom + "/setup";
        std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
        WriteUninstallEntry("Olvenworks Tool", backslashed);
        EXPECT_EQ(S(YFile::GetSoftwareInstallationPath(Y("Olvenworks Tool"))), custom) << userId;

        // An entry whose folder holds no state gives way to the default folder.
        WriteUninstallEntry("Olvenworks Tool", box.Path() + "/gone/setup");
        EXPECT_EQ(S(YFile::GetSoftwareInstallationPath(Y("Olvenworks Tool"))), programs + "/Olvenworks Tool")
            << userId;
    }
}

TEST(YFileInstallation, FoundInBothDefaultFolders)
{
    for (int64_t userId : {0, 1000}) {
        SystemSandbox box(userId);
        const std::string programs = S(YFile::GetSystemPath(5)) + "/Olvenworks";
        struct Case
        {
            std::string installed;
            std::string product;
        };
        const Case cases[] = {
            {programs + "/Olvenworks Tool", "Olvenworks Tool"},
            {programs + "/Tool", "Olvenworks Tool"},
            {programs + "/Tool", "OLVENWORKS Tool"},
            {programs + "/Editor", "Editor"},
        };
        for (const Case& c : cases) {
            // The maker's name at the front of a product may be missing from the folder, whatever
            // its case: "OLVENWORKS Tool" is found in Tool, while "Editor" has no such prefix and
            // is looked up as it is.
            MakeInstallation(c.installed);
            EXPECT_EQ(S(YFile::GetSoftwareInstallationPath(Y(c.product))), c.installed)
                << c.product << ", " << userId;
            // The maker's folder is cleared after each case; otherwise "Olvenworks Tool" from the
            // first case could answer the second one in place of Tool.
            fs::remove_all(programs);
        }
    }
}

TEST(YFileInstallation, AFolderWithoutStateOrOutsideTheMakersFolderIsNeverTheResult)
{
    SystemSandbox box(1000);
    const std::string programs = S(YFile::GetSystemPath(5)) + "/Olvenworks";
    fs::create_directories(programs + "/Tool");
    // This folder does hold a state file but lies beside the maker's folder. The product
    // "../escape" would reach it if the name were simply appended to the path.
    MakeInstallation(S(YFile::GetSystemPath(5)) + "/escape");
    const std::string notFound = Message(IoTexts::InstallationNotFound, "");
    for (const char* product : {"Tool", "Olvenworks Tool", "../escape", ""}) {
        EXPECT_EQ(ThrownMessage([&] { YFile::GetSoftwareInstallationPath(Y(product)); }), notFound)
            << product;
    }
    EXPECT_FALSE(YFile::IsInstallationFolder(Y(programs + "/Tool")));
    // The state file is the one thing that changes between the two checks, so it alone decides.
    MakeInstallation(programs + "/Tool");
    EXPECT_TRUE(YFile::IsInstallationFolder(Y(programs + "/Tool")));
}

} // namespace
