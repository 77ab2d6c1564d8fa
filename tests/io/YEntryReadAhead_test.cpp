// Stored files decompressed ahead on worker threads: each entry comes out as the container's own
// entry stream gives it to reads of a piece at a time, failures included, over every kind of
// container source, whatever the order in which the planned entries are asked for or abandoned.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompressionTestSupport.h"
#include "ContainerTestSupport.h"
#include "StreamTestSupport.h"
#include "core/YException.h"
#include "io/YEntryReadAhead.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YMemoryStream.h"
#include "io/YSfx.h"

namespace {

using containertest::Bytes;
using containertest::ContainerBuilder;

// What reading an entry piece by piece gave: the pieces, then the failure that ended it, if any.
struct Outcome
{
    std::vector<Bytes> pieces;
    std::optional<std::string> failure;
    int32_t code = 0;

    bool operator==(const Outcome& other) const
    {
        return pieces == other.pieces && failure == other.failure && code == other.code;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    out << outcome.pieces.size() << " pieces (";
    for (const Bytes& piece : outcome.pieces)
        out << piece.size() << " ";
    return out << ") " << outcome.failure.value_or("no failure") << " " << outcome.code;
}

template <class ReadPiece> Outcome Collect(ReadPiece&& read)
{
    Outcome outcome;
    try {
        for (;;) {
            Bytes piece;
            if (!read(piece))
                break;
            outcome.pieces.push_back(std::move(piece));
        }
    } catch (const YException& error) {
        outcome.failure = error.GetMessage().ToStdUtf8();
        outcome.code = error.GetCode();
    }
    return outcome;
}

// The reference: the container's entry stream, read as the install engine's copy loop reads it.
Outcome Direct(YLargeResourceLibrary& library, YXmlItem& element)
{
    std::unique_ptr<YLargeResourceLibraryStream> entry;
    return Collect([&](Bytes& piece) {
        if (entry == nullptr)
            entry = library.OpenEntry(element);
        piece.resize(YEntryReadAhead::PieceSize);
        const int32_t got = entry->Read(piece.data(), YEntryReadAhead::PieceSize);
        piece.resize(static_cast<size_t>(std::max(got, 0)));
        return got > 0;
    });
}

Outcome Ahead(YEntryReadAhead::Entry& entry)
{
    return Collect([&](Bytes& piece) {
        const uint8_t* data = nullptr;
        const int32_t got = entry.Next(data);
        if (got > 0)
            piece.assign(data, data + got);
        return got > 0;
    });
}

// Bytes that bzip2 cannot shrink, so that a damaged byte falls inside their own stored stream.
Bytes Noise(size_t count)
{
    Bytes bytes(count);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 214013 + 2531011;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// Entries of every kind of outcome: empty, one piece, more pieces than an entry may hold waiting,
// a damaged stream, a size above and one below what the stream holds.
struct Sample
{
    Bytes container;
    std::vector<std::string> names;

    Sample()
    {
        ContainerBuilder builder(7);
        std::string index = "<install name=\"Sample\"><files>";
        std::vector<int64_t> starts;
        const auto add = [&](const std::string& name, const Bytes& content, size_t size) {
            const int64_t start = builder.Store(content);
            starts.push_back(start);
            index += "<file name=\"" + name + "\" op=\"create\" filestart=\"" + std::to_string(start) +
                     "\" filesize=\"" + std::to_string(size) + "\"/>";
            names.push_back(name);
        };
        const Bytes large = compressiontest::Compressible(6 * YEntryReadAhead::PieceSize + 12345);
        add("empty", Bytes{}, 0);
        add("text", compressiontest::Compressible(150000), 150000);
        add("large", large, large.size());
        add("pattern", streamtest::Pattern(70001), 70001);
        add("damaged", Noise(300000), 300000);
        add("short", streamtest::Pattern(5000), 5001);
        add("long", streamtest::Pattern(5000), 4999);
        add("last", compressiontest::Compressible(2 * YEntryReadAhead::PieceSize),
            2 * YEntryReadAhead::PieceSize);
        index += "</files></install>";
        container = builder.Finish(index);
        // Inside the damaged entry's compressed blocks, past its stream header.
        container[static_cast<size_t>(starts[4]) + 2000] ^= 0x55;
    }
};

std::vector<YXmlItem*> Files(YLargeResourceLibrary& library)
{
    std::vector<YXmlItem*> files;
    YXmlItem* group = library.GetIndexRoot().FindSubItem("files");
    for (int32_t i = 0; i < group->GetSubItemCount(); ++i)
        files.push_back(group->GetSubItem(i));
    return files;
}

// One container opened over each kind of source that the installers use.
class OpenedSample
{
public:
    enum Kind
    {
        File,
        Memory,
        Payload
    };

    OpenedSample(const Sample& sample, Kind kind)
    {
        const std::string path = m_folder.Path("setup");
        switch (kind) {
        case File:
            streamtest::WriteFile(path, sample.container);
            m_library.GetOwnFileStream().Open(YString::FromUtf8(path), YStdFileStream::OpenRead);
            m_library.Open(m_library.GetOwnFileStream());
            break;
        case Memory:
            containertest::Load(m_memory, sample.container);
            m_library.Open(m_memory);
            break;
        case Payload:
            streamtest::WriteFile(path,
                                  containertest::WithTrailer(streamtest::Pattern(4000), sample.container));
            m_payload = std::make_unique<YSfx>(YString::FromUtf8(path));
            m_library.Open(*m_payload);
            break;
        }
    }

    YLargeResourceLibrary& Library() { return m_library; }

private:
    streamtest::TempFolder m_folder;
    YMemoryStream m_memory;
    std::unique_ptr<YSfx> m_payload;
    YLargeResourceLibrary m_library;
};

const Sample& TheSample()
{
    static const Sample sample;
    return sample;
}

TEST(EntryReadAheadThreads, EveryEntryComesOutAsItsOwnStreamGivesIt)
{
    struct Case
    {
        const char* label;
        OpenedSample::Kind kind;
        int32_t workers;
    };
    const Case cases[] = {
        {"file, one worker", OpenedSample::File, 1},
        {"file, three workers", OpenedSample::File, 3},
        {"memory, three workers", OpenedSample::Memory, 3},
        {"payload behind a program, two workers", OpenedSample::Payload, 2},
    };
    for (const Case& c : cases) {
        OpenedSample opened(TheSample(), c.kind);
        YLargeResourceLibrary& library = opened.Library();
        const std::vector<YXmlItem*> files = Files(library);
        std::vector<Outcome> expected;
        for (YXmlItem* file : files)
            expected.push_back(Direct(library, *file));
        ASSERT_TRUE(expected[4].failure.has_value()) << "the damaged entry fails";
        ASSERT_TRUE(expected[5].failure.has_value()) << "the short entry fails";
        ASSERT_TRUE(expected[6].failure.has_value()) << "the long entry fails";
        ASSERT_EQ(expected[2].pieces.size(), 7u);

        // Every entry twice, as a group and its copy ask for them.
        std::vector<YXmlItem*> plan = files;
        plan.insert(plan.end(), files.begin(), files.end());
        YEntryReadAhead readAhead(library, plan, c.workers);
        for (size_t i = 0; i < plan.size(); ++i) {
            std::unique_ptr<YEntryReadAhead::Entry> entry = readAhead.Take(*plan[i]);
            ASSERT_NE(entry, nullptr) << c.label << ": " << TheSample().names[i % files.size()];
            EXPECT_EQ(entry->GetSize(), static_cast<int64_t>(library.OpenEntry(*plan[i])->GetSize()))
                << c.label;
            EXPECT_EQ(Ahead(*entry), expected[i % files.size()])
                << c.label << ": " << TheSample().names[i % files.size()];
        }
    }
}

TEST(EntryReadAheadThreads, EntriesAskedOutOfPlanDropTheOnesBefore)
{
    OpenedSample opened(TheSample(), OpenedSample::File);
    YLargeResourceLibrary& library = opened.Library();
    const std::vector<YXmlItem*> files = Files(library);
    std::vector<YXmlItem*> plan = files;
    plan.insert(plan.end(), files.begin(), files.end());
    YEntryReadAhead readAhead(library, plan, 3);

    // The damaged entry is dropped unasked: its failure never shows.
    std::unique_ptr<YEntryReadAhead::Entry> last = readAhead.Take(*files[7]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Ahead(*last), Direct(library, *files[7]));
    last.reset();
    // Earlier entries come from their second place in the plan.
    std::unique_ptr<YEntryReadAhead::Entry> text = readAhead.Take(*files[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Ahead(*text), Direct(library, *files[1]));
    text.reset();
    // Abandoned after its first piece: the next one still comes whole.
    std::unique_ptr<YEntryReadAhead::Entry> large = readAhead.Take(*files[2]);
    ASSERT_NE(large, nullptr);
    const uint8_t* data = nullptr;
    EXPECT_EQ(large->Next(data), YEntryReadAhead::PieceSize);
    large.reset();
    std::unique_ptr<YEntryReadAhead::Entry> pattern = readAhead.Take(*files[3]);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(Ahead(*pattern), Direct(library, *files[3]));
    pattern.reset();
    // Passed by now: the caller reads it itself.
    EXPECT_EQ(readAhead.Take(*files[1]), nullptr);
}

TEST(EntryReadAheadThreads, WhatCannotBeReadAheadIsLeftToTheCaller)
{
    OpenedSample opened(TheSample(), OpenedSample::File);
    YLargeResourceLibrary& library = opened.Library();
    const std::vector<YXmlItem*> files = Files(library);
    {
        YEntryReadAhead none(library, files, 0);
        EXPECT_EQ(none.Take(*files[1]), nullptr) << "no workers";
    }
    YXmlItem unplanned("file");
    YXmlItem sizeless("file");
    sizeless.SetAttribute("filestart", "0");
    const std::vector<YXmlItem*> plan = {&sizeless, files[1]};
    YEntryReadAhead readAhead(library, plan, 2);
    EXPECT_EQ(readAhead.Take(unplanned), nullptr) << "not planned";
    EXPECT_EQ(readAhead.Take(sizeless), nullptr) << "no \"filesize\": the caller meets the failure";
    std::unique_ptr<YEntryReadAhead::Entry> text = readAhead.Take(*files[1]);
    ASSERT_NE(text, nullptr) << "the refusals dropped nothing";
    EXPECT_EQ(Ahead(*text), Direct(library, *files[1]));

    // A container whose files are stored as they are: nothing to gain from workers.
    ContainerBuilder builder(6);
    const int64_t start = builder.Store(streamtest::Pattern(100));
    YMemoryStream plainStream;
    containertest::Load(plainStream,
                        builder.Finish("<install><files><file name=\"a\" filestart=\"" +
                                       std::to_string(start) + "\" filesize=\"100\"/></files></install>"));
    YLargeResourceLibrary plain;
    plain.Open(plainStream);
    YEntryReadAhead plainAhead(plain, Files(plain), 2);
    EXPECT_EQ(plainAhead.Take(*Files(plain)[0]), nullptr);
}

TEST(EntryReadAheadThreads, EndingWhileWorkersAreBusyStopsThem)
{
    OpenedSample opened(TheSample(), OpenedSample::Memory);
    YLargeResourceLibrary& library = opened.Library();
    const std::vector<YXmlItem*> files = Files(library);
    std::vector<YXmlItem*> plan;
    for (int round = 0; round < 4; ++round)
        plan.insert(plan.end(), files.begin(), files.end());
    for (int32_t workers = 1; workers <= 4; ++workers) {
        YEntryReadAhead readAhead(library, plan, workers);
        // One piece of the large entry, then the end: workers wait for room or are decompressing.
        std::unique_ptr<YEntryReadAhead::Entry> large = readAhead.Take(*files[2]);
        ASSERT_NE(large, nullptr);
        const uint8_t* data = nullptr;
        EXPECT_EQ(large->Next(data), YEntryReadAhead::PieceSize) << workers;
    }
}

TEST(EntryReadAheadThreads, ReadAtLeavesTheFileStreamWhereItStood)
{
    streamtest::TempFolder folder;
    const std::string path = folder.Path("data");
    const Bytes bytes = streamtest::Pattern(10000);
    streamtest::WriteFile(path, bytes);
    YStdFileStream stream(YString::FromUtf8(path), YStdFileStream::OpenRead);
    uint8_t first[100];
    ASSERT_EQ(stream.Read(first, 100), 100);
    Bytes at(500);
    EXPECT_EQ(stream.ReadAt(9700, at.data(), 500), 300) << "fewer bytes only at the end";
    EXPECT_EQ(Bytes(at.begin(), at.begin() + 300), Bytes(bytes.begin() + 9700, bytes.end()));
    uint8_t next[100];
    ASSERT_EQ(stream.Read(next, 100), 100);
    EXPECT_EQ(Bytes(next, next + 100), Bytes(bytes.begin() + 100, bytes.begin() + 200));
}

} // namespace
