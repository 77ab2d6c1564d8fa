// Replays the malformed XML inputs kept under fixtures (fuzz findings among them): each named
// fault fails with its own message, and every other kept input ends in a tree that can be
// written again or in a YException.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "core/CoreTexts.h"
#include "core/YSettings.h"
#include "xml/XmlTexts.h"

namespace {

using xmltest::SyntaxError;

// Replays each kept input through YXmlItem and holds the outcome against a table of faults known
// by file name. A file in the table must throw with exactly the message and code listed. A file
// outside the table may either load and be saved again or throw a YException with a message that
// is not empty. The table also guards the folder, since the test fails if a listed file is gone.
struct Expected
{
    std::string message;
    int32_t code;
};

const std::map<std::string, Expected>& NamedFaults()
{
    static const std::map<std::string, Expected> faults = {
        {"attribute-soup.xml", {SyntaxError(XmlTexts::SpecialCharacterForAttribute), 256}},
        {"closing-tag-first.xml", {SyntaxError(XmlTexts::InvalidClosingName), 256}},
        {"comment-end-split-by-line.xml", {SyntaxError(XmlTexts::NoEndingDelimiter), 256}},
        {"doctype-internal-subset.xml", {XmlTexts::TextOutsideElement, 0}},
        {"nesting-past-the-cap.xml",
         {SyntaxError(streamtest::Fill(XmlTexts::NestedTooDeeply, std::to_string(YSettings::MaxXmlDepth))),
          256}},
        {"unclosed-quoted-value.xml", {SyntaxError(XmlTexts::NoEndingDelimiter), 256}},
        {"unknown-encoding.xml", {streamtest::Fill(CoreTexts::NoCodecFound, "x-unknown-8"), 0}},
    };
    return faults;
}

TEST(MalformedXml, EveryKeptInputEndsCleanly)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / "xml";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Notes in Markdown may lie beside the inputs; they are neither parsed nor counted in
        // replayed.
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        const std::string name = entry.path().filename().string();
        const auto expected = NamedFaults().find(name);
        YXmlItem item;
        try {
            item.LoadFromFile(YString::FromUtf8(entry.path().string()));
            YMemoryStream saved;
            item.SaveToStream(saved, false, "utf-8");
            // Reached only if both loading and saving went through, so a named fault that stops
            // failing is reported here. A failure of the save lands in the same catch as one of
            // the load.
            EXPECT_EQ(expected, NamedFaults().end()) << name << ": loaded without an error";
        } catch (const YException& error) {
            EXPECT_FALSE(error.GetMessage().IsEmpty()) << name;
            if (expected != NamedFaults().end()) {
                EXPECT_EQ(error.GetMessage().ToStdUtf8(), expected->second.message) << name;
                EXPECT_EQ(error.GetCode(), expected->second.code) << name;
            }
        }
        ++replayed;
    }
    // Without this lower bound an empty folder would pass, as the loop would check nothing. The
    // count alone does not tell which file is gone, so the names are looked up one by one
    // afterwards.
    EXPECT_GE(replayed, static_cast<int>(NamedFaults().size()));
    for (const auto& [name, expected] : NamedFaults())
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name << " is missing";
}

} // namespace
