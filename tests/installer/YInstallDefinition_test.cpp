// The definition's value rules and "setup.state", which keeps every attribute as it came.
#include <string>

#include <gtest/gtest.h>

#include "installer/YInstallDefinition.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

namespace {

// Checks how the text of a definition's attributes is read as a flag or a number, and that a
// definition written by SaveState and read back by LoadState still carries its attributes. The
// flag and number cases work on an item in memory. The state case goes through real files in a
// sandbox, from a parsed definition to the state file and into a second item.
TEST(YInstallDefinitionTest, FlagsAndNumbersReadDecimalText)
{
    YXmlItem item("files");
    item.SetAttribute("zero", "0");
    item.SetAttribute("two", "2");
    item.SetAttribute("empty", "");
    // Beyond 32 bits: cut to that width the number would read as 705032704.
    item.SetAttribute("big", "5000000000");
    // The fallback counts for an absent attribute alone. One that is there but empty reads as off,
    // even with a fallback of true.
    struct Case
    {
        const char* name;
        bool fallback;
        bool expected;
    } cases[] = {
        {"zero", true, false},  {"two", false, true},     {"empty", true, false},
        {"absent", true, true}, {"absent", false, false}, {"big", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YInstallDefinition::IsOn(item, c.name, c.fallback), c.expected) << c.name;
    EXPECT_EQ(YInstallDefinition::GetNumber(item, "big", 0), 5000000000);
    EXPECT_EQ(YInstallDefinition::GetNumber(item, "absent", -7), -7);
}

TEST(YInstallDefinitionTest, StateKeepsEveryAttributeAsItCame)
{
    SystemSandbox sandbox;
    // A value like allowsingleuser="x" is no number, so it comes back as "x" only if the text
    // itself is carried.
    const char* const definition = R"(<install name="Product" time="2020-01-01 10:00:00" allowsingleuser="x"
        mainpath="/opt/Product" adminrights="0">
  <directory id="destination" name="Folder" default="{programfiles}/Product" defaultmac="/Applications"
             path="/opt/Product"/>
  <files name="Main" destination="{destination}" destinationmac="/x" keywords="k" src="s" enabled="1"
         currentpath="/opt/Product"><file name="a" op="create" filestart="0" filesize="1" time="t"/></files>
  <files name="Unused" destination="{destination}/u"/>
</install>)";
    const std::string folder = sandbox.Path() + "/state";
    {
        // The source items end with this block, so the checks below see what went through the
        // file.
        YXmlItem root;
        YXmlItem parsed;
        const std::string source = sandbox.Path() + "/definition.xml";
        FILE* file = std::fopen(source.c_str(), "wb");
        std::fputs(definition, file);
        std::fclose(file);
        root.LoadFromFile(YString::FromUtf8(source));
        std::filesystem::create_directories(folder);
        YInstallDefinition::SaveState(root, YString::FromUtf8(folder));
    }
    YXmlItem loaded;
    YInstallDefinition::LoadState(YString::FromUtf8(folder), loaded);
    EXPECT_EQ(loaded.GetAttribute("time", YString()).ToStdUtf8(), "2020-01-01 10:00:00");
    EXPECT_EQ(loaded.GetAttribute("allowsingleuser", YString()).ToStdUtf8(), "x");
    const YXmlItem* directory = loaded.FindSubItem("directory");
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->GetAttribute("defaultmac", YString()).ToStdUtf8(), "/Applications");
    const YXmlItem* files = loaded.FindSubItem("files");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->GetAttribute("destinationmac", YString()).ToStdUtf8(), "/x");
    EXPECT_EQ(files->GetAttribute("keywords", YString()).ToStdUtf8(), "k");
    EXPECT_EQ(files->GetSubItem(0)->GetAttribute("time", YString()).ToStdUtf8(), "t");
    // The directory and both groups, the one without "enabled" too.
    EXPECT_EQ(loaded.GetSubItemCount(), 3);
    EXPECT_EQ(YInstallDefinition::GetStatePath("/opt/Product").ToStdUtf8(), "/opt/Product/setup.state");
}

} // namespace
