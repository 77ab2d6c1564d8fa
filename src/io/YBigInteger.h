// Unsigned multi-precision integers on 32-bit words, least significant word first, and the
// word-array arithmetic behind them (for the RSA stream; textbook arithmetic, not hardened
// against timing).
#pragma once

#include <cstdint>
#include <vector>

#include "core/YString.h"

class YStream;

// Operations on arrays of 32-bit words, least significant first. Arrays of one call have the same
// count unless said otherwise; a result may be one of the inputs unless said otherwise. Division
// by zero throws "Big integer division by zero." (code 0).
namespace YWordArray {

// Returns the carry out.
uint32_t Add(uint32_t* result, const uint32_t* a, const uint32_t* b, int32_t count, uint32_t carry = 0);
// Returns the borrow out.
uint32_t Subtract(uint32_t* result, const uint32_t* a, const uint32_t* b, int32_t count, uint32_t borrow = 0);
uint32_t SubtractWord(uint32_t* result, const uint32_t* a, uint32_t value, int32_t count);
// -1, 0 or 1 from the most significant word.
int32_t Compare(const uint32_t* a, const uint32_t* b, int32_t count);
bool IsZero(const uint32_t* a, int32_t count);
// Words without the leading zero words.
int32_t SignificantCount(const uint32_t* a, int32_t count);
// Shifts by 0 to 31 bits; returns the bits shifted out (in the low bits for a left shift, in the
// high bits for a right shift).
uint32_t ShiftLeft(uint32_t* result, const uint32_t* a, int32_t bits, int32_t count);
uint32_t ShiftRight(uint32_t* result, const uint32_t* a, int32_t bits, int32_t count);
void MultiplyWords(uint32_t a, uint32_t b, uint32_t& high, uint32_t& low);
// result: 2 * count words, distinct from a and b.
void Multiply(uint32_t* result, const uint32_t* a, const uint32_t* b, int32_t count);
// result = a - factor * b; returns what must still be taken from the next word up.
uint32_t MultiplySubtract(uint32_t* result, const uint32_t* a, uint32_t factor, const uint32_t* b,
                          int32_t count);
// (high, low) / divisor with high < divisor.
uint32_t DivideWords(uint32_t high, uint32_t low, uint32_t divisor, uint32_t& remainder);
// Returns the remainder.
uint32_t DivideByWord(uint32_t* quotient, const uint32_t* a, uint32_t divisor, int32_t count);
// quotient: aCount words (or null), remainder: bCount words (or null); both distinct from the
// inputs.
void Divide(uint32_t* quotient, uint32_t* remainder, const uint32_t* a, int32_t aCount, const uint32_t* b,
            int32_t bCount);
// (a * b) mod m; result distinct from the inputs.
void ModMultiply(uint32_t* result, const uint32_t* a, const uint32_t* b, const uint32_t* m, int32_t count);
// base to the power exponent, mod m; result distinct from the inputs.
void ModPow(uint32_t* result, const uint32_t* base, const uint32_t* exponent, const uint32_t* m,
            int32_t count);
// x with a * x = 1 (mod m); false when a and m have a common factor. result distinct from the inputs.
bool ModInverse(uint32_t* result, const uint32_t* a, const uint32_t* m, int32_t count);
// Trial division by the odd primes up to 107, then rounds of Miller-Rabin with bases from the
// system's random source.
bool IsProbablePrime(const uint32_t* n, int32_t count, int32_t rounds);

} // namespace YWordArray

class YBigInteger
{
public:
    YBigInteger() noexcept = default;

    // Capacity grows as needed and never shrinks; words added are 0.
    void Resize(int32_t count);
    // Count at least 1, the lowest word the value, the others 0.
    void SetWord(uint32_t value);
    // Compares values; leading zero words do not count.
    int32_t Compare(const YBigInteger& other) const noexcept;
    // Count words of 4 little-endian bytes; a short read throws (code 256).
    void Load(YStream& source);
    void Save(YStream& target) const;
    // Every word from the system's random source.
    void Randomize();
    // A probable prime with the two highest bits set, searched upwards from a random odd start;
    // throws "Big integer object has not been initialized." (code 0) for an empty number.
    void GeneratePrime(int32_t rounds);
    bool IsProbablePrime(int32_t rounds) const;
    // base to the power exponent, modulo modulus, with the count of the longest of the four.
    void ModPow(const YBigInteger& base, const YBigInteger& exponent, const YBigInteger& modulus);
    // Eight upper-case hexadecimal digits per word, most significant word first.
    YString ToHexText() const;

    int32_t GetCount() const noexcept { return m_count; }
    int32_t GetCapacity() const noexcept { return static_cast<int32_t>(m_words.size()); }
    uint32_t* GetWords() noexcept { return m_words.data(); }
    const uint32_t* GetWords() const noexcept { return m_words.data(); }
    uint32_t GetWord(int32_t index) const noexcept { return index < m_count ? m_words[index] : 0; }

private:
    std::vector<uint32_t> m_words; // its size is the capacity
    int32_t m_count = 0;
};
