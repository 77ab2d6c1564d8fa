// Fuzz target: a style definition from arbitrary bytes as XML, read by the textured style over the
// resources of a generated style file (its images, cursors and font), as when a style file's index
// is damaged or hostile. A failure must be a clear error; the parse keeps what it read before.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StyleGen.h"
#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "styles/YTexturedStyle.h"
#include "xml/YXmlItem.h"

#include "XmlFuzz.h"

namespace {

const std::vector<uint8_t>& StyleBytes()
{
    static const std::vector<uint8_t> bytes = stylegen::MakeStyleFile();
    return bytes;
}

// The input's attributes and elements take the definition's place; the entry list stays, as the
// library's entries belong to it.
void ReplaceDefinition(YXmlItem& root, const YXmlItem& input)
{
    std::vector<YString> names;
    for (int32_t i = 0; i < root.GetSubItemCount(); ++i) {
        const YString name = root.GetSubItem(i)->GetName();
        if (YString::CompareNoCase(name, YString("resources")) != 0) {
            names.push_back(name);
        }
    }
    for (const YString& name : names) {
        root.DeleteSubItems(name);
    }
    for (int32_t i = 0; i < input.GetAttributeCount(); ++i) {
        const YAttribute& attribute = input.GetAttributeAt(i);
        root.SetAttribute(attribute.name, attribute.value);
    }
    for (int32_t i = 0; i < input.GetSubItemCount(); ++i) {
        const YXmlItem& child = *input.GetSubItem(i);
        if (YString::CompareNoCase(child.GetName(), YString("resources")) != 0) {
            *root.AddSubItem(new YXmlItem(child.GetName())) = child;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXmlItem input;
    if (!LoadFuzzXml(data, size, input))
        return 0;
    YTexturedStyle style;
    YMemoryStream stream;
    stream.Attach(StyleBytes().data(), static_cast<int32_t>(StyleBytes().size()));
    style.LoadResourceFile(stream);
    ReplaceDefinition(style.RequireResources().GetIndexRoot(), input);
    try {
        style.ParseDefinition(nullptr);
    } catch (const YException&) {
        // A clear error is a valid answer.
    }
    return 0;
}
