// The file-backed registry store: keys as folders, values in one XML file per key, names
// without regard to case, and the refusals that keep every name inside the store.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileSystemTestSupport.h"
#include "io/IoTexts.h"
#include "io/YRegistryKey.h"
#include "support/SystemSandbox.h"

namespace {

using namespace fstest;

std::string Expected(const char* text, const std::string& name)
{
    return std::string(text) + name + ".";
}

std::vector<std::string> EntriesOf(const std::string& folder)
{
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
    key.Create(YRegistryKey::LocalMachine, Y("Software\\Olvenworks\\Uninstall"));
    key.Create(key.GetHandle(), Y("Olvenworks Tool")); // below the held key, which it replaces
    key.SetText(Y("UninstallString"), Y("/opt/Olvenworks/Tool/setup"));
    key.SetText(Y("Empty"), YString());
    key.SetText(Y("Awkward"), Y("<a & \"b\">\ttab\nline"));
    key.SetNumber(Y("NoModify"), 1);
    key.SetNumber(Y("AllBits"), 0xFFFFFFFFu);
    key.SetNumber(Y("NoModify"), 7); // replaced

    YRegistryKey reader;
    reader.Open(YRegistryKey::LocalMachine, Y("software\\OLVENWORKS\\uninstall\\olvenworks tool"));
    struct Case
    {
        const char* name;
        const char* value;
    };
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
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{YRegistryKey::ValuesFileName});
    const std::string values = ReadText(folder + "/" + YRegistryKey::ValuesFileName);
    EXPECT_NE(values.find("name=\"Olvenworks Tool\""), std::string::npos) << values;
    EXPECT_NE(values.find("name=\"UninstallString\""), std::string::npos) << values;
}

TEST_F(RegistryStore, ReadsTheOtherValueTypesOfAKeyWrittenByHand)
{
    YRegistryKey key;
    key.Create(YRegistryKey::CurrentUser, Y("Handmade"));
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
    for (const Case& c :
         {Case{"Path", "%HOME%/x"}, Case{"List", "first"}, Case{"Big", "-5000000000"}, Case{"Bytes", ""}}) {
        EXPECT_EQ(S(key.GetValue(Y(c.name))), c.value) << c.name;
    }
}

TEST_F(RegistryStore, FailuresNameTheKeyOrValueAndKeepTheHeldKey)
{
    YRegistryKey key;
    key.Create(YRegistryKey::LocalMachine, Y("Present"));
    const YRegistryKey::Handle held = key.GetHandle();
    EXPECT_EQ(ThrownMessage([&] { key.Open(YRegistryKey::LocalMachine, Y("Absent")); }),
              Expected(IoTexts::CannotOpenRegistryKey, "Absent"));
    EXPECT_EQ(S(key.GetHandle().path), S(held.path));
    EXPECT_EQ(ThrownMessage([&] { key.GetValue(Y("Missing")); }),
              Expected(IoTexts::CannotGetRegistryValue, "Missing"));

    YRegistryKey closed;
    EXPECT_EQ(ThrownMessage([&] { closed.SetText(Y("A"), Y("x")); }),
              Expected(IoTexts::CannotSetRegistryValue, "A"));
    EXPECT_EQ(ThrownMessage([&] { closed.GetValue(Y("A")); }),
              Expected(IoTexts::CannotGetRegistryValue, "A"));
    EXPECT_EQ(ThrownMessage([&] { closed.Open(closed.GetHandle(), Y("Present")); }),
              Expected(IoTexts::CannotOpenRegistryKey, "Present"));

    YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Present"));
    EXPECT_EQ(ThrownMessage([&] { key.SetNumber(Y("Late"), 1); }),
              Expected(IoTexts::CannotSetRegistryValue, "Late"));
}

TEST_F(RegistryStore, DeleteRemovesOnlyAKeyWithoutSubKeys)
{
    YRegistryKey key;
    key.Create(YRegistryKey::LocalMachine, Y("Parent\\Child"));
    key.SetText(Y("Value"), Y("x"));
    EXPECT_EQ(ThrownMessage([] { YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Parent")); }),
              Expected(IoTexts::CannotDeleteRegistryKey, "Parent"));
    YRegistryKey parent;
    parent.Open(YRegistryKey::LocalMachine, Y("PARENT"));
    YRegistryKey::Delete(parent.GetHandle(), Y("child"));
    YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Parent"));
    EXPECT_TRUE(EntriesOf(MachineHive()).empty());
    EXPECT_EQ(ThrownMessage([] { YRegistryKey::Delete(YRegistryKey::LocalMachine, Y("Parent")); }),
              Expected(IoTexts::CannotDeleteRegistryKey, "Parent"));
}

TEST_F(RegistryStore, NamesThatCouldLeaveTheStoreAreRefused)
{
    YRegistryKey key;
    key.Create(YRegistryKey::LocalMachine, Y("Base"));
    fs::create_directories(m_box.Path() + "/outside/victim");
    fs::create_symlink(m_box.Path() + "/outside", MachineHive() + "/base/linked");
    const std::string cases[] = {"..",         "Base\\..\\..", "a/b",          "\\Base",
                                 "Base\\",     "Base\\\\x",    "Base\\.",      "tab\tname",
                                 "values.xml", "VALUES.XML",   "Base\\linked", "Base\\linked\\victim"};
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
    EXPECT_EQ(ThrownMessage([] { YRegistryKey::Delete(YRegistryKey::LocalMachine, YString()); }),
              Expected(IoTexts::CannotDeleteRegistryKey, ""));
    EXPECT_EQ(EntriesOf(m_box.Path() + "/outside"), std::vector<std::string>{"victim"});
    EXPECT_TRUE(fs::is_empty(m_box.Path() + "/outside/victim"));
    EXPECT_EQ(EntriesOf(MachineHive()), std::vector<std::string>{"base"});
}

} // namespace
