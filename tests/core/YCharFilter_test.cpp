// Character filters: every 16-bit character against each filter's set (accented letters,
// other scripts and full-width digits included).
#include "core/YCharFilter.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// Runs each filter over the whole 16-bit range and compares its answers with a set spelled out as
// characters, then strips one string with a filter. FilterCase ties a filter to its kind value and
// its set, which Join puts together from the shared alphabets. The sets are views, so the strings
// behind them must outlive the table of cases.
struct FilterCase
{
    const char* name;
    const YCharFilter::Interface& filter;
    uint8_t kind;
    std::u16string_view accepted; // every accepted character; empty for the all filter
};

const std::u16string_view Lower = u"abcdefghijklmnopqrstuvwxyz";
const std::u16string_view Upper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::u16string_view Digits = u"0123456789";

std::u16string Join(std::initializer_list<std::u16string_view> parts)
{
    std::u16string joined;
    for (std::u16string_view part : parts) {
        joined += part;
    }
    return joined;
}

} // namespace

TEST(YCharFilter, EachFilterAcceptsExactlyItsCharacters)
{
    const std::u16string letters = Join({Lower, Upper});
    const std::u16string alpha = Join({Lower, Upper, Digits, u"-. "});
    const std::u16string alphaStrict = Join({Lower, Upper, Digits});
    const std::u16string hexa = Join({Digits, u"abcdefABCDEF"});
    const std::u16string integer = Join({Digits, u"-"});
    const std::u16string floating = Join({Digits, u"-."});
    const std::u16string unsignedFloating = Join({Digits, u"."});
    const FilterCase cases[] = {
        {"letters", YCharFilter::Letters, 1, letters},
        {"alpha", YCharFilter::Alpha, 7, alpha},
        {"alpha strict", YCharFilter::AlphaStrict, 3, alphaStrict},
        {"integer hexa", YCharFilter::IntegerHexa, 10, hexa},
        {"integer", YCharFilter::Integer, 2, integer},
        {"float", YCharFilter::Float, 6, floating},
        {"unsigned integer", YCharFilter::UnsignedInteger, 2, Digits},
        {"unsigned float", YCharFilter::UnsignedFloat, 6, unsignedFloating},
        {"all", YCharFilter::All, 23, u""},
    };
    for (const FilterCase& c : cases) {
        // The kind does not identify a filter: integer and unsigned integer both give 2, though
        // only the first accepts a minus.
        EXPECT_EQ(c.filter.GetKind(), c.kind) << c.name;
        const bool acceptsAll = c.accepted.empty();
        int mismatches = 0;
        // The counter is wider than 16 bits, since a 16-bit one would wrap from 0xFFFF to 0 and
        // the loop would not end.
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            const YChar ch = static_cast<YChar>(code);
            const bool expected = acceptsAll || c.accepted.find(ch) != std::u16string_view::npos;
            // Every mismatch is counted, but only the first five are printed.
            if (c.filter.Accepts(ch) != expected && ++mismatches <= 5) {
                ADD_FAILURE() << c.name << ": U+" << std::hex << code << " should be "
                              << (expected ? "accepted" : "refused");
            }
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

TEST(YCharFilter, StringFilterStripsRefusedCharacters)
{
    YString text = YString::FromUtf8("12a-3.5");
    // Each character is judged alone, not as part of a number, so the minus in the middle stays
    // while "a" and "." go.
    text.Filter(YCharFilter::Integer);
    EXPECT_EQ(text.ToStdUtf8(), "12-35");
}
