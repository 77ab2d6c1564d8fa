// The XML writer: the exact bytes of both forms, escaping, wrapping and indentation, failures,
// and round trips through the reader (plain, compressed, into files).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "io/IoTexts.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;
using streamtest::ExpectYException;

// install(id, name) with uninstall "x" and onstart holding an empty info(type).
void BuildInstall(YXmlItem& root)
{
    // Both expected outputs below depend on this tree. The attributes go in as name, then id, yet
    // the writer must put id first, so the tests also pin that the output does not follow the
    // order of insertion.
    root.name = "install";
    root.SetAttribute("name", "Demo");
    root.SetAttribute("id", "app");
    root.GetOrAddSubItem("uninstall")->text = "x";
    root.GetOrAddSubItem("onstart")->GetOrAddSubItem("info")->SetAttribute("type", "run");
}

// The compact form still breaks lines, but only around the children of the root: the first child
// follows the root's start tag directly, and a line ends after each child. The nested info stays
// inside its parent's line.
TEST(YXmlWriter, CompactFormIsFourLines)
{
    YXmlItem root;
    BuildInstall(root);
    EXPECT_EQ(Save(root, true), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<install id=\"app\" name=\"Demo\"><uninstall>x</uninstall>\n"
                                "<onstart><info type=\"run\"/></onstart>\n"
                                "</install>\n");
}

// Here a text gets its own line, one tab deeper than its element, while an element with neither
// text nor children closes itself on one line in both forms.
TEST(YXmlWriter, IndentedFormIsNineLines)
{
    YXmlItem root;
    BuildInstall(root);
    EXPECT_EQ(Save(root, false), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<install id=\"app\" name=\"Demo\">\n"
                                 "\t<uninstall>\n"
                                 "\t\tx\n"
                                 "\t</uninstall>\n"
                                 "\t<onstart>\n"
                                 "\t\t<info type=\"run\"/>\n"
                                 "\t</onstart>\n"
                                 "</install>\n");
}

TEST(YXmlWriter, SmallTreesInBothForms)
{
    struct Case
    {
        const char* name;
        bool compact;
        std::string body; // after the declaration line
    };
    const Case cases[] = {
        {"empty element with attributes, indented", false, "<root a=\"1\" b=\"2\"/>\n"},
        {"empty element with attributes, compact", true, "<root a=\"1\" b=\"2\"/>\n"},
    };
    for (const Case& c : cases) {
        YXmlItem root("root");
        // Set in reverse order on purpose, since the expected body lists a before b.
        root.SetAttribute("b", "2");
        root.SetAttribute("a", "1");
        EXPECT_EQ(Save(root, c.compact), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + c.body) << c.name;
    }
    // A text directly in the root brings no line break in the compact form, because breaks there
    // belong to child elements.
    YXmlItem withText("root");
    withText.text = "only text";
    EXPECT_EQ(Save(withText, true), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>only text</root>\n");
}

// In the attribute value five characters become named entities and the line feed becomes a numeric
// one, while tab and carriage return go out raw. The euro sign is not escaped but encoded, as
// three UTF-8 bytes.
TEST(YXmlWriter, ValuesAndTextsAreEscaped)
{
    YXmlItem root("r");
    root.SetAttribute("v", YString::FromUtf8("&<>'\"\n\t\r€"));
    root.text = YString::FromUtf8("a&b<c>d");
    EXPECT_EQ(Save(root, true),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<r v=\"&amp;&lt;&gt;&apos;&quot;&#10;\t\r\xE2\x82\xAC\">a&amp;b&lt;c&gt;d</r>\n");
    YXmlItem back;
    ASSERT_TRUE(Parse(back, Save(root, true)));
    // The reader drops carriage returns; everything else comes back.
    EXPECT_EQ(back.GetAttribute("v", ""), YString::FromUtf8("&<>'\"\n\t€"));
    EXPECT_EQ(back.text, root.text);
}

// The blanks are at 10, 65 and 100. The one at 10 comes too early to break at; the one at 65 is
// replaced by a line break and the indent. Counting then restarts at 66, which puts the blank at
// 100 only 34 characters into its line, so the remaining 64 characters stay together.
TEST(YXmlWriter, LongTextsWrapAtBlanksFromColumnSixty)
{
    std::string text(130, 'x');
    text[10] = text[65] = text[100] = ' ';
    YXmlItem root("r");
    root.text = YString::FromUtf8(text);
    EXPECT_EQ(Save(root, false), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n\t" + text.substr(0, 65) +
                                     "\n\t" + text.substr(66) + "\n</r>\n");
    // Without blanks the text stays on one line; a blank at the very end ends the text.
    root.text = YString::FromUtf8(std::string(100, 'y') + " ");
    // The closing blank is past the wrapping column too, but must leave neither a trailing blank
    // nor an empty line.
    EXPECT_EQ(Save(root, false),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n\t" + std::string(100, 'y') + "\n</r>\n");
}

// An element at depth 40 would need 40 tabs and gets 32. Its text still goes one tab deeper than
// its tag, to 33, while the child d41 is held at 32 like its parent.
TEST(YXmlWriter, IndentationStopsAtThirtyTwoTabs)
{
    YXmlItem root("d0");
    YXmlItem* item = &root;
    for (int depth = 1; depth <= 41; ++depth)
        item = item->GetOrAddSubItem(YString::FromUtf8("d" + std::to_string(depth)));
    // The first loop ended on d41, so a second walk from the root finds d40, which then holds both
    // a text and a child.
    YXmlItem* deep = root.GetRequiredSubItem("d1");
    for (int depth = 2; depth <= 40; ++depth)
        deep = deep->GetRequiredSubItem(YString::FromUtf8("d" + std::to_string(depth)));
    deep->text = "t";
    const std::string saved = Save(root, false);
    const std::string tabs32(32, '\t');
    // The leading line break makes the match exact: without it, a longer run of tabs would also
    // contain the 32 searched for.
    EXPECT_NE(
        saved.find("\n" + tabs32 + "<d40>\n" + tabs32 + "\tt\n" + tabs32 + "<d41/>\n" + tabs32 + "</d40>\n"),
        std::string::npos);
}

// The encoding name is copied into the declaration in the caller's spelling and also selects the
// bytes: é is C3 A9 in UTF-8 but the single byte E9 in windows-1252.
TEST(YXmlWriter, TheDeclarationNamesTheEncodingAsGiven)
{
    YXmlItem root("r");
    root.text = YString::FromUtf8("é");
    EXPECT_EQ(Save(root, true, "UTF-8"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\xC3\xA9</r>\n");
    EXPECT_EQ(Save(root, true, "windows-1252"),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\xE9</r>\n");
    const std::string utf16 = Save(root, true, "utf-16");
    // Stops the test before substr reads from an output that is too short.
    ASSERT_GE(utf16.size(), 4u);
    // The output starts with the little-endian byte order mark, then '<' as 3C 00. The explicit
    // length of 4 is needed because the literal holds a zero byte, where the string would
    // otherwise end.
    EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE<\0", 4));
}

TEST(YXmlWriter, FailuresAreReported)
{
    YXmlItem root("r");
    // Adding a nameless item must succeed, as this line is outside the expected exception; the
    // name is checked when the tree is saved.
    root.GetOrAddSubItem("ok")->GetOrAddSubItem("");
    for (bool compact : {false, true}) {
        ExpectYException([&] { Save(root, compact); }, XmlTexts::EmptyElementName, 0,
                         compact ? "empty name, compact" : "empty name, indented");
    }
    YMemoryStream stream;
    ExpectYException([&] { YXmlItem("r").SaveToStream(stream, true, "no-such"); },
                     streamtest::Fill("No codec found for encoding {0}.", "no-such"), 0, "encoding");
    // An unknown encoding has to be refused before the first byte is written, so the declaration
    // must not have reached the stream.
    EXPECT_EQ(stream.GetSize(), 0);
}

// A tree with what the reader gives back unchanged: no blank runs or trimmed ends in texts.
void BuildRich(YXmlItem& root)
{
    root.name = "preset";
    root.SetAttribute("version", "2");
    root.SetAttributeNumber("gain", -6.34380575592);
    root.SetFloatAttribute("mix", 0.5f);
    root.text =
        YString::FromUtf8("Top text & more <tags> with \"quotes\" and 'apostrophes'\nand a second line");
    for (int i = 0; i < 5; ++i) {
        YXmlItem* point = root.GetOrAddSubItemByAttribute("point", "id", YString::FromInt(i));
        point->SetAttributeNumber("x", i * 0.125);
        // These letters exist in windows-1252 as well, so the same tree can be saved in all three
        // encodings of the round trip.
        point->SetAttribute("label", YString::FromUtf8("Größe " + std::to_string(i)));
        // Points 0, 2 and 4 get a note whose one blank, at index 90, lies past the wrapping
        // column, so the indented form has to survive a wrapped text.
        if (i % 2 == 0)
            point->GetOrAddSubItem("note")->text = YString::FromUtf8(std::string(90, 'n') + " end");
    }
    root.GetOrAddSubItem("empty");
}

// Trees are compared through their dumps, so one expected string serves the six combinations of
// encoding and form as well as the compressed stream.
TEST(YXmlWriter, RoundTripsGiveEqualTrees)
{
    YXmlItem original;
    BuildRich(original);
    const std::string expected = Dump(original);
    for (const char* encoding : {"utf-8", "utf-16", "windows-1252"}) {
        for (bool compact : {false, true}) {
            YXmlItem back;
            ASSERT_TRUE(Parse(back, Save(original, compact, encoding))) << encoding;
            EXPECT_EQ(Dump(back), expected) << encoding << (compact ? " compact" : " indented");
        }
    }
    YMemoryStream compressed;
    original.SaveToZLibStream(compressed, "utf-8");
    // Saving leaves the position behind the written data, so the stream is rewound before it is
    // read.
    compressed.Seek(0, YStream::FromStart);
    YXmlItem back;
    back.LoadFromStreamZLibOrPlain(compressed);
    EXPECT_EQ(Dump(back), expected) << "compressed";
}

TEST(YXmlWriter, CompressedAndPlainFilesReadBackAlike)
{
    streamtest::TempFolder folder;
    const YString plain = YString::FromUtf8(folder.Path("plain.xml"));
    const YString packed = YString::FromUtf8(folder.Path("packed.xml"));
    YXmlItem original;
    BuildRich(original);
    original.SaveToFile(plain, true, "utf-8");
    original.SaveToZLibFile(packed, "utf-8");
    YXmlItem fromPlain;
    YXmlItem fromPacked;
    fromPlain.LoadFromFileZLibOrPlain(plain);
    fromPacked.LoadFromFileZLibOrPlain(packed);
    EXPECT_EQ(Dump(fromPlain), Dump(original));
    EXPECT_EQ(Dump(fromPacked), Dump(original));
    // Without this check the test would still pass if both save calls wrote the same bytes, since
    // one loader accepts either kind.
    EXPECT_NE(streamtest::ReadFile(plain.ToStdUtf8()), streamtest::ReadFile(packed.ToStdUtf8()));
}

// Saving over an existing file must be all or nothing: after an error the old bytes are still
// there and can be loaded.
TEST(YXmlWriter, AFailedSaveLeavesTheOldFileWhole)
{
    streamtest::TempFolder folder;
    const std::string path = folder.Path("setup.state");
    YXmlItem good("state");
    good.SetAttribute("ok", "1");
    good.SaveToFile(YString::FromUtf8(path), false, "utf-8");
    const streamtest::Bytes before = streamtest::ReadFile(path);

    YXmlItem broken("state");
    // The text is written before the children, so thousands of characters have been produced when
    // the nameless child raises the error.
    broken.text = YString::FromUtf8(std::string(5000, 'z'));
    broken.GetOrAddSubItem(""); // fails half-way through
    ExpectYException([&] { broken.SaveToFile(YString::FromUtf8(path), false, "utf-8"); },
                     XmlTexts::EmptyElementName, 0, "save");
    EXPECT_EQ(streamtest::ReadFile(path), before);
    // Counting the files in the folder shows that the failed save left no partial or temporary
    // file beside the old one.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1u);

    YXmlItem loaded;
    loaded.LoadFromFile(YString::FromUtf8(path));
    EXPECT_EQ(Dump(loaded), "state[ok=1]");
}

} // namespace
