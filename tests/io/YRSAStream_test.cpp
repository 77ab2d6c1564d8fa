// RSA key generation, block sizes, key storage and round trips through the cipher stream.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"
#include "io/YRSAStream.h"

namespace {

using namespace streamtest;

// Copies from the start of the block up to the stream's size, whatever the current position is, so
// callers need not rewind first.
Bytes Contents(YMemoryStream& stream)
{
    YSharedByteBlock block = stream.GetSharedBlock();
    return Bytes(block.GetData(), block.GetData() + stream.GetSize());
}

// The target must be the stream that the cipher was built on, and it must be empty beforehand,
// because its whole contents are returned as the cipher text.
Bytes Encrypt(YRSAStream& stream, YMemoryStream& target, const Bytes& plain)
{
    stream.Write(plain.data(), static_cast<int32_t>(plain.size()));
    // Write alone can leave a partial block pending. With 8-byte input blocks, 20 bytes make two
    // full blocks and 4 bytes over, and the third block is complete in the target after this call.
    stream.Finish();
    return Contents(target);
}

// A count below 1000 marks the end. Content of exactly 1000 bytes therefore takes a second read
// that returns 0, and a stream that returned short counts midway would be cut off here.
Bytes ReadAll(YStream& stream)
{
    Bytes result, buffer(1000);
    for (;;) {
        const int32_t count = stream.Read(buffer.data(), 1000);
        result.insert(result.end(), buffer.begin(), buffer.begin() + count);
        if (count < 1000)
            return result;
    }
}

bool IsMultipleOf(const YBigInteger& value, const YBigInteger& divisor)
{
    // The remainder needs as many words as the divisor. The null quotient tells Divide that just
    // the remainder is wanted, and the value is a multiple when that remainder is zero.
    std::vector<uint32_t> rest(static_cast<size_t>(divisor.GetCount()));
    YWordArray::Divide(nullptr, rest.data(), value.GetWords(), value.GetCount(), divisor.GetWords(),
                       divisor.GetCount());
    return YWordArray::IsZero(rest.data(), divisor.GetCount());
}

TEST(YRSAStream, KeyLengthsRoundUpTo64Bits)
{
    struct Case
    {
        int32_t bits;
        int32_t input;
        int32_t output;
    };
    // Lengths round up to the next multiple of 64 bits, and an input block is half an output
    // block. For example, 100 bits become 128, which gives a modulus of 16 bytes or 4 words and 8
    // bytes of input per block.
    const Case cases[] = {{1, 4, 8},     {64, 4, 8},      {100, 8, 16},
                          {512, 32, 64}, {1000, 64, 128}, {6400, 400, 800}};
    for (const Case& c : cases) {
        YMemoryStream target;
        YRSAStream stream(&target, 0, c.bits);
        EXPECT_EQ(stream.GetInputBlockSize(), c.input) << c.bits << " bits";
        EXPECT_EQ(stream.GetOutputBlockSize(), c.output) << c.bits << " bits";
        EXPECT_EQ(stream.GetModulusBytes(), c.output) << c.bits << " bits";
        EXPECT_EQ(stream.GetModulus().GetCount(), c.output / 4) << c.bits << " bits";
        EXPECT_EQ(stream.GetPublicExponent().GetCount(), c.output / 4) << c.bits << " bits";
    }
}

TEST(YRSAStream, KeyLengthsBeyondTheArithmeticAreRefused)
{
    // 6400 bits is accepted in the test above, so 6401 is the first length past the limit.
    // Negative lengths get the same message with the number filled in.
    for (int32_t bits : {6401, 100000, -64}) {
        YMemoryStream target;
        ExpectYException([&] { YRSAStream stream(&target, 0, bits); },
                         Fill(IoTexts::KeyLengthNotSupported, std::to_string(bits)), 0, std::to_string(bits));
    }
    YMemoryStream target;
    // A length of zero is accepted but gives no block size, so the object exists in a state where
    // writing and key generation must fail.
    YRSAStream stream(&target, 0, 0);
    EXPECT_EQ(stream.GetInputBlockSize(), 0);
    // The refused length must leave the stream unsized, since the two checks below expect the
    // error for a stream that is not initialized.
    ExpectYException([&] { stream.SetKeyLength(6401); }, Fill(IoTexts::KeyLengthNotSupported, "6401"), 0,
                     "set");
    uint8_t byte = 0;
    ExpectYException([&] { stream.Write(&byte, 1); }, IoTexts::BufferingStreamNotInitialized, 258, "unsized");
    ExpectYException([&] { stream.GenerateKey(false); }, IoTexts::BufferingStreamNotInitialized, 258,
                     "key without length");
}

TEST(YRSAStream, GeneratedKeysInvertModuloPhi)
{
    struct Case
    {
        int32_t modulusBytes;
        bool randomExponent;
    };
    const Case cases[] = {{8, false},  {16, false}, {16, true},  {32, false},
                          {64, false}, {64, true},  {128, false}};
    // The loop takes the key numbers straight from the generator, without a stream, so a failure
    // here points at key generation and not at block handling.
    for (const Case& c : cases) {
        const std::string label =
            std::to_string(c.modulusBytes * 8) + " bits" + (c.randomExponent ? ", random e" : "");
        YRSAStream::KeyNumbers key;
        YRSAStream::GenerateKeyNumbers(c.modulusBytes, c.randomExponent, key);
        const int32_t words = c.modulusBytes / 4;
        ASSERT_EQ(key.n.GetCount(), words) << label;
        ASSERT_EQ(key.e.GetCount(), words) << label;
        ASSERT_EQ(key.d.GetCount(), words) << label;
        EXPECT_TRUE(key.p.IsProbablePrime(30)) << label;
        EXPECT_TRUE(key.q.IsProbablePrime(30)) << label;
        EXPECT_NE(key.p.Compare(key.q), 0) << label;
        // Both primes fill half of the modulus words and have their two top bits set. Each is then
        // at least 3/4 of its range, so the product is at least 9/16 of the full range, and the
        // top bit of n is set as checked below.
        EXPECT_EQ(key.p.GetWord(words / 2 - 1) >> 30, 3u) << label;
        EXPECT_EQ(key.q.GetWord(words / 2 - 1) >> 30, 3u) << label;
        EXPECT_EQ(key.n.GetWord(words - 1) >> 31, 1u) << label;
        if (!c.randomExponent) {
            // The fixed exponent is 65537, but key.e is still stored at the full modulus width, so
            // this comparison must hold for numbers of different word counts.
            YBigInteger f4;
            f4.SetWord(65537);
            EXPECT_EQ(key.e.Compare(f4), 0) << label;
        } else {
            EXPECT_TRUE(key.e.IsProbablePrime(30)) << label;
        }

        // n = p q and phi = (p - 1)(q - 1) = n - p - q + 1.
        YBigInteger product;
        product.Resize(words);
        YWordArray::Multiply(product.GetWords(), key.p.GetWords(), key.q.GetWords(), words / 2);
        EXPECT_EQ(product.Compare(key.n), 0) << label;
        YBigInteger phi = key.n;
        // p and q are widened to the length of n with zero words, because Subtract works on
        // operands of one common length and would otherwise read past the primes.
        std::vector<uint32_t> p(key.p.GetWords(), key.p.GetWords() + words / 2), q(p);
        p.resize(static_cast<size_t>(words), 0);
        q.assign(key.q.GetWords(), key.q.GetWords() + words / 2);
        q.resize(static_cast<size_t>(words), 0);
        YWordArray::Subtract(phi.GetWords(), phi.GetWords(), p.data(), words);
        YWordArray::Subtract(phi.GetWords(), phi.GetWords(), q.data(), words);
        const uint32_t one[1] = {1};
        YWordArray::Add(phi.GetWords(), phi.GetWords(), one, 1);
        EXPECT_EQ(phi.Compare(key.phi), 0) << label;

        // e d = 1 (mod phi).
        YBigInteger ed;
        // e and d each have the width of the modulus, so their product needs twice as many words.
        ed.Resize(2 * words);
        YWordArray::Multiply(ed.GetWords(), key.e.GetWords(), key.d.GetWords(), words);
        // When e d leaves remainder 1, taking away 1 leaves a multiple of phi. With p = 5, q = 11
        // and e = 3, phi is 40 and d is 27, and 81 - 1 = 80 is twice 40.
        YWordArray::SubtractWord(ed.GetWords(), ed.GetWords(), 1, 2 * words);
        EXPECT_TRUE(IsMultipleOf(ed, phi)) << label;
        // Adding phi to d would give another valid inverse, so this pins the result to the reduced
        // one.
        EXPECT_LT(key.d.Compare(phi), 0) << label;
    }
}

TEST(YRSAStream, BlocksRoundTripForSeveralKeySizes)
{
    struct Case
    {
        int32_t bits;
        bool randomExponent;
        size_t size;
    };
    // Most sizes are no multiple of the input block, so the last block is partly filled. The last
    // row is the opposite case: 64 bytes fill one block of a 1024-bit key exactly.
    const Case cases[] = {
        {64, false, 9}, {128, false, 20}, {256, true, 50}, {512, false, 100}, {1024, false, 64}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.bits) + " bits";
        YMemoryStream target;
        YRSAStream stream(&target, 0, c.bits);
        stream.GenerateKey(c.randomExponent);
        const Bytes plain = Pattern(c.size);
        const Bytes cipher = Encrypt(stream, target, plain);
        const size_t input = static_cast<size_t>(stream.GetInputBlockSize());
        // Division rounding up: 9 bytes in blocks of 4 give (9 + 4 - 1) / 4 = 3 blocks, and 3
        // output blocks of 8 bytes make 24 bytes of cipher text.
        const size_t blocks = (c.size + input - 1) / input;
        ASSERT_EQ(cipher.size(), blocks * static_cast<size_t>(stream.GetOutputBlockSize())) << label;
        EXPECT_NE(Bytes(cipher.begin(), cipher.begin() + c.size), plain) << label;

        // The same object decrypts with d and n; the last block comes back filled with zeros.
        target.Seek(0, YStream::FromStart);
        Bytes expected = plain;
        // The cipher text does not record the plain length, so 9 bytes come back as 12 with three
        // zeros at the end. A caller has to keep the true length itself.
        expected.resize(blocks * input, 0);
        EXPECT_EQ(ReadAll(stream), expected) << label;
    }
}

TEST(YRSAStream, SavedKeysRestoreEncryptionAndDecryption)
{
    YMemoryStream first;
    YRSAStream owner(&first, 0, 512);
    owner.GenerateKey(false);
    YMemoryStream publicKey, privateKey;
    owner.SaveKey(publicKey, false);
    owner.SaveKey(privateKey, true);
    // A saved key is two numbers of modulus width, 64 bytes each for 512 bits. The second is e or
    // d depending on the flag, so both files have the same size.
    ASSERT_EQ(publicKey.GetSize(), 2 * 64);
    ASSERT_EQ(privateKey.GetSize(), 2 * 64);
    // n first, then e = 65537 as 16 little-endian words.
    const Bytes publicBytes = Contents(publicKey);
    // 65537 is 0x00010001, so in little-endian order bytes 0 and 2 are 1 and the other 62 are
    // zero.
    Bytes e(64, 0);
    e[0] = 0x01;
    e[2] = 0x01;
    EXPECT_EQ(Bytes(publicBytes.begin() + 64, publicBytes.end()), e);

    const Bytes plain = Pattern(70);
    const Bytes byOwner = Encrypt(owner, first, plain);

    YMemoryStream second;
    YRSAStream sender(&second, 0, 512);
    // Saving left the position at the end of the key stream, and loading reads from the current
    // position.
    publicKey.Seek(0, YStream::FromStart);
    sender.LoadKey(publicKey, false);
    // Equal output is expected because the padding is plain zeros and nothing random enters a
    // block. With random padding the two cipher texts would differ even under the same key.
    EXPECT_EQ(Encrypt(sender, second, plain), byOwner);

    YMemoryStream source;
    source.Write(byOwner.data(), static_cast<int32_t>(byOwner.size()));
    source.Seek(0, YStream::FromStart);
    YRSAStream receiver(&source, 0, 512);
    privateKey.Seek(0, YStream::FromStart);
    receiver.LoadKey(privateKey, true);
    Bytes expected = plain;
    // 70 bytes take three input blocks of 32 bytes, hence 96 bytes with 26 zeros at the end.
    expected.resize(96, 0);
    EXPECT_EQ(ReadAll(receiver), expected);
}

TEST(YRSAStream, ShortKeysAndBlocksFail)
{
    YMemoryStream target, keyFile;
    YRSAStream stream(&target, 0, 128);
    // A 128-bit key file needs 2 * 16 = 32 bytes. These 20 cover the modulus and 4 bytes of the
    // exponent, so the load fails partway through the second number.
    keyFile.Write(Pattern(20).data(), 20);
    keyFile.Seek(0, YStream::FromStart);
    ExpectYException([&] { stream.LoadKey(keyFile, false); }, IoTexts::IncompleteRead, 256, "key");

    // The same object gets a new key after the failed load, which also shows that the failure
    // leaves it usable.
    stream.GenerateKey(false);
    const Bytes cipher = Encrypt(stream, target, Pattern(20));
    ASSERT_EQ(cipher.size(), 48u);
    YMemoryStream truncated;
    // The cipher text is three blocks of 16 bytes. Keeping 40 leaves two whole blocks and half of
    // the third.
    truncated.Write(cipher.data(), 40);
    truncated.Seek(0, YStream::FromStart);
    YMemoryStream keyCopy;
    stream.SaveKey(keyCopy, true);
    keyCopy.Seek(0, YStream::FromStart);
    YRSAStream reader(&truncated, 0, 128);
    reader.LoadKey(keyCopy, true);
    Bytes buffer(100);
    // The two whole blocks yield 2 * 8 = 16 plain bytes, so this read succeeds. The error must
    // wait until the next read reaches the broken third block.
    EXPECT_EQ(reader.Read(buffer.data(), 16), 16);
    ExpectYException([&] { reader.Read(buffer.data(), 100); }, IoTexts::IncompleteRead, 256, "block");
}

TEST(YRSAStream, TextKeysAreNotSupported)
{
    YMemoryStream target;
    YRSAStream stream(&target, 5, 128);
    // The flag passed to the constructor is kept as given, and the refusal of text keys below
    // comes with code 1.
    EXPECT_EQ(stream.GetFlag(), 5);
    ExpectYException([&] { stream.SetKeyText(YString("secret")); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceSetKeyText), 1, "text key");
}

TEST(YRSAStream, AStreamWithoutAKeyFailsCleanly)
{
    YMemoryStream target;
    YRSAStream stream(&target, 0, 128);
    // Eight bytes are one full input block for 128 bits. The block size is known here, so the
    // failure comes from the arithmetic with a zero modulus and not from the check for an unsized
    // stream.
    const Bytes plain = Pattern(8);
    ExpectYException([&] { Encrypt(stream, target, plain); }, IoTexts::BigIntegerDivisionByZero, 0,
                     "no modulus");
}

} // namespace
