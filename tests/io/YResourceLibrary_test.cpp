// Resource files: loading in place and into own memory, lookups, compressed entries, saving and
// reading back, damaged files, and the built-in library.
#include <string>

#include <gtest/gtest.h>

#include "ContainerTestSupport.h"
#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YBuiltinResources.h"
#include "io/YResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "xml/XmlTexts.h"

namespace {

using containertest::AppendLittle;
using containertest::Compress;
using containertest::Load;
using containertest::ReadAll;
using streamtest::Bytes;
using streamtest::BytesOf;
using streamtest::ExpectYException;
using streamtest::Fill;

// Builds a file from three little-endian 32-bit fields (zero, index length, data length), then the
// index and the data. The index length is that of the stored bytes, so with a zlib index it is the
// compressed length.
Bytes ResourceFile(const std::string& index, const Bytes& data, bool zlibIndex = false)
{
    const Bytes indexBytes = zlibIndex ? Compress(BytesOf(index), false) : BytesOf(index);
    Bytes file;
    AppendLittle(file, 0, 4);
    AppendLittle(file, indexBytes.size(), 4);
    AppendLittle(file, data.size(), 4);
    file.insert(file.end(), indexBytes.begin(), indexBytes.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// A plain entry, a compressed one, one named "resource" plus its id as style files have it,
// and an "xresource" that is no entry.
struct Sample
{
    Bytes plain = streamtest::Pattern(300);
    Bytes packed = BytesOf(std::string(5000, 'z') + "end");
    // Members are initialized in the order of their declaration, so this one must stay below
    // packed, from which it is made.
    Bytes deflated = Compress(packed, false);

    Bytes Data() const
    {
        // The layout has to match Index(): plain covers bytes 0 to 299, the compressed bytes start
        // at 300, and the three bytes of arrow follow directly after them.
        Bytes data = plain;
        data.insert(data.end(), deflated.begin(), deflated.end());
        data.insert(data.end(), {1, 2, 3});
        return data;
    }
    std::string Index() const
    {
        // The offsets count from the start of the data block, not of the file. ResourceArrow is an
        // entry despite its capital letter and its suffix, while xresource merely contains the
        // word and is not.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<solution><resources>"
               "<resource id=\"alpha\" offset=\"0\" size=\"300\"/>"
               "<resource id=\"packed\" offset=\"300\" size=\"" +
               std::to_string(deflated.size()) +
               "\" compressed=\"1\"/>"
               "<xresource id=\"updatetopimage\" filename=\"updatetop.tga\"/>"
               "<ResourceArrow id=\"arrow\" offset=\"" +
               std::to_string(300 + deflated.size()) +
               "\" size=\"3\" compressed=\"256\" hotx=\"1\"/>"
               "</resources></solution>";
    }
    Bytes File(bool zlibIndex = false) const { return ResourceFile(Index(), Data(), zlibIndex); }
};

// Shared by every way of loading, so the results must agree however the library was filled. The
// label says which way failed.
void ExpectSampleEntries(YResourceLibrary& library, const Sample& sample, const std::string& label)
{
    EXPECT_EQ(library.GetIndexRoot().name.ToStdUtf8(), "solution") << label;
    ASSERT_EQ(library.GetCount(), 3) << label;
    EXPECT_EQ(library.GetDataLength(), static_cast<int32_t>(sample.Data().size())) << label;

    YResource& alpha = library.FindResource("ALPHA"); // case is ignored
    EXPECT_EQ(alpha.GetName().ToStdUtf8(), "alpha") << label;
    EXPECT_EQ(ReadAll(alpha.GetMemoryStream()), sample.plain) << label;

    YResource& packed = library.FindResource("packed");
    EXPECT_TRUE(packed.IsCompressed()) << label;
    // A compressed entry has no plain bytes in the data block to hand out as memory, so this call
    // must fail. OpenContent below is the way that unpacks them.
    ExpectYException([&] { packed.GetMemoryStream(); }, IoTexts::CompressedResourceAsMemory, 0, label);
    EXPECT_EQ(ReadAll(packed.OpenContent()), sample.packed) << label;

    // "compressed" counts by its low byte only; further attributes stay on the element.
    YResource& arrow = library.FindResource("arrow");
    EXPECT_FALSE(arrow.IsCompressed()) << label;
    EXPECT_EQ(ReadAll(arrow.GetMemoryStream()), Bytes({1, 2, 3})) << label;
    EXPECT_EQ(arrow.GetElement()->GetAttribute("hotx", "").ToStdUtf8(), "1") << label;

    // The id does occur in the index, but on the xresource element, so the lookup must depend on
    // the entries and not on any element with that id.
    ExpectYException([&] { library.FindResource("updatetopimage"); },
                     Fill(IoTexts::ResourceNotFound, "updatetopimage"), 0, label);
}

TEST(YResourceLibrary, LoadsInPlaceWithoutCopying)
{
    const Sample sample;
    for (bool zlibIndex : {false, true}) {
        const Bytes file = sample.File(zlibIndex);
        YMemoryStream memory;
        // The library goes on pointing into this buffer, so file has to outlive both memory and
        // library. Its earlier declaration in the same scope ensures that.
        memory.Attach(file.data(), static_cast<int32_t>(file.size()));
        YResourceLibrary library;
        library.LoadFromMemory(memory);
        const std::string label = zlibIndex ? "zlib index in place" : "plain index in place";
        EXPECT_TRUE(library.IsDataBorrowed()) << label;
        // The data block is the end of the file, so its address is the file's end minus the data
        // length. Equal pointers show that nothing was copied, even when the index itself had to
        // be unpacked.
        EXPECT_EQ(library.GetData(), file.data() + file.size() - sample.Data().size()) << label;
        ExpectSampleEntries(library, sample, label);
    }
}

TEST(YResourceLibrary, LoadsFromAStreamAndAFile)
{
    const Sample sample;
    for (bool zlibIndex : {false, true}) {
        YMemoryStream stream;
        Load(stream, sample.File(zlibIndex));
        YResourceLibrary library;
        library.LoadFromStream(stream);
        // A stream offers no memory that the library could point into, so here it must own a copy
        // of the data.
        EXPECT_FALSE(library.IsDataBorrowed());
        ExpectSampleEntries(library, sample,
                            zlibIndex ? "zlib index from a stream" : "plain index from a stream");
    }
    streamtest::TempFolder folder;
    const std::string path = folder.Path("style.yrf");
    streamtest::WriteFile(path, sample.File());
    YResourceLibrary library;
    library.LoadFromFile(YString::FromUtf8(path));
    ExpectSampleEntries(library, sample, "from a file");
    // Clearing must reset the entries, the data length and the index root together, since entries
    // refer to both the data and the index elements.
    library.Clear();
    EXPECT_EQ(library.GetCount(), 0);
    EXPECT_EQ(library.GetDataLength(), 0);
    EXPECT_TRUE(library.GetIndexRoot().name.IsEmpty());
}

TEST(YResourceLibrary, SavedFileReadsBackTheSame)
{
    const Sample sample;
    YMemoryStream original;
    Load(original, sample.File());
    YResourceLibrary library;
    library.LoadFromStream(original);
    YMemoryStream saved;
    library.Save(saved);

    saved.Seek(0, YStream::FromStart);
    const Bytes bytes = ReadAll(saved);
    // The bytes up to index 12 are read below, so a shorter result has to stop the test here.
    ASSERT_GT(bytes.size(), 12u);
    // Puts the second header field together from its little-endian bytes, lowest first. It is the
    // stored length of the index and is needed for the size check below.
    const uint32_t indexLength = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24);
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    // The source had a plain index, so saving compresses it regardless of how it was loaded. 0x78
    // is the first byte of a zlib stream with deflate and a 32 KiB window.
    EXPECT_EQ(bytes[12], 0x78) << "the saved index is a zlib stream";
    // Header, index and data must add up to the whole file, so there is no padding between the
    // parts and nothing after them.
    EXPECT_EQ(bytes.size(), 12 + indexLength + sample.Data().size());

    // ReadAll left the position at the end, and loading starts at the current position.
    saved.Seek(0, YStream::FromStart);
    YResourceLibrary reread;
    reread.LoadFromStream(saved);
    ExpectSampleEntries(reread, sample, "saved and read back");
}

TEST(YResourceLibrary, IndexWithoutResourcesHasNoEntries)
{
    YMemoryStream stream;
    // The index is valid but has no resources element. That counts as an empty library, and the
    // error appears only when something is looked up.
    Load(stream, ResourceFile("<solution/>", {}));
    YResourceLibrary library;
    library.LoadFromStream(stream);
    EXPECT_EQ(library.GetCount(), 0);
    ExpectYException([&] { library.FindResource("ystyle"); }, Fill(IoTexts::ResourceNotFound, "ystyle"), 0,
                     "empty library");
}

TEST(YResourceLibrary, DamagedFilesFailWithoutReadingOutside)
{
    // The header promises an index of 1000 bytes, but just the four bytes of <a/> follow.
    Bytes longIndex;
    AppendLittle(longIndex, 0, 4);
    AppendLittle(longIndex, 1000, 4);
    AppendLittle(longIndex, 0, 4);
    longIndex.insert(longIndex.end(), {'<', 'a', '/', '>'});
    Bytes hugeData = ResourceFile("<solution/>", {});
    // Bytes 8 to 11 hold the data length, so this sets it to 0xFFFFFFFF, or 4294967295, with no
    // data behind it.
    hugeData[8] = hugeData[9] = hugeData[10] = hugeData[11] = 0xFF;
    Bytes longData = ResourceFile("<solution/>", Bytes(10, 1));
    // The field was 10, the true length. One more byte is enough to reach past the end, so this
    // catches a bound that is off by one.
    longData[8] = 11;
    struct Case
    {
        const char* label;
        Bytes file;
        std::string message;
        int32_t code;
    };
    // Entries are checked while loading, not on first use. With 10 data bytes, offset 8 and size 3
    // end at 11 and are refused, and offset 11 is refused even with size 0, although such an entry
    // covers no bytes.
    const Case cases[] = {
        {"short header", Bytes(8, 0), IoTexts::IncompleteRead, 256},
        {"index longer than the file", longIndex, IoTexts::IncompleteRead, 256},
        {"data longer than the file", longData, IoTexts::IncompleteRead, 256},
        {"data length near 4 GiB", hugeData, IoTexts::IncompleteRead, 256},
        {"entry beyond the data block",
         ResourceFile("<s><resources><resource id=\"a\" offset=\"8\" size=\"3\"/></resources></s>",
                      Bytes(10, 1)),
         IoTexts::ResourceLibraryCorrupt, 0},
        {"entry offset beyond the data block",
         ResourceFile("<s><resources><resource id=\"a\" offset=\"11\" size=\"0\"/></resources></s>",
                      Bytes(10, 1)),
         IoTexts::ResourceLibraryCorrupt, 0},
        {"negative entry size",
         ResourceFile("<s><resources><resource id=\"a\" offset=\"0\" size=\"-1\"/></resources></s>",
                      Bytes(10, 1)),
         IoTexts::ResourceLibraryCorrupt, 0},
        {"entry without id",
         ResourceFile("<s><resources><resource offset=\"0\" size=\"1\"/></resources></s>", {1}),
         Fill(XmlTexts::RequiredAttributeMissing, "id"), 0},
        {"entry without size",
         ResourceFile("<s><resources><resource id=\"a\" offset=\"0\"/></resources></s>", {1}),
         Fill(XmlTexts::RequiredAttributeMissing, "size"), 0},
    };
    for (const Case& test : cases) {
        // From a stream, and in place; "data length near 4 GiB" cannot be held in place either.
        YMemoryStream stream;
        Load(stream, test.file);
        YResourceLibrary library;
        // The two ways of loading report this length differently: from a stream the library is
        // called corrupt with code 0, while in place the missing bytes are reported as an
        // incomplete read with code 256.
        const bool tooLargeForMemory = std::string(test.label) == "data length near 4 GiB";
        ExpectYException([&] { library.LoadFromStream(stream); },
                         tooLargeForMemory ? std::string(IoTexts::ResourceLibraryCorrupt) : test.message,
                         tooLargeForMemory ? 0 : test.code, std::string(test.label) + " from a stream");
        YMemoryStream memory;
        memory.Attach(test.file.data(), static_cast<int32_t>(test.file.size()));
        // The same library object is used again after the failed load above, so a failure must
        // leave it fit for another attempt.
        ExpectYException([&] { library.LoadFromMemory(memory); }, test.message, test.code,
                         std::string(test.label) + " in place");
    }
}

TEST(YResourceLibrary, BuiltInLibraryLoadsInPlace)
{
    YRegisterBuiltinResources();
    ASSERT_EQ(YGetBuiltinResourcesAddress(), static_cast<const void*>(YBuiltinResourceImage));
    ASSERT_EQ(YGetBuiltinResourcesSize(), YBuiltinResourceImageSize);
    YMemoryStream memory;
    memory.Attach(YGetBuiltinResourcesAddress(), YGetBuiltinResourcesSize());
    YResourceLibrary library;
    library.LoadFromMemory(memory);
    EXPECT_EQ(library.GetIndexRoot().name.ToStdUtf8(), "solution");
    EXPECT_TRUE(library.IsDataBorrowed());
    // The data block must lie inside the built-in image. The upper bound may be equal, because an
    // empty data block starts right at the image's end.
    EXPECT_GE(library.GetData(), YBuiltinResourceImage);
    EXPECT_LE(library.GetData(), YBuiltinResourceImage + YBuiltinResourceImageSize);
    ExpectYException([&] { library.FindResource("updatetopimage"); },
                     Fill(IoTexts::ResourceNotFound, "updatetopimage"), 0, "built-in library");

    // A null address must not keep the size that came with it: 100 is dropped and 0 is reported,
    // so nobody reads 100 bytes from null.
    YRegisterBuiltinResources(nullptr, 100);
    EXPECT_EQ(YGetBuiltinResourcesAddress(), nullptr);
    EXPECT_EQ(YGetBuiltinResourcesSize(), 0);
    // The registration outlives this test, so the image is registered again for later tests in the
    // same process.
    YRegisterBuiltinResources();
}

} // namespace
