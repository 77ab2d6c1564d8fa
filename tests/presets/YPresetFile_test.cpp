// Preset files: name and place, the older file from the folder above, the compressed form and
// its expansion, and the merge of whole files.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "io/FileSystemTestSupport.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "presets/YPresetFile.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using fstest::ReadText;
using fstest::WriteText;

std::string S(const YString& text)
{
    return text.ToStdUtf8();
}

// Returns void because ASSERT_TRUE needs that. The rewind matters: after Write the position is at
// the end, and loading from there would find no document.
void Parse(YXmlItem& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    stream.Seek(0, YStream::FromStart);
    ASSERT_TRUE(root.LoadFromStream(stream));
}

// Looks at the top level alone, without entering folders. An item without the attribute adds an
// empty name, so it still shows in a comparison.
std::vector<std::string> PresetNames(const std::string& path)
{
    YXmlItem root;
    root.LoadFromFile(YString::FromUtf8(path));
    std::vector<std::string> names;
    for (const YXmlItem* item : root.GetSubItems())
        names.push_back(S(item->GetAttribute("name", YString())));
    return names;
}

// The receiver is a plain function without a context of its own, so the reports it gets are
// collected in a global, which the test clears before use.
std::vector<std::string> g_reports;
void Receive(const YString& report)
{
    g_reports.push_back(S(report));
}

TEST(YPresetFileTest, NameAndPlace)
{
    // GetFilePath may move or merge files as it looks up the path, so the sandbox is set up before
    // the first call.
    SystemSandbox sandbox;
    EXPECT_EQ(S(YPresetFile::GetFileName("YSignalGenerator")), "YSignalGeneratorpresets.xml");
    EXPECT_EQ(S(YPresetFile::GetFilePath("ycolor")), S(YFile::GetSystemPath(1)) + "/ycolorpresets.xml");
}

TEST(YPresetFileTest, CompressesNamedPresetsAndExpandsThemBack)
{
    YXmlItem root;
    Parse(root, R"(<YSignalGeneratorpresets>
  <preset name="Saw" Mode="1" ExchangeIndex="4"><Envelope><Point x="0.5"/></Envelope></preset>
  <Directory Name="D"><preset name="Sine" Mode="2"/></Directory>
  <preset name="Done" compressed="1">78DA</preset>
</YSignalGeneratorpresets>)");
    // Counts the presets converted in this call, folders included: Saw and the nested Sine make 2,
    // and Done is skipped because it is already compressed.
    EXPECT_EQ(YCompressPresetItems(root), 2);

    const YXmlItem& saw = *root.GetSubItem(0);
    // What remains outside is name, compressed and ExchangeIndex. Mode and the Envelope child have
    // moved into the text.
    EXPECT_EQ(saw.GetAttributeCount(), 3);
    EXPECT_EQ(S(saw.GetAttribute("name", YString())), "Saw");
    EXPECT_EQ(S(saw.GetAttribute("compressed", YString())), "1");
    EXPECT_EQ(S(saw.GetAttribute("ExchangeIndex", YString())), "4") << "the exchange reads it here";
    EXPECT_EQ(saw.GetSubItemCount(), 0);
    // The two bytes 78 DA open the zlib stream, so the text is hexadecimal of compressed data and
    // not of the XML itself.
    EXPECT_EQ(S(saw.text).rfind("78DA", 0), 0u) << S(saw.text);
    EXPECT_EQ(S(saw.text).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(S(root.GetSubItem(2)->text), "78DA") << "already compressed: left alone";

    YXmlItem expanded;
    YExpandPreset(saw, expanded);
    // The packed text holds the whole preset element, so expanding gives back its tag and name
    // together with the attributes and children.
    EXPECT_EQ(S(expanded.name), "preset");
    EXPECT_EQ(S(expanded.GetAttribute("name", YString())), "Saw");
    EXPECT_EQ(S(expanded.GetAttribute("Mode", YString())), "1");
    ASSERT_NE(expanded.FindSubItem("Envelope"), nullptr);
    EXPECT_EQ(S(expanded.FindSubItem("Envelope")->GetSubItem(0)->GetAttribute("x", YString())), "0.5");

    YXmlItem sine;
    YExpandPreset(*root.GetSubItem(1)->GetSubItem(0), sine);
    EXPECT_EQ(S(sine.GetAttribute("Mode", YString())), "2");
}

// A preset marked as compressed may also hold the hexadecimal text of uncompressed XML, and one
// without the mark is copied as it is. Callers can therefore expand a preset without asking first
// how it is stored.
TEST(YPresetFileTest, ExpandsPlainHexadecimalAndCopiesPlainPresets)
{
    const std::string document = R"(<preset name="Plain" v="7"/>)";
    std::string hex;
    // The unsigned type keeps both digit indexes between 0 and 15. The first character, '<', is
    // 0x3C and becomes "3C"; a negative char would index outside the table.
    for (unsigned char ch : document) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[ch >> 4];
        hex += digits[ch & 15];
    }
    YXmlItem root;
    // The line breaks and tabs around the digits imitate an indented file; expansion has to skip
    // them.
    Parse(root, "<r><preset name=\"Plain\" compressed=\"1\">\n\t\t" + hex +
                    "\n\t</preset><preset name=\"Open\" v=\"8\"/></r>");
    YXmlItem first;
    YExpandPreset(*root.GetSubItem(0), first);
    EXPECT_EQ(S(first.GetAttribute("v", YString())), "7");
    YXmlItem second;
    YExpandPreset(*root.GetSubItem(1), second);
    EXPECT_EQ(S(second.GetAttribute("v", YString())), "8");
}

// Conversion runs in document order and stops at the first preset without a name. A is converted
// by then and B is not, yet the result is 0, so a caller cannot conclude from 0 that the document
// is unchanged.
TEST(YPresetFileTest, UnnamedPresetStopsCompression)
{
    YXmlItem root;
    Parse(root, R"(<r><preset name="A" v="1"/><preset v="2"/><preset name="B" v="3"/></r>)");
    EXPECT_EQ(YCompressPresetItems(root), 0);
    EXPECT_EQ(S(root.GetSubItem(0)->GetAttribute("compressed", YString())), "1")
        << "converted before the stop";
    EXPECT_EQ(S(root.GetSubItem(2)->GetAttribute("v", YString())), "3");

    YXmlItem envelopes;
    Parse(envelopes, R"(<yenvelopepresets><preset v="1"/></yenvelopepresets>)");
    EXPECT_EQ(YCompressPresetItems(envelopes), 0);
    // The single attribute is still v: the preset was neither converted nor given the compressed
    // mark.
    EXPECT_EQ(envelopes.GetSubItem(0)->GetAttributeCount(), 1);
}

TEST(YPresetFileTest, MergeFilesSavesOnlyWhenSomethingWasAdded)
{
    SystemSandbox sandbox;
    const std::string target = sandbox.Path() + "/target.xml";
    const std::string source = sandbox.Path() + "/source.xml";
    // Written without an XML declaration, which a save would add. Comparing the bytes therefore
    // reveals a needless rewrite as well as a changed list.
    const std::string original = "<r>\n<preset name=\"A\"/>\n</r>\n";
    WriteText(target, original);
    // Names are compared regardless of case, so "a" counts as the A already there and nothing is
    // added.
    WriteText(source, R"(<r><preset name="a"/></r>)");
    EXPECT_EQ(YPresetFile::MergeFiles(YString::FromUtf8(target), YString::FromUtf8(source), 3), 0);
    EXPECT_EQ(ReadText(target), original);

    WriteText(source, R"(<r><preset name="B"/></r>)");
    EXPECT_EQ(YPresetFile::MergeFiles(YString::FromUtf8(target), YString::FromUtf8(source), 3), 1);
    EXPECT_EQ(PresetNames(target), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ReadText(target).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // A missing source is an error and is not treated as an empty file that adds nothing.
    EXPECT_THROW(
        YPresetFile::MergeFiles(YString::FromUtf8(target), YString::FromUtf8(sandbox.Path() + "/none"), 0),
        YException);
}

// A merge of two files is all or nothing, unlike the online exchange, which keeps as many received
// presets as fit.
TEST(YPresetFileTest, AMergeThatWouldNotBeReadBackIsRefusedWithTheTargetAsItWas)
{
    SystemSandbox sandbox;
    const std::string target = sandbox.Path() + "/target.xml";
    const std::string source = sandbox.Path() + "/source.xml";
    const std::string original = "<r>\n<preset name=\"A\"/>\n<preset name=\"B\"/>\n</r>\n";
    WriteText(target, original);
    // With its root, 99,999 elements: read, yet two more than the target has room for.
    std::string many = "<r>";
    // The source stays within the limit itself: 99,998 presets and the root. The target has 3
    // elements and room for 99,997 more, so the refusal comes from the merged size and not from
    // reading the source.
    for (int i = 0; i < 99998; ++i)
        many += "<preset name=\"p" + std::to_string(i) + "\"/>";
    WriteText(source, many + "</r>");
    try {
        YPresetFile::MergeFiles(YString::FromUtf8(target), YString::FromUtf8(source), 0);
        // Reached only when no exception was thrown, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "merged";
    } catch (const YException& error) {
        EXPECT_EQ(S(error.GetMessage()), "The presets do not fit into the preset file \"" + target +
                                             "\", which may hold at most 100000 elements nested at most 64 "
                                             "levels deep. Nothing has been changed.");
    }
    EXPECT_TRUE(ReadText(target) == original) << "the target as it was";
}

// An existing file is not enough: it must parse as a complete document, so an empty one and one
// cut off inside a tag both count as unreadable.
TEST(YPresetFileTest, TellsReadableFromUnreadable)
{
    SystemSandbox sandbox;
    struct Case
    {
        const char* name;
        const char* content; // null: no file
        bool readable;
    } cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"cut short", "<r><preset name=\"a\"", false},
        {"document", "<r><preset name=\"a\"/></r>", true},
    };
    for (const Case& c : cases) {
        const std::string path = sandbox.Path() + "/" + c.name + ".xml";
        // The missing case skips the write, so its path names a file that does not exist.
        if (c.content != nullptr)
            WriteText(path, c.content);
        EXPECT_EQ(YPresetFile::IsReadable(YString::FromUtf8(path)), c.readable) << c.name;
    }
}

// Looking up a path has side effects: an older file in the folder above is moved when the new
// place is empty, merged and renamed when both exist, and left alone when the merge is impossible.
TEST(YPresetFileTest, OlderFileMovesMergesOrStays)
{
    SystemSandbox sandbox;
    g_reports.clear();
    // The receiver is global, so the previous one is kept and put back at the end of the test.
    const YSystemExceptionReceiver previous = YSetSystemExceptionReceiver(Receive);
    const std::string folder = S(YFile::GetSystemPath(1));
    const std::string older = S(YFile::GetDirectoryPart(YFile::GetSystemPath(1)));

    // No file at the new place: the older one moves there.
    WriteText(older + "/ycolorpresets.xml", R"(<r><preset name="Old"/></r>)");
    EXPECT_EQ(S(YPresetFile::GetFilePath("ycolor")), folder + "/ycolorpresets.xml");
    EXPECT_EQ(PresetNames(folder + "/ycolorpresets.xml"), std::vector<std::string>{"Old"});
    EXPECT_FALSE(fs::exists(older + "/ycolorpresets.xml"));

    // Both: new names are merged in; the older file is kept aside, not deleted.
    WriteText(folder + "/YStepSequencepresets.xml", R"(<r><preset name="A"/></r>)");
    // "a" matches A regardless of case and is not added again, so B is the one new preset.
    WriteText(older + "/YStepSequencepresets.xml", R"(<r><preset name="a"/><preset name="B"/></r>)");
    // Called for its effect on the files; the returned path is not needed.
    YPresetFile::GetFilePath("YStepSequence");
    EXPECT_EQ(PresetNames(folder + "/YStepSequencepresets.xml"), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(fs::exists(older + "/YStepSequencepresets.xml"));
    EXPECT_TRUE(fs::exists(older + "/YStepSequencepresets.xmlbackup"));

    // Unnamed presets cannot be merged: reported, and both files stay as they were.
    const std::string envelopes = R"(<r><preset v="1"/></r>)";
    WriteText(folder + "/yenvelopepresets.xml", envelopes);
    WriteText(older + "/yenvelopepresets.xml", envelopes);
    YPresetFile::GetFilePath("yenvelope");
    EXPECT_EQ(ReadText(older + "/yenvelopepresets.xml"), envelopes);
    EXPECT_EQ(ReadText(folder + "/yenvelopepresets.xml"), envelopes);
    // A single report over the three parts also shows that the move and the successful merge above
    // reported nothing.
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], "SYSTEM EXCEPTION! Merge " + older + "/yenvelopepresets.xml");
    YSetSystemExceptionReceiver(previous);
}

} // namespace
