// Scanning texts against "{0}" patterns: captures, the readers, the formatter round trip.
#include "core/YScanner.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YFormatter.h"

namespace {

YString U(const char* utf8)
{
    return YString::FromUtf8(utf8);
}

} // namespace

// The constructor does the matching, and the field count tells how far it got. A field runs up to
// the literal that follows its placeholder; if that never comes, it takes the text up to a blank
// or the end. So the date pattern over "16.09.2013" yields one field with the whole text. A
// mismatch keeps the fields captured before it, as "440 kHz" shows. With adjacent placeholders the
// first takes everything and the second is not reached.
TEST(YScanner, CapturesFieldsUntilTheTextStopsMatching)
{
    struct MatchCase
    {
        const char* name;
        const char* pattern;
        const char* text;
        std::vector<std::string> captures; // by argument number, one per placeholder reached
    };
    const MatchCase cases[] = {
        {"date", "{0:04}-{1:02}-{2:02}", "2013-09-16", {"2013", "09", "16"}},
        {"date pattern over another form", "{0:04}-{1:02}-{2:02}", "16.09.2013", {"16.09.2013"}},
        {"text ends early", "{0:04}-{1:02}-{2:02}", "2013-09", {"2013", "09"}},
        {"blank matches a run of blanks", "{0} {1}", "a    b", {"a", "b"}},
        {"blank matches tabs", "{0} {1}", "a\t\tb", {"a", "b"}},
        {"last field stops at a blank", "{0}", "12 34", {"12"}},
        {"unit after the number", "{0} Hz", "440 Hz", {"440"}},
        {"other unit stops after the number", "{0} Hz", "440 kHz", {"440"}},
        {"literal mismatch before any field", "x={0}", "y=5", {}},
        {"empty text", "{0}", "", {}},
        {"separator never found", "{0},{1}", "7", {"7"}},
        {"nothing behind the separator", "{0},{1}", "1,", {"1"}},
        {"escaped braces", "{{{0}}}", "{5}", {"5"}},
        {"adjacent placeholders", "{0}{1}", "12", {"12"}},
        {"options ignored", "{0:+08.3x}|{1: 4}", "a|b", {"a", "b"}},
    };
    for (const MatchCase& c : cases) {
        YScanner scanner(U(c.pattern), U(c.text));
        // ASSERT and not EXPECT, so the loop below cannot ask for a field that was not captured.
        ASSERT_EQ(scanner.GetFieldCount(), static_cast<int32_t>(c.captures.size())) << c.name;
        for (size_t n = 0; n < c.captures.size(); ++n) {
            EXPECT_EQ(scanner.GetField(static_cast<int32_t>(n)).text.ToStdUtf8(), c.captures[n])
                << c.name << ", field " << n;
        }
    }
}

TEST(YScanner, FieldsComeOutInArgumentOrder)
{
    int32_t first = -1;
    int32_t second = -1;
    // Placeholder numbers decide the order, not positions in the text: 7 is captured as argument 1
    // and 9 as argument 0, and reading starts with argument 0.
    YScanner(U("{1}/{0}"), U("7/9")) >> first >> second;
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 7);
}

// One pattern drives both directions. Matching ignores the options, but reading does not: the "x"
// in a placeholder makes its field hexadecimal, for that field alone, so 10, 0xBEEF and -1 can
// stand side by side. Signs and values beyond 32 bits must survive as well.
TEST(YScanner, ReadsBackWhatTheFormatterWrote)
{
    struct RoundTripCase
    {
        const char* name;
        const char* pattern;
        std::vector<int64_t> values;
    };
    const RoundTripCase cases[] = {
        {"date", "{0:04}-{1:02}-{2:02}", {2013, 9, 6}},
        {"hexadecimal", "{0:x}", {255}},
        {"padded hexadecimal", "{0:08x}", {255}},
        {"negative hexadecimal", "{0:x}", {-255}},
        {"negative decimal", "({0}, {1})", {-3, 7}},
        {"beyond 32 bits", "{0} of {1}", {9000000000LL, -9000000000LL}},
        {"hexadecimal among decimals", "{0}:{1:x}:{2}", {10, 0xBEEF, -1}},
    };
    for (const RoundTripCase& c : cases) {
        YFormatter formatter(U(c.pattern));
        for (int64_t value : c.values) {
            formatter << value;
        }
        const YString text = formatter.ToString();
        YScanner scanner(U(c.pattern), text);
        EXPECT_EQ(scanner.GetFieldCount(), static_cast<int32_t>(c.values.size())) << c.name;
        for (int64_t expected : c.values) {
            // A start value that no row expects, so a read that writes nothing is noticed.
            int64_t read = 0x5A5A;
            scanner >> read;
            EXPECT_EQ(read, expected) << c.name << ": " << text;
        }
    }
}

TEST(YScanner, ReadsBackFormattedDoubles)
{
    // Both values are exact in binary and need no more than three digits, so nothing is lost in
    // the text and the results can be compared for equality.
    const YString pattern = U("{0:.3},{1:.3}");
    const YString text = (YFormatter(pattern) << 1.5 << -2.25).ToString();
    double a = 0;
    double b = 0;
    YScanner(pattern, text) >> a >> b;
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, -2.25);
}

// The 32-bit, 16-bit and byte readers write 0 for a field without a number and cut the field count
// back to that field, so later reads leave their targets alone. For "5 x" the results are 5 and 0
// with a count of 1. The int64 and double readers also write 0 but keep the count and go on to the
// next field.
TEST(YScanner, NarrowReadersStopAtAFieldWithoutANumber)
{
    // Targets start at 99; a target that is never written keeps it.
    struct ReadCase
    {
        const char* name;
        const char* text;
        std::function<void(YScanner&, int64_t&, int64_t&)> read;
        int64_t first;
        int64_t second;
        int32_t fieldCountAfter;
    };
    // The readers differ only in the target type. Each widens its results to int64_t so that one
    // table can hold the expectations for them all.
    auto asInt32 = [](YScanner& s, int64_t& a, int64_t& b) {
        int32_t x = 99, y = 99;
        s >> x >> y;
        a = x;
        b = y;
    };
    // Larger numbers are cut, not clamped: 70000 - 65536 leaves 4464.
    auto asInt16 = [](YScanner& s, int64_t& a, int64_t& b) {
        int16_t x = 99, y = 99;
        s >> x >> y;
        a = x;
        b = y;
    };
    // The same cut to eight bits makes 300 into 44 and -1 into 255.
    auto asByte = [](YScanner& s, int64_t& a, int64_t& b) {
        uint8_t x = 99, y = 99;
        s >> x >> y;
        a = x;
        b = y;
    };
    auto asInt64 = [](YScanner& s, int64_t& a, int64_t& b) {
        a = 99;
        b = 99;
        s >> a >> b;
    };
    auto asDouble = [](YScanner& s, int64_t& a, int64_t& b) {
        double x = 99, y = 99;
        s >> x >> y;
        a = static_cast<int64_t>(x);
        b = static_cast<int64_t>(y);
    };
    const ReadCase cases[] = {
        {"int32, both numbers", "12 34", asInt32, 12, 34, 2},
        {"int32, first holds none", "x 5", asInt32, 0, 99, 0},
        {"int32, second holds none", "5 x", asInt32, 5, 0, 1},
        {"int32, a plus sign is no number", "+5 6", asInt32, 0, 99, 0},
        {"int32, a lone minus is a number", "- 6", asInt32, 0, 6, 2},
        {"int16 keeps the low 16 bits", "70000 1", asInt16, 4464, 1, 2},
        {"byte keeps the low 8 bits", "300 -1", asByte, 44, 255, 2},
        {"byte, first holds none", "x 7", asByte, 0, 99, 0},
        {"int64 reads 0 and goes on", "x 5", asInt64, 0, 5, 2},
        {"double reads 0 and goes on", "x 5", asDouble, 0, 5, 2},
        {"fields never reached", "8", asInt32, 8, 99, 1},
    };
    for (const ReadCase& c : cases) {
        YScanner scanner(U("{0} {1}"), U(c.text));
        int64_t first = 0;
        int64_t second = 0;
        c.read(scanner, first, second);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
        // Checked after the reads, because a failed narrow read lowers the count that the
        // constructor had set.
        EXPECT_EQ(scanner.GetFieldCount(), c.fieldCountAfter) << c.name;
    }
}

// A copy refers to the same scan, so a read through either object moves both on: a takes 1, b
// takes 2, and a continues with 3.
TEST(YScanner, CopiesShareTheReadingPosition)
{
    YScanner a(U("{0},{1},{2}"), U("1,2,3"));
    YScanner b = a;
    int32_t x = 0, y = 0, z = 0;
    a >> x;
    b >> y;
    a >> z;
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    // Assignment ties b to another scan and leaves the old one alone, so a still stands at field 3
    // after b has read its 9.
    b = YScanner(U("{0}"), U("9"));
    b >> x;
    EXPECT_EQ(x, 9);
    EXPECT_EQ(a.GetCurrentField(), 3);
}

TEST(YScanner, UnclosedPlaceholderThrows)
{
    try {
        // The constructor itself throws. The text begins with "abc", so the literal part matches
        // and the scan gets as far as the open placeholder.
        YScanner scanner(U("abc{0"), U("abcdef"));
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage().ToStdUtf8(), CoreTexts::FormatEndsInArgument);
        EXPECT_TRUE(e.GetContext().IsEmpty());
        EXPECT_EQ(e.GetCode(), 0);
    }
}

// A comma or a semicolon separates the two numbers, and the first one found counts: "1,5;2" gives
// 1 and 5, so a comma is not a decimal sign here. A part that is missing or holds no number
// becomes 0, as in "7" and "x;y".
TEST(YScanner, ParsesNumberPairs)
{
    struct PairCase
    {
        const char* text;
        double first;
        double second;
    };
    const PairCase cases[] = {
        {"1.5,2", 1.5, 2},     {"1.5;2", 1.5, 2}, {"7", 7, 0},   {"", 0, 0},
        {"-3;4.25", -3, 4.25}, {"1,5;2", 1, 5},   {"x;y", 0, 0},
    };
    for (const PairCase& c : cases) {
        const auto [first, second] = YParseNumberPair(U(c.text));
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}
