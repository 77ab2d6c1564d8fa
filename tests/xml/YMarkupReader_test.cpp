// The markup reader's primitives over a string, as the rich-text parser uses them.
#include <string>

#include <gtest/gtest.h>

#include "io/StreamTestSupport.h"
#include "xml/XmlTexts.h"
#include "xml/YMarkupReader.h"

namespace {

// Drives YMarkupReader over short strings and checks after each read both what came back and where
// the reader stands, mostly through the next read. The reads of a test share one position, so
// their order is part of the test. This helper sets the delimiters of markup and gives a new
// reader that the caller owns; the tests put it into a unique_ptr at once.
YMarkupReader* Reader(const char* text)
{
    auto* reader = new YMarkupReader(YString::FromUtf8(text));
    reader->SetClasses(nullptr, "<>\"/!=");
    return reader;
}

TEST(YMarkupReader, TokensAndDelimiters)
{
    std::unique_ptr<YMarkupReader> reader(Reader("  name=\"v\" é/>"));
    EXPECT_EQ(reader->ReadToken(), YString("name"));
    // The token before it ended at the equals sign without consuming it. ReadToken gives the sign
    // again and still leaves it, and only ReadDelimiter moves past it.
    EXPECT_EQ(reader->ReadToken(), YString("=")); // a delimiter comes alone and stays unread
    EXPECT_EQ(reader->ReadDelimiter(), u'=');
    EXPECT_EQ(reader->ReadDelimiter(), u'"');
    EXPECT_EQ(reader->ReadDelimiter(), 0); // an ordinary character stays unread
    EXPECT_EQ(reader->ReadToken(), YString("v"));
    EXPECT_EQ(reader->ReadNonBlank(), u'"');
    EXPECT_EQ(reader->ReadToken(), YString::FromUtf8("é"));
    EXPECT_EQ(reader->ReadDelimiter(), u'/');
    EXPECT_EQ(reader->ReadNonBlank(), u'>');
    EXPECT_EQ(reader->ReadToken(), YString());
    EXPECT_EQ(reader->ReadDelimiter(), 0);
    EXPECT_TRUE(reader->IsAtEnd());
}

TEST(YMarkupReader, TextRunsCollapse)
{
    struct Case
    {
        const char* input;
        const char* text;
        const char* rest;
    };
    // Each run of blanks becomes one space, also at the start and the end, and the stop character
    // is consumed but not returned: from "  a  b  <x" the text is " a b " and the next token is x.
    // Input that ends before the stop character gives what was read, without an error.
    const Case cases[] = {
        {"  a  b  <x", " a b ", "x"}, {"a<", "a", ""}, {"<", "", ""}, {"   <", " ", ""}, {"ab", "ab", ""},
        {"\t a\tb", " a b", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YMarkupReader> reader(Reader(c.input));
        EXPECT_EQ(reader->ReadTextUntil(u'<'), YString(c.text)) << c.input;
        EXPECT_EQ(reader->ReadToken(), YString(c.rest)) << c.input;
    }
}

TEST(YMarkupReader, RawAndSequenceReads)
{
    std::unique_ptr<YMarkupReader> reader(Reader(" keep  this\t\"then a -- b-->after"));
    EXPECT_EQ(reader->ReadUntil(u'"', false), YString(" keep  this\t"));
    // The quote was consumed by the read before. The two dashes inside the text do not end it,
    // because only the whole sequence does, and that is consumed as well.
    EXPECT_EQ(reader->ReadUntilSequence(YString("-->")), YString("then a -- b"));
    EXPECT_EQ(reader->ReadToken(), YString("after"));
    // At the end of the input these two reads throw, where ReadTextUntil gives the text it has.
    streamtest::ExpectYException([&] { reader->ReadUntil(u'"', false); },
                                 std::string(XmlTexts::InvalidFileContents) + XmlTexts::NoEndingDelimiter,
                                 256, "raw at the end");
    streamtest::ExpectYException([&] { reader->ReadUntilSequence(YString("]]>")); },
                                 std::string(XmlTexts::InvalidFileContents) + XmlTexts::NoEndingDelimiter,
                                 256, "sequence at the end");
}

TEST(YMarkupReader, ClassesCanBeChosen)
{
    YMarkupReader reader(YString("a;b|c"));
    reader.SetClasses(";", "|");
    EXPECT_EQ(reader.ClassOf(u';'), YMarkupReader::Blank);
    EXPECT_EQ(reader.ClassOf(u'|'), YMarkupReader::Delimiter);
    EXPECT_EQ(reader.ClassOf(u'<'), YMarkupReader::Ordinary);
    EXPECT_EQ(reader.ClassOf(0x2028), YMarkupReader::Ordinary);
    // The semicolon now only separates, so the second read skips it and gives b, stopping before
    // the bar.
    EXPECT_EQ(reader.ReadToken(), YString("a"));
    EXPECT_EQ(reader.ReadToken(), YString("b"));
    EXPECT_EQ(reader.ReadDelimiter(), u'|');
}

} // namespace
