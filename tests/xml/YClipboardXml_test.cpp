// Documents on the clipboard: put in the indented form, read back as a tree.
#include <gtest/gtest.h>

#include <string>

#include "XmlTestSupport.h"
#include "core/YException.h"
#include "io/YClipboard.h"

namespace {

using namespace xmltest;

TEST(YClipboardXml, DocumentsRoundTrip)
{
    YClipboard::GetInProcessBackend().Reset();
    const uint32_t format = YClipboard::RegisterFormat("OlvenworksColor");
    YXmlItem color("color");
    color.SetAttributeNumber("red", 0.25);
    color.SetAttribute("name", "Sky & sea");
    YClipboard::SetXml(format, color);

    YSharedByteBlock raw;
    YClipboard::GetData(format, raw);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.GetData()), static_cast<size_t>(raw.GetSize())),
              Save(color, false));

    YXmlItem back;
    YClipboard::GetXml(format, back);
    EXPECT_EQ(Dump(back), "color[name=Sky & sea,red=0.25]");
    YClipboard::GetInProcessBackend().Reset();
}

// Anything may be on the clipboard: a document up to the cap of a reply without a size of its own
// is read, a larger block is refused before it is parsed, and bytes without markup are no document.
TEST(YClipboardXml, OnlyDocumentsUpToTheCapAreRead)
{
    YClipboard::GetInProcessBackend().Reset();
    const uint32_t format = YClipboard::RegisterFormat("OlvenworksColor");
    constexpr size_t Cap = 4 * 1024 * 1024;
    const std::string open = "<color>";
    const std::string close = "</color>";
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* failure; // null: read
    };
    const Case cases[] = {
        {"at the cap", open + std::string(Cap - open.size() - close.size(), 'x') + close, nullptr},
        {"one byte more", open + std::string(Cap + 1 - open.size() - close.size(), 'x') + close,
         "The document on the clipboard exceeds the limit of 4194304 bytes."},
        {"no markup", "just words", "Text outside of any element."},
        {"only blanks", " \n\t ", "The XML does not contain any elements."},
    };
    for (const Case& c : cases) {
        YClipboard::SetData(
            format, YSharedByteBlock::FromBytes(c.bytes.data(), static_cast<int32_t>(c.bytes.size())));
        YXmlItem back;
        try {
            YClipboard::GetXml(format, back);
            EXPECT_EQ(c.failure, nullptr) << c.name << ": read";
            EXPECT_EQ(back.name.ToStdUtf8(), "color") << c.name;
            EXPECT_EQ(back.text.GetLength(), static_cast<int32_t>(Cap - open.size() - close.size()))
                << c.name;
        } catch (const YException& e) {
            ASSERT_NE(c.failure, nullptr) << c.name << ": " << e.GetMessage().ToStdUtf8();
            EXPECT_EQ(e.GetMessage().ToStdUtf8(), c.failure) << c.name;
        }
    }
    YClipboard::GetInProcessBackend().Reset();
}

} // namespace
