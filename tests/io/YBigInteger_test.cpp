// Word-array arithmetic and big integers: known answers, division identities, primality.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YBigInteger.h"
#include "io/YMemoryStream.h"

namespace {

using namespace streamtest;
using Words = std::vector<uint32_t>;

// Hexadecimal text (most significant digit first) as count words, least significant first.
Words FromHex(const std::string& text, int32_t count)
{
    // Zero-filled, so a text shorter than count words leaves leading zero words, and an empty text
    // gives zero. The tables rely on this when they widen short numbers to a fixed count.
    Words words(static_cast<size_t>(count), 0);
    int32_t bit = 0;
    // Walks from the last digit, the least significant, and moves bit up by 4 per digit. In
    // "100000000" the leading 1 is the ninth digit, so it arrives with bit at 32 and lands in bit
    // 0 of word 1.
    for (size_t i = text.size(); i-- > 0; bit += 4) {
        const char c = text[i];
        // Takes only 0-9 and upper-case A-F. A lower-case 'a' would come out as 42 instead of 10
        // and spill into the neighbouring digits.
        const uint32_t digit = c <= '9' ? c - '0' : c - 'A' + 10;
        // The checked at() throws std::out_of_range when the text has more than 8 digits per word,
        // so a table entry too long for its count fails instead of writing past the vector.
        words.at(static_cast<size_t>(bit / 32)) |= digit << (bit % 32);
    }
    return words;
}

std::string ToHex(const Words& words)
{
    // Prints without leading zeros, whatever the word count, so expected texts in the tables must
    // have none either. Numbers of different widths but equal value give the same text.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = words.size(); i-- > 0;) {
        for (int shift = 28; shift >= 0; shift -= 4)
            text.push_back(digits[(words[i] >> shift) & 15]);
    }
    // Nothing is found when the words are all zero or there are none; both cases print as a single
    // "0".
    size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

// Builds a number of exactly count words, leading zero words included, because several tests
// depend on the count and not just on the value.
YBigInteger Big(const std::string& text, int32_t count)
{
    YBigInteger number;
    // Has to come before the copy: a new number has no words, and the copy writes count of them
    // through the raw pointer.
    number.Resize(count);
    Words words = FromHex(text, count);
    std::copy(words.begin(), words.end(), number.GetWords());
    return number;
}

std::string ToHex(const YBigInteger& number)
{
    return ToHex(Words(number.GetWords(), number.GetWords() + number.GetCount()));
}

// A fixed sequence of words for the identity checks.
class WordSource
{
public:
    // A linear congruential step modulo 2^64 from a fixed start, so each run sees the same words
    // and a failing trial number can be repeated. The upper half is returned because the low bits
    // of such a generator repeat after short periods.
    uint32_t Next()
    {
        m_state = m_state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint32_t>(m_state >> 32);
    }

private:
    uint64_t m_state = 12345;
};

TEST(YWordArray, AddSubtractMultiplyTable)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* sum; // modulo 2^96
        uint32_t carry;
        const char* difference; // modulo 2^96
        uint32_t borrow;
        const char* product;
    };
    // Second row: 1 - FFFFFFFF is 2 - 2^32, which wraps modulo 2^96 to FFFFFFFFFFFFFFFF00000002
    // with a borrow of 1. In the fifth row the sum drops its 2^96, which appears as the carry.
    const Case cases[] = {
        {"0", "0", "0", 0, "0", 0, "0"},
        {"1", "FFFFFFFF", "100000000", 0, "FFFFFFFFFFFFFFFF00000002", 1, "FFFFFFFF"},
        {"FFFFFFFFFFFFFFFF", "1", "10000000000000000", 0, "FFFFFFFFFFFFFFFE", 0, "FFFFFFFFFFFFFFFF"},
        {"123456789ABCDEF0FEDCBA98", "FFFFFFFF00000001", "123456799ABCDEEFFEDCBA99", 0,
         "123456779ABCDEF1FEDCBA97", 0, "12345678888888787654321F9BE02458FEDCBA98"},
        {"FFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFE", 1, "0", 0,
         "FFFFFFFFFFFFFFFFFFFFFFFE000000000000000000000001"},
        {"8000000000000000", "8000000000000001", "10000000000000001", 0, "FFFFFFFFFFFFFFFFFFFFFFFF", 1,
         "40000000000000008000000000000000"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.a) + " and " + c.b;
        // A product of two 3-word numbers can need 6 words, so Multiply gets a target of twice the
        // count, while Add and Subtract stay within 3.
        Words a = FromHex(c.a, 3), b = FromHex(c.b, 3), result(3), product(6);
        EXPECT_EQ(YWordArray::Add(result.data(), a.data(), b.data(), 3), c.carry) << label;
        EXPECT_EQ(ToHex(result), c.sum) << label;
        EXPECT_EQ(YWordArray::Subtract(result.data(), a.data(), b.data(), 3), c.borrow) << label;
        EXPECT_EQ(ToHex(result), c.difference) << label;
        YWordArray::Multiply(product.data(), a.data(), b.data(), 3);
        EXPECT_EQ(ToHex(product), c.product) << label;
        // The expected order is derived from the borrow column: a borrow out of a - b means a < b.
        // Equality is tested first, since equal numbers leave no borrow either and would otherwise
        // count as greater.
        EXPECT_EQ(YWordArray::Compare(a.data(), b.data(), 3), (a == b) ? 0 : (c.borrow ? -1 : 1)) << label;
    }
}

TEST(YWordArray, CarriesBorrowsAndSingleWords)
{
    Words a = FromHex("FFFFFFFFFFFFFFFF", 2), result(2);
    Words one = FromHex("1", 2);
    // The carry runs through both words and out at the top: 2^64 - 1 + 1 leaves 0 in two words and
    // returns 1.
    EXPECT_EQ(YWordArray::Add(result.data(), a.data(), one.data(), 2), 1u);
    EXPECT_EQ(ToHex(result), "0");
    // The last argument is a carry that goes into the lowest word, so this is 1 + 1 + 1 = 3. It
    // lets a long addition be done in parts.
    EXPECT_EQ(YWordArray::Add(result.data(), one.data(), one.data(), 2, 1), 0u);
    EXPECT_EQ(ToHex(result), "3");
    Words zero(2, 0);
    // 0 - 1 borrows through both words and out at the top. With 2^32 below, the borrow from the
    // upper word is absorbed there and 0 is returned.
    EXPECT_EQ(YWordArray::SubtractWord(result.data(), zero.data(), 1, 2), 1u);
    EXPECT_EQ(ToHex(result), "FFFFFFFFFFFFFFFF");
    Words big = FromHex("100000000", 2);
    EXPECT_EQ(YWordArray::SubtractWord(result.data(), big.data(), 1, 2), 0u);
    EXPECT_EQ(ToHex(result), "FFFFFFFF");
    uint32_t high = 0, low = 0;
    // The largest possible product: (2^32 - 1)^2 = 2^64 - 2^33 + 1, which splits into FFFFFFFE
    // above and 1 below.
    YWordArray::MultiplyWords(0xFFFFFFFFu, 0xFFFFFFFFu, high, low);
    EXPECT_EQ(high, 0xFFFFFFFEu);
    EXPECT_EQ(low, 1u);
    uint32_t remainder = 0;
    // The high word is one less than the divisor, the largest value for which the quotient still
    // fits in 32 bits. 2^63 - 1 divided by 2^31 gives 2^32 - 1 with 2^31 - 1 left over.
    EXPECT_EQ(YWordArray::DivideWords(0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u, remainder), 0xFFFFFFFFu);
    EXPECT_EQ(remainder, 0x7FFFFFFFu);
}

TEST(YWordArray, ShiftsGiveTheBitsShiftedOut)
{
    struct Case
    {
        const char* value;
        int32_t bits;
        const char* left;
        uint32_t leftOut;
        const char* right;
        uint32_t rightOut;
    };
    // Bits lost on the left come back at the low end of a word, those lost on the right at the
    // high end: 8000000000000001 by 1 gives 1 and 80000000. A shift by 0 must give 0 out;
    // computing that with a 32-bit shift of a word would be undefined in C++.
    const Case cases[] = {
        {"123456789ABCDEF0", 0, "123456789ABCDEF0", 0, "123456789ABCDEF0", 0},
        {"123456789ABCDEF0", 4, "23456789ABCDEF00", 0x1, "123456789ABCDEF", 0x00000000},
        {"8000000000000001", 1, "2", 0x1, "4000000000000000", 0x80000000},
        {"FFFFFFFFFFFFFFFF", 31, "FFFFFFFF80000000", 0x7FFFFFFF, "1FFFFFFFF", 0xFFFFFFFE},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.value) + " by " + std::to_string(c.bits);
        Words value = FromHex(c.value, 2), result(2);
        EXPECT_EQ(YWordArray::ShiftLeft(result.data(), value.data(), c.bits, 2), c.leftOut) << label;
        EXPECT_EQ(ToHex(result), c.left) << label;
        EXPECT_EQ(YWordArray::ShiftRight(result.data(), value.data(), c.bits, 2), c.rightOut) << label;
        EXPECT_EQ(ToHex(result), c.right) << label;
    }
}

TEST(YWordArray, DivisionTable)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* quotient;
        const char* remainder;
    };
    // The rows cover a dividend smaller than the divisor (quotient 0, dividend returned as
    // remainder), an exact division and quotients with zero words. Fourth row: 2^96 = (2^64 -
    // 2^32) * (2^32 + 1) + 2^32.
    const Case cases[] = {
        // The first quotient digit is estimated one too large and the divisor is added back.
        {"7FFFFFFF800000000000000000000000", "800000000000000000000001", "FFFFFFFE",
         "7FFFFFFFFFFFFFFF00000002"},
        {"FFFFFFFFFFFFFFFFFFFFFFFF", "3", "555555555555555555555555", "0"},
        {"3039", "10932", "0", "3039"},
        {"1000000000000000000000000", "100000001", "FFFFFFFF00000000", "100000000"},
        {"DEADBEEFCAFEBABE0123456789ABCDEF", "FEDCBA9876543210", "DFAC3C5C4AC22701", "135D90C1AF972BDF"},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFF", "100000000", "FFFFFFFF"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.a) + " / " + c.b;
        // The divisor carries leading zero words, as numbers of a fixed count do.
        Words a = FromHex(c.a, 4), b = FromHex(c.b, 4), quotient(4), remainder(4);
        YWordArray::Divide(quotient.data(), remainder.data(), a.data(), 4, b.data(), 4);
        EXPECT_EQ(ToHex(quotient), c.quotient) << label;
        EXPECT_EQ(ToHex(remainder), c.remainder) << label;
    }
}

TEST(YWordArray, DivisionRebuildsTheDividend)
{
    WordSource source;
    for (int32_t trial = 0; trial < 200; ++trial) {
        // The last trials use numbers longer than any key's.
        const int32_t count = trial < 195 ? 1 + trial % 9 : 500;
        // Lies between 1 and count, so the divisor never outgrows its buffer. Trial 10 has count 2
        // and a one-word divisor; trial 199 has count 500 and a 200-word divisor.
        const int32_t divisorWords = 1 + trial % count;
        Words a(static_cast<size_t>(count)), b(static_cast<size_t>(count), 0);
        for (uint32_t& word : a)
            word = source.Next();
        for (int32_t i = 0; i < divisorWords; ++i)
            b[static_cast<size_t>(i)] = source.Next();
        // Top words near a power of two make the estimates hard.
        if (trial % 3 == 0)
            b[static_cast<size_t>(divisorWords) - 1] = 0x80000000u | (trial & 1);
        // A zero top word would make the divisor shorter than intended, and with a one-word
        // divisor it would be zero, which makes Divide throw.
        if (b[static_cast<size_t>(divisorWords) - 1] == 0)
            b[static_cast<size_t>(divisorWords) - 1] = 1;
        Words quotient(static_cast<size_t>(count)), remainder(static_cast<size_t>(count));
        YWordArray::Divide(quotient.data(), remainder.data(), a.data(), count, b.data(), count);
        const std::string label = "trial " + std::to_string(trial);
        // A remainder below the divisor together with quotient * divisor + remainder = dividend
        // fixes both results uniquely, so no table of expected values is needed here.
        EXPECT_LT(YWordArray::Compare(remainder.data(), b.data(), count), 0) << label;
        Words product(2 * static_cast<size_t>(count)), rebuilt(static_cast<size_t>(count));
        YWordArray::Multiply(product.data(), quotient.data(), b.data(), count);
        // The product cannot exceed the dividend, so its upper count words must be zero. Only then
        // is it right to add the remainder to the lower half alone, and that sum may not carry
        // either.
        EXPECT_TRUE(YWordArray::IsZero(product.data() + count, count)) << label;
        EXPECT_EQ(YWordArray::Add(rebuilt.data(), product.data(), remainder.data(), count), 0u) << label;
        EXPECT_EQ(rebuilt, a) << label;
    }
}

TEST(YWordArray, DivisionByZeroThrows)
{
    Words a = FromHex("5", 2), zero(2, 0), out(2);
    ExpectYException([&] { YWordArray::Divide(out.data(), out.data(), a.data(), 2, zero.data(), 2); },
                     IoTexts::BigIntegerDivisionByZero, 0, "divide");
    // A zero modulus is reported with the same text as a zero divisor, even though the caller
    // asked for a power.
    ExpectYException([&] { YWordArray::ModPow(out.data(), a.data(), a.data(), zero.data(), 2); },
                     IoTexts::BigIntegerDivisionByZero, 0, "power");
}

TEST(YWordArray, ModularPowerTable)
{
    struct Case
    {
        const char* base;
        const char* exponent;
        const char* modulus;
        const char* result;
    };
    // Some rows follow from Fermat's little theorem: 3^200 mod 101 is 1 because 3^100 is. The edge
    // rows are exponent 0, which gives 1, and modulus 1, where the only possible result is 0.
    const Case cases[] = {
        {"1234", "1", "1000", "234"}, // exponent 1 reduces the base
        {"3", "C8", "65", "1"},
        {"2", "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE", "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "1"},
        {"DEADBEEF", "10001", "C0000000000000000000000000000061", "9BDE0E27E82BEF35900925E7ABF4274A"},
        {"7", "0", "D", "1"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFF", "FFFFFFFFFFFFFFC5", "D46A6EF5FCBF167E"},
        {"5", "3", "1", "0"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.base) + "^" + c.exponent + " mod " + c.modulus;
        Words base = FromHex(c.base, 4), exponent = FromHex(c.exponent, 4), modulus = FromHex(c.modulus, 4);
        Words result(4);
        YWordArray::ModPow(result.data(), base.data(), exponent.data(), modulus.data(), 4);
        EXPECT_EQ(ToHex(result), c.result) << label;
        Words product(4);
        // Checks ModMultiply and ModPow against each other: base^e * base must equal base^(e+1).
        // The base may be larger than the modulus, as 1234 is against 1000, so ModMultiply has to
        // accept factors that are not reduced.
        YWordArray::ModMultiply(product.data(), result.data(), base.data(), modulus.data(), 4);
        Words next(4), exponentPlusOne(4);
        const Words one = FromHex("1", 4);
        YWordArray::Add(exponentPlusOne.data(), exponent.data(), one.data(), 4);
        YWordArray::ModPow(next.data(), base.data(), exponentPlusOne.data(), modulus.data(), 4);
        EXPECT_EQ(product, next) << label << " times the base";
    }
}

TEST(YWordArray, ModularInverseTable)
{
    struct Case
    {
        const char* a;
        const char* modulus;
        bool exists;
        const char* inverse;
    };
    // Third row in decimal: 17 * 2753 = 46801 = 15 * 3120 + 1. The modulus may be even, as it is
    // there. 6 has no inverse modulo 9 because both are divisible by 3, and modulo 1 the inverse
    // is 0.
    const Case cases[] = {
        {"3", "B", true, "4"},
        {"10001", "C0000000000000000000000000000060", true, "3398CC673398CC673398CC673398CC81"},
        {"11", "C30", true, "AC1"},
        {"10001", "FFFFFFFFFFFFFFC4", true, "15B1EA4E15B1EA49"},
        {"6", "9", false, ""},
        {"1", "1", true, "0"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.a) + " mod " + c.modulus;
        Words a = FromHex(c.a, 4), modulus = FromHex(c.modulus, 4), result(4);
        EXPECT_EQ(YWordArray::ModInverse(result.data(), a.data(), modulus.data(), 4), c.exists) << label;
        // Without an inverse only the returned false is checked; the content of result is left
        // open.
        if (c.exists) {
            EXPECT_EQ(ToHex(result), c.inverse) << label;
        }
    }
}

TEST(YWordArray, ProbablePrimeTable)
{
    struct Case
    {
        const char* number;
        bool prime;
    };
    // Carmichael numbers pass the plain Fermat test for each base that shares no factor with them,
    // so that test alone would not do. The last row has two factors close to 2^64, far beyond the
    // reach of trial division.
    const Case cases[] = {
        {"0", false},
        {"1", false},
        {"2", true},
        {"3", true},
        {"4", false},
        {"6B", true},    // 107, the last trial divisor
        {"6D", true},    // 109
        {"231", false},  // 561, a Carmichael number
        {"A051", false}, // 41041, a Carmichael number
        {"10001", true},
        {"7FFFFFFF", true},
        {"BFA17DC7", false}, // 3215031751, a strong pseudoprime to the bases 2, 3, 5 and 7
        {"1FFFFFFFFFFFFFFF", true},
        {"7FFFFFFFFFFFFFFFF", false},                // 2^67 - 1 = 193707721 * 761838257287
        {"1FFFFFFFFFFFFFFFFFFFFFF", true},           // 2^89 - 1
        {"7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", true},  // 2^127 - 1
        {"FFFFFFFFFFFFFF720000000000001321", false}, // (2^64 - 59) * (2^64 - 83)
    };
    for (const Case& c : cases) {
        // Five words leave at least one leading zero word above even the longest number in the
        // table, so the test must also work on numbers that do not fill their count.
        Words number = FromHex(c.number, 5);
        EXPECT_EQ(YWordArray::IsProbablePrime(number.data(), 5, 20), c.prime) << c.number;
    }
}

TEST(YBigInteger, CompareIgnoresLeadingZeroWords)
{
    YBigInteger one, three;
    // On an empty number SetWord creates the one word it needs; on the three-word number below it
    // keeps the count.
    one.SetWord(5);
    three.Resize(3);
    three.SetWord(5);
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(three.GetCount(), 3);
    EXPECT_EQ(one.Compare(three), 0);
    EXPECT_EQ(three.Compare(one), 0);
    // Index 2 is the most significant word, so the value becomes 2^64 + 5 and the longer number
    // now really is the greater one.
    three.GetWords()[2] = 1;
    EXPECT_EQ(one.Compare(three), -1);
    EXPECT_EQ(three.Compare(one), 1);
    // A number without words is a valid operand: it equals another empty one and is less than 5.
    YBigInteger empty;
    EXPECT_EQ(empty.Compare(YBigInteger()), 0);
    EXPECT_EQ(empty.Compare(one), -1);
}

TEST(YBigInteger, ResizeKeepsCapacityAndZeroesAddedWords)
{
    YBigInteger number = Big("300000002000000001", 3);
    number.Resize(1);
    EXPECT_EQ(number.GetCount(), 1);
    EXPECT_EQ(number.GetCapacity(), 3);
    // The shrink to one word left the old upper words, both nonzero, within the capacity. Growing
    // again must clear them, or the value would no longer be 1.
    number.Resize(4);
    EXPECT_EQ(ToHex(number), "1");
    EXPECT_GE(number.GetCapacity(), 4);
    number.SetWord(7);
    EXPECT_EQ(number.GetCount(), 4);
    // ToHexText writes 8 digits for each of the 4 words, unlike the ToHex helper, which drops
    // leading zeros.
    EXPECT_EQ(number.ToHexText().ToStdUtf8(), "00000000000000000000000000000007");
}

TEST(YBigInteger, SavesAndLoadsLittleEndianWords)
{
    YBigInteger number = Big("0102030405060708", 3);
    EXPECT_EQ(number.ToHexText().ToStdUtf8(), "000000000102030405060708");
    YMemoryStream stream;
    number.Save(stream);
    // The least significant word goes first and each word low byte first, so the number appears as
    // its bytes in reverse, with the leading zero word as four zero bytes at the end.
    EXPECT_EQ(stream.ToHexText(true).ToStdUtf8(), "080706050403020100000000");
    YBigInteger loaded;
    // Load takes the number of bytes from the current count, here 12 for 3 words, and the stream
    // holds no length. The number must therefore be sized before loading.
    loaded.Resize(3);
    stream.Seek(0, YStream::FromStart);
    loaded.Load(stream);
    EXPECT_EQ(loaded.Compare(number), 0);
    // A short source fails.
    stream.Seek(4, YStream::FromStart);
    ExpectYException([&] { loaded.Load(stream); }, IoTexts::IncompleteRead, 256, "short load");
}

TEST(YBigInteger, ModPowWidensToTheLongestNumber)
{
    YBigInteger result, base = Big("1234", 1), exponent = Big("1", 2), modulus = Big("1000", 4);
    // The inputs have 1, 2 and 4 words; the result takes the largest count, and the shorter inputs
    // count as having leading zero words.
    result.ModPow(base, exponent, modulus);
    EXPECT_EQ(result.GetCount(), 4);
    EXPECT_EQ(ToHex(result), "234");
    // The result may be one of the inputs.
    base.ModPow(base, Big("3", 1), Big("10000", 1));
    EXPECT_EQ(ToHex(base), "8540"); // 0x1234^3 = 0x178FAC8540
}

TEST(YBigInteger, GeneratePrimeNeedsWords)
{
    YBigInteger empty;
    // The count decides how long the prime is to be, so a number without words gives no size to
    // work with.
    ExpectYException([&] { empty.GeneratePrime(5); }, IoTexts::BigIntegerNotInitialized, 0, "empty");
}

TEST(YBigInteger, GeneratedPrimesHaveTheirTopBitsSet)
{
    for (int32_t words : {1, 2, 4}) {
        YBigInteger prime;
        prime.Resize(words);
        prime.GeneratePrime(20);
        const std::string label = std::to_string(words) + " words";
        // Stops the test on a wrong count, because the next checks read the word at index words -
        // 1.
        ASSERT_EQ(prime.GetCount(), words) << label;
        // With both top bits set a prime is at least 3/4 of 2^(32 * words). The product of two
        // such primes is then at least 9/16 of the full double length and always uses its top bit.
        EXPECT_EQ(prime.GetWord(words - 1) & 0xC0000000u, 0xC0000000u) << label;
        EXPECT_EQ(prime.GetWord(0) & 1, 1u) << label;
        EXPECT_TRUE(prime.IsProbablePrime(40)) << label;
    }
}

TEST(YBigInteger, RandomizeFillsEveryWord)
{
    YBigInteger a, b;
    a.Resize(8);
    b.Resize(8);
    a.Randomize();
    b.Randomize();
    // Two random 256-bit numbers agree by chance once in 2^256, so equality would mean that both
    // calls gave the same words or left both numbers at zero.
    EXPECT_NE(a.Compare(b), 0);
}

} // namespace
