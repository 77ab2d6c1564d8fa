// Word-array arithmetic (schoolbook multiplication, long division with normalisation,
// square-and-multiply, extended Euclid, Miller-Rabin) and the big integer built on it.
#include "io/YBigInteger.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YStream.h"
#include "io/YSystemRandom.h"

namespace {

using Words = std::vector<uint32_t>;

// Room for dividing a double-length product of the longest key's numbers (402 words and one for
// normalisation) by a number of 201 words.
constexpr int32_t LocalWords = 604;

// Does arithmetic on large unsigned numbers held as 32-bit words, lowest word first. Carry, shift
// and single-word steps carry Multiply and Divide; the modular functions form a double-length
// product with Multiply and bring it back below the modulus with Divide, and the prime test in
// turn relies on ModPow. YBigInteger owns the words and a count that may be below the capacity,
// and passes them to the YWordArray functions, which check no array sizes. A zero divisor or
// modulus surfaces as the exception from Divide or DivideByWord.
constexpr uint32_t SmallPrimes[] = {3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,  41,  43, 47,
                                    53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107};

[[noreturn]] void Throw(const char* text)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), 0);
}

// Gives the number exactly count words, zero-filled at the top, because the array functions expect
// operands of equal length. The result is a copy, so it stays valid when the source is resized.
Words Padded(const YBigInteger& number, int32_t count)
{
    Words words(static_cast<size_t>(count), 0);
    std::copy_n(number.GetWords(), std::min(number.GetCount(), count), words.begin());
    return words;
}

// Compares the whole number, not just its lowest word; an array without words equals no value, not
// even 0.
bool IsWord(const uint32_t* a, int32_t count, uint32_t value)
{
    return count > 0 && a[0] == value && YWordArray::IsZero(a + 1, count - 1);
}

} // namespace

namespace YWordArray {

uint32_t Add(uint32_t* result, const uint32_t* a, const uint32_t* b, int32_t count, uint32_t carry)
{
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t sum = static_cast<uint64_t>(a[i]) + b[i] + carry;
        result[i] = static_cast<uint32_t>(sum);
        carry = static_cast<uint32_t>(sum >> 32);
    }
    return carry;
}

uint32_t Subtract(uint32_t* result, const uint32_t* a, const uint32_t* b, int32_t count, uint32_t borrow)
{
    for (int32_t i = 0; i < count; ++i) {
        // A negative difference wraps round in 64 bits and sets the top bit: 0 - 1 gives 2^64 - 1,
        // and shifting by 63 leaves a borrow of 1. A difference that is not negative stays below
        // 2^32, so its top bit is clear.
        const uint64_t difference = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        result[i] = static_cast<uint32_t>(difference);
        borrow = static_cast<uint32_t>(difference >> 63);
    }
    return borrow;
}

uint32_t SubtractWord(uint32_t* result, const uint32_t* a, uint32_t value, int32_t count)
{
    // The value enters as the borrow of the lowest word; from the second word on the borrow is
    // only 0 or 1.
    uint32_t borrow = value;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t word = a[i];
        result[i] = word - borrow;
        borrow = word < borrow ? 1 : 0;
    }
    return borrow;
}

int32_t Compare(const uint32_t* a, const uint32_t* b, int32_t count)
{
    for (int32_t i = count - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

bool IsZero(const uint32_t* a, int32_t count)
{
    return SignificantCount(a, count) == 0;
}

int32_t SignificantCount(const uint32_t* a, int32_t count)
{
    while (count > 0 && a[count - 1] == 0)
        --count;
    return count;
}

uint32_t ShiftLeft(uint32_t* result, const uint32_t* a, int32_t bits, int32_t count)
{
    // Handled apart because the loop would shift a 32-bit word by 32, which is undefined.
    if (bits == 0) {
        if (result != a && count > 0)
            std::memmove(result, a, static_cast<size_t>(count) * 4);
        return 0;
    }
    uint32_t carry = 0;
    // Runs upwards and reads each word before writing it, so result may be a. With 4 bits, the
    // word 0x80000001 becomes 0x00000010 and hands 8 to the next word.
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t word = a[i];
        result[i] = (word << bits) | carry;
        carry = word >> (32 - bits);
    }
    return carry;
}

uint32_t ShiftRight(uint32_t* result, const uint32_t* a, int32_t bits, int32_t count)
{
    if (bits == 0) {
        if (result != a && count > 0)
            std::memmove(result, a, static_cast<size_t>(count) * 4);
        return 0;
    }
    uint32_t carry = 0;
    // Runs from the top down, since the bits leaving a word enter the high end of the word below.
    // With 4 bits, 0x12 becomes 1 and hands down 0x20000000.
    for (int32_t i = count - 1; i >= 0; --i) {
        const uint32_t word = a[i];
        result[i] = (word >> bits) | carry;
        carry = word << (32 - bits);
    }
    return carry;
}

void MultiplyWords(uint32_t a, uint32_t b, uint32_t& high, uint32_t& low)
{
    const uint64_t product = static_cast<uint64_t>(a) * b;
    high = static_cast<uint32_t>(product >> 32);
    low = static_cast<uint32_t>(product);
}

void Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int32_t count)
{
    std::fill_n(result, 2 * count, 0u);
    for (int32_t i = 0; i < count; ++i) {
        uint64_t carry = 0;
        const uint64_t factor = a[i];
        for (int32_t j = 0; j < count; ++j) {
            // Cannot overflow: the largest case, (2^32 - 1)^2 + 2 * (2^32 - 1), is exactly 2^64 -
            // 1.
            const uint64_t t = factor * b[j] + result[i + j] + carry;
            result[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // No earlier row has reached this word, so it is assigned rather than added to.
        result[i + count] = static_cast<uint32_t>(carry);
    }
}

uint32_t MultiplySubtract(uint32_t* result, const uint32_t* a, uint32_t factor, const uint32_t* b,
                          int32_t count)
{
    // The carry holds the product's high word and the borrow; it never exceeds one word.
    uint64_t carry = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t product = static_cast<uint64_t>(factor) * b[i] + carry;
        const uint32_t low = static_cast<uint32_t>(product);
        const uint32_t word = a[i];
        // The largest product plus carry, (2^32 - 1) * 2^32, has a low word of 0, and no word is
        // below 0, so the borrow is never added to a high word that is already full.
        carry = (product >> 32) + (word < low ? 1 : 0);
        result[i] = word - low;
    }
    return static_cast<uint32_t>(carry);
}

uint32_t DivideWords(uint32_t high, uint32_t low, uint32_t divisor, uint32_t& remainder)
{
    const uint64_t value = (static_cast<uint64_t>(high) << 32) | low;
    remainder = static_cast<uint32_t>(value % divisor);
    return static_cast<uint32_t>(value / divisor);
}

uint32_t DivideByWord(uint32_t* quotient, const uint32_t* a, uint32_t divisor, int32_t count)
{
    if (divisor == 0)
        Throw(IoTexts::BigIntegerDivisionByZero);
    uint32_t remainder = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        // The remainder so far is the high word and is always below the divisor, so each digit
        // fits one word. Dividing 2^32, the words 0 and 1, by 3 gives digit 0 with remainder 1,
        // then 1431655765 with remainder 1.
        const uint32_t digit = DivideWords(remainder, a[i], divisor, remainder);
        if (quotient != nullptr)
            quotient[i] = digit;
    }
    return remainder;
}

// Long division with 32-bit digits: each step estimates one quotient digit from the top words,
// subtracts that multiple of the divisor and corrects the digit if it was too large. The outputs
// are cleared before the inputs are used, which is why they must not overlap.
void Divide(uint32_t* quotient, uint32_t* remainder, const uint32_t* a, int32_t aCount, const uint32_t* b,
            int32_t bCount)
{
    const int32_t n = SignificantCount(b, bCount);
    if (n == 0)
        Throw(IoTexts::BigIntegerDivisionByZero);
    if (quotient != nullptr)
        std::fill_n(quotient, aCount, 0u);
    if (remainder != nullptr)
        std::fill_n(remainder, bCount, 0u);
    const int32_t m = SignificantCount(a, aCount);
    // Fewer significant words mean a smaller number: the quotient stays 0 and the remainder is a
    // itself.
    if (m < n) {
        if (remainder != nullptr)
            std::copy_n(a, m, remainder);
        return;
    }
    // The general path reads the divisor's second highest word, so it needs at least two.
    if (n == 1) {
        const uint32_t rest = DivideByWord(quotient, a, b[0], m);
        if (remainder != nullptr)
            remainder[0] = rest;
        return;
    }
    // Normalise so that the divisor's top bit is set; the quotient digits then need at most two
    // corrections.
    const int32_t shift = std::countl_zero(b[n - 1]);
    // Numbers of keys up to the longest supported use the stack; longer ones the heap.
    uint32_t local[LocalWords];
    Words heap;
    uint32_t* divisor = local;
    if (n + m + 1 > LocalWords) {
        heap.resize(static_cast<size_t>(n + m + 1));
        divisor = heap.data();
    }
    // One buffer holds the n divisor words followed by m + 1 dividend words; the extra word takes
    // the bits that the normalising shift pushes out.
    uint32_t* dividend = divisor + n;
    ShiftLeft(divisor, b, shift, n);
    dividend[m] = ShiftLeft(dividend, a, shift, m);
    const uint64_t base = uint64_t(1) << 32;
    const uint32_t top = divisor[n - 1];
    const uint32_t next = divisor[n - 2];
    // There are m - n + 1 digits, highest first. The window is the n + 1 dividend words that the
    // current digit is taken from; the part above it has already been reduced to zero.
    for (int32_t j = m - n; j >= 0; --j) {
        uint32_t* window = dividend + j;
        const uint64_t numerator = (static_cast<uint64_t>(window[n]) << 32) | window[n - 1];
        uint64_t estimate = numerator / top;
        uint64_t rest = numerator % top;
        // Tests the estimate against the divisor's second word and lowers it while it is too
        // large. Once rest reaches 2^32 the test can no longer succeed, and shifting rest would
        // lose its top bit, so the loop must stop there.
        while (estimate >= base || estimate * next > ((rest << 32) | window[n - 2])) {
            --estimate;
            rest += top;
            if (rest >= base)
                break;
        }
        const uint32_t taken = MultiplySubtract(window, window, static_cast<uint32_t>(estimate), divisor, n);
        // Must be decided before the subtraction below, which wraps round.
        const bool negative = window[n] < taken;
        window[n] -= taken;
        if (negative) {
            // The estimate was one too large: add the divisor back.
            --estimate;
            // The carry out of this addition cancels the wrap of the top word, which returns to 0.
            window[n] += Add(window, window, divisor, n);
        }
        if (quotient != nullptr)
            quotient[j] = static_cast<uint32_t>(estimate);
    }
    // The remainder was scaled with the divisor, so the shift is undone here; the quotient is
    // unaffected, both numbers having been scaled alike.
    if (remainder != nullptr)
        ShiftRight(remainder, dividend, shift, n);
}

void ModMultiply(uint32_t* result, const uint32_t* a, const uint32_t* b, const uint32_t* m, int32_t count)
{
    Words product(2 * static_cast<size_t>(count));
    Multiply(product.data(), a, b, count);
    Divide(nullptr, result, product.data(), 2 * count, m, count);
}

void ModPow(uint32_t* result, const uint32_t* base, const uint32_t* exponent, const uint32_t* m,
            int32_t count)
{
    const size_t size = static_cast<size_t>(count);
    Words reduced(size);
    Divide(nullptr, reduced.data(), base, count, m, count);
    Words one(size, 0);
    if (count > 0)
        one[0] = 1;
    // Starts from 1 mod m rather than plain 1, so modulus 1 gives 0 and an exponent of 0 still
    // gives a reduced result.
    Divide(nullptr, result, one.data(), count, m, count);
    Words product(2 * size);
    const int32_t words = SignificantCount(exponent, count);
    // Left to right: square for every bit, multiply for every set bit.
    for (int32_t i = words - 1; i >= 0; --i) {
        for (int32_t bit = 31; bit >= 0; --bit) {
            // Squaring the initial 1 for leading zero bits changes nothing. For exponent 5, binary
            // 101, the value goes from base to base^2, then to base^4 * base.
            Multiply(product.data(), result, result, count);
            Divide(nullptr, result, product.data(), 2 * count, m, count);
            if ((exponent[i] >> bit) & 1) {
                Multiply(product.data(), result, reduced.data(), count);
                Divide(nullptr, result, product.data(), 2 * count, m, count);
            }
        }
    }
}

// For a = 3 and m = 7 the quotients are 0, 2 and 3, and u1 ends as 2 after an odd number of steps,
// so the coefficient is -2 and the result 7 - 2 = 5; indeed 3 * 5 = 15 = 2 * 7 + 1.
bool ModInverse(uint32_t* result, const uint32_t* a, const uint32_t* m, int32_t count)
{
    // Extended Euclid on non-negative numbers: the coefficients alternate in sign, so only their
    // sizes are kept and the parity of the steps says which one is negative.
    const size_t size = static_cast<size_t>(count);
    Words u1(size, 0), u3(a, a + count), v1(size, 0), v3(m, m + count);
    Words q(size), t3(size), t1(size), product(2 * size);
    if (count > 0)
        u1[0] = 1;
    bool odd = false;
    while (!IsZero(v3.data(), count)) {
        Divide(q.data(), t3.data(), u3.data(), count, v3.data(), count);
        Multiply(product.data(), q.data(), v1.data(), count);
        // Only the low count words of the product are needed, as the coefficients do not grow
        // beyond m.
        Add(t1.data(), u1.data(), product.data(), count);
        u1.swap(v1);
        v1.swap(t1);
        u3.swap(v3);
        v3.swap(t3);
        odd = !odd;
    }
    // u3 now holds the greatest common divisor, and an inverse exists only if it is 1. On failure
    // result is left untouched.
    if (!IsWord(u3.data(), count, 1))
        return false;
    if (odd && !IsZero(u1.data(), count))
        Subtract(result, m, u1.data(), count);
    else
        std::copy_n(u1.data(), count, result);
    if (Compare(result, m, count) >= 0)
        Subtract(result, result, m, count);
    return true;
}

bool IsProbablePrime(const uint32_t* n, int32_t count, int32_t rounds)
{
    count = SignificantCount(n, count);
    if (count == 0 || IsWord(n, count, 1))
        return false;
    if (IsWord(n, count, 2))
        return true;
    if ((n[0] & 1) == 0)
        return false;
    for (uint32_t prime : SmallPrimes) {
        // Equality comes before the division, which would otherwise reject the small primes
        // themselves.
        if (IsWord(n, count, prime))
            return true;
        if (DivideByWord(nullptr, n, prime, count) == 0)
            return false;
    }
    const size_t size = static_cast<size_t>(count);
    Words nMinusOne(size);
    SubtractWord(nMinusOne.data(), n, 1, count);
    // n - 1 = 2^s * d with d odd.
    Words d(nMinusOne);
    int32_t s = 0;
    while ((d[0] & 1) == 0) {
        // A zero low word has 32 trailing zeros, one more than ShiftRight accepts, so 31 are taken
        // and the loop goes on. For n = 113, n - 1 = 112 = 2^4 * 7 gives s = 4 and d = 7.
        const int32_t zeros = d[0] == 0 ? 31 : std::countr_zero(d[0]);
        ShiftRight(d.data(), d.data(), zeros, count);
        s += zeros;
    }
    Words base(size, 0), x(size), product(2 * size);
    for (int32_t round = 0; round < rounds; ++round) {
        // A one-word base from 2 to n - 2.
        uint32_t value = YSystemRandomWord();
        if (count == 1) {
            // Trial division has left only values above 107, so n - 3 is positive; the remainder
            // runs from 0 to n - 4 and the base from 2 to n - 2.
            value = 2 + value % (n[0] - 3);
        } else {
            while (value < 2)
                value = YSystemRandomWord();
        }
        base[0] = value;
        ModPow(x.data(), base.data(), d.data(), n, count);
        if (IsWord(x.data(), count, 1) || Compare(x.data(), nMinusOne.data(), count) == 0)
            continue;
        bool passed = false;
        // Squares at most s - 1 times, looking for n - 1. Reaching 1 first proves n composite,
        // because a prime has no square roots of 1 other than 1 and n - 1.
        for (int32_t i = 1; i < s && !passed; ++i) {
            Multiply(product.data(), x.data(), x.data(), count);
            Divide(nullptr, x.data(), product.data(), 2 * count, n, count);
            if (Compare(x.data(), nMinusOne.data(), count) == 0)
                passed = true;
            else if (IsWord(x.data(), count, 1))
                break;
        }
        if (!passed)
            return false;
    }
    return true;
}

} // namespace YWordArray

void YBigInteger::Resize(int32_t count)
{
    count = std::max(0, count);
    if (static_cast<size_t>(count) > m_words.size())
        m_words.resize(static_cast<size_t>(count), 0);
    // Words left over from a larger count may still hold old values: after going from 4 words to
    // 2, growing to 3 must clear the third.
    if (count > m_count)
        std::fill(m_words.begin() + m_count, m_words.begin() + count, 0u);
    m_count = count;
}

void YBigInteger::SetWord(uint32_t value)
{
    Resize(std::max(m_count, 1));
    std::fill_n(m_words.begin(), m_count, 0u);
    m_words[0] = value;
}

int32_t YBigInteger::Compare(const YBigInteger& other) const noexcept
{
    // GetWord gives 0 past the end, so numbers of different counts compare by value.
    const int32_t count = std::max(m_count, other.m_count);
    for (int32_t i = count - 1; i >= 0; --i) {
        const uint32_t mine = GetWord(i);
        const uint32_t theirs = other.GetWord(i);
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    return 0;
}

void YBigInteger::Load(YStream& source)
{
    // The count must be set beforehand, as it decides how much is read. Reading into a separate
    // buffer leaves the number unchanged when the source runs short.
    std::vector<uint8_t> bytes(static_cast<size_t>(m_count) * 4);
    if (m_count > 0 && source.Read(bytes.data(), 4 * m_count) < 4 * m_count)
        YStream::ThrowIncompleteRead();
    for (int32_t i = 0; i < m_count; ++i) {
        const uint8_t* word = bytes.data() + 4 * i;
        m_words[i] = static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                     static_cast<uint32_t>(word[2]) << 16 | static_cast<uint32_t>(word[3]) << 24;
    }
}

void YBigInteger::Save(YStream& target) const
{
    std::vector<uint8_t> bytes(static_cast<size_t>(m_count) * 4);
    for (int32_t i = 0; i < m_count; ++i) {
        // Shifting out the bytes fixes their order in the stream whatever the byte order of the
        // machine.
        for (int32_t b = 0; b < 4; ++b)
            bytes[4 * static_cast<size_t>(i) + b] = static_cast<uint8_t>(m_words[i] >> (8 * b));
    }
    if (m_count > 0)
        target.Write(bytes.data(), 4 * m_count);
}

void YBigInteger::Randomize()
{
    if (m_count > 0)
        YSystemRandomFill(m_words.data(), static_cast<size_t>(m_count) * 4);
}

void YBigInteger::GeneratePrime(int32_t rounds)
{
    if (m_count == 0)
        Throw(IoTexts::BigIntegerNotInitialized);
    Randomize();
    m_words[0] |= 1;
    const uint32_t two[1] = {2};
    do {
        // Steps by 2 to stay odd, and does so before the first test, so the random start itself is
        // not tried. The carry is passed on by hand through the higher words.
        uint32_t carry = YWordArray::Add(m_words.data(), m_words.data(), two, 1);
        for (int32_t i = 1; i < m_count && carry != 0; ++i)
            carry = ++m_words[i] == 0 ? 1 : 0;
        if (carry != 0) {
            Resize(m_count + 1);
            m_words[m_count - 1] = carry;
        }
        // Sets the two highest bits again, including in a word just added by a carry. Two such
        // numbers of n words are each at least 0.75 * 2^(32n), so their product fills all 2n words
        // up to the top bit.
        m_words[m_count - 1] |= 0xC0000000u;
    } while (!IsProbablePrime(rounds));
}

bool YBigInteger::IsProbablePrime(int32_t rounds) const
{
    return YWordArray::IsProbablePrime(m_words.data(), m_count, rounds);
}

void YBigInteger::ModPow(const YBigInteger& base, const YBigInteger& exponent, const YBigInteger& modulus)
{
    const int32_t count = std::max({m_count, base.m_count, exponent.m_count, modulus.m_count});
    // The copies are made before Resize, so any operand may be this object itself.
    Words b = Padded(base, count);
    Words e = Padded(exponent, count);
    Words m = Padded(modulus, count);
    Resize(count);
    YWordArray::ModPow(m_words.data(), b.data(), e.data(), m.data(), count);
}

YString YBigInteger::ToHexText() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<size_t>(m_count) * 8);
    // Leading zeros are kept: two words holding 31 give 000000000000001F, and an empty number
    // gives an empty text.
    for (int32_t i = m_count - 1; i >= 0; --i) {
        for (int32_t shift = 28; shift >= 0; shift -= 4)
            text.push_back(digits[(m_words[i] >> shift) & 15]);
    }
    return YString::FromUtf8(text);
}
