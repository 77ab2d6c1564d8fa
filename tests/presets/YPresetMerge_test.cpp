// Merging preset trees: names match without regard to case, existing presets never change, new
// presets and folders come last with the exchange number.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "presets/YPresetMerge.h"
#include "xml/YXmlItem.h"

namespace {

// ASSERT_TRUE returns only from this function, so a text that does not load marks the test failed
// while the caller goes on with whatever root then holds. The macro is also why the function must
// return void.
void Parse(YXmlItem& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    // The load has to begin at the first byte, not at the position the write ended on.
    stream.Seek(0, YStream::FromStart);
    ASSERT_TRUE(root.LoadFromStream(stream));
}

// The tree in one line: presets as name:ExchangeIndex ("-" without), folders as Name[...].
std::string Outline(const YXmlItem& item)
{
    std::string text;
    for (const YXmlItem* child : item.GetSubItems()) {
        if (!text.empty())
            text += " ";
        // The element name is compared without case, but the attributes differ: folders carry
        // "Name", presets "name". Elements of other kinds take the second branch too, so a note
        // named n shows as "n:-".
        if (YString::CompareNoCase(child->name, YString("Directory")) == 0)
            text += child->GetAttribute("Name", YString()).ToStdUtf8() + "[" + Outline(*child) + "]";
        else
            text += child->GetAttribute("name", YString()).ToStdUtf8() + ":" +
                    child->GetAttribute("ExchangeIndex", YString("-")).ToStdUtf8();
    }
    return text;
}

TEST(YPresetMergeTest, AddsWhatTheTargetLacks)
{
    struct Case
    {
        const char* name;
        const char* target;
        const char* source;
        int32_t exchangeIndex;
        // Counts presets at every depth and not folders: the new folder N brings a and b, and with
        // Z beside it that makes 3.
        int32_t added;
        // The target's outline after the merge. Z stands before N although the source has it
        // after, so added presets precede added folders.
        const char* outline;
    } cases[] = {
        {"names without case, duplicates both arrive", R"(<r><preset name="P"/><preset name="Q"/></r>)",
         R"(<r><preset name="p"/><preset name="R"/><preset name="R"/></r>)", 0, 2, "P:- Q:- R:0 R:0"},
        {"folder merged in other case", R"(<r><Directory Name="A"><preset name="x"/></Directory></r>)",
         R"(<r><Directory Name="a"><preset name="X"/><preset name="y" ExchangeIndex="9"/></Directory></r>)",
         0, 1, "A[x:- y:0]"},
        {"new folder arrives whole, every preset stamped", R"(<r><preset name="P"/></r>)",
         R"(<r><Directory Name="N"><preset name="a" ExchangeIndex="3"/><Directory Name="M"><preset name="b"/></Directory></Directory><preset name="Z"/></r>)",
         5, 3, "P:- Z:5 N[a:5 M[b:5]]"},
        {"nothing new", R"(<r ExchangeIndex="4"><preset name="P" ExchangeIndex="1"/></r>)",
         R"(<r><preset name="p"/></r>)", 7, 0, "P:1"},
        {"other elements are ignored", R"(<r><note name="n"/></r>)",
         R"(<r><note name="m"/><preset name="q"/></r>)", -2, 1, "n:- q:-2"},
    };
    for (const Case& c : cases) {
        YXmlItem target;
        YXmlItem source;
        Parse(target, c.target);
        Parse(source, c.source);
        EXPECT_EQ(YMergePresets(target, source, c.exchangeIndex), c.added) << c.name;
        EXPECT_EQ(Outline(target), c.outline) << c.name;
    }
}

TEST(YPresetMergeTest, CopiesAddedPresetsWhole)
{
    YXmlItem target;
    YXmlItem source;
    Parse(target, "<r/>");
    Parse(source, R"(<r><preset name="P" compressed="1" value="v">78DA00<sub a="1"/></preset></r>)");
    ASSERT_EQ(YMergePresets(target, source, 0), 1);
    // Index 0 is valid only because the assertion above found one preset added to an empty root.
    const YXmlItem* preset = target.GetSubItem(0);
    EXPECT_EQ(preset->GetAttribute("value", YString()).ToStdUtf8(), "v");
    EXPECT_EQ(preset->GetAttribute("compressed", YString()).ToStdUtf8(), "1");
    ASSERT_EQ(preset->GetSubItemCount(), 1);
    EXPECT_EQ(preset->GetSubItem(0)->GetAttribute("a", YString()).ToStdUtf8(), "1");
    EXPECT_EQ(source.GetSubItemCount(), 1) << "the source stays as it was";
}

TEST(YPresetMergeTest, MissingNamesThrow)
{
    struct Case
    {
        const char* target;
        const char* source;
        // Presets miss "name", folders "Name". The third case has an empty source, so a target
        // folder without its name throws even when there is nothing to merge into it.
        const char* attribute;
    } cases[] = {
        {R"(<r><preset value="1"/></r>)", R"(<r><preset name="a"/></r>)", "name"},
        {R"(<r/>)", R"(<r><preset value="1"/></r>)", "name"},
        {R"(<r><Directory/></r>)", R"(<r/>)", "Name"},
        {R"(<r/>)", R"(<r><Directory/></r>)", "Name"},
    };
    for (const Case& c : cases) {
        YXmlItem target;
        YXmlItem source;
        Parse(target, c.target);
        Parse(source, c.source);
        // A merge that returns normally reaches ADD_FAILURE, so a missing exception cannot pass
        // unnoticed.
        try {
            YMergePresets(target, source, 0);
            ADD_FAILURE() << c.target << " " << c.source;
        } catch (const YException& error) {
            EXPECT_EQ(error.GetMessage().ToStdUtf8(),
                      "Could not find required attribute (" + std::string(c.attribute) + ").");
        }
    }
}

TEST(YPresetMergeTest, SetExchangeIndexStampsMissingOrAll)
{
    const char* const tree =
        R"(<r><preset name="a"/><preset name="b" ExchangeIndex="1"/><Directory Name="D"><preset name="c"/></Directory></r>)";
    // Without force only a and c lack the attribute, giving 2, and b keeps its 1. With force b is
    // stamped as well, giving 3. The preset c shows that folders are entered.
    for (const bool force : {false, true}) {
        YXmlItem root;
        Parse(root, tree);
        EXPECT_EQ(YSetPresetExchangeIndex(root, force, "8"), force ? 3 : 2);
        EXPECT_EQ(Outline(root), force ? "a:8 b:8 D[c:8]" : "a:8 b:1 D[c:8]");
    }
}

TEST(YPresetMergeTest, FolderMapOwnsItsAttachedObject)
{
    YStringAndValueHash map;
    map.Insert(YStringAndValue{"Beta", 2});
    map.Insert(YStringAndValue{"alpha", 1});
    ASSERT_NE(map.Find("ALPHA"), nullptr);
    EXPECT_EQ(map.Find("ALPHA")->value, 1);
    // The map takes over the new object, so the test must not delete it. Clear has to drop both
    // the entries and the attachment, as the two checks after it show.
    map.Attach(new YObject(), 2);
    map.Clear();
    EXPECT_EQ(map.Find("beta"), nullptr);
    EXPECT_EQ(map.GetAttached(), nullptr);
}

} // namespace
