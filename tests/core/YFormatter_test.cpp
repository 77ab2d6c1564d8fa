// Message templates: the option grid, argument order, ties, sharing and the one error.
#include "core/YFormatter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreTexts.h"
#include "core/YException.h"

namespace {

// One row of a table test: the template, the arguments streamed into it and the whole text that
// must come out.
struct FormatCase
{
    const char* name;
    // Being a YString, it takes plain literals as well as templates made by FromUtf8.
    YString pattern;
    std::function<void(YFormatter&)> fill;
    std::string expected; // UTF-8
};

// Each row gets a formatter of its own, so no argument or option carries over from one row to the
// next.
void RunCases(const std::vector<FormatCase>& cases)
{
    for (const FormatCase& c : cases) {
        YFormatter formatter(c.pattern);
        c.fill(formatter);
        EXPECT_EQ(formatter.ToString().ToStdUtf8(), c.expected) << "case: " << c.name;
    }
}

// For rows whose template is to be filled with no arguments at all.
auto None = [](YFormatter&) {};

} // namespace

// An argument is inserted once, even if its number occurs twice: "{0}{0}" gives "x". The options
// of both places add up and the text goes to the last one, so "[{0:x}|{0:04}]" with 255 takes hex
// from the first and width 4 from the second and gives "[|00FF]". A placeholder without digits
// counts as number 0, as in "{x}" and "{}", and one without an argument leaves nothing behind.
TEST(YFormatter, FillsTemplatesAsDocumented)
{
    // A closing brace outside a placeholder vanishes and the character after it is taken
    // literally. So "a}b" gives "ab", "}}" gives one brace, and in "}{0" the opening brace is
    // plain text and starts no placeholder. "{{{0}}}" reads as an escaped brace, placeholder 0 and
    // another escaped brace.
    RunCases({
        {"tcp message", "Could not connect to a TCP server (host {0}, port {1}, code {2}).",
         [](YFormatter& f) { f << YString("srv") << 80 << int64_t{-1}; },
         "Could not connect to a TCP server (host srv, port 80, code -1)."},
        {"date", "{0:04}-{1:02}-{2:02}", [](YFormatter& f) { f << 2013 << 9 << 6; }, "2013-09-06"},
        {"reordered", "{1} of {0}",
         [](YFormatter& f) {
             // Arguments are numbered in the order they are streamed, so "x" is 0 and "y" is 1
             // wherever their placeholders stand.
             f << "x"
               << "y";
         },
         "y of x"},
        {"number named twice", "{0}{0}", [](YFormatter& f) { f << "x"; }, "x"},
        {"twice, both options apply", "[{0:x}|{0:04}]", [](YFormatter& f) { f << 255; }, "[|00FF]"},
        {"braces escaped", "{{0}}", [](YFormatter& f) { f << "ignored"; }, "{0}"},
        {"closing brace takes next char", "a}b", None, "ab"},
        {"closing brace before opening", "}{0", None, "{0"},
        {"braces around argument", "{{{0}}}", [](YFormatter& f) { f << "id"; }, "{id}"},
        {"missing number is zero", "{x}", [](YFormatter& f) { f << 255; }, "FF"},
        {"empty placeholder", "<{}>", [](YFormatter& f) { f << "a"; }, "<a>"},
        {"three-digit number", "{007}",
         [](YFormatter& f) {
             // "{007}" is number 7, which only the eighth argument fills; the seven before it have
             // no placeholder and disappear.
             for (int i = 0; i < 8; ++i) {
                 f << i;
             }
         },
         "7"},
        {"utf-16 template", YString::FromUtf8("é {0} ü"), [](YFormatter& f) { f << YString::FromUtf8("ß"); },
         "é ß ü"},
        {"string ignores options", "{0:+08x.2}", [](YFormatter& f) { f << "ab"; }, "ab"},
        {"argument never inserted", "a{0}b{1}c", [](YFormatter& f) { f << "1"; }, "a1bc"},
    });
}

// Integers: hex prints sign and magnitude, so -255 is "-FF". A plus sign is written for values
// above zero and not for zero. A width needs a leading 0 or blank, which is also the fill
// character, and reads at most two digits: "0123" means width 12. The sign comes before the fill
// and is not counted, so "{0:04}" turns -5 into "-0005". Of two widths the later one applies, and
// unknown characters are skipped.
TEST(YFormatter, OptionGrid)
{
    // Doubles ignore width and hex and have four decimals by default. A point sets the number of
    // decimals: ".1" and ".02" give one and two, and a point alone gives none, so 2.75 becomes
    // "3". With ".12" the general form is used and 1.5 stays "1.5". For the plus sign 1e-21 counts
    // as zero and prints "0.0". The rows with widths 70 and 99 cover the longest padding; 99 gives
    // 98 zeros before the 5.
    RunCases({
        {"hex", "{0:x}", [](YFormatter& f) { f << 255; }, "FF"},
        {"hex zero width", "{0:08x}", [](YFormatter& f) { f << 255; }, "000000FF"},
        {"hex negative", "{0:x}", [](YFormatter& f) { f << -255; }, "-FF"},
        {"hex plus", "{0:x+}", [](YFormatter& f) { f << 255; }, "+FF"},
        {"colour pattern", "{0x;02}{1x;02}{2x;02}{3x;02}",
         [](YFormatter& f) { f << 255u << 0u << 128u << 10u; }, "FF00800A"},
        {"plus positive", "{0:+}", [](YFormatter& f) { f << 5; }, "+5"},
        {"plus zero", "{0:+}", [](YFormatter& f) { f << 0; }, "0"},
        {"plus negative", "{0:+}", [](YFormatter& f) { f << -5; }, "-5"},
        {"plus unsigned", "{0:+}", [](YFormatter& f) { f << 7u; }, "+7"},
        {"plus unsigned zero", "{0:+}", [](YFormatter& f) { f << 0u; }, "0"},
        {"zero width", "{0:04}", [](YFormatter& f) { f << 7; }, "0007"},
        {"zero width negative", "{0:04}", [](YFormatter& f) { f << -5; }, "-0005"},
        {"width narrower than number", "{0:02}", [](YFormatter& f) { f << 12345; }, "12345"},
        {"blank width", "{0: 3}", [](YFormatter& f) { f << 7; }, "  7"},
        {"blank width negative", "{0: 4}", [](YFormatter& f) { f << -5; }, "-   5"},
        {"plus before blank width", "{0:+ 4}", [](YFormatter& f) { f << 5; }, "+   5"},
        {"digit alone is no width", "{0:2}", [](YFormatter& f) { f << 7; }, "7"},
        {"zero without digits", "{0:0}", [](YFormatter& f) { f << 7; }, "7"},
        {"width reads two digits", "{0:0123}", [](YFormatter& f) { f << 5; }, "000000000005"},
        {"later width wins", "{0:0 3}", [](YFormatter& f) { f << 7; }, "  7"},
        {"widest width", "{0:099}", [](YFormatter& f) { f << 5; }, std::string(98, '0') + "5"},
        {"widest width negative hex", "{0:x 70}", [](YFormatter& f) { f << -255; },
         "-" + std::string(68, ' ') + "FF"},
        {"widest width unsigned", "{0:070}", [](YFormatter& f) { f << 5u; }, std::string(69, '0') + "5"},
        {"double default precision", "{0}", [](YFormatter& f) { f << 2.5; }, "2.5000"},
        {"double one decimal", "{0:.1}", [](YFormatter& f) { f << 2.5; }, "2.5"},
        {"double one decimal short form", "{0.1}", [](YFormatter& f) { f << 3.14159; }, "3.1"},
        {"double plus zero", "{0:+.1}", [](YFormatter& f) { f << 0.0; }, "0.0"},
        {"double plus tiny", "{0:+.1}", [](YFormatter& f) { f << 1e-21; }, "0.0"},
        {"double plus positive", "{0;+.02}", [](YFormatter& f) { f << 1.5; }, "+1.50"},
        {"double plus negative", "{0;+.02}", [](YFormatter& f) { f << -0.5; }, "-0.50"},
        {"double no decimals", "{0:.}", [](YFormatter& f) { f << 2.75; }, "3"},
        {"double general form", "{0:.12}", [](YFormatter& f) { f << 1.5; }, "1.5"},
        {"double ignores width and hex", "{0:x08}", [](YFormatter& f) { f << 2.5; }, "2.5000"},
        {"float widens", "{0:.2}", [](YFormatter& f) { f << 0.25f; }, "0.25"},
        {"other characters skipped", "{0:abc;:}", [](YFormatter& f) { f << 9; }, "9"},
    });
}

// The argument's own type decides between signed and unsigned output, and the one-byte types print
// as numbers, not as characters. The smallest int64_t is the edge case: its magnitude,
// 8000000000000000 in hex, does not fit into int64_t, so negating it as a signed value would
// overflow.
TEST(YFormatter, IntegerTypesChooseTheirSignedness)
{
    RunCases({
        {"int", "{0}", [](YFormatter& f) { f << -1; }, "-1"},
        {"unsigned", "{0}", [](YFormatter& f) { f << 4294967295u; }, "4294967295"},
        {"unsigned hex", "{0:x}", [](YFormatter& f) { f << 0xFFFFFFFFu; }, "FFFFFFFF"},
        {"long", "{0}", [](YFormatter& f) { f << -3L; }, "-3"},
        {"unsigned long", "{0}", [](YFormatter& f) { f << 3UL; }, "3"},
        {"long long", "{0}", [](YFormatter& f) { f << -4LL; }, "-4"},
        {"unsigned long long max", "{0}", [](YFormatter& f) { f << ~0ULL; }, "18446744073709551615"},
        {"size_t", "{0}", [](YFormatter& f) { f << std::size_t{42}; }, "42"},
        {"ptrdiff_t", "{0}", [](YFormatter& f) { f << std::ptrdiff_t{-42}; }, "-42"},
        {"int64 min", "{0}", [](YFormatter& f) { f << std::numeric_limits<int64_t>::min(); },
         "-9223372036854775808"},
        {"int64 min hex", "{0:x}", [](YFormatter& f) { f << std::numeric_limits<int64_t>::min(); },
         "-8000000000000000"},
        {"uint64 max hex", "{0:x}", [](YFormatter& f) { f << std::numeric_limits<uint64_t>::max(); },
         "FFFFFFFFFFFFFFFF"},
        {"short", "{0}", [](YFormatter& f) { f << static_cast<short>(-7); }, "-7"},
        {"unsigned char", "{0}", [](YFormatter& f) { f << static_cast<unsigned char>(200); }, "200"},
        {"int8", "{0}", [](YFormatter& f) { f << int8_t{-100}; }, "-100"},
        {"uint16", "{0}", [](YFormatter& f) { f << uint16_t{65535}; }, "65535"},
    });
}

// Placeholders with no text between them share one position in the literal text, while arguments
// arrive in number order. In "{2}{0}{1}" the C comes last and still has to stand before A and B,
// so position alone cannot decide the order.
TEST(YFormatter, PlaceholdersAtOnePositionKeepTemplateOrder)
{
    auto abc = [](YFormatter& f) {
        f << "A"
          << "B"
          << "C";
    };
    RunCases({
        {"1 0", "{1}{0}", abc, "BA"},
        {"0 1", "{0}{1}", abc, "AB"},
        {"2 0 1", "{2}{0}{1}", abc, "CAB"},
        {"1 2 0", "{1}{2}{0}", abc, "BCA"},
        {"0 2 1", "{0}{2}{1}", abc, "ACB"},
        {"with text around", "<{1}{0}> {2}", abc, "<BA> C"},
        {"positions behind move", "{1}{0}-{2}",
         [](YFormatter& f) {
             // The lengths 3, 2 and 1 differ, so a later position that is shifted by the wrong
             // amount shows up in the result.
             f << "AAA"
               << "BB"
               << "C";
         },
         "BBAAA-C"},
    });
}

TEST(YFormatter, LongLiteralTextComesOutUnchanged)
{
    std::string text;
    // 600 characters make two full chunks of 255 and a rest of 90. The repeating alphabet makes
    // characters that are lost or swapped at a chunk border visible.
    for (int i = 0; i < 600; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    // The placeholder stands after one full chunk and part of the next.
    std::string withArgument = text.substr(0, 300) + "{0}" + text.substr(300);
    RunCases({
        {"600 literal characters", YString::FromUtf8(text), None, text},
        {"argument after a chunk", YString::FromUtf8(withArgument), [](YFormatter& f) { f << "ARG"; },
         text.substr(0, 300) + "ARG" + text.substr(300)},
    });
}

// Slots run from 0 to 31. A placeholder with a higher number leaves no text and does not disturb
// the others, so "{40}{0}" still gives "x". "{1234}" is read as number 123, which is too high, and
// the 4 is skipped like an unknown option.
TEST(YFormatter, OutsideTheContractStaysSafe)
{
    RunCases({
        {"number above 31 is dropped", "a{32}b", [](YFormatter& f) { f << "x"; }, "ab"},
        {"four digits read as three", "a{1234}b", [](YFormatter& f) { f << "x"; }, "ab"},
        {"dropped number keeps later slots", "{40}{0}", [](YFormatter& f) { f << "x"; }, "x"},
        {"highest slot", "{31}",
         [](YFormatter& f) {
             // All 32 slots have to be passed before the value 31 reaches the last one.
             for (int i = 0; i < 32; ++i) {
                 f << i;
             }
         },
         "31"},
        {"extra arguments ignored", "{0}",
         [](YFormatter& f) {
             // Arguments beyond the last placeholder are dropped whatever their type.
             f << "x"
               << "y" << 3 << 2.0;
         },
         "x"},
        {"no placeholders", "plain", [](YFormatter& f) { f << "x"; }, "plain"},
        {"skipped number takes its argument", "{0} {2}",
         [](YFormatter& f) {
             // "b" is number 1, which the template does not use; it still takes its turn, so "c"
             // reaches "{2}".
             f << "a"
               << "b"
               << "c";
         },
         "a c"},
        {"lone closing brace at end", "a}", None, "a"},
    });
}

// The template is read in the constructor, so the error appears before any argument is given. In
// "{{{" and "x}}{" the escaped braces are complete and the last brace alone opens the placeholder.
TEST(YFormatter, UnterminatedPlaceholderThrows)
{
    for (const char* pattern : {"abc{0", "abc{", "{0:", "{0:04", "{0:.1", "{{{", "{0}{1", "x}}{"}) {
        try {
            YFormatter formatter(pattern);
            ADD_FAILURE() << "no exception for: " << pattern;
        } catch (const YException& e) {
            EXPECT_EQ(e.GetMessage(), CoreTexts::FormatEndsInArgument) << pattern;
            EXPECT_TRUE(e.GetContext().IsEmpty()) << pattern;
            EXPECT_EQ(e.GetCode(), 0) << pattern;
        }
    }
}

TEST(YFormatter, ResultCanBeTakenBeforeAllArguments)
{
    YFormatter formatter("{0}+{1}");
    EXPECT_EQ(formatter.ToString().ToStdUtf8(), "+");
    formatter << "a";
    EXPECT_EQ(formatter.ToString().ToStdUtf8(), "a+");
    formatter << "b";
    EXPECT_EQ(formatter.ToString().ToStdUtf8(), "a+b");
}

TEST(YFormatter, CopiesShareOneState)
{
    YFormatter first("{0}-{1}-{2}");
    YFormatter second = first;
    second << "x";
    first << "y";
    YFormatter third("unrelated");
    // The assignment gives up the state for "unrelated" and joins the one that first and second
    // share. The next argument through any of the three therefore fills slot 2.
    third = second;
    third << "z";
    EXPECT_EQ(first.ToString().ToStdUtf8(), "x-y-z");
    // The reference names third itself, so source and target are one object. An assignment that
    // released its state before taking the new one would lose it here.
    const YFormatter& same = third;
    third = same; // self-assignment keeps the state
    EXPECT_EQ(third.ToString().ToStdUtf8(), "x-y-z");
}

TEST(YFormatter, ChainsOnATemporary)
{
    // The formatter is gone at the end of this statement; the text is an object of its own and
    // stays valid.
    const YString text = (YFormatter(CoreTexts::SystemException) << "YThreadProc").ToString();
    EXPECT_EQ(text.ToStdUtf8(), "SYSTEM EXCEPTION! YThreadProc");
}

TEST(YTextBuffer, AppendsInChunksAndFlushesTheRest)
{
    YString target;
    {
        // Characters collect in the buffer and reach the target in blocks of 255: after 254 the
        // target is still empty, and the next one moves them all. The inner scope matters because
        // the destructor writes the rest, here the single 'c'.
        YTextBuffer buffer(target);
        for (int i = 0; i < 254; ++i) {
            buffer.Put(u'a');
        }
        EXPECT_EQ(target.GetLength(), 0);
        buffer.Put(u'b');
        EXPECT_EQ(target.GetLength(), 255);
        EXPECT_EQ(buffer.GetCount(), 0);
        buffer.Put(u'c');
        EXPECT_EQ(buffer.GetCount(), 1);
    }
    // The two checks below index the target, so the length has to be right first.
    ASSERT_EQ(target.GetLength(), 256);
    EXPECT_EQ(target[254], u'b');
    EXPECT_EQ(target[255], u'c');
}
