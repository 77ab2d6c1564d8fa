// MD5 and RIPEMD-160 streams: published digests, any split of the data, the paddings, reset,
// the seeded variant, and agreement with md5sum and openssl on the same files.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YRIPEMDStream.h"

namespace {

using streamtest::Bytes;
using streamtest::ExpectYException;
using streamtest::Fill;

// Only the letters a to f are raised, which covers hexadecimal text: the published digests and the
// system tools write lower case, while GetDigestText is expected in upper case.
std::string Upper(std::string text)
{
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'f')
            ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// Feeds the data in writes of at most "piece" bytes and returns the finished digest as text.
// "piece" must be above zero, or the loop would stand still on data that is not empty. Callers
// that want one single write pass the size plus one. Empty data lead to no Write at all, so Finish
// has to work on a fresh stream.
template <class Hash> std::string DigestOf(const Bytes& data, size_t piece)
{
    Hash hash;
    for (size_t at = 0; at < data.size(); at += piece) {
        // The last write takes what is left: 65 bytes in pieces of 64 give writes of 64 bytes and
        // 1 byte.
        const size_t count = std::min(piece, data.size() - at);
        hash.Write(data.data() + at, static_cast<int32_t>(count));
    }
    hash.Finish();
    return hash.GetDigestText().ToStdUtf8();
}

struct Vector
{
    // A std::string and not a literal, because the longest message is built with a repeat count.
    std::string message;
    const char* md5;
    const char* ripemd;
};

// The lengths matter as well as the digests. The 62 characters leave no room for the padding in
// their own 64-byte block, the 80 digits fill one block and 16 bytes of the next, and the million
// letters make exactly 15625 blocks, so the padding gets a block to itself.
const Vector PublishedVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b",
     "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
     "b0e20b6e3116640286ed3a87a5713079b21f5189"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
     "52783243c1697bdbe16d37f97f68f08325dc1528"},
};

TEST(YHashStream, PublishedDigestsInUpperCaseHex)
{
    for (const Vector& vector : PublishedVectors) {
        const Bytes data = streamtest::BytesOf(vector.message);
        // The label names the length, since printing the message itself could mean a million
        // characters.
        const std::string label = "message of " + std::to_string(data.size()) + " bytes";
        EXPECT_EQ(DigestOf<YMD5Stream>(data, data.size() + 1), Upper(vector.md5)) << label;
        EXPECT_EQ(DigestOf<YRIPEMDStream>(data, data.size() + 1), Upper(vector.ripemd)) << label;
    }
}

TEST(YHashStream, AnySplitAndEveryPaddingLengthGiveTheSameDigest)
{
    // 55/56 and 63/64/65 bytes cross the one-block and two-block paddings.
    for (size_t size : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 70000u}) {
        const Bytes data = streamtest::Pattern(size);
        // The digest of one single write is the reference. Pieces of 63 and 65 bytes drift against
        // the 64-byte blocks, pieces of 64 stay aligned with them, and 4096 bytes hand over many
        // blocks at once.
        const std::string md5 = DigestOf<YMD5Stream>(data, size + 1);
        const std::string ripemd = DigestOf<YRIPEMDStream>(data, size + 1);
        for (size_t piece : {1u, 3u, 63u, 64u, 65u, 4096u}) {
            const std::string label = std::to_string(size) + " bytes in pieces of " + std::to_string(piece);
            EXPECT_EQ(DigestOf<YMD5Stream>(data, piece), md5) << label;
            EXPECT_EQ(DigestOf<YRIPEMDStream>(data, piece), ripemd) << label;
        }
    }
}

TEST(YHashStream, DigestBytesAndSizes)
{
    YMD5Stream md5;
    md5.WriteText("abc");
    md5.Finish();
    YMemoryStream bytes;
    // GetDigest writes the raw digest bytes into another stream; shown as hexadecimal text they
    // must equal what GetDigestText gives for the same message.
    md5.GetDigest(bytes);
    EXPECT_EQ(md5.GetDigestSize(), 16);
    EXPECT_EQ(bytes.ToHexText(true).ToStdUtf8(), "900150983CD24FB0D6963F7D28E17F72");

    YRIPEMDStream ripemd;
    // The size is known before anything is written or finished.
    EXPECT_EQ(ripemd.GetDigestSize(), 20);
}

TEST(YHashStream, ResetStartsAnIndependentDigest)
{
    // Reset is tried from both states: with data still waiting for their padding, and after Finish
    // has already produced a digest.
    for (bool finishFirst : {false, true}) {
        YMD5Stream md5;
        YRIPEMDStream ripemd;
        // These 70 bytes fill one block and leave 6 over, so a reset that kept the chaining
        // values, the waiting bytes or the counted length would show in the next digest.
        md5.WriteText("something else entirely, longer than one block of sixty-four bytes....");
        ripemd.WriteText("something else entirely, longer than one block of sixty-four bytes....");
        if (finishFirst) {
            md5.Finish();
            ripemd.Finish();
        }
        md5.Reset();
        ripemd.Reset();
        md5.WriteText("abc");
        ripemd.WriteText("abc");
        md5.Finish();
        ripemd.Finish();
        const std::string label = finishFirst ? "after a finished digest" : "after an unfinished digest";
        EXPECT_EQ(md5.GetDigestText().ToStdUtf8(), "900150983CD24FB0D6963F7D28E17F72") << label;
        EXPECT_EQ(ripemd.GetDigestText().ToStdUtf8(), "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC") << label;
    }
}

TEST(YHashStream, HashBufferToTextEqualsTheStream)
{
    // 777 bytes are twelve blocks and 9 bytes, so the one-call form has to handle whole blocks as
    // well as a remainder.
    const Bytes data = streamtest::Pattern(777);
    EXPECT_EQ(YMD5Stream::HashBufferToText(data.data(), static_cast<int32_t>(data.size())).ToStdUtf8(),
              DigestOf<YMD5Stream>(data, 100));
}

TEST(YHashStream, SeedMakesAPrivateVariant)
{
    // Seed 0 must give plain MD5. Other seeds change the digest, yet the same seed has to give the
    // same digest each time, or seeded digests could not be compared.
    auto digest = [](uint32_t seed) {
        YMD5Stream md5(seed);
        md5.WriteText("abc");
        md5.Finish();
        return md5.GetDigestText().ToStdUtf8();
    };
    EXPECT_EQ(digest(0), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_NE(digest(1), digest(0));
    EXPECT_NE(digest(2), digest(1));
    EXPECT_EQ(digest(12345), digest(12345));
    YMD5Stream seeded(7);
    EXPECT_EQ(seeded.GetSeed(), 7u);
}

// Implements just the two digest methods and sets up nothing else, so a Write reaches the base
// class without a block size and must be refused there.
class UninitializedHash : public YHashStream
{
public:
    void GetDigest(YStream&) const override {}
    int32_t GetDigestSize() const override { return 0; }
};

TEST(YHashStream, FailuresOfTheBase)
{
    UninitializedHash base;
    const uint8_t byte = 1;
    ExpectYException([&] { base.Write(&byte, 1); }, IoTexts::HashNotInitialized, 0,
                     "write without block size");
    YMD5Stream md5;
    uint8_t buffer[4];
    ExpectYException([&] { md5.Read(buffer, 4); }, Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceRead),
                     1, "read");
    // A refused read leaves the stream open.
    EXPECT_TRUE(md5.IsOpen());
}

// The first word of a command's output, lower-case hexadecimal.
std::string FirstWordOf(const std::string& command)
{
    // Stays empty when the pipe cannot be opened; the comparison with a real digest then fails
    // instead of passing unnoticed.
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    // Both tools print the digest first and the file name after it. Without a separator the search
    // gives npos, and substr returns the whole output.
    return output.substr(0, output.find_first_of(" \t\n"));
}

TEST(YHashStream, AgreesWithTheSystemTools)
{
    streamtest::TempFolder folder;
    // The largest size is 1048589 bytes: 256 writes of 4096 bytes and a last one of 13.
    for (size_t size : {0u, 3u, 56u, 64u, 4097u, (1u << 20) + 13u}) {
        const std::string path = folder.Path("data-" + std::to_string(size));
        const Bytes data = streamtest::Pattern(size);
        streamtest::WriteFile(path, data);
        const std::string label = std::to_string(size) + " bytes";
        EXPECT_EQ(DigestOf<YMD5Stream>(data, 4096), Upper(FirstWordOf("md5sum '" + path + "'"))) << label;
        std::string ripemd = FirstWordOf("openssl dgst -ripemd160 -r '" + path + "' 2>/dev/null");
        // A RIPEMD-160 digest has 20 bytes, so 40 digits. Any other length means that openssl gave
        // no digest, for instance because its build does not offer the algorithm, and Python's
        // hashlib is asked instead.
        if (ripemd.size() != 40)
            ripemd = FirstWordOf(
                "python3 -c 'import hashlib,sys; "
                "print(hashlib.new(\"ripemd160\", open(sys.argv[1],\"rb\").read()).hexdigest())' '" +
                path + "'");
        EXPECT_EQ(DigestOf<YRIPEMDStream>(data, 4096), Upper(ripemd)) << label;
    }
}

} // namespace
