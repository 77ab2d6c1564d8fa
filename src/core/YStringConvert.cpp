// YString conversions: byte blocks, UTF-8 at the system boundary, number texts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "core/CoreTexts.h"
#include "core/YByteBlock.h"
#include "core/YCodecSupport.h"
#include "core/YEncoding.h"
#include "core/YException.h"
#include "core/YString.h"
#include "core/YTranslate.h"

namespace {

// Sign-extends, so bytes from 0x80 up land in 0xFF80 to 0xFFFF; AssignBytes stores them that way.
inline YChar Widen(uint8_t byte) noexcept
{
    return static_cast<YChar>(static_cast<int16_t>(static_cast<int8_t>(byte)));
}

// Bytes that begin no valid sequence are carried as U+DC00 + byte, so that a name from the
// system goes back to it unchanged.
inline YChar EscapedByte(uint8_t byte) noexcept
{
    // Callers pass only bytes from 0x80 up, giving 0xDC80 to 0xDCFF. FromUtf8 writes real
    // surrogates only as whole pairs, so an escape is always a lone low surrogate and can be told
    // apart.
    return static_cast<YChar>(0xDC00 + byte);
}

template <class Put> void EncodeUtf8(const YString& text, YCodecSupport::LoneSurrogates lone, Put&& put)
{
    // The lambda is generic because the units may be 8-bit or 16-bit; put receives the output one
    // byte at a time.
    YCodecSupport::WithUnits(text, [&](const auto* units, int32_t length) {
        YCodecSupport::EncodeUtf8(units, length, lone, put);
    });
}

} // namespace

// UTF-8.

YString YString::FromUtf8(std::string_view text)
{
    std::u16string units;
    // No byte yields more than one unit (four bytes make two, an escaped byte one), so the buffer
    // never has to grow.
    units.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        uint8_t lead = bytes[i];
        if (lead < 0x80) {
            units.push_back(lead);
            ++i;
            continue;
        }
        // Expected length and the allowed range of the second byte (no overlong
        // forms, no surrogates, nothing above U+10FFFF).
        int extra = 0;
        uint8_t low = 0x80, high = 0xBF;
        char32_t cp = 0;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms; they are
        // escaped below, as are stray continuation bytes and 0xF5 upwards.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            units.push_back(EscapedByte(lead));
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool valid = true;
        // Only the second byte has a narrowed range. E2 82 AC builds 0x02, then 0x82, then 0x20AC.
        // Text that ends inside a sequence counts as invalid.
        for (int k = 0; k < extra; ++k, ++j) {
            uint8_t lo = k == 0 ? low : 0x80;
            uint8_t hi = k == 0 ? high : 0xBF;
            if (j >= size || bytes[j] < lo || bytes[j] > hi) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (bytes[j] & 0x3F);
        }
        // Only the lead of an invalid sequence is escaped; the bytes after it are read again.
        if (!valid) {
            // E2 82 41 thus becomes 0xDCE2, 0xDC82 and 'A': the 82 is escaped on its own turn and
            // the 41 is kept.
            units.push_back(EscapedByte(lead));
            ++i;
            continue;
        }
        i = j;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<YChar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<YChar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<YChar>(cp));
        }
    }
    return FromUtf16(units);
}

std::string YString::ToStdUtf8() const
{
    std::string result;
    result.reserve(static_cast<size_t>(m_length));
    // SystemBytes is the mode for escapes made by FromUtf8, so use this one, not ToDisplayUtf8,
    // for names that go back to the system.
    EncodeUtf8(*this, YCodecSupport::LoneSurrogates::SystemBytes,
               [&](uint8_t byte) { result.push_back(static_cast<char>(byte)); });
    return result;
}

std::string YString::ToDisplayUtf8() const
{
    std::string result;
    result.reserve(static_cast<size_t>(m_length));
    // Lone surrogates are replaced here, so the result is for showing and may not convert back to
    // the same text.
    EncodeUtf8(*this, YCodecSupport::LoneSurrogates::Replace,
               [&](uint8_t byte) { result.push_back(static_cast<char>(byte)); });
    return result;
}

YSharedByteBlock YString::ToUtf8(bool terminated) const
{
    return YEncoding::GetUTF8Codec().Encode(*this, terminated);
}

void PrintTo(const YString& text, std::ostream* out)
{
    *out << '"' << text.ToDisplayUtf8() << '"';
}

std::ostream& operator<<(std::ostream& out, const YString& text)
{
    return out << text.ToDisplayUtf8();
}

// Byte blocks.

YSharedByteBlock YString::ToAnsi(bool terminated) const
{
    // An 8-bit text is passed on without conversion or folding. With terminated set, the size also
    // takes in the zero that must follow the text.
    if (IsLiteral())
        return YSharedByteBlock::Borrow(Text8(), m_length + (terminated ? 1 : 0));
    return ConvertToAnsi(terminated);
}

YSharedByteBlock YString::ConvertToAnsi(bool terminated) const
{
    // With terminated set, the loop also reads GetChar(m_length), which has to give the closing
    // zero. A character that folding leaves above 0xFF keeps just its low byte.
    int32_t size = m_length + (terminated ? 1 : 0);
    YSharedByteBlock block = YSharedByteBlock::WithSize(size);
    uint8_t* bytes = block.GetWritableData();
    for (int32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(FoldToAnsiChar(GetChar(i)) & 0xFF);
    return block;
}

YSharedByteBlock YString::ToWideBuffer(bool terminated) const
{
    // The mirror of ToAnsi: here the 16-bit form needs no conversion. Block sizes count bytes,
    // hence the factor 2.
    if (!IsLiteral())
        return YSharedByteBlock::Borrow(Text16(), 2 * (m_length + (terminated ? 1 : 0)));
    return ConvertToWide(terminated);
}

YSharedByteBlock YString::ConvertToWide(bool terminated) const
{
    int32_t count = m_length + (terminated ? 1 : 0);
    YSharedByteBlock block = YSharedByteBlock::WithSize(2 * count);
    uint8_t* bytes = block.GetWritableData();
    for (int32_t i = 0; i < count; ++i) {
        YChar ch = GetChar(i);
        // Copied bytewise in the machine's own byte order, so the block needs no alignment for
        // YChar.
        std::memcpy(bytes + 2 * i, &ch, sizeof ch);
    }
    return block;
}

void YString::AssignBytes(const YSharedByteBlock& block)
{
    const uint8_t* bytes = block.GetData();
    int32_t size = block.GetSize();
    int32_t length = 0;
    // The text ends at the first zero or at the end of the block, so a block without a terminator
    // is fine.
    while (length < size && bytes[length] != 0)
        ++length;
    std::u16string units(static_cast<size_t>(length), u'\0');
    for (int32_t i = 0; i < length; ++i)
        units[static_cast<size_t>(i)] = Widen(bytes[i]);
    // The block has been read in full before the string changes.
    AssignUtf16(units.data(), length);
}

void YString::AssignUtf16Block(const YSharedByteBlock& block)
{
    const uint8_t* bytes = block.GetData();
    // An odd last byte is ignored: 5 bytes give 2 units.
    int32_t count = block.GetSize() / 2;
    std::u16string units;
    units.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        YChar ch;
        std::memcpy(&ch, bytes + 2 * i, sizeof ch);
        if (ch == 0)
            break;
        units.push_back(ch);
    }
    AssignUtf16(units.data(), static_cast<int32_t>(units.size()));
}

// Numbers.

YString YString::FromUInt64(uint64_t value, uint8_t radix, uint8_t width, YChar fill)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // An unsupported radix falls back to decimal instead of failing, which also keeps the index
    // inside kDigits.
    if (radix < 2 || radix > 16)
        radix = 10;
    if (width > 62)
        width = 62;
    // 64 places hold the longest case, a 64-bit value in radix 2. Digits are written from the end
    // backwards.
    YChar buffer[64];
    int32_t end = 64;
    int32_t start = end;
    // Runs at least once, so zero gives "0".
    do {
        buffer[--start] = static_cast<YChar>(kDigits[value % radix]);
        value /= radix;
    } while (value != 0 && start > 0);
    // The width is a minimum and never cuts digits: 255 in radix 16, width 4, fill '0' gives
    // "00FF".
    while (end - start < width)
        buffer[--start] = fill;
    YString result;
    result.AssignUtf16(buffer + start, end - start);
    return result;
}

YString YString::FromInt64(int64_t value, uint8_t radix, uint8_t width, YChar fill)
{
    if (value >= 0)
        return FromUInt64(static_cast<uint64_t>(value), radix, width, fill);
    // The magnitude as unsigned also covers the smallest value.
    YString digits = FromUInt64(0 - static_cast<uint64_t>(value), radix, width, fill);
    // The sign goes before the padding and is not counted in the width: -5 with width 3 and fill
    // '0' gives "-005".
    return ConcatLiteral("-", digits);
}

YString YString::FromInt(int32_t value, uint8_t radix, uint8_t width, YChar fill)
{
    return FromInt64(static_cast<int64_t>(value), radix, width, fill);
}

YString YString::FromHex32(uint32_t value)
{
    return FromUInt64(value, 16, 8, u'0');
}

YString YString::FromDouble(double value, uint8_t precision)
{
    // The C locale's form whatever the process locale: '.' as the decimal point.
    char buffer[512];
    std::to_chars_result done;
    // Up to 9, precision counts digits after the point; above that it counts significant digits,
    // and an exponent may appear. The last buffer byte is held back for the closing zero.
    if (precision <= 9)
        done = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, precision);
    else
        done =
            std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, precision);
    if (done.ec != std::errc())
        return FormatPrintf(precision <= 9 ? "%.*f" : "%.*g", static_cast<int>(precision), value);
    *done.ptr = 0;
    return FromAnsi(buffer);
}

YString YString::FromByteSize(int64_t bytes)
{
    // Each unit is kept up to 10 times the next one, and division drops the remainder: 10239 gives
    // "10239 B", 10240 gives "10 kB". Negative values stay in bytes.
    if (bytes < 10240)
        return Concat(FromInt64(bytes), " B");
    if (bytes < 10485760)
        return Concat(FromInt64(bytes / 1024), " kB");
    if (bytes < 10737418240LL)
        return Concat(FromInt64(bytes / 1048576), " MB");
    return Concat(FromInt64(bytes / 1073741824), " GB");
}

// Reads as far as the digits go and never fails: no digits give 0. Neither leading blanks nor '+'
// are accepted.
int64_t YString::ToInt64(uint8_t radix, int32_t* used) const noexcept
{
    int32_t i = 0;
    bool negative = false;
    if (m_length > 0 && GetChar(0) == u'-') {
        negative = true;
        i = 1;
    }
    uint64_t value = 0;
    for (; i < m_length; ++i) {
        YChar ch = GetChar(i);
        uint32_t digit;
        if (ch >= u'0' && ch <= u'9')
            digit = ch - u'0';
        else if (ch >= u'A' && ch <= u'F')
            digit = ch - u'A' + 10;
        else if (ch >= u'a' && ch <= u'f')
            digit = ch - u'a' + 10;
        else
            break;
        // A digit too large for the radix ends the number, like '8' in radix 8.
        if (digit >= radix)
            break;
        value = value * radix + digit; // wraps beyond 64 bits
    }
    // Counts the sign too: "-ff" in radix 16 gives -255 with 3 used, and "-" alone gives 0 with 1
    // used.
    if (used != nullptr)
        *used = i;
    return static_cast<int64_t>(negative ? 0 - value : value);
}

double YString::ToDouble() const
{
    // Converts even an 8-bit text, to get a zero-terminated copy; the zero makes the p[1]
    // look-ahead below valid at the end of the text.
    YSharedByteBlock block = ConvertToAnsi(true);
    const char* text = reinterpret_cast<const char*>(block.GetData());
    const char* end = text + m_length;
    while (text < end && (*text == ' ' || (*text >= '\t' && *text <= '\r')))
        ++text;
    bool negative = false;
    // The sign is taken here because std::from_chars accepts no '+'.
    if (text < end && (*text == '-' || *text == '+')) {
        negative = *text == '-';
        ++text;
    }
    // Keeps out what std::from_chars would otherwise take, such as "inf", "nan" or a second minus.
    if (text >= end || !((*text >= '0' && *text <= '9') || *text == '.'))
        return 0.0;
    double value = 0.0;
    // Characters after the number are ignored, so "12abc" gives 12.
    std::from_chars_result done = std::from_chars(text, end, value, std::chars_format::general);
    if (done.ec == std::errc::invalid_argument)
        return 0.0;
    if (done.ec == std::errc::result_out_of_range) {
        // Out of range: infinity when the exponent is large, else 0 (underflow).
        const char* p = text;
        // Becomes the power of ten of the first nonzero digit: "123.4" gives 2, "0.001" gives -3.
        int64_t scale = -1;
        bool seenPoint = false, seenDigit = false;
        for (; p < end && ((*p >= '0' && *p <= '9') || *p == '.'); ++p) {
            if (*p == '.') {
                seenPoint = true;
            } else if (!seenDigit && *p == '0') {
                if (seenPoint)
                    --scale;
            } else {
                seenDigit = true;
                if (!seenPoint)
                    ++scale;
            }
        }
        int64_t exponent = 0;
        if (p < end && (*p == 'e' || *p == 'E')) {
            // The integer form of std::from_chars takes '-' but not '+', so a plus is skipped.
            // Without digits the exponent stays 0.
            const char* digits = p + 1 + (p[1] == '+' ? 1 : 0);
            if (std::from_chars(digits, end, exponent).ec == std::errc::result_out_of_range)
                exponent = *digits == '-' ? INT64_MIN : INT64_MAX; // beyond 64 bits keeps its sign
        }
        // Bounded so that the sum cannot overflow; any exponent this large decides alone.
        exponent = std::clamp<int64_t>(exponent, -1000000000000LL, 1000000000000LL);
        // std::from_chars leaves value alone when out of range, so it is set here: "1e400" gives 0
        // + 400 and infinity, "1e-400" gives 0.
        value = scale + exponent >= 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

// Returns 0 to 15 and accepts both cases; unlike ToInt64, which just stops, it throws on any other
// character.
int32_t YHexDigitValue(YChar ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    throw YException(YString::Empty, YTranslate(YString(CoreTexts::InvalidNumberCharacter), YString::Empty),
                     0);
}
