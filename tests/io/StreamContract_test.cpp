// The contract every readable stream keeps: a read fills the buffer unless the stream
// reaches its end, so CopyTo (which stops at the first short read) copies everything.
// New stream kinds join by adding a factory to the list below.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/YBZIPStream.h"
#include "io/YBlowfishStream.h"
#include "io/YConsoleStream.h"
#include "io/YDispatchStream.h"
#include "io/YHTTPStream.h"
#include "io/YHexaStream.h"
#include "io/YMemoryStream.h"
#include "io/YSizeStream.h"
#include "io/YStdFileStream.h"
#include "io/YZLibStream.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace streamtest;

// The stream under test and whatever must outlive it (declared first, destroyed last).
struct Subject
{
    // A shared_ptr<void> still destroys its object as the type it was made with, so folders,
    // servers and streams can share one list.
    std::vector<std::shared_ptr<void>> keep;
    std::unique_ptr<YStream> stream;
};

struct StreamKind
{
    const char* name;
    // Makes a fresh stream placed at the start of the content. A stream is used up by reading, so
    // the tests call this again for every buffer size and content size.
    std::function<Subject(const Bytes& content)> make;
};

// Builds the object on the heap and leaves one share in the subject. Raw pointers taken from the
// result therefore stay valid when the subject is returned by value, and until its stream is gone.
template <class T, class... Args> std::shared_ptr<T> Keep(Subject& subject, Args&&... args)
{
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    subject.keep.push_back(object);
    return object;
}

std::string HexOf(const Bytes& content)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : content) {
        // High half first: the byte 0x3C gives digits[3] and digits[12], the text "3C".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

Subject MemoryStream(const Bytes& content)
{
    Subject subject;
    auto stream = std::make_unique<YMemoryStream>();
    stream->Write(content.data(), static_cast<int32_t>(content.size()));
    // Reading goes on from the current position, so the stream is rewound after it was filled.
    stream->Seek(0, YStream::FromStart);
    subject.stream = std::move(stream);
    return subject;
}

Subject DispatchStream(const Bytes& content)
{
    Subject subject;
    auto target = Keep<YMemoryStream>(subject);
    target->Write(content.data(), static_cast<int32_t>(content.size()));
    target->Seek(0, YStream::FromStart);
    subject.stream = std::make_unique<YDispatchStream>(target.get());
    return subject;
}

Subject HexaStream(const Bytes& content)
{
    Subject subject;
    auto target = Keep<YMemoryStream>(subject);
    // The source holds two characters per content byte: 10000 bytes become 20000 characters, yet
    // the reads are still counted in decoded bytes.
    std::string text = HexOf(content);
    target->Write(text.data(), static_cast<int32_t>(text.size()));
    target->Seek(0, YStream::FromStart);
    subject.stream = std::make_unique<YHexaStream>(target.get());
    return subject;
}

// Covers two ways to a readable file. With exactly OpenRead the file is written beforehand by the
// standard library; with other flags the stream under test writes the content itself, rewinds and
// is then read through the same object.
Subject FileStream(const Bytes& content, int32_t flags)
{
    Subject subject;
    auto folder = Keep<TempFolder>(subject);
    std::string path = folder->Path("content.bin");
    if (flags == YStdFileStream::OpenRead)
        WriteFile(path, content);
    auto stream = std::make_unique<YStdFileStream>(YString::FromUtf8(path), flags);
    if (flags != YStdFileStream::OpenRead) {
        stream->Write(content.data(), static_cast<int32_t>(content.size()));
        stream->Seek(0, YStream::FromStart);
    }
    subject.stream = std::move(stream);
    return subject;
}

Subject ConsoleStream(const Bytes& content)
{
    Subject subject;
    auto folder = Keep<TempFolder>(subject);
    std::string path = folder->Path("input.bin");
    WriteFile(path, content);
    // The console stream is given no source, so standard input itself is pointed at the file. The
    // redirection is kept in the subject and is undone only after the stream is destroyed.
    Keep<Redirect>(subject, stdin, path, true);
    subject.stream = std::make_unique<YConsoleStream>();
    return subject;
}

// A window in the middle of a longer source, so that the source's tail must not leak in.
Subject SizeStreamOverMemory(const Bytes& content)
{
    Subject subject;
    auto source = Keep<YMemoryStream>(subject);
    // 37 bytes before the content and 100 after it: for 10000 bytes the source has 10137, and the
    // window covers offsets 37 up to, but not including, 10037. A window that is off by one shows
    // up as a wrong byte or a wrong count.
    Bytes padded(37, 0xEE);
    padded.insert(padded.end(), content.begin(), content.end());
    padded.insert(padded.end(), 100, 0xDD);
    source->Write(padded.data(), static_cast<int32_t>(padded.size()));
    // The source is placed at the window's first byte, the same offset that is passed as the
    // window's start.
    source->Seek(37, YStream::FromStart);
    subject.stream =
        std::make_unique<YSizeStream>(source.get(), 37, static_cast<int64_t>(content.size()), true, false);
    return subject;
}

Subject SizeStreamOverFile(const Bytes& content)
{
    Subject subject;
    auto folder = Keep<TempFolder>(subject);
    std::string path = folder->Path("payload.bin");
    Bytes padded(5, 0xEE);
    padded.insert(padded.end(), content.begin(), content.end());
    padded.insert(padded.end(), 16, 0xDD);
    WriteFile(path, padded);
    // Unlike the memory variant, this source comes from a plain new and is not put in keep; the
    // last two flags passed below are also the other way round.
    auto* source = new YStdFileStream(YString::FromUtf8(path), YStdFileStream::OpenRead);
    source->Seek(5, YStream::FromStart);
    subject.stream =
        std::make_unique<YSizeStream>(source, 5, static_cast<int64_t>(content.size()), false, true);
    return subject;
}

// A decompressing stream over the compressed form of the content.
template <class Compressed> Subject CompressedStream(const Bytes& content)
{
    Subject subject;
    auto source = Keep<YMemoryStream>(subject);
    {
        Compressed writer(source.get(), true, 100);
        writer.Write(content.data(), static_cast<int32_t>(content.size()));
        // Both formats close with a checksum over the content, which can be written only once all
        // of it is in. The inner block then ends the writer before a second stream reads the same
        // source.
        writer.Finish();
    }
    source->Seek(0, YStream::FromStart);
    subject.stream = std::make_unique<Compressed>(source.get(), false, 100);
    return subject;
}

// A decrypting stream over the enciphered content (whole blocks, then an unencoded tail).
Subject BlowfishStream(const Bytes& content)
{
    Subject subject;
    auto source = Keep<YMemoryStream>(subject);
    {
        // Blowfish works on blocks of 8 bytes, so the content sizes matter: 10000 is 1250 whole
        // blocks, 4095 is 511 blocks and a tail of 7, and a single byte is all tail.
        YBlowfishStream writer(source.get(), 0);
        writer.SetKeyText(YString("contract"));
        writer.Write(content.data(), static_cast<int32_t>(content.size()));
        writer.Finish();
    }
    source->Seek(0, YStream::FromStart);
    auto reader = std::make_unique<YBlowfishStream>(source.get(), 0);
    // The reader needs the writer's key text; with another key the whole blocks would decipher to
    // different bytes.
    reader->SetKeyText(YString("contract"));
    subject.stream = std::move(reader);
    return subject;
}

// A reply body from a server on this machine, which sends it in one piece or several.
Subject HttpStream(const Bytes& content)
{
    Subject subject;
    // Built from a range, so zero bytes in the content stay part of the body and are counted in
    // its Content-Length.
    const std::string body(content.begin(), content.end());
    auto server = Keep<loopback::HttpServer>(
        subject, loopback::Always(
                     {"HTTP/1.0 200 OK\nContent-Length: " + std::to_string(body.size()) + "\n\n" + body}));
    auto stream = std::make_unique<YHTTPStream>();
    stream->OpenGetUrl(YString::FromUtf8(server->Url("/content")));
    // ADD_FAILURE rather than an ASSERT macro, because those return without a value and this
    // function has to return a subject.
    if (!stream->Request(0))
        ADD_FAILURE() << "no reply";
    subject.stream = std::move(stream);
    return subject;
}

// The names become the last part of the test names, so they must be unique and hold only letters,
// digits and underscores. The file entries are wrapped in lambdas to bind the flags that the
// common signature has no place for.
const StreamKind Kinds[] = {
    {"Memory", MemoryStream},
    {"Dispatch", DispatchStream},
    {"Hexa", HexaStream},
    {"FileRead", [](const Bytes& c) { return FileStream(c, YStdFileStream::OpenRead); }},
    {"FileCreated",
     [](const Bytes& c) {
         return FileStream(c, YStdFileStream::OpenReadWrite | YStdFileStream::OpenCreate);
     }},
    {"Console", ConsoleStream},
    {"SizeOverMemory", SizeStreamOverMemory},
    {"SizeOverFile", SizeStreamOverFile},
    {"ZLib", CompressedStream<YZLibStream>},
    {"BZip2", CompressedStream<YBZIPStream>},
    {"Blowfish", BlowfishStream},
    {"Http", HttpStream},
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const StreamKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class StreamContractTest : public testing::TestWithParam<StreamKind>
{
};

// Predicts the count of each read from what is left. With a buffer of 4096 the 10000 bytes must
// come as 4096, 4096, 1808 and then the end; with 20000 they must come as one read of 10000 and
// then the end.
TEST_P(StreamContractTest, EveryReadFillsTheBufferUntilTheEnd)
{
    const size_t contentSize = 10000;
    const int32_t bufferSizes[] = {1, 7, 128, 255, 1000, 4096, 6000, 10000, 20000};
    Bytes content = Pattern(contentSize);
    for (int32_t bufferSize : bufferSizes) {
        Subject subject = GetParam().make(content);
        Bytes got;
        Bytes buffer(static_cast<size_t>(bufferSize));
        for (;;) {
            size_t remaining = contentSize - got.size();
            int32_t expected = static_cast<int32_t>(std::min<size_t>(remaining, bufferSize));
            int32_t count = subject.stream->Read(buffer.data(), bufferSize);
            // The end reads as 0, or as -1 from the network streams.
            if (expected == 0 && count < 0)
                count = 0;
            // An ASSERT, since going on after a mismatch makes no sense: as long as the counts
            // agree, got cannot outgrow the content and the unsigned subtraction above cannot
            // wrap.
            ASSERT_EQ(count, expected) << "buffer " << bufferSize << " after " << got.size() << " bytes";
            if (count <= 0)
                break;
            got.insert(got.end(), buffer.begin(), buffer.begin() + count);
        }
        EXPECT_EQ(got, content) << "buffer " << bufferSize;
        // The end must be lasting: one more read may give 0 or a negative count, but no data.
        EXPECT_LE(subject.stream->Read(buffer.data(), bufferSize), 0) << "buffer " << bufferSize << " again";
    }
}

TEST_P(StreamContractTest, CopyToCopiesEverything)
{
    // Empty content, a single byte, the sizes around 4096, its double, and a size that is no
    // multiple of it.
    const size_t sizes[] = {0, 1, 4095, 4096, 4097, 8192, 10000};
    for (size_t size : sizes) {
        Bytes content = Pattern(size);
        Subject subject = GetParam().make(content);
        YMemoryStream target;
        subject.stream->CopyTo(target);
        YSharedByteBlock block = target.GetSharedBlock();
        Bytes copied(block.GetData(), block.GetData() + target.GetSize());
        EXPECT_EQ(copied, content) << "size " << size;
    }
}

// Runs both tests for each kind in the table, under names such as
// Streams/StreamContractTest.CopyToCopiesEverything/ZLib.
INSTANTIATE_TEST_SUITE_P(Streams, StreamContractTest, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<StreamKind>& info) { return info.param.name; });

} // namespace
