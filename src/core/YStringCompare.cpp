// YString comparison with accents folded, and the case-free hash.
#include <string>

#include "core/YDiacriticTable.h"
#include "core/YString.h"

// Compares and hashes texts held as 8-bit or 16-bit units, without converting one form to the
// other first. For a comparison, units that differ are folded through a binary search of the
// accent table, optionally lowered for A-Z, and the first pair still unequal decides. One template
// serves the four storage pairings, reached from YString objects or from raw pointers. The hash
// goes its own way: it lowers A-Z but folds no accents.
int32_t YDiacriticTable::Find(char16_t ch) noexcept
{
    int32_t start = 0;
    int32_t size = Count;
    // Rows must be in ascending order of character. The range is start up to start + size; with
    // start 0 and size 4 the probe is row 1, and going right leaves start 2, size 2.
    while (size >= 2) {
        // The lower middle for an even range.
        int32_t middle = start + size / 2 - ((size & 1) == 0 ? 1 : 0);
        uint16_t probe = Rows[middle].character;
        if (probe == ch)
            return middle;
        if (ch < probe) {
            size = middle - start;
        } else {
            size = start + size - (middle + 1);
            start = middle + 1;
        }
    }
    // One candidate may be left unprobed when the loop ends; size 0 means there is no match.
    return (size == 1 && Rows[start].character == ch) ? start : -1;
}

YChar YString::FoldToAnsiChar(YChar ch) noexcept
{
    if (ch < 0x00C0)
        return ch;
    int32_t row = YDiacriticTable::Find(ch);
    // A character without a row stays as it is, so folding never fails.
    return row >= 0 ? static_cast<YChar>(YDiacriticTable::Rows[row].base) : ch;
}

namespace {

inline YChar Widen(char byte) noexcept
{
    // Sign-extends: byte 0xE9 becomes 0xFFE9, not 0x00E9, while ASCII keeps its value.
    return static_cast<YChar>(static_cast<int16_t>(static_cast<int8_t>(byte)));
}

inline YChar Unit(const char* text, int32_t i) noexcept
{
    return Widen(text[i]);
}

inline YChar Unit(const YChar* text, int32_t i) noexcept
{
    return text[i];
}

inline YChar LowerAscii(YChar ch) noexcept
{
    return (ch >= u'A' && ch <= u'Z') ? static_cast<YChar>(ch + 32) : ch;
}

inline YChar Fold(YChar ch) noexcept
{
    return ch < 0x00C0 ? ch : YString::FoldToAnsiChar(ch);
}

} // namespace

YString YString::FoldNoCase() const
{
    std::u16string units(static_cast<size_t>(m_length), u'\0');
    // Folding comes before lowering, so a capital base letter from the table is lowered too.
    for (int32_t i = 0; i < m_length; ++i)
        units[static_cast<size_t>(i)] = LowerAscii(Fold(GetChar(i)));
    return FromUtf16(units);
}

namespace {

// Gives a negative, zero or positive difference of the first unequal pair. It reads at most count
// units and stops earlier at a difference or a shared zero, so a shorter zero-terminated text
// sorts first. "Zoe" against "zoe" gives 90 - 122 = -32, or 0 with NoCase.
template <bool NoCase, class A, class B> int32_t CompareRanges(const A* a, const B* b, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        YChar x = Unit(a, i);
        YChar y = Unit(b, i);
        if (x == y) { // equal characters stay equal once folded
            if (x == 0)
                return 0;
            continue;
        }
        x = Fold(x);
        y = Fold(y);
        if constexpr (NoCase) {
            x = LowerAscii(x);
            y = LowerAscii(y);
        }
        if (x != y)
            return static_cast<int32_t>(x) - static_cast<int32_t>(y);
        if (x == 0)
            return 0;
    }
    return 0;
}

template <bool NoCase>
int32_t CompareStrings(const YString& a, int32_t startA, const YString& b, int32_t startB,
                       int32_t count) noexcept
{
    // Returns before either text is fetched, so an empty range equals any other.
    if (count <= 0)
        return 0;
    const char* a8 = a.GetLiteralText();
    const char* b8 = b.GetLiteralText();
    // A non-null literal pointer selects the 8-bit form. The start offsets are added unchecked, so
    // callers must keep them inside the texts.
    if (a8 != nullptr) {
        if (b8 != nullptr)
            return CompareRanges<NoCase>(a8 + startA, b8 + startB, count);
        return CompareRanges<NoCase>(a8 + startA, b.GetUtf16Text() + startB, count);
    }
    if (b8 != nullptr)
        return CompareRanges<NoCase>(a.GetUtf16Text() + startA, b8 + startB, count);
    return CompareRanges<NoCase>(a.GetUtf16Text() + startA, b.GetUtf16Text() + startB, count);
}

} // namespace

int32_t YStringCompare8x8(const char* a, const char* b, int32_t count) noexcept
{
    return CompareRanges<false>(a, b, count);
}

int32_t YStringCompare8x16(const char* a, const YChar* b, int32_t count) noexcept
{
    return CompareRanges<false>(a, b, count);
}

int32_t YStringCompare16x8(const YChar* a, const char* b, int32_t count) noexcept
{
    return CompareRanges<false>(a, b, count);
}

int32_t YStringCompare16x16(const YChar* a, const YChar* b, int32_t count) noexcept
{
    return CompareRanges<false>(a, b, count);
}

int32_t YStringCompareNoCase8x8(const char* a, const char* b, int32_t count) noexcept
{
    return CompareRanges<true>(a, b, count);
}

int32_t YStringCompareNoCase8x16(const char* a, const YChar* b, int32_t count) noexcept
{
    return CompareRanges<true>(a, b, count);
}

int32_t YStringCompareNoCase16x8(const YChar* a, const char* b, int32_t count) noexcept
{
    return CompareRanges<true>(a, b, count);
}

int32_t YStringCompareNoCase16x16(const YChar* a, const YChar* b, int32_t count) noexcept
{
    return CompareRanges<true>(a, b, count);
}

int32_t YString::Compare(const YString& a, int32_t startA, const YString& b, int32_t startB,
                         int32_t count) noexcept
{
    return CompareStrings<false>(a, startA, b, startB, count);
}

int32_t YString::CompareNoCase(const YString& a, int32_t startA, const YString& b, int32_t startB,
                               int32_t count) noexcept
{
    return CompareStrings<true>(a, startA, b, startB, count);
}

namespace {

template <class Unit> int32_t HashUnits(const Unit* text, int32_t length) noexcept
{
    // Short texts use every character; longer ones only every fourth of the first
    // few, so hashing stays cheap for long names.
    int32_t step = 1;
    int32_t end = length;
    // Length 40 gives end 8 and reads positions 0 and 4. Below 16 the shift by i stays under 16
    // bits.
    if (length >= 16) {
        step = 4;
        end = length / 4 < 8 ? length / 4 : 8;
    }
    uint32_t hash = 0;
    for (int32_t i = 0; i < end; i += step) {
        // The low byte of the (widened) character, A-Z lowered, sign-extended.
        auto low = static_cast<int8_t>(static_cast<uint8_t>(text[i]));
        // A 16-bit unit such as 0x0141 has the low byte of 'A' but is no letter A, so it is not
        // lowered.
        if (low >= 'A' && low <= 'Z' && (sizeof(Unit) == 1 || text[i] < 0x100))
            low = static_cast<int8_t>(low + 32);
        // The position sets the shift, so order counts: "Ab" gives 0x61 ^ (0x62 << 1) = 0xA5.
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(low)) << i;
    }
    return static_cast<int32_t>(hash);
}

} // namespace

int32_t YString::Hash() const noexcept
{
    // Only low bytes enter the hash, so a text hashes alike in both storage forms: 0xE9 and its
    // widened 0xFFE9 agree.
    return IsLiteral() ? HashUnits(Text8(), m_length) : HashUnits(Text16(), m_length);
}
