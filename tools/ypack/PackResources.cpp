// The resource-file verbs of the packer.
#include "PackResources.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackPlatform.h"
#include "core/YException.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "io/YZLibStream.h"
#include "xml/YXmlItem.h"

namespace ypack {

namespace {

// Builds resource files from an index document, and lists or extracts them through
// YResourceLibrary. Building collects all file bytes in one memory block, notes each one's place
// in the index, and only then writes the index in front of the data. The output is opened after
// all sources have been read, so a missing source leaves an existing output alone.
constexpr int32_t Quality = 100;

void WriteLittle32(YStream& target, uint32_t value)
{
    // Lowest byte first, whatever the host's own order: 0x01020304 is written as 04 03 02 01.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    target.Write(bytes, 4);
}

// The file's bytes, deflated when asked.
void AppendFile(const YString& path, bool compress, YMemoryStream& data)
{
    YStdFileStream file(path, YStdFileStream::OpenRead);
    if (!compress) {
        file.CopyTo(data);
        return;
    }
    YZLibStream compressor(&data, true, Quality);
    file.CopyTo(compressor);
    // Brings out what the compressor still holds. BuildResourceFile takes the entry's size from
    // the data's growth right after this, so the tail must be there by then.
    compressor.Finish();
}

void Append(YStream& target, YMemoryStream& source)
{
    if (source.GetSize() > 0)
        target.Write(source.GetSharedBlock().GetData(), static_cast<int32_t>(source.GetSize()));
}

} // namespace

void BuildResourceFile(const YString& indexPath, const YString& folder, const YString& output,
                       bool plainIndex)
{
    YXmlItem root;
    root.LoadFromFile(indexPath);
    YMemoryStream data;
    YXmlItemIterator iterator(root.GetOrAddSubItem("resources"), "resource");
    while (YXmlItem* element = iterator.NextWithPrefix()) {
        const YString id = element->GetRequiredAttribute("id");
        const YString source = element->GetAttribute("src", id);
        // Only the low byte of the number decides: "1" compresses, while "0" and "256" do not.
        const bool compress = (element->GetAttribute("compressed", "0").ToInt64() & 0xFF) != 0;
        const YString path = YFile::SafeJoin(folder, source, YFile::NameSeparators::SlashOrBackslash);
        // Offsets count from the start of the data block, not of the image: after a first entry of
        // 10 stored bytes the second one has offset 10.
        const int64_t offset = data.GetSize();
        try {
            AppendFile(path, compress, data);
        } catch (const YException& error) {
            throw std::runtime_error("resource \"" + id.ToStdUtf8() +
                                     "\" cannot be read: " + error.GetMessage().ToStdUtf8());
        }
        // The source path serves the build only and must be gone before the index is saved below.
        // "size" is the stored size, so the deflated one for a compressed entry.
        element->RemoveAttribute("src");
        element->SetInt64Attribute("offset", offset);
        element->SetInt64Attribute("size", data.GetSize() - offset);
    }

    // The plain image first; the library itself then writes the zlib form.
    YMemoryStream index;
    root.SaveToStream(index, false, "utf-8");
    YMemoryStream image;
    WriteLittle32(image, 0);
    WriteLittle32(image, static_cast<uint32_t>(index.GetSize()));
    WriteLittle32(image, static_cast<uint32_t>(data.GetSize()));
    Append(image, index);
    Append(image, data);

    YAtomicFile file(output);
    if (plainIndex) {
        Append(file.GetStream(), image);
    } else {
        // Writing left the position at the image's end; the library has to read from its start.
        image.Seek(0, YStream::FromStart);
        YResourceLibrary library;
        library.LoadFromStream(image);
        library.Save(file.GetStream());
    }
    file.Commit();
}

void ListResourceFile(const YString& path)
{
    YResourceLibrary library;
    library.LoadFromFile(path);
    for (int32_t i = 0; i < library.GetCount(); ++i) {
        YResource& resource = library.GetResource(i);
        std::printf("%s\t%d%s\n", resource.GetName().ToStdUtf8().c_str(),
                    static_cast<int>(resource.GetView().GetSize()),
                    resource.IsCompressed() ? "\tcompressed" : "");
    }
}

void ExtractResourceFile(const YString& path, const YString& outputFolder)
{
    YResourceLibrary library;
    library.LoadFromFile(path);
    CreateFolder(outputFolder);
    for (int32_t i = 0; i < library.GetCount(); ++i) {
        YResource& resource = library.GetResource(i);
        const YString& name = resource.GetName();
        // Joined before any folder is made, so a name that the join refuses creates nothing.
        const YString target = YFile::SafeJoin(outputFolder, name);
        const int32_t slash = name.FindLast(u'/');
        // "a/b/c.txt" has its last slash at 3 and needs the folders "a/b"; a name without a slash
        // needs none.
        if (slash > 0)
            CreateFoldersBelow(outputFolder, name.Mid(0, slash));
        // The file takes its place only once the resource came out whole.
        YAtomicFile file(target);
        resource.OpenContent().CopyTo(file.GetStream());
        file.Commit();
    }
}

} // namespace ypack
