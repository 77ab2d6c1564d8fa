// Character filters. Only the ASCII ranges count as letters and digits.
#include "core/YCharFilter.h"

namespace YCharFilter {
namespace {

// Tests one UTF-16 unit at a time against fixed sets of ASCII characters, most filters combining
// the two range helpers with a few extra characters. No filter keeps state or sees neighbouring
// characters, so the position and number of signs or points go unchecked: IntegerFilter accepts
// every character of "1--2".
bool IsAsciiLetter(YChar ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

bool IsAsciiDigit(YChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

} // namespace

bool LettersFilter::Accepts(YChar ch) const
{
    return IsAsciiLetter(ch);
}

uint8_t LettersFilter::GetKind() const
{
    return 1;
}

bool AlphaFilter::Accepts(YChar ch) const
{
    // The blank is U+0020 alone; a tab or a no-break space is refused.
    return IsAsciiLetter(ch) || IsAsciiDigit(ch) || ch == u'-' || ch == u'.' || ch == u' ';
}

uint8_t AlphaFilter::GetKind() const
{
    return 7;
}

bool AlphaStrictFilter::Accepts(YChar ch) const
{
    return IsAsciiLetter(ch) || IsAsciiDigit(ch);
}

uint8_t AlphaStrictFilter::GetKind() const
{
    return 3;
}

bool IntegerHexaFilter::Accepts(YChar ch) const
{
    return IsAsciiDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

uint8_t IntegerHexaFilter::GetKind() const
{
    return 10;
}

bool IntegerFilter::Accepts(YChar ch) const
{
    return IsAsciiDigit(ch) || ch == u'-';
}

uint8_t IntegerFilter::GetKind() const
{
    return 2;
}

bool FloatFilter::Accepts(YChar ch) const
{
    return IsAsciiDigit(ch) || ch == u'-' || ch == u'.';
}

uint8_t FloatFilter::GetKind() const
{
    return 6;
}

bool UnsignedIntegerFilter::Accepts(YChar ch) const
{
    return IsAsciiDigit(ch);
}

// The same 2 as IntegerFilter, so the kind does not tell whether '-' is accepted; Accepts does.
uint8_t UnsignedIntegerFilter::GetKind() const
{
    return 2;
}

bool UnsignedFloatFilter::Accepts(YChar ch) const
{
    return IsAsciiDigit(ch) || ch == u'.';
}

// Shares 6 with FloatFilter in the same way.
uint8_t UnsignedFloatFilter::GetKind() const
{
    return 6;
}

bool AllFilter::Accepts(YChar) const
{
    return true;
}

uint8_t AllFilter::GetKind() const
{
    return 23;
}

} // namespace YCharFilter
