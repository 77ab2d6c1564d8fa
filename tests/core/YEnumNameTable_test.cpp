// Enum name tables: the chosen prefix lengths, every name of every enumeration both ways,
// empty and unknown names, and the hash itself.
#include "core/YEnumNameTable.h"

#include <cstdint>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/CoreTexts.h"
#include "core/YEnumNames.h"
#include "core/YException.h"

namespace {

// Takes the array by reference as a template argument, so its length is known at compile time and
// the result is a plain function that fits the pointer in EnumCase. It builds its own table from
// the same names.
template <auto& Names> int32_t ChosenPrefixLength()
{
    return YEnumNameTable<static_cast<int>(std::size(Names))>(Names).GetPrefixLength();
}

struct EnumCase
{
    const char* name;
    const char* const* names;
    int32_t count;
    int32_t (*parse)(const YString&);
    int32_t (*prefixLength)();
    // The expected result of the search for a prefix length, pinned so that a change to the names
    // or to the search is noticed.
    int32_t chosenLength;
    int32_t lastValue; // the enumeration's last enumerator
    // What the parser returns for empty text, which need not be 0 and does not throw even in a
    // parser that rejects unknown names.
    int32_t emptyValue;
    const char* unknownMessage; // null for the parsers that give 0
};

// A macro because the array's name is needed as text for the messages as well as for the pointer,
// the size and the template argument.
#define Y_ENUM_CASE(Names, Parser, L, Last, Empty, Message)                                                  \
    EnumCase                                                                                                 \
    {                                                                                                        \
#Names, Names, static_cast < int32_t>(std::size(Names)), Parser, ChosenPrefixLength < Names>, L,     \
            static_cast < int32_t>(Last), Empty, Message                                                     \
    }

// After the parser come the chosen prefix length, the last enumerator, the value for empty text
// and the message for unknown text. YColorOp is the one row whose empty value is not 0.
const EnumCase Enums[] = {
    Y_ENUM_CASE(YLocaleLanguageNames, YParseLanguage, 9, YLocale::Language::Nynorsk, 0, nullptr),
    Y_ENUM_CASE(YLocaleCountryNames, YParseCountry, 10, YLocale::Country::Zimbabwe, 0, nullptr),
    Y_ENUM_CASE(YThreadPriorityNames, YParseThreadPriority, 1, YThreadPriority::Critical, 0, nullptr),
    Y_ENUM_CASE(YEnvelopeItemTypeNames, YParseEnvelopeItemType, 2, YEnvelopeItemType::Sines, 0, nullptr),
    Y_ENUM_CASE(YEnvelopeSmoothingTypeNames, YParseEnvelopeSmoothingType, 1, YEnvelopeSmoothingType::Mode2, 0,
                nullptr),
    Y_ENUM_CASE(YHorizontalObjectLayoutNames, YParseHorizontalObjectLayout, 1, YHorizontalObjectLayout::Right,
                0, nullptr),
    Y_ENUM_CASE(YVerticalObjectLayoutNames, YParseVerticalObjectLayout, 2, YVerticalObjectLayout::Bottom, 0,
                nullptr),
    Y_ENUM_CASE(YBitmapFillNames, YParseBitmapFill, 1, YBitmapFill::Pattern, 0,
                CoreTexts::InvalidBitmapFillIdentifier),
    Y_ENUM_CASE(YColorOpNames, YParseColorOp, 8, YColorOp::AddAndOverflow, 1,
                CoreTexts::InvalidColorOpIdentifier),
    Y_ENUM_CASE(YSignalGeneratorModeNames, YParseSignalGeneratorMode, 1, YSignalGeneratorMode::Harmonics, 0,
                nullptr),
    Y_ENUM_CASE(YControlTypeNames, YParseControlType, 1, YControlType::MenuBar, 0, nullptr),
    Y_ENUM_CASE(YCaptionTypeNames, YParseCaptionType, 1, YCaptionType::Large, 0, nullptr),
    Y_ENUM_CASE(YAlignmentNames, YParseAlignment, 8, YAlignment::RightBottom, 0,
                CoreTexts::InvalidAlignmentIdentifier),
    Y_ENUM_CASE(YModalValueNames, YParseModalValue, 2, YModalValue::No, 0, nullptr),
    Y_ENUM_CASE(YCheckBoxStateNames, YParseCheckBoxState, 1, YCheckBoxState::Grayed, 0, nullptr),
    Y_ENUM_CASE(YStyleMetricNames, YParseStyleMetric, 8, YStyleMetric::WindowBorderSizeY, 0, nullptr),
    Y_ENUM_CASE(YStdCursorNames, YParseStdCursor, 5, YStdCursor::Hollow, 0, nullptr),
    Y_ENUM_CASE(YStdFontNames, YParseStdFont, 6, YStdFont::Large4, 0, nullptr),
    Y_ENUM_CASE(YStdIconNames, YParseStdIcon, 11, YStdIcon::Phone, 0, nullptr),
    Y_ENUM_CASE(YStdBitmapNames, YParseStdBitmap, 2, YStdBitmap::Exclamation, 0, nullptr),
    Y_ENUM_CASE(YStdColorNames, YParseStdColor, 3, YStdColor::Blue, 0, nullptr),
};

#undef Y_ENUM_CASE

std::string Upper(const char* text)
{
    std::string upper(text);
    for (char& ch : upper) {
        // Changes a to z alone, 32 being the distance between the cases in ASCII, so the result
        // does not depend on the locale.
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 32);
        }
    }
    return upper;
}

// The message of a throwing parser, or "(none)" when it does not throw.
std::string ParseFailure(int32_t (*parse)(const YString&), const YString& text)
{
    try {
        parse(text);
    } catch (const YException& e) {
        // Checked for each exception that passes through here, so the callers need to compare just
        // the message.
        EXPECT_TRUE(e.GetContext().IsEmpty());
        EXPECT_EQ(e.GetCode(), 0);
        return e.GetMessage().ToStdUtf8();
    }
    return "(none)";
}

std::string Filled(const char* message, const std::string& text)
{
    std::string filled(message);
    // The message must contain the placeholder: without it find returns npos and replace throws
    // std::out_of_range.
    filled.replace(filled.find("{0}"), 3, text);
    return filled;
}

} // namespace

TEST(YEnumNameTable, EachTableChoosesItsPrefixLength)
{
    // Fails when a row is added or removed without adjusting the number, as a reminder that each
    // table needs its row.
    EXPECT_EQ(std::size(Enums), 21u);
    for (const EnumCase& c : Enums) {
        EXPECT_EQ(c.prefixLength(), c.chosenLength) << c.name;
        // The parsers return an index that is compared with the enumerators by number, so the
        // names must follow their order from 0 without gaps. A name added without its enumerator
        // shows here.
        EXPECT_EQ(c.lastValue, c.count - 1) << c.name << ": enumerators and names differ in number";
    }
}

TEST(YEnumNameTable, EveryNameParsesToItsIndexInAnyCase)
{
    for (const EnumCase& c : Enums) {
        for (int32_t i = 0; i < c.count; ++i) {
            const YString name(c.names[i]);
            EXPECT_EQ(c.parse(name), i) << c.name << ": " << c.names[i];
            // Upper case has to pass two steps: the hash must lead to the same bucket, and the
            // comparison must then accept the name.
            EXPECT_EQ(c.parse(YString::FromUtf8(Upper(c.names[i]))), i) << c.name << ": upper " << c.names[i];
            EXPECT_EQ(c.parse(YString::FromUtf8(c.names[i])), i) << c.name << ": owned " << c.names[i];
            EXPECT_STREQ(c.names[c.parse(name)], c.names[i]) << c.name;
        }
    }
}

TEST(YEnumNameTable, EmptyAndUnknownNames)
{
    for (const EnumCase& c : Enums) {
        EXPECT_EQ(c.parse(YString()), c.emptyValue) << c.name;
        // The third text extends a real name. YBitmapFillNames hashes one character, so it has the
        // same hash as Stretch there, and the comparison of the full text has to reject it.
        for (const char* unknown : {"no such name", "x", "Stretch2", " none"}) {
            const YString text(unknown);
            if (c.unknownMessage == nullptr) {
                // These parsers give 0 for unknown text, the same as for the first name, so a
                // caller cannot tell the two apart by the result.
                EXPECT_EQ(c.parse(text), 0) << c.name << ": " << unknown;
            } else {
                EXPECT_EQ(ParseFailure(c.parse, text), Filled(c.unknownMessage, unknown)) << c.name;
            }
        }
    }
}

TEST(YEnumNameTable, NamedExamples)
{
    EXPECT_EQ(YParseAlignment(YString("CENTER,TOP")), static_cast<int32_t>(YAlignment::CenterTop));
    // The line before ties the result to the enumerator, this one to the number, so renumbering
    // the enumeration does not pass unnoticed.
    EXPECT_EQ(YParseAlignment(YString("CENTER,TOP")), 4);
    EXPECT_EQ(YParseAlignment(YString("yyy")), 3);
    EXPECT_EQ(YParseAlignment(YString("xxx")), 7);
    EXPECT_EQ(ParseFailure(YParseAlignment, YString("middle")),
              "Invalid YAlignment identifier to parse (middle).");
    EXPECT_EQ(YParseBitmapFill(YString("Stretch")), 0);
    EXPECT_EQ(YParseBitmapFill(YString("Pattern")), 3);
    EXPECT_EQ(ParseFailure(YParseBitmapFill, YString("Tiled")),
              "Invalid YBitmapFill identifier to parse (Tiled).");
    EXPECT_EQ(ParseFailure(YParseColorOp, YString("Blend")), "Invalid YColorOp identifier to parse (Blend).");
    EXPECT_EQ(YParseColorOp(YString("alphablend")), static_cast<int32_t>(YColorOp::Alphablend));
    EXPECT_EQ(YParseEnvelopeItemType(YString("mode 3")), static_cast<int32_t>(YEnvelopeItemType::Mode3));
    // The two languages and countries that share a name each parse in their own table.
    EXPECT_EQ(YParseLanguage(YString("Tonga")), static_cast<int32_t>(YLocale::Language::Tonga));
    EXPECT_EQ(YParseCountry(YString("Tonga")), static_cast<int32_t>(YLocale::Country::Tonga));
}

TEST(YEnumNameTable, HashReadsThePrefixWithOnlyAToZLowered)
{
    // "ab", "ac", "ad" spread over three buckets only with two characters.
    static const char* const names[] = {"ab", "ac", "ad"};
    const YEnumNameTable<3> table(names);
    // With one character all three names would hash alike, since each begins with a. The expected
    // values below rest on this length of 2, so the test stops if it differs.
    ASSERT_EQ(table.GetPrefixLength(), 2);
    struct HashCase
    {
        YString text;
        int32_t expected;
    };
    // The hash starts at 1 and mixes in each prefix character by exclusive or, multiplied by 5 for
    // the first and 6 for the second. For ab that is 1 ^ 485 ^ 588 = 936. U+00E9 counts as the
    // signed byte 0xE9, which is -23, so its hash is 1 ^ -115 = -116.
    const HashCase cases[] = {
        {YString(""), 1},
        {YString("a"), 1 ^ (5 * 'a')},
        {YString("ab"), 1 ^ (5 * 'a') ^ (6 * 'b')},
        {YString("AB"), 1 ^ (5 * 'a') ^ (6 * 'b')},
        {YString("abzzz"), 1 ^ (5 * 'a') ^ (6 * 'b')},  // beyond the prefix
        {YString::FromUtf8("\xC3\xA9"), 1 ^ (5 * -23)}, // U+00E9: low byte as a signed byte
        {YString("\xE9"), 1 ^ (5 * -23)},               // the 8-bit form widens alike
        {YString::FromUtf8("\xC3\x89"), 1 ^ (5 * static_cast<int8_t>(0xC9))}, // U+00C9 is not lowered
    };
    for (const HashCase& c : cases) {
        EXPECT_EQ(table.Hash(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(table.Find(YString("AD")), 2);
    // Find reports an unknown name as -1, whereas the parsers tested above turn it into 0 or an
    // exception.
    EXPECT_EQ(table.Find(YString("ae")), -1);
}

TEST(YEnumNameTable, LongerPrefixesWinOnlyByAClearGain)
{
    // Equal first characters force a longer prefix; the search stops at the first length
    // that leaves no bucket with more than two names.
    static const char* const shared[] = {"mode 1", "mode 2", "mode 3", "mode 4", "mode 5"};
    // The first five characters are the same in all the names, so every shorter prefix leaves them
    // in one bucket; the digit in sixth place separates them.
    EXPECT_EQ(YEnumNameTable<5>(shared).GetPrefixLength(), 6);
    // All names empty: nothing to hash, the length stays 1.
    static const char* const empty[] = {"", ""};
    const YEnumNameTable<2> emptyTable(empty);
    EXPECT_EQ(emptyTable.GetPrefixLength(), 1);
    // Of two equal names the first index is found.
    EXPECT_EQ(emptyTable.Find(YString("")), 0);
}

TEST(YEnumNameTable, AccentsFoldedByTheComparisonMayStillMissTheBucket)
{
    // "nó" compares equal to "no" but hashes its second character differently.
    EXPECT_EQ(YString::CompareNoCase(YString::FromUtf8("n\xC3\xB3"), YString("no")), 0);
    // The 0 here means not found. This table hashes two characters: the accented one, U+00F3,
    // counts as -13 * 6 = -78, the plain o as 111 * 6 = 666, so the search looks elsewhere and the
    // lenient comparison is not reached for the right name.
    EXPECT_EQ(YParseStdBitmap(YString::FromUtf8("n\xC3\xB3")), 0);
    EXPECT_EQ(YParseStdBitmap(YString("no")), 1);
}
