// The zlib and bzip2 streams: round trips, the reference tools, damaged data, the output cap
// and the life cycle of writers and readers. Both kinds run the same cases.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "CompressionTestSupport.h"
#include "StreamTestSupport.h"
#include "core/YSettings.h"
#include "io/IoTexts.h"

namespace {

using namespace compressiontest;
using streamtest::Bytes;
using streamtest::ExpectYException;
using streamtest::Pattern;

// Empty fixture, there because a typed suite needs a class template. Each test builds its own
// streams, so no state passes between tests. A Kind has to supply the Stream type, the Name and
// the NotTerminated text, which the cases reach through TypeParam.
template <class Kind> class CompressedStreamTest : public testing::Test
{
};

using Kinds = testing::Types<ZLibKind, BZip2Kind>;
struct KindNames
{
    // Puts the kind's own name into the test name in place of the type index, which is ignored
    // here, so a failure shows which format broke.
    template <class Kind> static std::string GetName(int) { return Kind::Name; }
};
TYPED_TEST_SUITE(CompressedStreamTest, Kinds, KindNames);

const std::string InvalidContent = IoTexts::InvalidCompressedContent;

TYPED_TEST(CompressedStreamTest, RoundTripsGiveTheSameBytes)
{
    // The two piece sizes split the same content differently on the way in and on the way out, so
    // block edges of writer and reader need not coincide.
    struct Case
    {
        size_t size;
        int32_t quality;
        size_t writePiece;
        int32_t readPiece;
    };
    // Sizes 4095, 4096 and 4097 sit around a piece boundary. Others leave a remainder: 100000
    // bytes in pieces of 999 make 100 full writes and a last one of 100. Size 0 checks that a
    // stream with no content is still complete and readable.
    const Case cases[] = {
        {0, 100, 1000, 4096},          {1, 100, 1, 1},
        {4095, 100, 7, 4096},          {4096, 100, 4096, 4096},
        {4097, 100, 4096, 4096},       {100000, 100, 999, 333},
        {100000, 50, 65536, 1},        {300000, 11, 20000, 70000},
        {1 << 20, 100, 1 << 20, 5000},
    };
    for (const Case& c : cases) {
        Bytes content = Compressible(c.size);
        Bytes compressed = Compress<TypeParam>(content, c.quality, c.writePiece);
        Bytes back = Decompress<TypeParam>(compressed, c.readPiece);
        EXPECT_EQ(back, content) << "size " << c.size << " quality " << c.quality;
    }
}

TYPED_TEST(CompressedStreamTest, ReferenceToolReadsOurOutput)
{
    // An empty stream must carry a valid header and trailer too, so size 0 goes through the tool
    // like the others.
    for (size_t size : {size_t(0), size_t(10), size_t(200000)}) {
        Bytes content = Compressible(size);
        Bytes ours = Compress<TypeParam>(content);
        EXPECT_EQ(RunTool<TypeParam>(false, ours), content) << TypeParam::Name << " size " << size;
    }
}

TYPED_TEST(CompressedStreamTest, WeReadTheReferenceToolsOutput)
{
    for (size_t size : {size_t(0), size_t(10), size_t(200000)}) {
        Bytes content = Compressible(size);
        // The first argument of RunTool picks the direction: true compresses, false decompresses.
        Bytes theirs = RunTool<TypeParam>(true, content);
        EXPECT_EQ(Decompress<TypeParam>(theirs, 1000), content) << TypeParam::Name << " size " << size;
    }
}

TYPED_TEST(CompressedStreamTest, DamagedDataFailsWithTheInvalidContentMessage)
{
    const Bytes content = Compressible(50000);
    const Bytes good = Compress<TypeParam>(content);
    struct Case
    {
        const char* name;
        Bytes data;
        // Separates the two failures, since both carry the same message.
        int32_t code;
    };
    // Keeps the first bytes only; keep must not exceed the size of good.
    auto truncated = [&](size_t keep) { return Bytes(good.begin(), good.begin() + keep); };
    // Works on a copy, so good stays intact for the other cases. XOR with a non-zero mask changes
    // the byte whatever its value, so the damage is certain.
    auto flipped = [&](size_t at) {
        Bytes bad = good;
        bad[at] ^= 0x55;
        return bad;
    };
    // Running out of compressed bytes is code 0; data the decompressor rejects is code 256.
    const Case cases[] = {
        {"empty", Bytes(), 0},
        {"header only", truncated(2), 0},
        {"cut in the middle", truncated(good.size() / 2), 0},
        {"last byte missing", truncated(good.size() - 1), 0},
        {"damaged header", flipped(0), 256},
        {"damaged check value", flipped(good.size() - 2), 256},
    };
    for (const Case& c : cases) {
        ExpectYException([&] { Decompress<TypeParam>(c.data); }, InvalidContent, c.code, c.name);
    }
}

TYPED_TEST(CompressedStreamTest, FlippedBytesAreRefusedOrGiveTheOriginal)
{
    // Read to its end, a stream with one damaged byte either fails with the invalid-content
    // message or, where the byte carried nothing, gives exactly the original bytes.
    const Bytes content = Compressible(3000);
    const Bytes good = Compress<TypeParam>(content);
    // Samples about a hundred positions instead of all: 1000 compressed bytes give a step of 10
    // and 100 positions. Below 97 bytes the division gives 0, and the max keeps the loop moving.
    for (size_t at = 0; at < good.size(); at += std::max<size_t>(1, good.size() / 97)) {
        Bytes bad = good;
        bad[at] ^= 0xA5;
        try {
            EXPECT_EQ(Decompress<TypeParam>(bad, 777), content) << "byte " << at << " accepted";
        } catch (const YException& error) {
            EXPECT_EQ(error.GetMessage().ToStdUtf8(), InvalidContent) << "byte " << at;
        }
    }
}

TYPED_TEST(CompressedStreamTest, OutputBeyondTheLimitFails)
{
    const Bytes compressed = Compress<TypeParam>(Bytes(5000, 'x'));
    const std::string message = streamtest::Fill(IoTexts::DecompressedDataTooLarge, "4999");
    // The limit is one byte short of the content, and the message names the limit, not the size
    // reached. A limit of exactly 5000 passes below, so the bound is inclusive.
    ExpectYException([&] { Decompress<TypeParam>(compressed, 1000, 4999); }, message, 0, "limit 4999");
    EXPECT_EQ(Decompress<TypeParam>(compressed, 1000, 5000).size(), 5000u);
    EXPECT_EQ(Decompress<TypeParam>(compressed, 1000, -1).size(), 5000u);

    // A stream that was never opened already holds the default limit.
    typename TypeParam::Stream stream;
    EXPECT_EQ(stream.GetOutputLimit(), YSettings::MaxInflatedBytes);
}

TYPED_TEST(CompressedStreamTest, ABombStopsAtTheDefaultCap)
{
    // 33 MiB of zeros compress to a few kilobytes; without a size from the caller the read stops.
    YMemoryStream compressed;
    {
        // The inner scope ends the writer before the same memory stream is read.
        typename TypeParam::Stream writer(&compressed, true, 100);
        Bytes zeros(1 << 20, 0);
        for (int i = 0; i < 33; ++i)
            writer.Write(zeros.data(), static_cast<int32_t>(zeros.size()));
        writer.Finish();
    }
    // Writing left the position at the end of the compressed data; without the rewind the reader
    // would find nothing.
    compressed.Seek(0, YStream::FromStart);
    typename TypeParam::Stream reader(&compressed, false, 100);
    Bytes buffer(1 << 20);
    const std::string message =
        streamtest::Fill(IoTexts::DecompressedDataTooLarge, std::to_string(YSettings::MaxInflatedBytes));
    ExpectYException(
        [&] {
            // 33 reads of 1 MiB would cover all the content, so 40 are enough to pass the cap. The
            // fixed count also ends the test with a failed expectation if no exception comes.
            for (int i = 0; i < 40; ++i)
                reader.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
        },
        message, 0, "bomb");
}

TYPED_TEST(CompressedStreamTest, ReadsAfterTheEndGiveZero)
{
    // The second read fills its buffer exactly, so the end shows only on the third read, which
    // must give 0 and not an out-of-data error.
    const Bytes content = Pattern(8192); // a multiple of the piece size
    YMemoryStream source;
    Load(source, Compress<TypeParam>(content));
    typename TypeParam::Stream stream(&source, false, 100);
    Bytes buffer(4096);
    EXPECT_EQ(stream.Read(buffer.data(), 4096), 4096);
    EXPECT_EQ(stream.Read(buffer.data(), 4096), 4096);
    EXPECT_EQ(stream.Read(buffer.data(), 4096), 0);
    EXPECT_EQ(stream.Read(buffer.data(), 4096), 0);
    EXPECT_EQ(stream.GetPosition(), 8192);
}

TYPED_TEST(CompressedStreamTest, SeekSkipsForwardOnly)
{
    const Bytes content = Pattern(10000);
    YMemoryStream source;
    Load(source, Compress<TypeParam>(content));
    typename TypeParam::Stream stream(&source, false, 100);
    stream.Seek(3000, YStream::FromStart);
    EXPECT_EQ(stream.GetPosition(), 3000);
    uint8_t byte = 0;
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, content[3000]);
    stream.Seek(10, YStream::FromCurrent);
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    // The one-byte read moved the position from 3000 to 3001, and the skip of 10 leads to 3011.
    EXPECT_EQ(byte, content[3011]);
    // The position is 3012 by now, so the start lies behind it.
    ExpectYException([&] { stream.Seek(0, YStream::FromStart); },
                     streamtest::Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceBackwardSeek), 1,
                     "backward");
    ExpectYException([&] { stream.GetSize(); },
                     streamtest::Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceGetSize), 1, "size");
}

TYPED_TEST(CompressedStreamTest, AnUnfinishedWriterCannotBeClosed)
{
    YMemoryStream target;
    typename TypeParam::Stream stream(&target, true, 100);
    stream.Write("abc", 3);
    ExpectYException([&] { stream.Close(); }, TypeParam::NotTerminated, 256, "close");
    EXPECT_EQ(stream.GetSubstream(), &target); // the stream stays as it was
    stream.Finish();
    // Close succeeds only after Finish. It lets go of the target without destroying it, as the
    // content is read from it below.
    stream.Close();
    EXPECT_EQ(stream.GetSubstream(), nullptr);
    EXPECT_EQ(Decompress<TypeParam>(ContentOf(target)), Bytes({'a', 'b', 'c'}));
    // A destroyed unfinished writer releases its compressor without throwing.
    YMemoryStream other;
    {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // whole test program.
        typename TypeParam::Stream forgotten(&other, true, 100);
        forgotten.Write("abc", 3);
    }
}

TYPED_TEST(CompressedStreamTest, WrongDirectionIsUnsupported)
{
    YMemoryStream target;
    typename TypeParam::Stream writer(&target, true, 100);
    uint8_t byte = 0;
    const std::string readMessage = streamtest::Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceRead);
    const std::string writeMessage = streamtest::Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceWrite);
    ExpectYException([&] { writer.Read(&byte, 1); }, readMessage, 1, "read on a writer");
    // Finish still works after the refused read, so the wrong call did not spoil the writer.
    writer.Finish();
    ExpectYException([&] { writer.Write("x", 1); }, writeMessage, 1, "write after finish");
    writer.Close();

    YMemoryStream source;
    Load(source, Compress<TypeParam>(Bytes(10, 'a')));
    typename TypeParam::Stream reader(&source, false, 100);
    ExpectYException([&] { reader.Write("x", 1); }, writeMessage, 1, "write on a reader");
    // Finish belongs to the writing side, so a reader refuses it with the write message.
    ExpectYException([&] { reader.Finish(); }, writeMessage, 1, "finish on a reader");

    typename TypeParam::Stream closed;
    ExpectYException([&] { closed.Read(&byte, 1); }, readMessage, 1, "read when closed");
    EXPECT_EQ(closed.GetSubstream(), nullptr);
}

TYPED_TEST(CompressedStreamTest, PositionCountsUncompressedBytes)
{
    YMemoryStream target;
    typename TypeParam::Stream writer(&target, true, 100);
    writer.Write("hello", 5);
    // An empty write is accepted and adds nothing: 5 + 0 + 6 gives 11.
    writer.Write("", 0);
    writer.Write(" world", 6);
    EXPECT_EQ(writer.GetPosition(), 11);
    writer.Finish();
    // Reopening starts a new count.
    target.Seek(0, YStream::FromStart);
    // The same object turns from a writer into a reader, with Finish but no Close before it.
    writer.Open(&target, false, 100);
    EXPECT_EQ(writer.GetPosition(), 0);
    Bytes buffer(20);
    // Asking for more than is left gives a short count, not an error.
    EXPECT_EQ(writer.Read(buffer.data(), 20), 11);
    EXPECT_EQ(writer.GetPosition(), 11);
}

TEST(YZLibStream, QualityChoosesTheLevel)
{
    struct Case
    {
        int32_t quality;
        int32_t level;
    };
    // The results fit (quality - 1) / 10 in whole numbers, held within 0 to 9: 10 gives 0, 11
    // gives 1 and 55 gives 54 / 10 = 5.
    const Case cases[] = {{-20, 0}, {0, 0}, {1, 0}, {10, 0}, {11, 1}, {55, 5}, {91, 9}, {100, 9}, {1000, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(YZLibStream::LevelForQuality(c.quality), c.level) << "quality " << c.quality;
    // The header names the level: 78 DA for the best compression, 78 01 for stored blocks.
    Bytes best = Compress<ZLibKind>(Bytes(100, 'a'), 100);
    Bytes stored = Compress<ZLibKind>(Bytes(100, 'a'), 5);
    EXPECT_EQ(best[0], 0x78);
    EXPECT_EQ(best[1], 0xDA);
    EXPECT_EQ(stored[1], 0x01);
    // Level 0 copies the 100 bytes as they are, and the header, block header and check value come
    // on top.
    EXPECT_GT(stored.size(), 100u);
}

TEST(YZLibStream, EndTestAsksTheUnderlyingStream)
{
    YMemoryStream source;
    Load(source, Compress<ZLibKind>(Bytes(10, 'a')));
    YZLibStream stream(&source, false, 100);
    EXPECT_FALSE(stream.IsEnd());
    Bytes buffer(20);
    EXPECT_EQ(stream.Read(buffer.data(), 20), 10);
    // The compressed data is so short that one read takes it all from the source, which is then at
    // its end.
    EXPECT_TRUE(stream.IsEnd());
}

TEST(YZLibStream, TrailingBytesAfterTheEndAreLeftAlone)
{
    Bytes data = Compress<ZLibKind>(Bytes(10, 'a'));
    data.insert(data.end(), {'t', 'a', 'i', 'l'});
    // The format marks its own end, so the extra bytes must neither appear in the output nor cause
    // an error.
    EXPECT_EQ(Decompress<ZLibKind>(data), Bytes(10, 'a'));
}

TEST(YBZIPStream, QualityChoosesTheBlockSize)
{
    struct Case
    {
        int32_t quality;
        int32_t blockSize;
    };
    // Block size 0 does not exist, so the lowest qualities take blocks of 100 000 bytes.
    const Case cases[] = {{-5, 1}, {0, 1}, {5, 1}, {10, 1}, {11, 1}, {21, 2}, {81, 8}, {100, 9}, {500, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(YBZIPStream::BlockSizeForQuality(c.quality), c.blockSize) << "quality " << c.quality;
    Bytes content = Compressible(1000);
    Bytes low = Compress<BZip2Kind>(content, 5);
    // The fourth header byte is the block size as a digit, so the chosen quality can be read from
    // the output.
    EXPECT_EQ(low[3], '1'); // "BZh1"
    EXPECT_EQ(Decompress<BZip2Kind>(low), content);
    EXPECT_EQ(Compress<BZip2Kind>(content, 100)[3], '9');
}

TEST(YBZIPStream, EndTestIsTheFinishedFlag)
{
    Bytes data = Compress<BZip2Kind>(Bytes(10, 'a'));
    data.insert(data.end(), 10000, 'z'); // more than one input piece: the source is not at its end
    YMemoryStream source;
    Load(source, data);
    YBZIPStream stream(&source, false, 100);
    EXPECT_FALSE(stream.IsEnd());
    Bytes buffer(20);
    EXPECT_EQ(stream.Read(buffer.data(), 20), 10);
    // Here the end follows from the decompressor reaching the end of its data, unlike the zlib
    // stream, so unread bytes in the source do not matter.
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_FALSE(source.IsEnd());
    // A further read must return 0 and not try to decode the trailing bytes as compressed data.
    EXPECT_EQ(stream.Read(buffer.data(), 20), 0);
}

} // namespace
