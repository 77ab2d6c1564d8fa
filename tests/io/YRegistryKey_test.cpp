// The file-backed registry store: keys as folders, values in one XML file per key, names
// without regard to case, and the refusals that keep every name inside the store.
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "FileSystemTestSupport.h"
#include "io/IoTexts.h"
#include "io/YRegistryKey.h"
#include "support/SystemSandbox.h"

namespace {

using namespace fstest;

// The registry messages end with the name that the caller passed, followed by a full stop, so the
// tests can compare whole messages and thereby the spelling of the name too.
std::string Expected(const char* text, const std::string& name)
{
    return std::string(text) + name + ".";
}

std::vector<std::string> EntriesOf(const std::string& folder)
{
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with a fixed list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RegistryStore : public testing::Test
{
protected:
    std::string MachineHive() const
    {
        return S(YRegistryKey::GetHiveFolder(YRegistryKey::Hive::LocalMachine));
    }

    // Googletest builds a new fixture object for each test, so every test starts with its own
    // sandbox. User id 1000 puts the machine hive below the home folder, as the hive test shows.
    SystemSandbox m_box{1000};
};

TEST(YRegistryKeyHives, MachineHiveIsSharedAsRootAndTheUsersOwnOtherwise)
{
    struct Case
    {
        int64_t userId;
        std::string machine; // below the sandbox's folder
        std::string user;
    };
    // The user id decides where the machine hive lies, while the user hive has the same place in
    // both rows. The leading /root is a folder inside the sandbox, since the sandbox path is put
    // before it.
    for (const Case& c :
         {Case{0, "/root/var/lib/yregistry", "/home/.local/share/yregistry/user"},
          Case{1000, "/home/.local/share/yregistry/machine", "/home/.local/share/yregistry/user"}}) {
        SystemSandbox box(c.userId);
        EXPECT_EQ(S(YRegistryKey::GetHiveFolder(YRegistryKey::Hive::LocalMachine)), box.Path() + c.machine);
        EXPECT_EQ(S(YRegistryKey::GetHiveFolder(YRegistryKey::Hive::CurrentUser)), box.Path() + c.user);
    }
}

TEST_F(RegistryStore, CreateWriteAndReadBackThroughTheHeldKey)
{
    YRegistryKey key;
    EXPECT_FALSE(key.IsOpen());
    key.Open(YRegistryKey::LocalMachine, YString()); // the hive itself is always there
    // One call creates the missing levels as well: Software and Olvenworks do not exist before it.
    key.Create(YRegistryKey::LocalMachine, Y("Software\\Olvenworks\\Uninstall"));
    key.Create(key.GetHandle(), Y("Olvenworks Tool")); // below the held key, which it replaces
    key.SetText(Y("UninstallString"), Y("/opt/Olvenworks/Tool/setup"));
    key.SetText(Y("Empty"), YString());
    // By the XML rules a raw tab or line break in an attribute is read as a space, and <, & and
    // quotes would break the markup, so this value returns intact only if it is escaped when
    // written.
    key.SetText(Y("Awkward"), Y("<a & \"b\">\ttab\nline"));
    key.SetNumber(Y("NoModify"), 1);
    key.SetNumber(Y("AllBits"), 0xFFFFFFFFu);
    key.SetNumber(Y("NoModify"), 7); // replaced

    // A second object opens the key by path in other letter case, so the values have to come from
    // the store and not from anything the writing object holds.
    YRegistryKey reader;
    reader.Open(YRegistryKey::LocalMachine, Y("software\\OLVENWORKS\\uninstall\\olvenworks tool"));
    struct Case
    {
        const char* name;
        const char* value;
    };
    // Numbers come back as signed 32-bit text: 0xFFFFFFFF reads as -1. NoModify must show 7, the
    // later of its two writes, and value names are found in any letter case.
    const Case cases[] = {{"UninstallString", "/opt/Olvenworks/Tool/setup"},
                          {"uninstallstring", "/opt/Olvenworks/Tool/setup"},
                          {"Empty", ""},
                          {"Awkward", "<a & \"b\">\ttab\nline"},
                          {"NoModify", "7"},
                          {"ALLBITS", "-1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(S(reader.GetValue(Y(c.name))), c.value) << c.name;
    }
    // Folders by folded names; the name as written and the values inside, written whole.
    const std::string folder = MachineHive() + "/software/olvenworks/uninstall/olvenworks tool";
    // The values file has to be the sole entry, so writing must leave no helper files in the key's
    // folder.
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{YRegistryKey::ValuesFileName});
    const std::string values = ReadText(folder + "/" + YRegistryKey::ValuesFileName);
    // The folder name is folded to lower case and cannot give back the original spelling, which is
    // why the file has to carry it.
    EXPECT_NE(values.find("name=\"Olvenworks Tool\""), std::string::npos) << values;
    EXPECT_NE(values.find("name=\"UninstallString\""), std::string::npos) << values;
}

TEST_F(RegistryStore, NamesCompareAsTheFrameworksOtherNamesDo)
{
    YRegistryKey key;
    // Both parts begin with a letter outside ASCII, so folding just A to Z would make the lookups
    // below fail.
    key.Create(YRegistryKey::LocalMachine, Y("\u00C4rger\\\u00DCbel"));
    key.SetText(Y("Gr\u00F6\u00DFe"), Y("gro\u00DF"));
    // A surrogate without its partner is stored as U+FFFD, and the character after it stays.
    key.SetText(Y("Broken"), YString::FromUtf16(u"a\xD800" u"b"));
    struct Case
    {
        const char* key;
        const char* value;
    };
    // The rows change the case of the umlauts and the plain letters but keep the sharp s as it is,
    // so nothing here depends on it matching SS.
    const Case cases[] = {{"\u00E4rger\\\u00FCbel", "GR\u00D6\u00DFE"},
                          {"\u00C4RGER\\\u00DCBEL", "gr\u00F6\u00DFe"},
                          {"\u00C4rger\\\u00DCbel", "Gr\u00F6\u00DFe"}};
    for (const Case& c : cases) {
        YRegistryKey reader;
        reader.Open(YRegistryKey::LocalMachine, Y(c.key));
        EXPECT_EQ(S(reader.GetValue(Y(c.value))), "gro\u00DF") << c.key;
        // UTF-8 cannot encode a lone surrogate, so the original unit cannot return. What matters
        // is that the b behind it is not swallowed as its partner.
        EXPECT_EQ(reader.GetValue(Y("Broken")).ToStdU16(), u"a\uFFFDb") << c.key;
    }
    // Deletion folds names as lookup does: this spelling matches neither the created one nor the
    // one used to open below.
    YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("\u00E4RGER\\\u00FCBEL"));
    EXPECT_EQ(
        ThrownMessage([] { YRegistryKey().Open(YRegistryKey::LocalMachine, Y("\u00C4rger\\\u00DCbel")); }),
        Expected(IoTexts::CannotOpenRegistryKey, "\u00C4rger\\\u00DCbel"));
}

TEST_F(RegistryStore, ReadsTheOtherValueTypesOfAKeyWrittenByHand)
{
    YRegistryKey key;
    key.Create(YRegistryKey::CurrentUser, Y("Handmade"));
    // The file is replaced after the key was created and while it is held. The reads below must
    // therefore take their values from the file as it is now.
    WriteText(
        S(YRegistryKey::GetKeyFolder(key.GetHandle())) + "/" + YRegistryKey::ValuesFileName,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<registrykey name=\"Handmade\">\n"
        "  <value name=\"Path\" type=\"expand_sz\" data=\"%HOME%/x\"/>\n"
        "  <value name=\"List\" type=\"multi_sz\"><text data=\"first\"/><text data=\"second\"/></value>\n"
        "  <value name=\"Big\" type=\"qword\" data=\"-5000000000\"/>\n"
        "  <value name=\"Bytes\" type=\"binary\" data=\"00FF\"/>\n"
        "</registrykey>\n");
    struct Case
    {
        const char* name;
        const char* value;
    };
    // Each type has its own text form: expand_sz keeps %HOME% unexpanded, multi_sz gives its first
    // text, qword is signed and wider than 32 bits, and binary reads as an empty string without an
    // error.
    for (const Case& c :
         {Case{"Path", "%HOME%/x"}, Case{"List", "first"}, Case{"Big", "-5000000000"}, Case{"Bytes", ""}}) {
        EXPECT_EQ(S(key.GetValue(Y(c.name))), c.value) << c.name;
    }
}

TEST_F(RegistryStore, FailuresNameTheKeyOrValueAndKeepTheHeldKey)
{
    YRegistryKey key;
    key.Create(YRegistryKey::LocalMachine, Y("Present"));
    // The handle is copied so that the path can be compared after the failed Open, which must not
    // close or replace the held key.
    const YRegistryKey::Handle held = key.GetHandle();
    EXPECT_EQ(ThrownMessage([&] { key.Open(YRegistryKey::LocalMachine, Y("Absent")); }),
              Expected(IoTexts::CannotOpenRegistryKey, "Absent"));
    EXPECT_EQ(S(key.GetHandle().path), S(held.path));
    EXPECT_EQ(ThrownMessage([&] { key.GetValue(Y("Missing")); }),
              Expected(IoTexts::CannotGetRegistryValue, "Missing"));

    // A key object that was never opened has a handle too. Setting, reading and opening below it
    // must each fail with the usual message for that call.
    YRegistryKey closed;
    EXPECT_EQ(ThrownMessage([&] { closed.SetText(Y("A"), Y("x")); }),
              Expected(IoTexts::CannotSetRegistryValue, "A"));
    EXPECT_EQ(ThrownMessage([&] { closed.GetValue(Y("A")); }),
              Expected(IoTexts::CannotGetRegistryValue, "A"));
    EXPECT_EQ(ThrownMessage([&] { closed.Open(closed.GetHandle(), Y("Present")); }),
              Expected(IoTexts::CannotOpenRegistryKey, "Present"));

    // The key object still holds this key when its folder goes away. The late write must report
    // failure instead of bringing the deleted key back.
    YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Present"));
    EXPECT_EQ(ThrownMessage([&] { key.SetNumber(Y("Late"), 1); }),
              Expected(IoTexts::CannotSetRegistryValue, "Late"));
}

TEST_F(RegistryStore, DeleteRemovesOnlyAKeyWithoutSubKeys)
{
    YRegistryKey key;
    key.Create(YRegistryKey::LocalMachine, Y("Parent\\Child"));
    key.SetText(Y("Value"), Y("x"));
    // The sub-key is what blocks this deletion. Child itself holds a value and can still be
    // deleted below, so values do not count as content that protects a key.
    EXPECT_EQ(ThrownMessage([] { YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Parent")); }),
              Expected(IoTexts::CannotDeleteRegistryKey, "Parent"));
    YRegistryKey parent;
    parent.Open(YRegistryKey::LocalMachine, Y("PARENT"));
    // Deletion also works relative to an open handle, and it must come before the next line
    // because Parent can go only once Child is gone.
    YRegistryKey::Delete(parent.GetHandle(), Y("child"));
    YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Parent"));
    EXPECT_TRUE(EntriesOf(MachineHive()).empty());
    // Deleting a key that no longer exists is an error, not a silent success.
    EXPECT_EQ(ThrownMessage([] { YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Parent")); }),
              Expected(IoTexts::CannotDeleteRegistryKey, "Parent"));
}

TEST_F(RegistryStore, NamesThatCouldLeaveTheStoreAreRefused)
{
    YRegistryKey key;
    key.Create(YRegistryKey::LocalMachine, Y("Base"));
    fs::create_directories(m_box.Path() + "/outside/victim");
    // The link is placed straight in the folder of the key Base, whose name on disk is folded to
    // base. Following it would lead out of the store.
    fs::create_symlink(m_box.Path() + "/outside", MachineHive() + "/base/linked");
    // The names cover parent steps, a slash, empty parts from a leading, trailing or doubled
    // backslash, a single dot, a control character, the name of the values file in either case,
    // and a symbolic link as last or middle part. A key called values.xml would collide with the
    // file of its parent key.
    const std::string cases[] = {"..",         "Base\\..\\..", "a/b",          "\\Base",
                                 "Base\\",     "Base\\\\x",    "Base\\.",      "tab\tname",
                                 "values.xml", "VALUES.XML",   "Base\\linked", "Base\\linked\\victim"};
    // Open, Create and Delete are all tried with each name, because a check missing in any one of
    // them would be enough to reach outside.
    for (const std::string& name : cases) {
        EXPECT_EQ(ThrownMessage([&] { key.Open(YRegistryKey::LocalMachine, Y(name)); }),
                  Expected(IoTexts::CannotOpenRegistryKey, name))
            << name;
        EXPECT_EQ(ThrownMessage([&] { key.Create(YRegistryKey::LocalMachine, Y(name)); }),
                  Expected(IoTexts::CannotCreateRegistryKey, name))
            << name;
        EXPECT_EQ(ThrownMessage([&] { YRegistryKey::Delete(YRegistryKey::LocalMachine, Y(name)); }),
                  Expected(IoTexts::CannotDeleteRegistryKey, name))
            << name;
    }
    // An empty name is valid for Open, where it means the hive itself, but Delete must refuse it
    // or the whole hive could be removed.
    EXPECT_EQ(ThrownMessage([] { YRegistryKey::Delete(YRegistryKey::LocalMachine, YString()); }),
              Expected(IoTexts::CannotDeleteRegistryKey, ""));
    // The messages alone do not prove that nothing happened on disk. The folder behind the link
    // must be unchanged, and the hive must hold no folder left over from a refused Create.
    EXPECT_EQ(EntriesOf(m_box.Path() + "/outside"), std::vector<std::string>{"victim"});
    EXPECT_TRUE(fs::is_empty(m_box.Path() + "/outside/victim"));
    EXPECT_EQ(EntriesOf(MachineHive()), std::vector<std::string>{"base"});
}

// Writers that create one key and set values in it side by side; every value reported as
// written must be there afterwards.
constexpr int Writers = 4;

YString ValueName(int writer, int value)
{
    // Writer and value number make each name unique, such as w2-17, so a missing value cannot be
    // explained by one writer replacing another's.
    return Y("w" + std::to_string(writer) + "-" + std::to_string(value));
}

// Creates the key as every writer does, then sets its values; false when a call failed.
bool WriteValues(int writer, int count)
{
    // Failures become a return value because an exception leaving a thread function would end the
    // process, and in a forked child it would unwind into the copied test.
    try {
        YRegistryKey key;
        key.Create(YRegistryKey::LocalMachine, Y("Software\\Shared"));
        for (int value = 0; value < count; ++value) {
            // The values of one key share one file, so each call has to change that file while
            // others do the same. A writer working from an outdated copy would drop the values
            // added in between.
            key.SetNumber(ValueName(writer, value), static_cast<uint32_t>(value));
        }
        return true;
    } catch (const YException&) {
        return false;
    }
}

void ExpectEveryValue(int count)
{
    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine, Y("software\\shared"));
    int missing = 0;
    for (int writer = 0; writer < Writers; ++writer) {
        for (int value = 0; value < count; ++value) {
            // A missing value is counted and the loop goes on, so one failure message gives the
            // extent of the loss, for example 3 of 400.
            try {
                EXPECT_EQ(S(key.GetValue(ValueName(writer, value))), std::to_string(value));
            } catch (const YException&) {
                ++missing;
            }
        }
    }
    EXPECT_EQ(missing, 0) << "of " << Writers * count;
}

TEST(RegistryStoreThreads, WritersOfOneKeyLoseNoValue)
{
    SystemSandbox box;
    constexpr int Count = 100;
    // A plain array gives each thread its own bool object to write. Elements of std::vector<bool>
    // share bytes, and writing them from several threads would be a data race.
    bool succeeded[Writers] = {};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < Writers; ++writer) {
        // The writer number is captured by value, because the loop variable changes while the
        // threads are starting.
        threads.emplace_back([writer, &succeeded] { succeeded[writer] = WriteValues(writer, Count); });
    }
    // The results may be read only after the joins, which order each thread's write before the
    // checks below.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int writer = 0; writer < Writers; ++writer) {
        EXPECT_TRUE(succeeded[writer]) << writer;
    }
    ExpectEveryValue(Count);
}

TEST(RegistryStoreProcesses, WritersOfOneKeyLoseNoValue)
{
    SystemSandbox box;
    constexpr int Count = 25;
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        // Each child gets a copy of the process, so a lock held in memory alone would not protect
        // the file between these writers.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // _exit ends the child without running destructors or the rest of the test, so the
            // child's copy of the sandbox does no cleanup while others still write. The exit code
            // carries the result to the parent.
            _exit(WriteValues(writer, Count) ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        // Every child must have ended before the values are counted, and the exit code is
        // meaningful only when WIFEXITED holds.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ExpectEveryValue(Count);
}

} // namespace
