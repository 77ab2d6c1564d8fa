// YString: representation, copy on write, editing, searching, comparison, hashing,
// conversions and number texts.
#include "core/YString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YByteBlock.h"
#include "core/YCharFilter.h"
#include "core/YDiacriticTable.h"
#include "core/YException.h"
#include "core/YList.h"

namespace {

// An owned string from UTF-16 text (which may hold 0 characters).
YString Owned(std::u16string_view text)
{
    return YString::FromUtf16(text);
}

// How a case builds its string: borrowed literal or owned copy.
enum class Form
{
    Literal,
    Owned
};

YString Make(const char* ascii, Form form)
{
    // The literal form keeps the caller's pointer, so the text must outlive the string; the case
    // tables pass string literals, which do. The owned form widens a copy into a block.
    return form == Form::Literal ? YString(ascii) : YString::FromAnsi(ascii);
}

const char* FormName(Form form)
{
    return form == Form::Literal ? "literal" : "owned";
}

std::vector<std::u16string> Texts(const YList<YString>& list)
{
    std::vector<std::u16string> result;
    for (const YString& text : list)
        result.push_back(text.ToStdU16());
    return result;
}

// Comparisons return the difference of the first unequal characters, such as 'E' - 'e' = -32.
// Cutting that to -1, 0 or 1 lets the case tables state only the order.
int Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

} // namespace

// Representation and copy on write.

TEST(YStringTest, LiteralsBorrowAndAllocateNothing)
{
    static const char text[] = "hello";
    YString literal(text);
    EXPECT_TRUE(literal.IsLiteral());
    // The same address, not just equal text, shows that nothing was copied. With no block behind
    // it, capacity and reference count are 0, and index 5, one past the last character, reads the
    // terminator.
    EXPECT_EQ(literal.GetLiteralText(), text);
    EXPECT_EQ(literal.GetLength(), 5);
    EXPECT_EQ(literal.GetBlockCapacity(), 0);
    EXPECT_EQ(literal.GetBlockReferenceCount(), 0);
    EXPECT_EQ(literal.GetChar(5), 0);

    for (const YString& empty : {YString(), YString(nullptr), YString::Empty, YString("")}) {
        EXPECT_TRUE(empty.IsLiteral());
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.GetChar(0), 0);
    }
}

TEST(YStringTest, BlockSizesArePowersOfTwo)
{
    struct Case
    {
        int32_t characters;
        int32_t size;
    };
    // The size is 2 bytes a character plus 8, rounded up to a power of two. So 12 characters take
    // 2 x 12 + 8 = 32 exactly, while 13 take 34 and get 64.
    const Case cases[] = {{1, 16},  {4, 16},   {5, 32},   {12, 32}, {13, 64},
                          {28, 64}, {29, 128}, {60, 128}, {61, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(YString::BlockSizeFor(c.characters), c.size) << "characters " << c.characters;

    // A string built from existing text of length L gets the block for L + 1.
    const int32_t lengthLimits[][2] = {{0, 16},  {3, 16},  {4, 32},   {11, 32},
                                       {12, 64}, {27, 64}, {28, 128}, {59, 128}};
    for (const auto& limit : lengthLimits) {
        std::u16string text(static_cast<size_t>(limit[0]), u'x');
        // The extra character is the terminator: length 3 needs 4 characters, 2 x 4 + 8 = 16, and
        // length 4 already needs 32. Length 0 gets a block too, so empty text made this way is
        // owned, not literal.
        EXPECT_EQ(Owned(text).GetBlockCapacity(), limit[1]) << "length " << limit[0];
        EXPECT_EQ(
            YString::FromAnsi(std::string(static_cast<size_t>(limit[0]), 'x').c_str()).GetBlockCapacity(),
            limit[1])
            << "length " << limit[0];
    }
}

TEST(YStringTest, FirstAppendToLiteralMakesSmallestBlock)
{
    YString text("abcdef");
    text.Append("g");
    EXPECT_FALSE(text.IsLiteral());
    EXPECT_EQ(text.GetBlockCapacity(), 32); // 2 x 8 + 8 = 24 -> 32
    EXPECT_EQ(text.GetBlockReferenceCount(), 1);
    EXPECT_EQ(text, "abcdefg");
    EXPECT_EQ(text.GetChar(7), 0);
}

TEST(YStringTest, CopiesShareUntilChanged)
{
    YString a = YString::FromAnsi("shared");
    YString b(a);
    EXPECT_EQ(a.GetUtf16Text(), b.GetUtf16Text());
    EXPECT_EQ(a.GetBlockReferenceCount(), 2);

    // Changing b while the block is shared must first give b a copy of its own. It drops its
    // reference to the old block, so both counts end at 1 and a keeps its text.
    b.Append("!");
    EXPECT_NE(a.GetUtf16Text(), b.GetUtf16Text());
    EXPECT_EQ(a.GetBlockReferenceCount(), 1);
    EXPECT_EQ(b.GetBlockReferenceCount(), 1);
    EXPECT_EQ(a, "shared");
    EXPECT_EQ(b, "shared!");

    YString c;
    a.CopyTo(c);
    EXPECT_EQ(a.GetBlockReferenceCount(), 2);
    const YString& same = c;
    c = same; // self-assignment keeps it
    EXPECT_EQ(c, "shared");
    c = "other";
    EXPECT_TRUE(c.IsLiteral());
    EXPECT_EQ(a.GetBlockReferenceCount(), 1);

    YString moved(std::move(a));
    EXPECT_EQ(moved.GetBlockReferenceCount(), 1);
    EXPECT_TRUE(a.IsEmpty()); // NOLINT(bugprone-use-after-move): a moved-from string is ""
    moved.Clear();
    EXPECT_TRUE(moved.IsLiteral());
}

TEST(YStringTest, ReserveNeverShrinksAndKeepsLength)
{
    YString text = YString::FromAnsi("abc");
    text.Reserve(100);
    EXPECT_EQ(text.GetBlockCapacity(), 256);
    EXPECT_EQ(text.GetLength(), 3);
    text.Reserve(2);
    EXPECT_EQ(text.GetBlockCapacity(), 256);

    YChar* writable = text.GetWritableText();
    // Index 3 held the terminator of "abc", so between this write and SetLength(4) the text and
    // its length don't agree. The room for it comes from the Reserve above.
    writable[3] = u'd';
    text.SetLength(4);
    EXPECT_EQ(text, "abcd");
    text.SetChar(0, u'X');
    EXPECT_EQ(text, "Xbcd");

    // More room than the largest block is out of memory, before anything is allocated.
    try {
        // 0x30000000 characters need 0x60000008 bytes, and the next power of two is 0x80000000,
        // one more than an int32_t can hold. The failed call must leave the text usable, which the
        // last check confirms.
        text.Reserve(0x30000000);
        ADD_FAILURE() << "no exception";
    } catch (const YException& error) {
        EXPECT_EQ(error.GetMessage(), CoreTexts::OutOfMemory);
    }
    EXPECT_EQ(text, "Xbcd");
}

TEST(YStringTest, CopiesAcrossThreadsKeepCountsExact)
{
    YString shared = YString::FromAnsi("across threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 2000; ++i) {
                // Each round takes two references to the shared block and gives both back: other
                // leaves it when Append makes it a copy, and copy at the end of the round. A lost
                // update in these 4 x 2000 parallel rounds would show in the final count.
                YString copy(shared);
                YString other = copy;
                other.Append("x");
            }
        });
    }
    // The threads must be joined before the count is read, as their copies hold references until
    // then. Destroying a std::thread that is still joinable would also end the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.GetBlockReferenceCount(), 1);
    EXPECT_EQ(shared, "across threads");
}

// Building and editing.

TEST(YStringTest, AppendingForms)
{
    for (Form form : {Form::Literal, Form::Owned}) {
        YString text = Make("ab", form);
        text.Append(text);
        EXPECT_EQ(text, "abab") << FormName(form);
        EXPECT_EQ(text.GetChar(4), 0) << FormName(form);

        YString copy(text);
        text.Append(copy); // shares the block with this string
        EXPECT_EQ(text, "abababab") << FormName(form);
        EXPECT_EQ(copy, "abab") << FormName(form);

        // The pointer leads into the string's own block. Here 10 characters and the terminator fit
        // into 32 bytes, which hold 12. The next append needs 21, so its source lies in the block
        // being replaced and must be copied before that block is released.
        text.AppendUtf16(text.GetUtf16Text() + 1, 2);
        EXPECT_EQ(text, "ababababba") << FormName(form);
        text.AppendUtf16(text.GetUtf16Text(), text.GetLength()); // the block must grow
        EXPECT_EQ(text, "ababababbaababababba") << FormName(form);
    }

    YString built;
    built.Append("x").AppendLineFeed().AppendFill(u'-', 3).Append(YString::FromChar(u'\u00E9'));
    EXPECT_EQ(built.ToStdU16(), u"x\n---\u00E9");
    EXPECT_EQ(YString::Concat("a", Owned(u"b")), "ab");
    EXPECT_EQ(YString::ConcatLiteral("pre", "fix"), "prefix");
    EXPECT_EQ(YJoinDotted("key", "name"), "key.name");
}

TEST(YStringTest, InsertAndRemove)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t index;
        const char* insert;
        const char* expected;
    };
    const Case inserts[] = {
        {"front", "bc", 0, "a", "abc"},      {"middle", "ac", 1, "b", "abc"},   {"end", "ab", 2, "c", "abc"},
        {"beyond end", "ab", 9, "c", "abc"}, {"empty text", "ab", 1, "", "ab"},
    };
    for (const Case& c : inserts) {
        for (Form form : {Form::Literal, Form::Owned}) {
            YString text = Make(c.text, form);
            text.Insert(c.index, Make(c.insert, form));
            EXPECT_EQ(text, c.expected) << c.name << ", " << FormName(form);
        }
        if (c.insert[0] != 0 && c.insert[1] == 0) {
            YString text(c.text);
            text.InsertChar(c.index, static_cast<YChar>(c.insert[0]));
            EXPECT_EQ(text, c.expected) << c.name << ", InsertChar";
        }
    }

    for (Form form : {Form::Literal, Form::Owned}) {
        YString self = Make("ab", form);
        // The text to insert is the text being opened up: a, then ab, then b gives "aabb". Copying
        // in place from the shifted characters would read positions already overwritten.
        self.Insert(1, self);
        EXPECT_EQ(self, "aabb") << FormName(form);
    }

    struct RemoveCase
    {
        int32_t index;
        int32_t count;
        const char* expected;
    };
    // A negative index, a count of 0 or less, or an index at the end removes nothing. A count that
    // runs past the end is cut: (3, 100) removes only "de".
    const RemoveCase removes[] = {{0, 1, "bcde"},  {1, 2, "ade"},    {3, 100, "abc"}, {-1, 2, "abcde"},
                                  {2, 0, "abcde"}, {2, -3, "abcde"}, {5, 1, "abcde"}, {0, 5, ""}};
    for (const RemoveCase& c : removes) {
        YString text("abcde");
        text.Remove(c.index, c.count);
        EXPECT_EQ(text, c.expected) << "Remove(" << c.index << ", " << c.count << ")";
    }
}

TEST(YStringTest, MidCutsOrShares)
{
    struct Case
    {
        int32_t index;
        int32_t count;
        const char* expected;
    };
    const Case cases[] = {{0, 0, ""},  {5, 1, ""},     {-1, 2, ""},   {3, 1, ""},
                          {1, 1, "b"}, {1, 100, "bc"}, {0, 3, "abc"}, {2, -1, ""}};
    for (Form form : {Form::Literal, Form::Owned}) {
        YString text = Make("abc", form);
        for (const Case& c : cases)
            EXPECT_EQ(text.Mid(c.index, c.count), c.expected)
                << "Mid(" << c.index << ", " << c.count << "), " << FormName(form);
    }

    YString owned = YString::FromAnsi("abc");
    // Asking for the whole text returns another reference to the same block instead of a copy,
    // hence the equal pointers and the count of 2.
    YString whole = owned.Mid(0, 3);
    EXPECT_EQ(whole.GetUtf16Text(), owned.GetUtf16Text());
    EXPECT_EQ(owned.GetBlockReferenceCount(), 2);
}

TEST(YStringTest, FindingCharactersAndPatterns)
{
    struct Case
    {
        const char* text;
        char ch;
        int32_t start;
        int32_t first;
        int32_t last;
    };
    // The letter a stands at 1, 3 and 5. From 2, Find goes forward to 3 and FindLast goes back to
    // 1. A start past the end finds nothing forward, but backward it begins at the last character,
    // so 100 gives 5. A negative start gives -1 both ways.
    const Case cases[] = {
        {"banana", 'a', 0, 1, -1},   {"banana", 'a', 2, 3, 1},  {"banana", 'a', 100, -1, 5},
        {"banana", 'a', -1, -1, -1}, {"banana", 'a', 6, -1, 5}, {"banana", 'x', 0, -1, -1},
        {"", 'a', 0, -1, -1},
    };
    for (const Case& c : cases) {
        for (Form form : {Form::Literal, Form::Owned}) {
            YString text = Make(c.text, form);
            EXPECT_EQ(text.Find(static_cast<YChar>(c.ch), c.start), c.first)
                << "Find in " << c.text << " from " << c.start << ", " << FormName(form);
            EXPECT_EQ(text.FindLast(static_cast<YChar>(c.ch), c.start), c.last)
                << "FindLast in " << c.text << " from " << c.start << ", " << FormName(form);
        }
    }

    struct PatternCase
    {
        const char* text;
        const char* pattern;
        int32_t start;
        int32_t expected;
    };
    // The start limits where a match may begin: "abc" stands at 2, so a search from 3 misses it,
    // and "xB" from 2 skips the match at 1 and returns 3. An empty pattern matches nowhere.
    const PatternCase patterns[] = {
        {"xxabcxx", "ABC", 0, 2}, {"xxabcxx", "abc", 3, -1}, {"xxabcxx", "", 0, -1},
        {"xxabcxx", "x", -1, -1}, {"xxabcxx", "x", 7, -1},   {"xxabcxx", "x", 8, -1},
        {"xxABCxx", "bc", 0, 3},  {"ab", "abc", 0, -1},      {"aXbxb", "xB", 2, 3},
    };
    for (const PatternCase& c : patterns) {
        for (Form form : {Form::Literal, Form::Owned}) {
            EXPECT_EQ(Make(c.text, form).FindNoCase(Make(c.pattern, form), c.start), c.expected)
                << "FindNoCase " << c.pattern << " in " << c.text << " from " << c.start << ", "
                << FormName(form);
        }
    }
    // Only A-Z are lowered: accents are not folded here.
    EXPECT_EQ(Owned(u"caf\u00C9").FindNoCase(Owned(u"\u00E9")), -1);
}

TEST(YStringTest, Splitting)
{
    struct Case
    {
        const char* text;
        std::vector<std::u16string> parts;
    };
    // Separators at the front are skipped and the one at the end adds no part, but between parts
    // each extra separator yields an empty one: "a,,,b" has three and gives two empty parts. Text
    // made only of separators gives none.
    const Case cases[] = {
        {",,a,,b,", {u"a", u"", u"b"}},    {",,,", {}}, {"abc", {u"abc"}}, {"", {}}, {"a,b", {u"a", u"b"}},
        {"a,,,b", {u"a", u"", u"", u"b"}},
    };
    for (const Case& c : cases) {
        for (Form form : {Form::Literal, Form::Owned}) {
            YList<YString> parts;
            // Split adds to the list without clearing it, so an entry already there must stay in
            // front.
            parts.Add("kept");
            Make(c.text, form).Split(u',', parts);
            std::vector<std::u16string> expected{u"kept"};
            expected.insert(expected.end(), c.parts.begin(), c.parts.end());
            EXPECT_EQ(Texts(parts), expected) << "Split of '" << c.text << "', " << FormName(form);
        }
    }
}

TEST(YStringTest, Replacing)
{
    struct Case
    {
        const char* text;
        char ch;
        const char* replacement;
        const char* expected;
        int32_t count;
    };
    // Inserted text isn't scanned again: with "//" for '/', "x/y/z" gives "x//y//z" and a count of
    // 2 instead of growing without end. An empty replacement deletes the character and still
    // counts.
    const Case chars[] = {
        {"x/y/z", '/', "::", "x::y::z", 2}, {"x/y/z", '/', "//", "x//y//z", 2}, {"x/y/z", '/', "", "xyz", 2},
        {"xyz", '/', "-", "xyz", 0},        {"//", '/', "a/", "a/a/", 2},
    };
    for (const Case& c : chars) {
        for (Form form : {Form::Literal, Form::Owned}) {
            YString text = Make(c.text, form);
            EXPECT_EQ(text.ReplaceChar(static_cast<YChar>(c.ch), c.replacement), c.count) << c.text;
            EXPECT_EQ(text, c.expected) << "ReplaceChar on " << c.text << ", " << FormName(form);
        }
    }

    struct PatternCase
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
        int32_t count;
    };
    // The search resumes after the inserted text, so "aaa" with "a" to "aa" yields six characters
    // from three replacements. An empty pattern replaces nothing.
    const PatternCase patterns[] = {
        {"Hello HELLO hello", "hello", "bye", "bye bye bye", 3},
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"abc", "", "x", "abc", 0},
        {"$Path$/x", "$path$", "/opt", "/opt/x", 1},
    };
    for (const PatternCase& c : patterns) {
        YString text(c.text);
        EXPECT_EQ(text.ReplaceNoCase(c.pattern, c.replacement), c.count) << c.text;
        EXPECT_EQ(text, c.expected) << "ReplaceNoCase on " << c.text;
    }

    YString self = YString::FromAnsi("ab");
    EXPECT_EQ(self.ReplaceNoCase(self, self), 1);
    EXPECT_EQ(self, "ab");
}

TEST(YStringTest, ReplacingRepeatedly)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<const char*> patterns;
        std::vector<const char*> replacements;
        const char* expected;
        int32_t count;
    };
    // Each pass applies the pairs in list order. In the first row $A becomes $B and the next pair
    // turns that into b in the same pass. In the second row the $B pair runs before there is a $B,
    // so its work waits for pass two. Both count 2 replacements; -1 reports a text that never
    // settles.
    const Case cases[] = {
        {"one pass", "$A", {"$A", "$B"}, {"$B", "b"}, "b", 2},
        {"needs a second pass", "$A", {"$B", "$A"}, {"b", "$B"}, "b", 2},
        {"nothing to do", "plain", {"$A"}, {"a"}, "plain", 0},
        // The replacement holds its own pattern (ASCII case ignored): the passes are bounded,
        // and a text that never settles is left as it was.
        {"self-referencing pair", "x", {"x"}, {"X"}, "x", -1},
        {"doubling pair", "$A", {"$A"}, {"$A$A"}, "$A", -1},
        {"fits the length", "ab", {"b"}, {"cc"}, "acc", 1},
    };
    for (const Case& c : cases) {
        YList<YString> patterns, replacements;
        for (const char* p : c.patterns)
            patterns.Add(p);
        for (const char* r : c.replacements)
            replacements.Add(r);
        YString text(c.text);
        EXPECT_EQ(text.ReplaceRepeatedly(patterns, replacements), c.count) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

// A pair that doubles the text each pass stops at the length cap, long before the passes run
// out: the work is bounded by the result's length.
TEST(YStringTest, ReplacingRepeatedlyIsBoundedByTheResultsLength)
{
    YList<YString> patterns, replacements;
    patterns.Add(YString("{a}"));
    // One pass turns {a} into eight, and the {b} pair then adds a ninth; the next pass makes 8 x 9
    // + 1 = 73. As {b} keeps supplying new ones, no pass finds the text settled.
    replacements.Add(YString("{a}{a}{a}{a}{a}{a}{a}{a}"));
    patterns.Add(YString("{b}"));
    replacements.Add(YString("{a}{b}"));
    YString text(YString("x{a}{b}y"));
    EXPECT_EQ(text.ReplaceRepeatedly(patterns, replacements), -1);
    EXPECT_EQ(text, "x{a}{b}y");

    // Many short matches in one pass, up to the cap and no further.
    const std::string many(YString::MaxReplacedLength / 2, 'a');
    YList<YString> one, two;
    one.Add(YString("a"));
    two.Add(YString("bb"));
    // Each a becomes "bb", so half the cap in matches lands exactly on the cap, and the result
    // holds no a that a further pass could replace.
    YString fits = YString::FromUtf8(many);
    EXPECT_EQ(fits.ReplaceRepeatedly(one, two), static_cast<int32_t>(many.size()));
    EXPECT_EQ(fits.GetLength(), YString::MaxReplacedLength);
    // One more match would end 2 characters over the cap. The call then returns -1 and leaves the
    // text as it was, with its old length.
    YString over = YString::FromUtf8(many + "a");
    EXPECT_EQ(over.ReplaceRepeatedly(one, two), -1);
    EXPECT_EQ(over.GetLength(), static_cast<int32_t>(many.size()) + 1);
    YString longer = YString::FromUtf8(many + "a");
    EXPECT_EQ(longer.ReplaceRepeatedly(one, two, YString::MaxReplacedLength + 2),
              static_cast<int32_t>(many.size()) + 1);
}

TEST(YStringTest, TrimmingAndCleaning)
{
    using Operation = void (YString::*)();
    struct Case
    {
        const char* name;
        Operation operation;
        std::u16string text;
        std::u16string expected;
    };
    const std::u16string controls(u"\0\t\n \r\x01", 6);
    // Trimming takes spaces and control characters, the 0 character included, but not the blank
    // inside "a b". BlankControlChars swaps one for one, so the length stays. RemoveControlChars
    // spares \n, \t, 0 and 0x7F, while RemoveLineFeeds takes only \n and leaves \r.
    const Case cases[] = {
        {"TrimLeft", &YString::TrimLeft, controls + u"a b" + controls, u"a b" + controls},
        {"TrimRight", &YString::TrimRight, controls + u"a b" + controls, controls + u"a b"},
        {"Trim", &YString::Trim, controls + u"a b" + controls, u"a b"},
        {"Trim all", &YString::Trim, controls, u""},
        {"BlankControlChars", &YString::BlankControlChars, u"a\tb" + controls,
         u"a b" + std::u16string(6, u' ')},
        {"RemoveControlChars", &YString::RemoveControlChars, u"x\r\ny\tz\x01\x1F\x0B\x7F", u"x\ny\tz\x7F"},
        {"RemoveControlChars keeps 0", &YString::RemoveControlChars, std::u16string(u"a\0\x08", 3),
         std::u16string(u"a\0", 2)},
        {"RemoveLineFeeds", &YString::RemoveLineFeeds, u"\na\nb\r\n", u"ab\r"},
    };
    for (const Case& c : cases) {
        YString text = Owned(c.text);
        // The second string shares the block during the operation, so an edit in place without
        // detaching first would show up in it. Text that gets shorter must also have a terminator
        // at its new end.
        YString other(text);
        (text.*c.operation)();
        EXPECT_EQ(text.ToStdU16(), c.expected) << c.name;
        EXPECT_EQ(text.GetChar(text.GetLength()), 0) << c.name;
        EXPECT_EQ(other.ToStdU16(), c.text) << c.name << " changed a copy";
    }

    YString literal("  lit  ");
    literal.Trim();
    EXPECT_EQ(literal, "lit");

    YString filtered("a1-b2.c");
    filtered.Filter(YCharFilter::LettersFilter());
    EXPECT_EQ(filtered, "abc");

    EXPECT_EQ(Owned(u"AbC\u00C9z").ToLower().ToStdU16(), u"abc\u00C9z");
}

TEST(YStringTest, FourCC)
{
    struct Case
    {
        std::u16string text;
        uint32_t expected;
    };
    // The first character goes into the lowest byte: R, I, F, F are 0x52, 0x49, 0x46, 0x46 and
    // give 0x46464952. Shorter text leaves the upper bytes 0, characters after the fourth are
    // ignored, and a wide character gives only its low byte, so U+01FF becomes 0xFF.
    const Case cases[] = {{u"RIFF", 0x46464952u},
                          {u"ab", 0x00006261u},
                          {u"", 0u},
                          {u"WAVEfmt", 0x45564157u},
                          {u"\u01FFx", 0x000078FFu}};
    for (const Case& c : cases)
        EXPECT_EQ(Owned(c.text).ToFourCC(), c.expected) << YString::FromUtf16(c.text);
    EXPECT_EQ(YString("RIFF").ToFourCC(), 0x46464952u);
}

TEST(YStringTest, FormatPrintfCutsLongOutput)
{
    EXPECT_EQ(YString::FormatPrintf("%d-%s", 42, "x"), "42-x");
    std::string longText(10000, 'y');
    EXPECT_EQ(YString::FormatPrintf("%s", longText.c_str()).GetLength(), 8191);
}

// Widening of 8-bit text.

TEST(YStringTest, EightBitTextWidensAndNarrowsBack)
{
    // Bytes widen as signed values: 0xE9 is -23, which becomes 0xFFE9, not U+00E9. ASCII bytes
    // keep their value.
    YString literal("\xE9t\x80");
    EXPECT_EQ(literal.GetChar(0), 0xFFE9);
    EXPECT_EQ(literal.GetChar(2), 0xFF80);

    YString owned(literal);
    owned.Append("");
    owned.Reserve(10);
    EXPECT_FALSE(owned.IsLiteral());
    EXPECT_EQ(owned.ToStdU16(), u"\uFFE9t\uFF80");
    EXPECT_EQ(YString::FromAnsi("\xE9").ToStdU16(), u"\uFFE9");

    YSharedByteBlock bytes = owned.ConvertToAnsi(false);
    ASSERT_EQ(bytes.GetSize(), 3);
    EXPECT_EQ(bytes.GetData()[0], 0xE9);
    EXPECT_EQ(bytes.GetData()[2], 0x80);

    // The widened byte and U+00E9 are different characters.
    EXPECT_NE(YString::Compare(literal.Mid(0, 1), Owned(u"\u00E9")), 0);
    EXPECT_FALSE(YString("\xE9") == Owned(u"\u00E9"));
}

// Comparison and the accent-folding table.

TEST(YStringTest, ComparingInEveryForm)
{
    struct Case
    {
        std::u16string a;
        std::u16string b;
        int compare;
        int noCase;
    };
    // Both comparisons fold accents; only the second also ignores ASCII case. U+00C9 becomes E, so
    // the word equals "Elan" but sorts before "elan" unless case is ignored. U+00C6 and U+00DF
    // have no base and stay whole, above A and s. The row with [ shows that letters are lowered,
    // not raised: 0x5B lies below a (0x61) but above A (0x41).
    const Case cases[] = {
        {u"abc", u"abcd", -1, -1},
        {u"b", u"a", 1, 1},
        {u"same", u"same", 0, 0},
        {u"", u"", 0, 0},
        {u"", u"a", -1, -1},
        {u"ABC", u"abc", -1, 0},
        {u"\u00C9lan", u"elan", -1, 0},
        {u"\u00C9lan", u"Elan", 0, 0},
        {u"\u00C6", u"AE", 1, 1},
        {u"Stra\u00DFe", u"strasse", -1, 1},
        {u"[", u"a", -1, -1},
        {u"\u0150", u"o", -1, 0},
        {u"\u1E9B", u"\u017F", 0, 0},
        {u"na\u00EFve", u"NAIVE", 1, 0},
    };
    for (const Case& c : cases) {
        YString a = Owned(c.a);
        YString b = Owned(c.b);
        EXPECT_EQ(Sign(YString::Compare(a, b)), c.compare) << a << " vs " << b;
        EXPECT_EQ(Sign(YString::CompareNoCase(a, b)), c.noCase) << a << " vs " << b << " (no case)";
        EXPECT_EQ(Sign(YString::Compare(b, a)), -c.compare) << b << " vs " << a;
        EXPECT_EQ(a.EqualsNoCase(b), c.noCase == 0) << a << " vs " << b;

        // ASCII texts give the same answers as literals on either side.
        std::string a8 = a.ToStdUtf8(), b8 = b.ToStdUtf8();
        // UTF-8 needs as many bytes as UTF-16 has units only for pure ASCII. Other texts are
        // skipped, since a literal would widen each byte of a multi-byte character separately and
        // hold different text.
        bool ascii = a8.size() == c.a.size() && b8.size() == c.b.size();
        if (!ascii)
            continue;
        // The literals borrow a8 and b8, which therefore have to outlive these loops. The two
        // loops cover all four pairings of literal and owned operands.
        for (const YString& left : {YString(a8.c_str()), a}) {
            for (const YString& right : {YString(b8.c_str()), b}) {
                EXPECT_EQ(Sign(YString::Compare(left, right)), c.compare)
                    << a8 << " vs " << b8 << ", " << left.IsLiteral() << right.IsLiteral();
                EXPECT_EQ(Sign(YString::CompareNoCase(left, right)), c.noCase)
                    << a8 << " vs " << b8 << ", " << left.IsLiteral() << right.IsLiteral();
            }
        }
    }

    // The result is the difference of the folded characters.
    EXPECT_EQ(YString::Compare(Owned(u"\u00C9lan"), "elan"), 'E' - 'e');
    EXPECT_EQ(YString::CompareNoCase("\xE9", Owned(u"\u00E9")), 0xFFE9 - 'e');
}

TEST(YStringTest, ComparingRanges)
{
    struct Case
    {
        const char* a;
        int32_t startA;
        const char* b;
        int32_t startB;
        int32_t count;
        int sign;
    };
    // The count is an upper limit: "ab" from 1 against "b" with count 100 stops where both texts
    // end and is equal. "xxabc" from 2 matches "abd" for two characters and differs at the third.
    // A count of 0 or less compares nothing and gives 0.
    const Case cases[] = {
        {"xxabc", 2, "abd", 0, 2, 0}, {"xxabc", 2, "abd", 0, 3, -1}, {"abc", 0, "xyz", 0, 0, 0},
        {"abc", 0, "xyz", 0, -5, 0},  {"ab", 1, "b", 0, 100, 0},     {"AB", 1, "xb", 1, 1, -1},
    };
    for (const Case& c : cases) {
        for (Form fa : {Form::Literal, Form::Owned}) {
            for (Form fb : {Form::Literal, Form::Owned}) {
                EXPECT_EQ(Sign(YString::Compare(Make(c.a, fa), c.startA, Make(c.b, fb), c.startB, c.count)),
                          c.sign)
                    << c.a << "@" << c.startA << " vs " << c.b << "@" << c.startB << " count " << c.count;
            }
        }
    }
    EXPECT_EQ(YString::CompareNoCase("AB", 1, "xb", 1, 1), 0);

    // The eight range functions directly.
    const YChar wide[] = u"Caf\u00E9";
    EXPECT_EQ(YStringCompare8x8("abc", "abd", 2), 0);
    EXPECT_EQ(YStringCompare8x16("Cafe", wide, 4), 0);
    EXPECT_EQ(YStringCompare8x16("CAFE", wide, 4), 'A' - 'a');
    EXPECT_EQ(YStringCompare16x8(wide, "Cafe", 4), 0);
    EXPECT_EQ(YStringCompare16x16(wide, wide, 100), 0);
    EXPECT_EQ(YStringCompareNoCase8x8("ABC", "abc", 3), 0);
    EXPECT_EQ(YStringCompareNoCase8x16("cAFE", wide, 5), 0);
    EXPECT_EQ(YStringCompareNoCase16x8(wide, "CAFE", 5), 0);
    // The fourth character decides: U+00E9 folds to e, while the other side already has its
    // terminator, so the result is positive although the count goes past the end of "caf".
    EXPECT_GT(YStringCompareNoCase16x16(wide, u"caf", 5), 0);
}

TEST(YStringTest, DiacriticTableRows)
{
    EXPECT_EQ(YDiacriticTable::Count, 988);
    EXPECT_EQ(YDiacriticTable::Rows[0].character, 0x00C0);
    EXPECT_EQ(YDiacriticTable::Rows[0].base, 'A');
    EXPECT_EQ(YDiacriticTable::Rows[987].character, 0xFB4E);
    EXPECT_EQ(YDiacriticTable::Rows[987].base, 0x05E4);
    // Strictly rising characters mean that no character has two rows and that the rows can be
    // searched by halving. ASSERT stops at the first bad row instead of reporting hundreds.
    for (int32_t i = 1; i < YDiacriticTable::Count; ++i)
        ASSERT_LT(YDiacriticTable::Rows[i - 1].character, YDiacriticTable::Rows[i].character) << "row " << i;
    for (int32_t i = 0; i < YDiacriticTable::Count; ++i)
        ASSERT_EQ(YDiacriticTable::Find(YDiacriticTable::Rows[i].character), i) << "row " << i;

    struct Case
    {
        YChar ch;
        YChar base;
    };
    // A base need not be ASCII: U+01FC gives U+00C6, which has no row of its own, so folding ends
    // there. A character without a row comes back unchanged, which is why the second group repeats
    // it in both columns.
    const Case telling[] = {
        {0x00C0, 'A'},
        {0x00C7, 'C'},
        {0x00E9, 'e'},
        {0x00F1, 'n'},
        {0x00FF, 'y'},
        {0x0150, 'O'},
        {0x01FC, 0x00C6},
        {0x1E9B, 0x017F},
        {0x1FED, 0x00A8},
        {0x226E, '<'},
        {0x2260, '='},
        {0x2271, 0x2265},
        {0x304C, 0x304B},
        {0xFB2E, 0x05D0},
        {0xFB4E, 0x05E4},
        // Not in the table: no decomposition, singletons, excluded ranges, below U+00C0.
        {0x00C6, 0x00C6},
        {0x00D8, 0x00D8},
        {0x00DF, 0x00DF},
        {0x212B, 0x212B},
        {0x0344, 0x0344},
        {0xAC00, 0xAC00},
        {0x1B06, 0x1B06},
        {0x00A8, 0x00A8},
        {'A', 'A'},
        {0xFFE9, 0xFFE9},
    };
    for (const Case& c : telling)
        EXPECT_EQ(YString::FoldToAnsiChar(c.ch), c.base) << std::hex << "U+" << static_cast<int>(c.ch);
    EXPECT_EQ(YDiacriticTable::Find(0x00C6), -1);
    EXPECT_EQ(YDiacriticTable::Find(0xFFFF), -1);
    EXPECT_EQ(YDiacriticTable::Find(0x0000), -1);
}

// Hashing.

TEST(YStringTest, HashIgnoresAsciiCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    // In long texts only some positions enter the hash, and the length doesn't: the third pair has
    // 17 and 16 characters and still agrees. Equal hashes therefore don't prove equal texts. The
    // last pair differs at position 4, which is used, so its hashes differ.
    const Case cases[] = {
        {"ABC", "abc", true},
        {"abc", "abd", false},
        {"Pattern0123456789", "pOTHER----------", true},        // length 16-19: only position 0
        {"abcdefghijklmnopqrst", "AXcdefghijklmnopqrsX", true}, // length 20: positions 0 and 4
        {"abcdefghijklmnopqrst", "abcdXfghijklmnopqrst", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YString(c.a).Hash() == YString(c.b).Hash(), c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(YString(c.a).Hash(), YString::FromAnsi(c.a).Hash()) << c.a;
    }
    EXPECT_EQ(YString().Hash(), 0);
    // The second character is shifted by one bit, so order matters: 0x61 ^ 0xC4 = 165 for "ab",
    // but the same rule gives 0x62 ^ 0xC2 = 160 for "ba".
    EXPECT_EQ(YString("ab").Hash(), 'a' ^ ('b' << 1));
    EXPECT_EQ(YString("\xE9").Hash(), -23); // the low byte is sign-extended
    // U+00E9 and the widened 0xFFE9 share the low byte 0xE9, which is 233 - 256 = -23 when signed,
    // so they collide though they compare as different.
    EXPECT_EQ(Owned(u"\u00E9").Hash(), -23);
    EXPECT_NE(Owned(u"\u00E9").Hash(), YString("e").Hash()); // accents are not folded
    EXPECT_EQ(Owned(u"\u0141").Hash(), 0x41);                // low byte 'A', but the character is not A-Z
}

// Conversions.

TEST(YStringTest, Utf8RoundTrips)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        YString text = YString::FromUtf8(c.utf8);
        EXPECT_EQ(text.ToStdU16(), c.utf16) << c.utf8;
        EXPECT_EQ(Owned(c.utf16).ToStdUtf8(), c.utf8) << c.utf8;
        // With true the block ends in a 0 byte that its size includes; with false it holds just
        // the text. The row with a 0 in the middle can be measured only by size, not by looking
        // for the terminator.
        YSharedByteBlock block = text.ToUtf8(true);
        ASSERT_EQ(block.GetSize(), static_cast<int32_t>(c.utf8.size()) + 1) << c.utf8;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), c.utf8.size()), c.utf8);
        EXPECT_EQ(block.GetData()[c.utf8.size()], 0);
        EXPECT_EQ(text.ToUtf8(false).GetSize(), static_cast<int32_t>(c.utf8.size()));
    }
    EXPECT_EQ(Owned(u"\U0001F600").GetLength(), 2);
}

// Names from the system that are not valid UTF-8 keep each byte that cannot be decoded as
// U+DC00 + byte, and go back to the system byte for byte; people and documents see U+FFFD.
TEST(YStringTest, InvalidUtf8IsCarriedByteForByte)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        std::string shown;
    };
    // Decoding gives up one byte at a time: in E2 82 z the first two bytes are carried singly and
    // z is read normally. ED B3 A9 would decode to U+DCE9, the very value that carries a lone E9
    // byte; accepting it would turn three bytes into one on the way back, so its bytes are carried
    // too.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\xDC80z", "a\uFFFDz"},
        {"invalid byte", "\xFF", u"\xDCFF", "\uFFFD"},
        {"truncated", "\xC3", u"\xDCC3", "\uFFFD"},
        {"truncated three", "\xE2\x82z", u"\xDCE2\xDC82z", "\uFFFD\uFFFDz"},
        {"overlong", "\xC0\xAF", u"\xDCC0\xDCAF", "\uFFFD\uFFFD"},
        {"overlong three", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF", "\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", "\uFFFD\uFFFD\uFFFD"},
        {"encoded carried byte", "\xED\xB3\xA9", u"\xDCED\xDCB3\xDCA9", "\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"latin-1 name", "caf\xE9 \xE9t\xE9", u"caf\xDCE9 \xDCE9t\xDCE9", "caf\uFFFD \uFFFDt\uFFFD"},
        {"valid after invalid", "\xE9\xC3\xA9", u"\xDCE9\u00E9", "\uFFFD\u00E9"},
        {"pair then byte", "\xF0\x9F\x98\x80\xFE", u"\U0001F600\xDCFE", "\U0001F600\uFFFD"},
    };
    for (const Case& c : cases) {
        const YString text = YString::FromUtf8(c.utf8);
        EXPECT_EQ(text.ToStdU16(), c.utf16) << c.name;
        EXPECT_EQ(text.ToStdUtf8(), c.utf8) << c.name;
        EXPECT_EQ(text.ToDisplayUtf8(), c.shown) << c.name;
        // ToUtf8 gives the form for display, with U+FFFD, so its bytes can't be used to get back
        // to the system's name; ToStdUtf8 restores them.
        const YSharedByteBlock block = text.ToUtf8(false);
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<size_t>(block.GetSize())),
            c.shown)
            << c.name;
    }
    // Two names that differ in one undecodable byte stay two names.
    EXPECT_FALSE(YString::FromUtf8("a\xE9") == YString::FromUtf8("a\xE8"));

    // Other unpaired surrogates have no UTF-8 form: U+FFFD, and the next character stays.
    EXPECT_EQ(Owned(std::u16string(1, u'\xD800')).ToStdUtf8(), "\xEF\xBF\xBD");
    // Carried bytes start at U+DC80, because a byte below 0x80 decodes by itself. U+DC00 is thus a
    // plain unpaired surrogate, and the high one at the end has no partner.
    EXPECT_EQ(Owned(u"\xDC00x\xD83D").ToStdUtf8(), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    EXPECT_EQ(Owned(u"a\xD800\nb").ToStdUtf8(), "a\xEF\xBF\xBD\nb");
    // A literal's 8-bit bytes are widened before encoding.
    EXPECT_EQ(YString("\xE9").ToStdUtf8(), "\xEF\xBF\xA9");
}

TEST(YStringTest, Utf16AndWideBuffers)
{
    const std::u16string text = u"\U0001F600 \u00E9";
    YString owned = Owned(text);
    EXPECT_EQ(owned.ToStdU16(), text);
    EXPECT_EQ(YString::FromWide(text.c_str()).ToStdU16(), text);
    EXPECT_TRUE(YString::FromWide(nullptr).IsEmpty());
    EXPECT_EQ(YString::FromChar(u'\u20AC').ToStdU16(), u"\u20AC");

    // Owned text lends its own characters; a literal is converted.
    YSharedByteBlock lent = owned.ToWideBuffer(true);
    EXPECT_TRUE(lent.IsBorrowed());
    EXPECT_EQ(lent.GetData(), reinterpret_cast<const uint8_t*>(owned.GetUtf16Text()));
    EXPECT_EQ(lent.GetSize(), 2 * (owned.GetLength() + 1));
    // Lending takes no reference, so nothing but the string keeps these characters alive; lent is
    // usable only while owned exists and is left unchanged.
    EXPECT_EQ(owned.GetBlockReferenceCount(), 1);

    // The string here is a temporary that is gone after this statement; the result stays valid
    // because it holds converted characters of its own.
    YSharedByteBlock converted = YString("a\xE9").ToWideBuffer(false);
    EXPECT_FALSE(converted.IsBorrowed());
    ASSERT_EQ(converted.GetSize(), 4);
    const uint8_t expected[] = {'a', 0, 0xE9, 0xFF};
    EXPECT_EQ(std::memcmp(converted.GetData(), expected, 4), 0);
    EXPECT_EQ(owned.ConvertToWide(true).GetSize(), 2 * (owned.GetLength() + 1));

    YString back;
    back.AssignUtf16Block(owned.ConvertToWide(false));
    EXPECT_EQ(back.ToStdU16(), text);
    back.AssignUtf16Block(YSharedByteBlock::FromBytes("a\0b\0\0\0c\0", 8));
    EXPECT_EQ(back, "ab");
    back.AssignUtf16Block(YSharedByteBlock::FromBytes("a\0b", 3)); // half a character is dropped
    EXPECT_EQ(back, "a");

    YString unaligned;
    const char bytes[] = "xa\0b\0\0";
    // Starting one byte in means the source need not be aligned for 16-bit reads. The copy takes a
    // and b and ends at the 0 character.
    unaligned.InitCopyUtf16(bytes + 1);
    EXPECT_EQ(unaligned, "ab");
}

TEST(YStringTest, AnsiBuffers)
{
    static const char literalText[] = "path";
    YString literal(literalText);
    YSharedByteBlock borrowed = literal.ToAnsi(true);
    EXPECT_TRUE(borrowed.IsBorrowed());
    EXPECT_EQ(borrowed.GetData(), reinterpret_cast<const uint8_t*>(literalText));
    EXPECT_EQ(borrowed.GetSize(), 5);
    EXPECT_EQ(literal.ToAnsi(false).GetSize(), 4);

    YSharedByteBlock folded = Owned(u"\u00C5ngstr\u00F6m").ToAnsi(false);
    EXPECT_FALSE(folded.IsBorrowed());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(folded.GetData()), 8), "Angstrom");
    YSharedByteBlock terminated = Owned(u"\u00C6\u20AC").ConvertToAnsi(true);
    ASSERT_EQ(terminated.GetSize(), 3);
    EXPECT_EQ(terminated.GetData()[0], 0xC6); // no decomposition: the low byte stays
    EXPECT_EQ(terminated.GetData()[1], 0xAC);
    EXPECT_EQ(terminated.GetData()[2], 0);

    YString assigned;
    // Both the size and a 0 byte end the text: here the 0 stops it before zz, and in the next call
    // size 2 cuts "xyz" to "xy" with no terminator inside the block.
    assigned.AssignBytes(YSharedByteBlock::FromBytes("ab\xE9\0zz", 6));
    EXPECT_EQ(assigned.ToStdU16(), u"ab\uFFE9");
    assigned.AssignBytes(YSharedByteBlock::FromBytes("xyz", 2));
    EXPECT_EQ(assigned, "xy");
    EXPECT_EQ(YString::FromAnsi(nullptr), "");
}

// Number texts.

TEST(YStringTest, IntegersToText)
{
    struct Case
    {
        int64_t value;
        uint8_t radix;
        uint8_t width;
        YChar fill;
        const char* expected;
    };
    // Width is a minimum count of digits, and the minus sign comes on top: -5 with width 3 gives
    // "-005". Other radixes also write sign and magnitude, so -1 in radix 16 is "-1", not a run of
    // F. INT64_MIN is the edge: its magnitude, 9223372036854775808, doesn't fit an int64_t.
    const Case cases[] = {
        {0, 10, 0, u'0', "0"},
        {255, 16, 4, u'0', "00FF"},
        {-255, 16, 3, u'0', "-0FF"},
        {-5, 10, 3, u'0', "-005"},
        {42, 10, 5, u' ', "   42"},
        {5, 2, 0, u'0', "101"},
        {123456789, 10, 2, u'0', "123456789"},
        {INT64_MAX, 10, 0, u'0', "9223372036854775807"},
        {INT64_MIN, 10, 0, u'0', "-9223372036854775808"},
        {-1, 16, 0, u'0', "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YString::FromInt64(c.value, c.radix, c.width, c.fill), c.expected) << c.expected;

    EXPECT_EQ(YString::FromUInt64(UINT64_MAX, 16), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(YString::FromUInt64(7, 10, 3), "007");
    EXPECT_EQ(YString::FromInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(YString::FromInt(-1, 16, 4), "-0001");
    EXPECT_EQ(YString::FromHex32(0xFFFFFFFFu), "FFFFFFFF");
    EXPECT_EQ(YString::FromHex32(26), "0000001A");
    EXPECT_EQ(YString::FromHex32(0), "00000000");
}

TEST(YStringTest, ByteSizes)
{
    struct Case
    {
        int64_t bytes;
        const char* expected;
    };
    // A unit is kept until the number reaches 10240, and fractions are dropped: 10485759 / 1024 is
    // just under 10240 and shows as 10239 kB, while one byte more gives 10 MB.
    const Case cases[] = {
        {0, "0 B"},
        {10239, "10239 B"},
        {10240, "10 kB"},
        {10485759, "10239 kB"},
        {10485760, "10 MB"},
        {10737418239LL, "10239 MB"},
        {10737418240LL, "10 GB"},
        {5LL * 1024 * 1024 * 1024 * 1024, "5120 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YString::FromByteSize(c.bytes), c.expected) << c.bytes;
}

TEST(YStringTest, DoublesToText)
{
    struct Case
    {
        double value;
        uint8_t precision;
        const char* expected;
    };
    // Precision has two meanings. In the rows up to 9 it is the number of decimals, so 1.5 with 2
    // gives "1.50". In those from 10 it is the number of significant digits, without trailing
    // zeros and with an exponent for very large or small values. Ties go to the even digit: 1.5
    // and 2.5 both give "2".
    const Case cases[] = {
        {1.5, 2, "1.50"},
        {1.5, 12, "1.5"},
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {-0.125, 3, "-0.125"},
        {3.14159, 3, "3.142"},
        {1e-10, 12, "1e-10"},
        {123456789012345.0, 12, "1.23456789012e+14"},
        {0.1, 17, "0.10000000000000001"},
        {1e300, 10, "1e+300"},
        {0.0, 9, "0.000000000"},
        {1234.5, 1, "1234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YString::FromDouble(c.value, c.precision), c.expected)
            << c.value << " with precision " << static_cast<int>(c.precision);
}

TEST(YStringTest, TextToInteger)
{
    struct Case
    {
        const char* text;
        uint8_t radix;
        int64_t value;
        int32_t used;
    };
    // The used count includes the minus sign, so a caller can go on from there: "-12ab" stops
    // after 3 in radix 10 but takes all 5 in radix 16. "129" in radix 8 stops at the 9 with 1 x 8
    // + 2 = 10. A lone minus gives 0 but uses 1; a plus sign or leading blank isn't accepted and
    // uses 0.
    const Case cases[] = {
        {"-12ab", 10, -12, 3},
        {"-12ab", 16, -0x12AB, 5},
        {"z", 10, 0, 0},
        {"", 10, 0, 0},
        {"-", 10, 0, 1},
        {"+5", 10, 0, 0},
        {"ff", 16, 255, 2},
        {"FFz", 16, 255, 2},
        {"129", 8, 10, 2},
        {"101", 2, 5, 3},
        {"9223372036854775807", 10, INT64_MAX, 19},
        {"18446744073709551617", 10, 1, 20}, // wraps beyond 64 bits
        {" 1", 10, 0, 0},
    };
    for (const Case& c : cases) {
        for (Form form : {Form::Literal, Form::Owned}) {
            // No call can read -1 characters, so one that never wrote the count would be noticed.
            int32_t used = -1;
            EXPECT_EQ(Make(c.text, form).ToInt64(c.radix, &used), c.value)
                << c.text << ", " << FormName(form);
            EXPECT_EQ(used, c.used) << c.text << ", " << FormName(form);
        }
    }
    EXPECT_EQ(YString("77").ToInt64(), 77);
}

TEST(YStringTest, TextToDouble)
{
    struct Case
    {
        std::u16string text;
        double value;
    };
    const Case cases[] = {
        {u"1.5", 1.5},
        {u"  -1.5e3xyz", -1500.0},
        {u"abc", 0.0},
        {u"", 0.0},
        {u".5", 0.5},
        {u"+2", 2.0},
        {u"1,5", 1.0},
        {u"3.", 3.0},
        {u"1e", 1.0},
        {u"\t7E-1", 0.7},
        {u"-", 0.0},
        {u".", 0.0},
        {u"0x10", 0.0},
        {u"1e-400", 0.0},
        {u"\u00C92", 0.0},
        {u"12\u00E9", 12.0},
        {u"0.000000000000000000000000000001e-400", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Owned(c.text).ToDouble(), c.value) << Owned(c.text);
    EXPECT_EQ(YString("2.25").ToDouble(), 2.25);
    EXPECT_TRUE(std::isinf(YString("1e400").ToDouble()));
    EXPECT_LT(YString("-1e400").ToDouble(), 0.0);
    EXPECT_TRUE(std::isinf(YString("123456789e999").ToDouble()));
    // Exponents beyond 64 bits keep their sign.
    EXPECT_EQ(YString("1e-99999999999999999999").ToDouble(), 0.0);
    EXPECT_TRUE(std::isinf(YString("1e99999999999999999999").ToDouble()));
    // The exponent is already INT64_MAX. Moving the point in 12 to get 1.2 would add 1 and
    // overflow 64 bits, yet the result must still be infinity.
    EXPECT_TRUE(std::isinf(YString("12e9223372036854775807").ToDouble()));
}

TEST(YStringTest, HexDigitValues)
{
    struct Case
    {
        YChar ch;
        int32_t value;
    };
    const Case cases[] = {{u'0', 0}, {u'9', 9}, {u'A', 10}, {u'F', 15}, {u'a', 10}, {u'f', 15}};
    for (const Case& c : cases)
        EXPECT_EQ(YHexDigitValue(c.ch), c.value) << static_cast<char>(c.ch);

    // Most of these lie right next to the accepted ranges: / and : around the digits, G and g
    // after F and f. U+FF10 is a fullwidth zero, a digit in Unicode but not accepted here.
    for (YChar bad : {u'g', u'G', u'/', u':', u' ', u'\uFF10'}) {
        try {
            YHexDigitValue(bad);
            ADD_FAILURE() << "no exception for " << static_cast<int>(bad);
        } catch (const YException& error) {
            EXPECT_EQ(error.GetMessage(), CoreTexts::InvalidNumberCharacter);
            EXPECT_TRUE(error.GetContext().IsEmpty());
            EXPECT_EQ(error.GetCode(), 0);
        }
    }
}

TEST(YStringTest, PrintsAsUtf8)
{
    std::ostringstream out;
    out << Owned(u"caf\u00E9");
    EXPECT_EQ(out.str(), "caf\xC3\xA9");
    // GoogleTest shows the string in quotes, which keeps blanks at its ends visible in failure
    // messages.
    EXPECT_EQ(testing::PrintToString(YString("x")), "\"x\"");
}
