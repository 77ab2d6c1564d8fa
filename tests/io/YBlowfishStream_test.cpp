// The Blowfish cipher against published vectors, and the chaining cipher stream built on it.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YBlowfish.h"
#include "io/YBlowfishStream.h"
#include "io/YMemoryStream.h"

namespace {

using namespace streamtest;

// Reads two digits per byte in text order; an odd digit at the end is dropped. std::stoul throws
// if a pair does not start with a hexadecimal digit.
Bytes FromHex(const std::string& text)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Keeps leading zeros, since this is a byte sequence and not a number: every byte gives exactly
// two digits.
std::string ToHex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

uint32_t BigEndian(const Bytes& bytes, size_t at)
{
    // Each byte is widened to uint32_t before its shift. Left as a promoted int, a byte of 0x80 or
    // more shifted by 24 would not fit the signed type. The caller must leave four bytes from at
    // onwards.
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

std::string BlockHex(uint32_t left, uint32_t right)
{
    // Two halves of 8 digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof(text), "%08X%08X", left, right);
    return text;
}

Bytes Contents(const YMemoryStream& stream)
{
    YSharedByteBlock block = stream.GetSharedBlock();
    // Copies as many bytes as the stream's size, so the result stays valid after the stream is
    // gone. The cast is there because GetSize is called on a const reference.
    return Bytes(block.GetData(), block.GetData() + const_cast<YMemoryStream&>(stream).GetSize());
}

// Writes the plain bytes in the given piece sizes, repeated in turn, or in a single Write when
// none are given. With {5, 11, 2} and 101 bytes, five rounds of 18 make 90, then follow 5 and a
// last piece cut from 11 to 6. A piece size must be positive, or the loop never ends.
Bytes Encrypt(const YString& key, const Bytes& plain, const std::vector<int32_t>& pieces = {})
{
    YMemoryStream target;
    YBlowfishStream stream(&target, 0);
    stream.SetKeyText(key);
    size_t at = 0;
    for (size_t i = 0; at < plain.size(); ++i) {
        size_t piece = pieces.empty() ? plain.size() : static_cast<size_t>(pieces[i % pieces.size()]);
        piece = std::min(piece, plain.size() - at);
        stream.Write(plain.data() + at, static_cast<int32_t>(piece));
        at += piece;
    }
    // Must come before the target is read. Until then the stream cannot tell a tail shorter than 8
    // bytes from a block whose remaining bytes are still to be written.
    stream.Finish();
    return Contents(target);
}

Bytes Decrypt(const YString& key, const Bytes& cipher, int32_t piece)
{
    YMemoryStream source;
    source.Write(cipher.data(), static_cast<int32_t>(cipher.size()));
    // Writing left the position at the end of the source; without the rewind the cipher stream
    // would find nothing to read.
    source.Seek(0, YStream::FromStart);
    YBlowfishStream stream(&source, 0);
    stream.SetKeyText(key);
    Bytes plain;
    Bytes buffer(static_cast<size_t>(piece));
    for (;;) {
        const int32_t count = stream.Read(buffer.data(), piece);
        // The std::max keeps the range valid should Read return a negative count.
        plain.insert(plain.end(), buffer.begin(), buffer.begin() + std::max(count, 0));
        // A short read marks the end. When the length is a multiple of piece, one more read is
        // needed that returns 0: 20 bytes by 5 take four full reads and an empty one.
        if (count < piece)
            return plain;
    }
}

TEST(YBlowfish, MatchesThePublishedVectors)
{
    struct Case
    {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
        {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
        {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
        // Not among the published vectors: a 56-byte key, checked against an independent implementation.
        {"0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F202122232425262728292A2B2C2D2E2F"
         "303132333435363738",
         "0123456789ABCDEF", "D08F329BFCFD1564"},
    };
    for (const Case& c : cases) {
        Bytes key = FromHex(c.key), plain = FromHex(c.plain);
        YBlowfish cipher;
        cipher.SetKey(key.data(), static_cast<int32_t>(key.size()));
        // The vectors are printed with the high byte of each half first. YBlowfish works on the
        // two halves as numbers, so the byte order is chosen here and not in the cipher.
        uint32_t left = BigEndian(plain, 0), right = BigEndian(plain, 4);
        cipher.Encipher(left, right);
        EXPECT_EQ(BlockHex(left, right), c.cipher) << "key " << c.key;
        // Both calls work in place, so this starts from the enciphered halves and must lead back
        // to the plain block.
        cipher.Decipher(left, right);
        EXPECT_EQ(BlockHex(left, right), c.plain) << "key " << c.key << " back";
    }
}

TEST(YBlowfish, MatchesThePublishedVectorsForKeyLengths)
{
    // The key grows from 1 to 24 bytes of this text; the plain block stays the same.
    const Bytes key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const char* const ciphers[] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
        "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
        "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
    };
    // Blowfish repeats a short key until it has filled its key schedule, so each length gives a
    // different result even though the keys share their first bytes. ciphers[0] belongs to length
    // 1.
    for (int32_t length = 1; length <= 24; ++length) {
        YBlowfish cipher;
        cipher.SetKey(key.data(), length);
        uint32_t left = 0xFEDCBA98, right = 0x76543210;
        cipher.Encipher(left, right);
        EXPECT_EQ(BlockHex(left, right), ciphers[length - 1]) << "key length " << length;
    }
}

TEST(YBlowfishStream, ChainsBlocksAndCombinesTheTail)
{
    // Cross-checked with an independent implementation: halves in little-endian order, zero
    // initial vector, a 4-byte tail combined with the second plain block.
    const Bytes plain = BytesOf("The quick brown fox ");
    const Bytes cipher = Encrypt(YString("Olvenworks"), plain);
    // The tail can be checked by hand: "fox " is 66 6F 78 20, the second plain block starts with
    // "k br", 6B 20 62 72, and the exclusive or of the two is 0D 4F 1A 52, the last four bytes
    // here.
    EXPECT_EQ(ToHex(cipher), "92DAC81350253E6246BF516230BEAE8B0D4F1A52");
    EXPECT_EQ(Decrypt(YString("Olvenworks"), cipher, 20), plain);
}

TEST(YBlowfishStream, IdenticalBlocksEncipherDifferently)
{
    const Bytes cipher = Encrypt(YString("Olvenworks"), BytesOf("ABCDEFGHABCDEFGH"));
    // Both plain blocks are ABCDEFGH. Enciphered on their own they would give the same 16 digits
    // twice; the chain makes the second half differ from the first.
    EXPECT_EQ(ToHex(cipher), "3971E3B8308102E1ABFF75DEB7E821B7");
}

TEST(YBlowfishStream, OutputIsAsLongAsTheInput)
{
    // Less than one block stays as it is (combined with the zero block); whole blocks are enciphered.
    for (size_t size : {0u, 1u, 3u, 7u, 8u, 16u, 20u, 23u, 1000u}) {
        const Bytes plain = Pattern(size);
        const Bytes cipher = Encrypt(YString("key"), plain);
        // Stops on a wrong size, because the comparison of the first blocks below takes 8 bytes
        // from the cipher without a further check.
        ASSERT_EQ(cipher.size(), size) << size << " bytes";
        if (size < 8) {
            EXPECT_EQ(cipher, plain) << size << " bytes";
        } else {
            EXPECT_NE(Bytes(cipher.begin(), cipher.begin() + 8), Bytes(plain.begin(), plain.begin() + 8))
                << size << " bytes";
        }
        // 4096 is more than any of the sizes, so the first read already comes back short and the
        // whole text arrives in one call.
        EXPECT_EQ(Decrypt(YString("key"), cipher, 4096), plain) << size << " bytes back";
    }
}

TEST(YBlowfishStream, WritePiecesDoNotChangeTheOutput)
{
    // 101 bytes are twelve blocks and a tail of 5, so each split also has to carry the tail
    // through to Finish.
    const Bytes plain = Pattern(101);
    const Bytes whole = Encrypt(YString("pieces"), plain);
    // Pieces below, equal to and above the block size, and a mix. The small ones make the stream
    // collect a block over several writes; 9 makes a write finish one block and begin the next.
    const std::vector<std::vector<int32_t>> splits = {{1}, {3}, {7}, {8}, {9}, {5, 11, 2}, {64}};
    for (const auto& pieces : splits)
        EXPECT_EQ(Encrypt(YString("pieces"), plain, pieces), whole) << "first piece " << pieces[0];
}

TEST(YBlowfishStream, ReadPiecesDoNotChangeTheResult)
{
    for (size_t size : {5u, 8u, 20u, 101u}) {
        const Bytes plain = Pattern(size);
        const Bytes cipher = Encrypt(YString("pieces"), plain);
        // Pieces of 1, 3 and 5 need the rest of a deciphered block to be kept for the next read,
        // 13 ends in the middle of a block, and 1000 asks for more than there is.
        for (int32_t piece : {1, 3, 5, 8, 13, 1000})
            EXPECT_EQ(Decrypt(YString("pieces"), cipher, piece), plain) << size << " bytes by " << piece;
    }
}

TEST(YBlowfishStream, TextKeysUseTheLowBytesOfTheFirst56Characters)
{
    YMemoryStream target;
    YBlowfishStream text(&target, 0), loaded(&target, 0);
    text.SetKeyText(YString("abcd"));
    Bytes key = BytesOf("abcd");
    // SetKeyText fills the key up to 56 bytes with zeros. The key loaded from a stream is padded
    // by hand to the same length, so the two can be compared in full.
    key.resize(56, 0);
    YMemoryStream keySource;
    keySource.Write(key.data(), 56);
    keySource.Seek(0, YStream::FromStart);
    loaded.LoadKey(keySource, false);
    EXPECT_EQ(Bytes(text.GetKey(), text.GetKey() + 56), key);
    EXPECT_EQ(Bytes(loaded.GetKey(), loaded.GetKey() + 56), key);

    const std::string longer(56, 'x');
    const Bytes plain = Pattern(32);
    // The texts differ only from character 57 on, which no longer enters the key, so the output
    // must be the same.
    EXPECT_EQ(Encrypt(YString::FromUtf8(longer + "tail one"), plain),
              Encrypt(YString::FromUtf8(longer + "other"), plain));
    EXPECT_EQ(Encrypt(YString::FromUtf8(longer), plain), Encrypt(YString::FromUtf8(longer + "z"), plain));

    text.SetKeyText(YString::FromUtf16(u"\u00E9\u0141"));
    EXPECT_EQ(text.GetKey()[0], 0xE9);
    // Only the low byte of U+0141 is kept, 0x41, the same key byte as for the letter A. Different
    // texts can therefore give the same key.
    EXPECT_EQ(text.GetKey()[1], 0x41);
    // The stream still held "abcd", with 'c' at this place. A shorter key must clear what the
    // longer one left behind.
    EXPECT_EQ(text.GetKey()[2], 0);
}

TEST(YBlowfishStream, GeneratedKeysAreSavedAndLoaded)
{
    YMemoryStream cipher;
    YBlowfishStream writer(&cipher, 0), other(&cipher, 0);
    writer.GenerateKey(false);
    other.GenerateKey(false);
    EXPECT_NE(Bytes(writer.GetKey(), writer.GetKey() + 56), Bytes(other.GetKey(), other.GetKey() + 56));
    YMemoryStream keyFile;
    writer.SaveKey(keyFile, true);
    // The saved key is the bare 56 bytes with no header, which is also what LoadKey reads.
    ASSERT_EQ(keyFile.GetSize(), 56);
    EXPECT_EQ(Contents(keyFile), Bytes(writer.GetKey(), writer.GetKey() + 56));

    const Bytes plain = Pattern(77);
    writer.Write(plain.data(), static_cast<int32_t>(plain.size()));
    writer.Finish();
    // The cipher and the key file both stand at their end after writing and must be rewound before
    // the reader uses them.
    cipher.Seek(0, YStream::FromStart);
    keyFile.Seek(0, YStream::FromStart);
    YBlowfishStream reader(&cipher, 0);
    reader.LoadKey(keyFile, false);
    Bytes back(100);
    // Asks for more than the 77 bytes there are, nine blocks and a tail of 5. The short count is
    // how the caller learns where the text ends.
    EXPECT_EQ(reader.Read(back.data(), 100), 77);
    back.resize(77);
    EXPECT_EQ(back, plain);
}

TEST(YBlowfishStream, AShortKeyReadFailsAndKeepsTheKey)
{
    YMemoryStream target, keyFile;
    YBlowfishStream stream(&target, 0);
    stream.SetKeyText(YString("kept"));
    // One byte less than a key needs.
    keyFile.Write(Pattern(55).data(), 55);
    keyFile.Seek(0, YStream::FromStart);
    ExpectYException([&] { stream.LoadKey(keyFile, false); }, IoTexts::IncompleteRead, 256, "55 bytes");
    // The failed load must leave the old key in place, so the bytes read may replace it only once
    // all 56 have arrived.
    EXPECT_EQ(stream.GetKey()[0], 'k');
}

TEST(YBlowfishStream, AKeyChangeKeepsTheChain)
{
    const Bytes plain = Pattern(24);
    YMemoryStream cipher;
    {
        YBlowfishStream writer(&cipher, 0);
        writer.SetKeyText(YString("first"));
        // The first key covers exactly one block, so no half-collected block is pending when the
        // key changes.
        writer.Write(plain.data(), 8);
        writer.SetKeyText(YString("second"));
        writer.Write(plain.data() + 8, 16);
        writer.Finish();
    }
    cipher.Seek(0, YStream::FromStart);
    YBlowfishStream reader(&cipher, 0);
    reader.SetKeyText(YString("first"));
    Bytes back(24);
    // The reader has to change keys at the same offset as the writer. A read of 8 bytes may not
    // decipher the next block ahead, as that would happen under the first key. Both sides must
    // also treat the chain alike at the change, or the second block would come back wrong.
    ASSERT_EQ(reader.Read(back.data(), 8), 8);
    reader.SetKeyText(YString("second"));
    ASSERT_EQ(reader.Read(back.data() + 8, 16), 16);
    EXPECT_EQ(back, plain);
}

TEST(YBlowfishStream, RefusesWhatItDoesNotSupport)
{
    YMemoryStream target;
    YBlowfishStream stream(&target, 7);
    EXPECT_EQ(stream.GetFlag(), 7);
    EXPECT_EQ(stream.GetInputBlockSize(), 8);
    EXPECT_EQ(stream.GetOutputBlockSize(), 8);
    ExpectYException([&] { stream.SetKeyLength(128); },
                     Fill(IoTexts::ServiceNotImplemented, IoTexts::ServiceSetKeyLength), 1, "key length");
    uint8_t byte = 0;
    // No default key is used: reading and writing both fail until one is set.
    ExpectYException([&] { stream.Write(&byte, 1); }, IoTexts::CipherKeyNotSet, 258, "write without key");
    ExpectYException([&] { stream.Read(&byte, 1); }, IoTexts::CipherKeyNotSet, 258, "read without key");
    // The refused write must fail before anything reaches the target, which therefore stays empty.
    EXPECT_EQ(target.GetSize(), 0);
}

} // namespace
