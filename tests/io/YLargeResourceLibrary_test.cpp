// The resource-library container: every flag combination, the tail's checks, a damaged index,
// entries of exactly "filesize" bytes, duplicate mode and the container inside a payload.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompressionTestSupport.h"
#include "ContainerTestSupport.h"
#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YSfx.h"
#include "xml/XmlTexts.h"

namespace {

using containertest::Bytes;
using containertest::ContainerBuilder;
using containertest::Load;
using containertest::ReadAll;
using containertest::Tail;
using streamtest::ExpectYException;
using streamtest::Fill;

const std::string CorruptMessage = IoTexts::ResourceLibraryCorrupt;
const std::string FormatMessage = IoTexts::InvalidLargeLibraryFormat;

// Start and size are written in decimal. The name goes into the attribute unescaped, so it must
// not contain quotes or other characters with a meaning in XML.
std::string FileElement(const std::string& name, int64_t start, size_t size)
{
    return "<file name=\"" + name + "\" op=\"create\" filestart=\"" + std::to_string(start) +
           "\" filesize=\"" + std::to_string(size) + "\"/>";
}

// Three files of the payload sample: an empty one, a compressible one and a pattern.
struct Sample
{
    // Files and names belong together by index. Other tests rely on this order too, taking entries
    // 1 and 2 as the two that hold data.
    std::vector<Bytes> files{Bytes{}, compressiontest::Compressible(150000), streamtest::Pattern(70001)};
    std::vector<std::string> names{"empty.txt", "text.xml", "data.bin"};

    // The files are stored first, because the index needs the start that Store returns for each.
    // The size in the index is that of the original content, even when the flags have the file
    // stored compressed. Finish then adds the index behind the files.
    Bytes Build(uint32_t flags) const
    {
        ContainerBuilder builder(flags);
        std::string index = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install name=\"Sample\"><files>";
        for (size_t i = 0; i < files.size(); ++i)
            index += FileElement(names[i], builder.Store(files[i]), files[i].size());
        index += "</files></install>\n";
        return builder.Finish(index);
    }
};

// Collects the direct children of the "files" group; an index without that group gives an empty
// list. The pointers lead into the library's own index, so they are used only while that library
// exists.
std::vector<YXmlItem*> Files(YLargeResourceLibrary& library)
{
    std::vector<YXmlItem*> files;
    YXmlItem* group = library.GetIndexRoot().FindSubItem("files");
    for (int32_t i = 0; group != nullptr && i < group->GetSubItemCount(); ++i)
        files.push_back(group->GetSubItem(i));
    return files;
}

// The flags are bits: 1 for compressed files, 2 for a compressed index, 4 for bzip2 instead of
// zlib. So 3 means zlib for both, and 5 means bzip2 files with a plain index. The last value sets
// the remaining bits as well, which must not disturb the reading.
TEST(YLargeResourceLibrary, EveryFlagCombinationOpensAndGivesTheFiles)
{
    const Sample sample;
    // 7: the payload (bzip2 files and index); the rest: zlib, uncompressed index or files.
    for (uint32_t flags : {7u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 0xFFFFFFF8u | 7u}) {
        const std::string label = "flags " + std::to_string(flags);
        // Declared before the library, so it outlives it: entries are read from the container
        // after Open has returned.
        YMemoryStream container;
        Load(container, sample.Build(flags));
        YLargeResourceLibrary library;
        library.Open(container);
        EXPECT_EQ(library.GetIndexRoot().name.ToStdUtf8(), "install") << label;
        EXPECT_EQ(library.AreFilesCompressed(), (flags & 1) != 0) << label;
        EXPECT_EQ(library.IsBZip2(), (flags & 4) != 0) << label;
        const std::vector<YXmlItem*> files = Files(library);
        ASSERT_EQ(files.size(), sample.files.size()) << label;
        for (size_t i = 0; i < files.size(); ++i) {
            std::unique_ptr<YLargeResourceLibraryStream> entry = library.OpenEntry(*files[i]);
            EXPECT_EQ(entry->GetSize(), static_cast<int64_t>(sample.files[i].size())) << label;
            // An empty entry is at its end before the first read, the others only after their last
            // byte.
            EXPECT_EQ(entry->IsEnd(), sample.files[i].empty()) << label << " " << sample.names[i];
            EXPECT_EQ(ReadAll(*entry, 1000), sample.files[i]) << label << " " << sample.names[i];
            EXPECT_TRUE(entry->IsEnd()) << label;
        }
    }
}

// The tail is the last 28 bytes: a digest of 16, the index length in 8 and the flags in 4. The
// length comes from the container itself, so it has to be checked before memory is taken or a
// position is computed from it.
TEST(YLargeResourceLibrary, TheTailIsCheckedBeforeItIsUsed)
{
    const Bytes digest(16, 0);
    struct Case
    {
        const char* label;
        Bytes container;
        std::string message;
        int32_t code;
    };
    // One byte less than a tail.
    Bytes shortTail(27, 0);
    // Ten bytes stand before a tail that claims an index of 1000. The length is within the limit,
    // so only the comparison with the container's real size can refuse it.
    Bytes tooLong(10, 'x');
    const Bytes tooLongTail = Tail(digest, 1000, 0);
    tooLong.insert(tooLong.end(), tooLongTail.begin(), tooLongTail.end());
    // Each length aims at one slip. 2097153 is one above the limit; 2^32 would turn into 0 if only
    // the low 32 bits were read; and 2^64 - 1 would be -1 as a signed number and pass a check for
    // the upper limit alone.
    const Case cases[] = {
        {"empty", {}, IoTexts::IncompleteRead, 256},
        {"shorter than the tail", shortTail, IoTexts::IncompleteRead, 256},
        {"index above 2 MiB", Tail(digest, 2097153, 7), FormatMessage, 0},
        {"index length with a high word", Tail(digest, uint64_t(1) << 32, 7), FormatMessage, 0},
        {"index length near 2^64", Tail(digest, ~uint64_t(0), 7), FormatMessage, 0},
        {"index longer than the container", tooLong, IoTexts::IncompleteRead, 256},
        {"no container at all", streamtest::Pattern(5000), FormatMessage, 0},
    };
    for (const Case& test : cases) {
        YMemoryStream container;
        Load(container, test.container);
        YLargeResourceLibrary library;
        ExpectYException([&] { library.Open(container); }, test.message, test.code, test.label);
    }
}

TEST(YLargeResourceLibrary, IndexOfExactly2MiBIsAccepted)
{
    const std::string open = "<install name=\"big\">";
    const std::string close = "</install>";
    // The filler takes up what the two tags leave, so the index has exactly 2097152 bytes, the
    // highest length allowed. One more is refused in the test of the tail.
    const std::string index = open + std::string(2097152 - open.size() - close.size(), 'x') + close;
    ASSERT_EQ(index.size(), 2097152u);
    YMemoryStream container;
    Load(container, ContainerBuilder(0).Finish(index));
    YLargeResourceLibrary library;
    library.Open(container);
    EXPECT_EQ(library.GetIndexRoot().name.ToStdUtf8(), "install");
    // The whole filler must arrive as the text of the root, which shows that the index was not cut
    // on its way through the parser.
    EXPECT_EQ(library.GetIndexRoot().text.GetLength(),
              2097152 - static_cast<int32_t>(open.size() + close.size()));
}

TEST(YLargeResourceLibrary, AFlippedIndexByteIsRefused)
{
    const Sample sample;
    for (uint32_t flags : {0u, 1u, 7u, 3u}) {
        const Bytes good = sample.Build(flags);
        // The index length starts 12 bytes before the end, lowest byte first. Three of its bytes
        // are enough, as the limit of 2 MiB is 0x200000 and fits in 24 bits.
        const size_t indexSize = static_cast<size_t>(good[good.size() - 12]) |
                                 (static_cast<size_t>(good[good.size() - 11]) << 8) |
                                 (static_cast<size_t>(good[good.size() - 10]) << 16);
        // The stored index lies directly in front of the 28 bytes of the tail.
        const size_t indexStart = good.size() - 28 - indexSize;
        // The first, a middle and the last byte, so a digest taken over only part of the index
        // would be noticed.
        for (size_t offset : {size_t(0), indexSize / 2, indexSize - 1}) {
            Bytes bad = good;
            bad[indexStart + offset] ^= 0x20;
            const std::string label =
                "flags " + std::to_string(flags) + ", index byte " + std::to_string(offset);
            YMemoryStream container;
            Load(container, bad);
            YLargeResourceLibrary library;
            // Written out instead of using ExpectYException, because a compressed index has more
            // than one acceptable message.
            try {
                library.Open(container);
                ADD_FAILURE() << label << ": opened";
            } catch (const YException& error) {
                const std::string message = error.GetMessage().ToStdUtf8();
                // A compressed index may fail in the decompressor before its digest is compared.
                if ((flags & 2) == 0)
                    EXPECT_EQ(message, CorruptMessage) << label;
                else
                    EXPECT_TRUE(message == CorruptMessage || message == IoTexts::InvalidCompressedContent ||
                                message == IoTexts::ZLibNotTerminated)
                        << label << ": " << message;
            }
        }
        // The digest itself damaged.
        Bytes bad = good;
        // The first byte of the digest. The index is intact here and still unpacks, so the
        // comparison itself must refuse it, with the same message for each set of flags.
        bad[good.size() - 28] ^= 1;
        YMemoryStream container;
        Load(container, bad);
        YLargeResourceLibrary library;
        ExpectYException([&] { library.Open(container); }, CorruptMessage, 0, "flipped digest byte");
    }
}

TEST(YLargeResourceLibrary, StoredEntriesGiveExactlyFileSizeBytes)
{
    const Bytes content = streamtest::Pattern(1000);
    ContainerBuilder builder(0);
    // Three entries share this one start and differ only in size. This works because the names
    // differ and nothing is compressed, so a size of 400 is simply the first 400 of the 1000
    // bytes.
    const int64_t start = builder.Store(content);
    const std::string index = "<install>" + FileElement("shorter", start, 400) +
                              FileElement("empty", start, 0) + FileElement("whole", start, 1000) +
                              "</install>";
    YMemoryStream container;
    Load(container, builder.Finish(index));
    YLargeResourceLibrary library;
    library.Open(container);
    YXmlItem& root = library.GetIndexRoot();

    // Reading more than "filesize" gives only "filesize" bytes.
    auto shorter = library.OpenEntry(*root.GetSubItem(0));
    EXPECT_EQ(ReadAll(*shorter, 4096), Bytes(content.begin(), content.begin() + 400));
    auto empty = library.OpenEntry(*root.GetSubItem(1));
    EXPECT_TRUE(empty->IsEnd());
    uint8_t byte = 0;
    // Reading at the end returns 0 and raises nothing.
    EXPECT_EQ(empty->Read(&byte, 1), 0);

    // Seeking forward skips bytes.
    auto whole = library.OpenEntry(*root.GetSubItem(2));
    whole->Seek(600, YStream::FromStart);
    EXPECT_EQ(ReadAll(*whole), Bytes(content.begin() + 600, content.end()));
}

TEST(YLargeResourceLibrary, ACompressedEntryEndsWhereItsSizeSays)
{
    // The stored stream must end exactly at "filesize": one that gives more is damaged or lies.
    const Bytes content = streamtest::Pattern(1000);
    struct Case
    {
        const char* label;
        int64_t size;
        // Counted in unpacked bytes.
        int32_t seek; // skipped before reading, -1 for none
        bool whole;
    };
    // In each case 1000 bytes are stored and only the size in the index changes. Seeking to 1000
    // leaves nothing to read, yet the end must still be accepted; a size of 0 over stored data
    // must fail although no byte was asked for beyond it.
    const Case cases[] = {
        {"whole", 1000, -1, true},
        {"whole after a forward seek", 1000, 600, true},
        {"seek to the end, then read", 1000, 1000, true},
        {"shorter than the stream", 400, -1, false},
        {"one byte short", 999, -1, false},
        {"empty over a stream with data", 0, -1, false},
    };
    // Both compression formats have to notice the surplus, bzip2 with 7 and zlib with 3.
    for (uint32_t flags : {7u, 3u}) {
        for (const Case& test : cases) {
            const std::string label = std::string(test.label) + ", flags " + std::to_string(flags);
            ContainerBuilder builder(flags);
            const int64_t start = builder.Store(content);
            YMemoryStream container;
            Load(container, builder.Finish("<install>" + FileElement("a", start, test.size) + "</install>"));
            YLargeResourceLibrary library;
            // Open and OpenEntry accept the wrong sizes. The mismatch only shows when the data are
            // unpacked, so the failure is expected from the read.
            library.Open(container);
            auto entry = library.OpenEntry(*library.GetIndexRoot().GetSubItem(0));
            const size_t from = test.seek < 0 ? 0 : static_cast<size_t>(test.seek);
            if (test.seek >= 0)
                entry->Seek(test.seek, YStream::FromStart);
            if (test.whole)
                EXPECT_EQ(ReadAll(*entry, 300), Bytes(content.begin() + from, content.end())) << label;
            else
                ExpectYException([&] { ReadAll(*entry, 300); }, CorruptMessage, 0, label);
        }
    }
}

TEST(YLargeResourceLibrary, SingleBitFlipsAreRefusedOrChangeNothing)
{
    // Single bits of a stored entry, of the index and of its digest flipped in turn (every 17th,
    // so that each bit position of a byte comes up): the container is refused, or it gives
    // exactly the original bytes (a few bits carry nothing, such as the padding after a
    // compressed stream's last block).
    const Bytes content = compressiontest::Compressible(3000);
    struct Region
    {
        const char* label;
        uint32_t flags;
        bool index; // the stored index and its digest, else the entry
    };
    const Region regions[] = {
        {"bzip2 entry", 7, false},
        {"zlib entry", 3, false},
        {"bzip2 index", 7, true},
        {"zlib index", 3, true},
    };
    for (const Region& region : regions) {
        ContainerBuilder builder(region.flags);
        const int64_t start = builder.Store(content);
        const std::string index = "<install><files><file name=\"a.txt\" op=\"create\" filestart=\"" +
                                  std::to_string(start) + "\" filesize=\"" + std::to_string(content.size()) +
                                  "\"/></files></install>";
        const Bytes good = builder.Finish(index);
        // Two bytes of the length are enough for the short index built here. What lies before the
        // result is the stored entry, what lies behind it the index and then the tail.
        const size_t storedEnd = good.size() - 28 - (good[good.size() - 12] | (good[good.size() - 11] << 8));
        const size_t first = region.index ? storedEnd : static_cast<size_t>(start);
        // The index region ends 12 bytes before the end and so takes in the digest, but leaves out
        // the length and the flags.
        const size_t last = region.index ? good.size() - 12 : storedEnd;
        // Both are counted for the share at the end: of 100 flipped bits, at least 90 must be
        // refused.
        int refused = 0;
        int bits = 0;
        // A step of 17 bits is two bytes and one bit: byte 0 bit 0, byte 2 bit 1, byte 4 bit 2.
        // After eight steps each bit position has had its turn.
        for (size_t bit = first * 8; bit < last * 8; bit += 17, ++bits) {
            Bytes bad = good;
            bad[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            YMemoryStream container;
            Load(container, bad);
            Bytes extracted;
            // Opening and reading are both inside, since damage to the index shows in Open and
            // damage to the entry only while unpacking. Only a YException counts as a refusal; any
            // other exception ends the test as failed.
            try {
                YLargeResourceLibrary library;
                library.Open(container);
                extracted = ReadAll(*library.OpenEntry(*Files(library).at(0)));
            } catch (const YException&) {
                ++refused;
                continue;
            }
            EXPECT_EQ(extracted, content) << region.label << ": bit " << bit - first * 8 << " accepted";
        }
        // Nearly every bit matters; a reader that skipped the checks would accept many.
        EXPECT_GE(refused * 10, bits * 9) << region.label << ": " << refused << " of " << bits << " refused";
    }
}

TEST(YLargeResourceLibrary, SeekingBackInACompressedEntryIsRefused)
{
    ContainerBuilder builder(7);
    const Bytes content = streamtest::Pattern(5000);
    const int64_t start = builder.Store(content);
    YMemoryStream container;
    Load(container, builder.Finish("<install>" + FileElement("a", start, 5000) + "</install>"));
    YLargeResourceLibrary library;
    library.Open(container);
    auto entry = library.OpenEntry(*library.GetIndexRoot().GetSubItem(0));
    uint8_t buffer[100];
    // The read moves the position to 100, which makes the seek to 10 a step back. A compressed
    // entry is unpacked forwards only, so it refuses instead of giving wrong bytes.
    ASSERT_EQ(entry->Read(buffer, 100), 100);
    ExpectYException([&] { entry->Seek(10, YStream::FromStart); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceBackwardSeek), 1, "backward seek");
}

TEST(YLargeResourceLibrary, IndexValuesThatAreNoNumbersOrPointOutsideAreRefused)
{
    const Bytes content = streamtest::Pattern(100);
    // Takes both values as text, so that ones which are not numbers can be written too.
    auto element = [](const std::string& start, const std::string& size) {
        return "<file name=\"a\" filestart=\"" + start + "\" filesize=\"" + size + "\"/>";
    };
    struct Case
    {
        const char* label;
        uint32_t flags;
        std::string element;
    };
    // A value must be a number from its first to its last character, so "12abc" is not 12, and a
    // plus sign or a blank is refused. Exactly 100 bytes are stored: start 101 lies outside, and
    // 50 + 51 = 101 ends one byte too far. With compressed files the size counts unpacked bytes
    // and cannot be held against the stored length, so there the start is tested.
    const Case cases[] = {
        {"size that is no number", 0, element("0", "abc")},
        {"start that is no number", 7, element("x", "10")},
        {"number followed by letters", 0, element("0", "12abc")},
        {"empty size", 7, element("0", "")},
        {"signed start", 0, element("+0", "1")},
        {"blank before the size", 0, element("0", " 5")},
        {"size too long to be real", 7, element("0", "99999999999999999999")},
        {"start beyond the stored files", 0, element("101", "0")},
        {"end beyond the stored files", 0, element("50", "51")},
        {"negative start", 0, element("-1", "1")},
        {"negative size", 0, element("0", "-1")},
        {"compressed start at the index", 7, element("1000000", "10")},
        {"size without a start", 0, "<file name=\"a\" filesize=\"many\"/>"},
    };
    for (const Case& test : cases) {
        ContainerBuilder builder(test.flags);
        builder.Store(content);
        YMemoryStream container;
        Load(container, builder.Finish("<install>" + test.element + "</install>"));
        YLargeResourceLibrary library;
        // Open checks the values for the whole index, so a bad one is refused before an entry is
        // asked for.
        ExpectYException([&] { library.Open(container); }, CorruptMessage, 0, test.label);
    }
}

// An attribute that is absent does not stop Open, unlike one with a bad value. The error comes
// from OpenEntry and names the missing attribute.
TEST(YLargeResourceLibrary, EntriesWithoutStartOrSizeFailWhenOpened)
{
    struct Case
    {
        const char* label;
        std::string element;
        std::string attribute;
    };
    const Case cases[] = {
        {"no filesize", "<file filestart=\"0\"/>", "filesize"},
        {"no filestart", "<file filesize=\"0\"/>", "filestart"},
    };
    for (const Case& test : cases) {
        ContainerBuilder builder(0);
        builder.Store(streamtest::Pattern(100));
        YMemoryStream container;
        Load(container, builder.Finish("<install>" + test.element + "</install>"));
        YLargeResourceLibrary library;
        library.Open(container);
        ExpectYException([&] { library.OpenEntry(*library.GetIndexRoot().GetSubItem(0)); },
                         Fill(XmlTexts::RequiredAttributeMissing, test.attribute), 0, test.label);
    }
}

TEST(YLargeResourceLibrary, TwoEntriesWritingOnePlaceAreRefused)
{
    // Start 0 and size 3 match the three stored bytes, so the numbers are valid and only the names
    // can lead to a refusal.
    auto file = [](const std::string& name) {
        return "<file name=\"" + name + "\" op=\"create\" filestart=\"0\" filesize=\"3\"/>";
    };
    struct Case
    {
        const char* label;
        std::string groups;
        bool refused;
    };
    // What counts is the resulting path inside one group: the names of the enclosing folders
    // joined with the file's name, with backslash and slash taken as equal. File a.txt in folder d
    // therefore collides with a file named d/a.txt. Upper and lower case stay distinct, and each
    // "files" group is looked at separately.
    const Case cases[] = {
        {"one name twice in a group", "<files>" + file("a.txt") + file("a.txt") + "</files>", true},
        {"backslash and slash", "<files>" + file("d/a.txt") + file("d\\a.txt") + "</files>", true},
        {"twice through folders of one name",
         "<files><dir name=\"d\">" + file("a.txt") + "</dir><dir name=\"d\">" + file("a.txt") +
             "</dir></files>",
         true},
        {"a folder's file and a file naming the folder",
         "<files><dir name=\"d\">" + file("a.txt") + "</dir>" + file("d/a.txt") + "</files>", true},
        {"names that differ in case", "<files>" + file("a.txt") + file("A.txt") + "</files>", false},
        {"one name in two groups", "<files>" + file("a.txt") + "</files><files>" + file("a.txt") + "</files>",
         false},
        {"one name in two folders",
         "<files><dir name=\"x\">" + file("a.txt") + "</dir><dir name=\"y\">" + file("a.txt") +
             "</dir></files>",
         false},
    };
    for (const Case& test : cases) {
        ContainerBuilder builder(0);
        builder.Store(streamtest::BytesOf("abc"));
        YMemoryStream container;
        Load(container, builder.Finish("<install>" + test.groups + "</install>"));
        YLargeResourceLibrary library;
        if (test.refused)
            ExpectYException([&] { library.Open(container); }, CorruptMessage, 0, test.label);
        else
            EXPECT_NO_THROW(library.Open(container)) << test.label;
    }
}

TEST(YLargeResourceLibrary, StoredDataEndingBeforeFileSizeFailTheRead)
{
    const Bytes content = streamtest::Pattern(1000);
    ContainerBuilder builder(7);
    const int64_t start = builder.Store(content);
    YMemoryStream container;
    // The index promises 1500 bytes over a stream of 1000. Open cannot tell, as it does not unpack
    // the entry.
    Load(container, builder.Finish("<install>" + FileElement("a", start, 1500) + "</install>"));
    YLargeResourceLibrary library;
    library.Open(container);
    auto entry = library.OpenEntry(*library.GetIndexRoot().GetSubItem(0));
    Bytes buffer(2000);
    // Asking for 2000 must raise the error and not return the 1000 bytes that exist, or a caller
    // would take a cut file for a complete one.
    ExpectYException([&] { entry->Read(buffer.data(), 2000); }, IoTexts::IncompleteRead, 256,
                     "stream shorter than filesize");
}

TEST(YLargeResourceLibrary, DuplicateModeGivesEachEntryItsOwnHandle)
{
    const Sample sample;
    const Bytes bytes = sample.Build(7);
    {
        // A memory stream has no file that could be opened a second time, so the duplicate mode is
        // refused for it. The same entry opens below once the container is a file.
        YMemoryStream container;
        Load(container, bytes);
        YLargeResourceLibrary library;
        library.Open(container);
        ExpectYException([&] { library.OpenEntry(*Files(library)[1], true); },
                         IoTexts::CannotDuplicateNonfileStream, 0, "duplicate over a memory stream");
    }
    streamtest::TempFolder folder;
    const std::string path = folder.Path("setup.dat");
    streamtest::WriteFile(path, bytes);
    YLargeResourceLibrary library;
    // The library's own file stream is opened first and then handed to Open like any other
    // container.
    library.GetOwnFileStream().Open(YString::FromUtf8(path), YStdFileStream::OpenRead);
    library.Open(library.GetOwnFileStream());
    const std::vector<YXmlItem*> files = Files(library);
    auto first = library.OpenEntry(*files[1], true);
    auto second = library.OpenEntry(*files[2], true);
    // Interleaved reads: each entry keeps its own position in the file.
    Bytes a, b;
    uint8_t buffer[1000];
    // The entries have 150000 and 70001 bytes, so the second ends much earlier. Its further reads
    // return 0 and add nothing, and the loop runs until both are finished in the same round.
    for (;;) {
        const int32_t gotA = first->Read(buffer, 1000);
        a.insert(a.end(), buffer, buffer + gotA);
        const int32_t gotB = second->Read(buffer, 1000);
        b.insert(b.end(), buffer, buffer + gotB);
        if (gotA <= 0 && gotB <= 0)
            break;
    }
    EXPECT_EQ(a, sample.files[1]);
    EXPECT_EQ(b, sample.files[2]);
}

TEST(YLargeResourceLibrary, OpensThePayloadOfAProgram)
{
    const Sample sample;
    streamtest::TempFolder folder;
    const std::string path = folder.Path("setup");
    // The container follows 4000 bytes that stand for the program. The starts in its index count
    // from the container's beginning and not from that of the file, so the entries only come out
    // right if the payload is read as a stream of its own.
    streamtest::WriteFile(path, containertest::WithTrailer(streamtest::Pattern(4000), sample.Build(7)));
    YSfx sfx(YString::FromUtf8(path));
    ASSERT_TRUE(sfx.IsOpen());
    YLargeResourceLibrary library;
    // The payload stream takes the place of the container. It is declared before the library and
    // remains available while the entries are read.
    library.Open(sfx);
    const std::vector<YXmlItem*> files = Files(library);
    ASSERT_EQ(files.size(), 3u);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(ReadAll(*library.OpenEntry(*files[i])), sample.files[i]) << sample.names[i];
}

} // namespace
