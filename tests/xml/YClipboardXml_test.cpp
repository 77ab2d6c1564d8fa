// Documents on the clipboard: put in the indented form, read back as a tree.
#include <gtest/gtest.h>

#include "XmlTestSupport.h"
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

} // namespace
