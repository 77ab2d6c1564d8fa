// Block gathering, the base processor and chaining, over a simple reversible transform with
// input blocks of 3 bytes and output blocks of 4.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YBufferingStream.h"
#include "io/YMemoryStream.h"

namespace {

using namespace streamtest;

// Output: the three bytes plus 0x50, then their sum.
class AddingStream : public YBufferingStream
{
public:
    // The two switches are independent. Without chaining no processor is set here, so the stream
    // keeps its base one; without sized no block sizes are set, and Write and Read then throw.
    AddingStream(YStream* target, bool chaining, bool sized = true) : YBufferingStream(target, 3)
    {
        if (chaining)
            SetProcessor(std::make_unique<CBCBlockModification>());
        if (sized)
            SetBlockSizes(3, 4);
    }

    // The sum covers the input bytes before 0x50 is added and wraps at 256: 4, 5, 6 become 0x54,
    // 0x55, 0x56, 15.
    void EncodeBlock(const uint8_t* input, uint8_t* output) override
    {
        // The sum is built up in place, so it must start from zero whatever the buffer held.
        output[3] = 0;
        for (int i = 0; i < 3; ++i) {
            output[i] = static_cast<uint8_t>(input[i] + 0x50);
            output[3] = static_cast<uint8_t>(output[3] + input[i]);
        }
    }

    // The sum in output[3] is not looked at. The subtraction wraps as the addition does, so each
    // byte value comes back.
    void DecodeBlock(const uint8_t* output, uint8_t* input) override
    {
        for (int i = 0; i < 3; ++i)
            input[i] = static_cast<uint8_t>(output[i] - 0x50);
    }
};

Bytes Contents(YMemoryStream& stream)
{
    // The length is taken from the stream rather than the block, so room reserved beyond the
    // written bytes is not counted.
    YSharedByteBlock block = stream.GetSharedBlock();
    return Bytes(block.GetData(), block.GetData() + stream.GetSize());
}

Bytes WriteAll(const Bytes& plain, bool chaining)
{
    YMemoryStream target;
    AddingStream stream(&target, chaining);
    stream.Write(plain.data(), static_cast<int32_t>(plain.size()));
    // Finish writes out the last, incomplete block; until then its bytes are only gathered in the
    // stream.
    stream.Finish();
    stream.Finish(); // nothing is left for a second call
    return Contents(target);
}

// A read shorter than asked marks the end. When the data is a multiple of piece, as 9 bytes read
// by 3, one more read returning 0 ends the loop.
Bytes ReadAll(const Bytes& encoded, bool chaining, int32_t piece)
{
    YMemoryStream source;
    source.Write(encoded.data(), static_cast<int32_t>(encoded.size()));
    // Writing left the position at the end, so without this the reader would find nothing.
    source.Seek(0, YStream::FromStart);
    AddingStream stream(&source, chaining);
    Bytes result;
    Bytes buffer(static_cast<size_t>(piece));
    for (;;) {
        const int32_t count = stream.Read(buffer.data(), piece);
        result.insert(result.end(), buffer.begin(), buffer.begin() + count);
        if (count < piece)
            return result;
    }
}

TEST(YBufferingStream, BaseProcessorEncodesAZeroFilledLastBlock)
{
    const Bytes plain = {1, 2, 3, 4, 5, 6, 7};
    const Bytes encoded = WriteAll(plain, false);
    // The seventh byte is filled up to 7, 0, 0 and encoded as 0x57, 0x50, 0x50, 7.
    EXPECT_EQ(encoded, (Bytes{0x51, 0x52, 0x53, 6, 0x54, 0x55, 0x56, 15, 0x57, 0x50, 0x50, 7}));
    for (int32_t piece : {1, 2, 3, 4, 100}) {
        // The encoded form does not tell how long the plain data was, so the two filling zeros are
        // read back too.
        EXPECT_EQ(ReadAll(encoded, false, piece), (Bytes{1, 2, 3, 4, 5, 6, 7, 0, 0}))
            << "pieces of " << piece;
    }
}

TEST(YBufferingStream, ChainingRoundTripsWithUnequalBlockSizes)
{
    // The sizes cover no data, less than a block, whole blocks and whole blocks with a tail. With
    // 31 bytes, ten blocks give 40 bytes and the tail one more, 41.
    for (size_t size : {0u, 1u, 2u, 3u, 4u, 6u, 8u, 30u, 31u}) {
        const Bytes plain = Pattern(size);
        const Bytes encoded = WriteAll(plain, true);
        // Whole blocks grow by one byte; the tail stays as long as it was.
        EXPECT_EQ(encoded.size(), size / 3 * 4 + size % 3) << size << " bytes";
        for (int32_t piece : {1, 2, 5, 64})
            EXPECT_EQ(ReadAll(encoded, true, piece), plain) << size << " bytes in pieces of " << piece;
    }
}

TEST(YBufferingStream, ChainingCombinesBlocksWithTheirPredecessors)
{
    // Block 1 is combined with the zero vector, block 2 with the first three output bytes, the
    // tail with the second plain block.
    const Bytes encoded = WriteAll({1, 2, 3, 1, 2, 3, 9}, true);
    // Each of the three comes out as 0x50. The fourth output byte, the sum 6, takes no part in the
    // chaining.
    const uint8_t second[3] = {static_cast<uint8_t>(1 ^ 0x51), static_cast<uint8_t>(2 ^ 0x52),
                               static_cast<uint8_t>(3 ^ 0x53)};
    // The second block is therefore 0xA0 three times and then 0xF0, and the tail byte is 8.
    EXPECT_EQ(encoded, (Bytes{0x51, 0x52, 0x53, 6, static_cast<uint8_t>(second[0] + 0x50),
                              static_cast<uint8_t>(second[1] + 0x50), static_cast<uint8_t>(second[2] + 0x50),
                              static_cast<uint8_t>(second[0] + second[1] + second[2]), 9 ^ 1}));
}

TEST(YBufferingStream, UnsizedStreamsRefuseData)
{
    YMemoryStream target;
    AddingStream stream(&target, false, false);
    uint8_t byte = 0;
    const std::string message = IoTexts::BufferingStreamNotInitialized;
    ExpectYException([&] { stream.Write(&byte, 1); }, message, 258, "write");
    ExpectYException([&] { stream.Read(&byte, 1); }, message, 258, "read");
    stream.Finish(); // nothing gathered, nothing to do
    EXPECT_EQ(stream.GetFlag(), 3);
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(target.GetSize(), 0);
}

TEST(YBufferingStream, ReadsOfNothingReturnZero)
{
    YMemoryStream source;
    AddingStream stream(&source, true);
    uint8_t byte = 0;
    // A count of zero or less returns 0, and so does asking an empty source for a byte.
    EXPECT_EQ(stream.Read(&byte, 0), 0);
    EXPECT_EQ(stream.Read(&byte, -5), 0);
    EXPECT_EQ(stream.Read(&byte, 1), 0);
}

TEST(YBufferingStream, ProcessorsGetTheSizesWhenSet)
{
    struct Recording : YBufferingStream::BlockModificationProcessor
    {
    };
    YMemoryStream target;
    AddingStream sized(&target, false);
    auto processor = std::make_unique<Recording>();
    // The stream takes ownership below, so the plain pointer is kept for looking at the processor
    // while the stream holds it.
    Recording* seen = processor.get();
    sized.SetProcessor(std::move(processor));
    EXPECT_EQ(seen->GetInputSize(), 3);
    EXPECT_EQ(seen->GetOutputSize(), 4);

    // Here the order is reversed: the processor comes first, reports 0, and must be told the sizes
    // once they are set.
    AddingStream unsized(&target, false, false);
    processor = std::make_unique<Recording>();
    seen = processor.get();
    unsized.SetProcessor(std::move(processor));
    EXPECT_EQ(seen->GetInputSize(), 0);
    unsized.SetBlockSizes(5, 6);
    EXPECT_EQ(seen->GetInputSize(), 5);
    EXPECT_EQ(seen->GetOutputSize(), 6);

    // No processor given: the base one, which zero-fills.
    sized.SetProcessor(nullptr);
    // A chaining processor would leave this single byte as a one-byte tail; the base one makes a
    // whole block of 1, 0, 0.
    const uint8_t one = 1;
    sized.Write(&one, 1);
    sized.Finish();
    EXPECT_EQ(Contents(target), (Bytes{0x51, 0x50, 0x50, 1}));
}

} // namespace
