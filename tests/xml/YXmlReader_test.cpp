// The XML reader: what it accepts (and how leniently), what it refuses with which message, the
// declared encoding, and compressed documents.
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "core/YSettings.h"
#include "io/IoTexts.h"
#include "io/YStdFileStream.h"
#include "io/YZLibStream.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;
using streamtest::ExpectYException;

// One document with the tree expected from it. The input is given as bytes, so the same form
// serves documents in other encodings.
struct Accepted
{
    const char* name;
    // A std::string and not a plain pointer, since UTF-16 input contains zero bytes that would end
    // a C string.
    std::string input;
    // The tree as Dump writes it: the name, attributes in square brackets, text in quotes,
    // sub-items in parentheses. In AcceptedDocumentsGiveTheirTrees an empty one means that only
    // the success of the load is checked.
    std::string tree;
};

TEST(YXmlReader, AcceptedDocumentsGiveTheirTrees)
{
    // Line ends are treated differently by place: in text they are blanks and a run of them
    // becomes one, but in a quoted value they vanish, so one and two join to onetwo. A repeated
    // attribute is put before its earlier copies, so x=1 x=2 reads x=2, x=1. Some literals are
    // split because a hexadecimal escape takes in all hexadecimal digits after it: the 1 after
    // \xAC would otherwise become part of the escape.
    const Accepted cases[] = {
        {"entities in text", "<a>&lt;a&gt;</a>", "a\"<a>\""},
        {"a decoded character is not decoded again", "<a>x &amp;amp; y &amp;lt;</a>", "a\"x &amp; y &lt;\""},
        {"blank runs collapse", "<r><e>  a\n\tb  </e></r>", "r(e\"a b\")"},
        {"runs around a comment join", "<a>a<!-- note -->b</a>", "a\"a b\""},
        {"runs around sub-items join", "<a>one<b/>two</a>", "a\"one two\"(b)"},
        {"line feed reference in a value", "<a x=\"a&#10;b\"/>", "a[x=a\nb]"},
        {"value broken over lines", "<a x=\"one\ntwo\"/>", "a[x=onetwo]"},
        {"blanks in a value stay", "<a x=\" p \tq \"/>", "a[x= p \tq ]"},
        {"unquoted value", "<a x=1/>", "a[x=1]"},
        {"apostrophes stay in the value", "<a x='1'></a>", "a[x='1']"},
        {"empty element", "<a/>", "a"},
        {"attributes sorted by name", "<a b=\"1\" Z=\"2\" a=\"3\"/>", "a[a=3,b=1,Z=2]"},
        {"a repeated attribute keeps both", "<a x=\"1\" x=\"2\"/>", "a[x=2,x=1]"},
        {"repeated names, later copies first", "<a x=1 y=1 x=2 X=3 y=2/>", "a[X=3,x=2,x=1,y=2,y=1]"},
        {"closing names ignore case", "<Item><sub></SUB></ITEM>", "Item(sub)"},
        {"never closed elements", "<a><b>", "a(b)"},
        {"cdata", "<a><![CDATA[ x < y ]]></a>", "a\"x < y\""},
        {"empty cdata", "<a><![CDATA[ ]]></a>", "a"},
        {"other bracket sections are dropped", "<a><![IGNORE[ x ]]></a>", "a"},
        {"document type skipped", "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a/>", "a"},
        {"declaration and instructions skipped", "<?xml version=\"1.0\"?><?style x=\"1\"?><a/>", "a"},
        {"blank text before the root", "  \n\t<a/>", "a"},
        {"anything after the root", "<a/> text <b> </c> <<<&", "a"},
        {"unknown references stay", "<a>&nbsp;&#13;&</a>", "a\"&nbsp;&#13;&\""},
        {"references ignore case", "<a>&AMP;&Lt;</a>", "a\"&<\""},
        {"the character after the name is taken for ';'", "<a>&ltx&amp</a>", "a\"<&\""},
        {"carriage returns are dropped", "<a>\r\n<b>x</b>\r\n</a>\r\n", "a(b\"x\")"},
        {"stray delimiters after '<' are ignored", "<a>< ><=</a>", "a"},
        {"nesting up to the cap", Nested(YSettings::MaxXmlDepth), ""},
        {"a long text with references",
         "<a>" + std::string(300, 'x') + " \n &amp;\t" + std::string(300, 'y') + "</a>",
         "a\"" + std::string(300, 'x') + " & " + std::string(300, 'y') + "\""},
        {"a long value with references",
         "<a x=\"" + std::string(300, 'x') + "&lt;" + std::string(300, 'y') + "\"/>",
         "a[x=" + std::string(300, 'x') + "<" + std::string(300, 'y') + "]"},
        {"the same names and values in many elements",
         "<r><p n=\"a&amp;b\" m=1/><p n=\"a&amp;b\" m=1/><p m=1 n=\"a&amp;b\"/></r>",
         "r(p[m=1,n=a&b],p[m=1,n=a&b],p[m=1,n=a&b])"},
        {"characters beyond ASCII amid plain ones",
         "<a x=\"caf\xC3\xA9 \xE2\x82\xAC"
         "1\">\xC3\xA9t\xC3\xA9</a>",
         "a[x=caf\xC3\xA9 \xE2\x82\xAC"
         "1]\"\xC3\xA9t\xC3\xA9\""},
        {"a broken sequence takes the line end with it", "<a x=\"\xC3\nb\"/>",
         "a[x=\x01"
         "b]"},
    };
    for (const Accepted& c : cases) {
        YXmlItem item;
        // An exception is turned into a failure that names the case, so the remaining cases still
        // run.
        try {
            EXPECT_TRUE(Parse(item, c.input)) << c.name;
            // The case nested up to the cap gives no tree, as its dump would be as deep as the
            // document.
            if (!c.tree.empty()) {
                EXPECT_EQ(Dump(item), c.tree) << c.name;
            }
        } catch (const YException& error) {
            ADD_FAILURE() << c.name << ": " << error.GetMessage().ToStdUtf8();
        }
    }
}

TEST(YXmlReader, EditingOneItemLeavesItsNamesakesAlone)
{
    // The two elements are alike in name, value and text, so strings shared between them would be
    // noticed when one is edited.
    YXmlItem root;
    ASSERT_TRUE(Parse(root, "<r><p id=\"1\">t</p><p id=\"1\">t</p></r>"));
    YXmlItem& first = *root.GetSubItem(0);
    // SetChar changes a character in place. If the storage were shared and not copied first, the
    // second p would change along with the first.
    first.name.SetChar(0, u'q');
    first.text.SetChar(0, u'u');
    first.SetAttribute("id", "2");
    EXPECT_EQ(Dump(root), "r(q[id=2]\"u\",p[id=1]\"t\")");
}

TEST(YXmlReader, RefusedDocumentsFailWithTheirMessages)
{
    struct Refused
    {
        const char* name;
        std::string input;
        std::string message;
        // A negative code marks an input that must load without an exception. The messages wrapped
        // by SyntaxError come with 256, the others in this table with 0.
        int32_t code;
    };
    // The text has the cap filled in, so it follows a change of the setting.
    const std::string tooDeep =
        SyntaxError(streamtest::Fill(XmlTexts::NestedTooDeeply, std::to_string(YSettings::MaxXmlDepth)));
    // A value in the declaration must be closed by the same kind of quote that opened it, while in
    // an element an apostrophe is just part of the value. The end of a comment must stand on one
    // line: two dashes, a line end and then > don't close it. What follows the root element isn't
    // read, so even a lone < there does no harm.
    const Refused cases[] = {
        {"a stray < after the root is never read", "<a></a><", "", -1},
        {"source ends after '<'", "  <  ", SyntaxError(XmlTexts::NoElementName), 256},
        {"slash not followed by '>'", "<a /x>", SyntaxError(XmlTexts::InvalidElementFinishing), 256},
        {"delimiter where an attribute starts", "<a =x>", SyntaxError(XmlTexts::SpecialCharacterForAttribute),
         256},
        {"question mark not followed by '>'", "<?xml ? x>", SyntaxError(XmlTexts::InvalidSpecialElement),
         256},
        {"attribute without '='", "<a x>", SyntaxError(XmlTexts::InvalidCharacterForAttribute), 256},
        {"closing tag not ended by '>'", "<a></a x>", SyntaxError(XmlTexts::InvalidClosingSyntax), 256},
        {"open quoted value", "<a x=\"1", SyntaxError(XmlTexts::NoEndingDelimiter), 256},
        {"open comment", "<a><!-- note", SyntaxError(XmlTexts::NoEndingDelimiter), 256},
        {"terminator split by a line end", "<a><!-- note --\n></a>", SyntaxError(XmlTexts::NoEndingDelimiter),
         256},
        {"open cdata", "<a><![CDATA[x", SyntaxError(XmlTexts::NoEndingDelimiter), 256},
        {"open declaration", "<!DOCTYPE a", SyntaxError(XmlTexts::NoEndingDelimiter), 256},
        {"wrong closing name", "<a></b>", SyntaxError(XmlTexts::InvalidClosingName), 256},
        {"closing tag first", "</a>", SyntaxError(XmlTexts::InvalidClosingName), 256},
        {"text before the root", "text<a/>", XmlTexts::TextOutsideElement, 0},
        {"entity text before the root", "&amp;<a/>", XmlTexts::TextOutsideElement, 0},
        {"declaration only", "<?xml version=\"1.0\"?>", XmlTexts::NoElements, 0},
        {"comment only", "<!-- x -->", XmlTexts::NoElements, 0},
        {"declaration value opened by an apostrophe, closed by a quote",
         "<?xml version='1.0' encoding='utf-8\"?>\n<a/>", SyntaxError(XmlTexts::NoEndingDelimiter), 256},
        {"declaration value opened by a quote, closed by an apostrophe",
         "<?xml version=\"1.0\" encoding=\"utf-8'?>\n<a/>", SyntaxError(XmlTexts::NoEndingDelimiter), 256},
        {"unknown encoding", "<?xml encoding=\"no-such\"?>\n<a/>",
         streamtest::Fill("No codec found for encoding {0}.", "no-such"), 0},
        {"nested past the cap", Nested(YSettings::MaxXmlDepth + 1), tooDeep, 256},
    };
    for (const Refused& c : cases) {
        // The item must have no name. With one, a document that holds just a declaration would
        // load, as NoMarkupGivesFalse shows, and the NoElements cases would fail.
        YXmlItem item;
        if (c.code < 0) {
            EXPECT_NO_THROW(Parse(item, c.input)) << c.name;
            continue;
        }
        ExpectYException([&] { Parse(item, c.input); }, c.message, c.code, c.name);
    }
}

TEST(YXmlReader, TooManyElementsFail)
{
    std::string document = "<r>";
    // The root counts as an element too, so the full number of e elements makes one more than the
    // cap.
    for (int i = 0; i < YSettings::MaxXmlElements; ++i)
        document += "<e/>";
    YXmlItem item;
    ExpectYException(
        [&] { Parse(item, document + "</r>"); },
        SyntaxError(streamtest::Fill(XmlTexts::TooManyElements, std::to_string(YSettings::MaxXmlElements))),
        256, "one too many");
    // Cuts off the last <e/>, which is four characters long.
    document.resize(document.size() - 4); // exactly the cap
    EXPECT_TRUE(Parse(item, document + "</r>"));
    // One less than the cap, since the root takes up one of the allowed elements.
    EXPECT_EQ(item.GetSubItemCount(), YSettings::MaxXmlElements - 1);
}

TEST(YXmlReader, TooManyAttributesFail)
{
    // One name repeated: each copy is kept, so only the cap bounds the work.
    std::string tag = "<a";
    for (int i = 0; i < YSettings::MaxXmlAttributes; ++i)
        tag += " x=1";
    YXmlItem item;
    // Exactly the cap is accepted. The copies count separately although they share one name.
    EXPECT_TRUE(Parse(item, tag + "/>"));
    EXPECT_EQ(item.GetAttributeCount(), YSettings::MaxXmlAttributes);
    // The y is one attribute more than the cap allows.
    ExpectYException([&] { Parse(item, tag + " y=2/>"); },
                     SyntaxError(streamtest::Fill(XmlTexts::TooManyAttributes,
                                                  std::to_string(YSettings::MaxXmlAttributes))),
                     256, "one too many");
}

TEST(YXmlReader, NoMarkupGivesFalse)
{
    // Input that is empty or blank isn't an error: the load returns false and the item keeps its
    // name.
    for (const char* input : {"", "   \n\t\n", "\n\n\n"}) {
        YXmlItem item("kept");
        EXPECT_FALSE(Parse(item, input)) << "[" << input << "]";
        EXPECT_EQ(item.name, YString("kept"));
    }
    // A document without elements keeps the item's name when it had one.
    YXmlItem named("named");
    // The same document fails with NoElements when loaded into an item without a name, so the name
    // the item already had decides the outcome.
    EXPECT_TRUE(Parse(named, "<?xml version=\"1.0\"?>"));
    EXPECT_EQ(named.name, YString("named"));
}

TEST(YXmlReader, LoadingReplacesTheContent)
{
    YXmlItem item("old");
    // Text, an attribute and a sub-item are set besides the name, so that anything left over from
    // before would appear in the dump.
    item.text = "old text";
    item.SetAttribute("gone", "1");
    item.GetOrAddSubItem("gone");
    ASSERT_TRUE(Parse(item, "<new keep=\"2\"><sub/></new>"));
    EXPECT_EQ(Dump(item), "new[keep=2](sub)");
}

// Encodes the text as little-endian UTF-16 behind a byte-order mark. Characters outside the basic
// plane are already two units in a u16string and need no care here.
std::string Utf16(const std::u16string& text)
{
    // The mark U+FEFF with its low byte first, which tells the reader the byte order.
    std::string bytes = "\xFF\xFE";
    for (char16_t ch : text) {
        // Low byte first: U+20AC becomes AC 20.
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>(ch >> 8));
    }
    return bytes;
}

TEST(YXmlReader, EncodingsAreDecoded)
{
    // A declared encoding counts only from the next line on, which is why the code page cases have
    // a line end after the declaration. In the case without one, C3 A9 on the first line is still
    // read as UTF-8 and the E9 on the second as windows-1252, and both give é. The names of
    // encodings are found under aliases and in any case.
    const Accepted cases[] = {
        {"utf-8", "<a t=\"\xC3\xA9\xE2\x82\xAC\">\xC3\xBC \xF0\x9F\x8E\xB5</a>", "a[t=é€]\"ü 🎵\""},
        {"utf-8 with a byte-order mark", "\xEF\xBB\xBF<a>x</a>", "a\"x\""},
        {"utf-16 with its mark", Utf16(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<a x=\"é\">€ ✓</a>"),
         "a[x=é]\"€ ✓\""},
        {"utf-16 without a declaration", Utf16(u"<a>\u00FC</a>"), "a\"ü\""},
        {"code page in the prolog",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a b=\"\xE9\">\x80</a>", "a[b=é]\"€\""},
        {"code page by an alias, any case", "<?xml encoding=\"iso-8859-1\"?>\n<a>caf\xE9</a>", "a\"café\""},
        {"the line in hand stays as it was read", "<?xml encoding=\"windows-1252\"?><a>\xC3\xA9\n\xE9</a>",
         "a\"é é\""},
        {"declaration in apostrophes", "<?xml version='1.0' encoding='utf-8'?>\n<a x=\"\xC3\xA9\"/>",
         "a[x=é]"},
        {"code page in apostrophes", "<?xml version='1.0' encoding='windows-1252'?>\n<a>\xE9</a>", "a\"é\""},
        {"both quotes in one declaration", "<?xml version=\"1.0\" encoding='windows-1252' ?>\n<a>\xE9</a>",
         "a\"é\""},
    };
    for (const Accepted& c : cases) {
        YXmlItem item;
        // Caught for each case, since an encoding that isn't found is reported by an exception.
        try {
            EXPECT_TRUE(Parse(item, c.input)) << c.name;
            EXPECT_EQ(Dump(item), c.tree) << c.name;
        } catch (const YException& error) {
            ADD_FAILURE() << c.name << ": " << error.GetMessage().ToStdUtf8();
        }
    }
}

// Gives the text as zlib data in a string, so the tests can cut it or put other bytes in front.
std::string Deflate(const std::string& text)
{
    YMemoryStream stream;
    YZLibStream deflated(&stream, true, 100);
    deflated.Write(text.data(), static_cast<int32_t>(text.size()));
    // Has to come before the bytes are taken: the compressor holds data back, and without this the
    // end of the stream would be missing.
    deflated.Finish();
    return Bytes(stream);
}

TEST(YXmlReader, CompressedAndPlainDocumentsLoadAlike)
{
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a x=\"1\"><b>t</b><c/></a>\n";
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The compressed document without its closing tag gives the same tree, because open elements
    // are closed at the end of the input as in a plain document.
    const Case cases[] = {
        {"plain", document},
        {"compressed", Deflate(document)},
        {"compressed, never closed", Deflate("<a x=\"1\"><b>t</b><c/>")},
        {"plain after other bytes", document},
    };
    for (const Case& c : cases) {
        YMemoryStream stream;
        // The load starts where the stream stands; the plain retry goes back there.
        std::string prefix = std::string(c.name) == "plain after other bytes" ? "HEAD" : "";
        Load(stream, prefix + c.bytes);
        // For that case the stream stands at 4, behind HEAD. A retry from 0 would meet HEAD as
        // text before the root and fail.
        stream.Seek(static_cast<int64_t>(prefix.size()), YStream::FromStart);
        YXmlItem item;
        item.LoadFromStreamZLibOrPlain(stream);
        EXPECT_EQ(Dump(item), "a[x=1](b\"t\",c)") << c.name;
    }
}

TEST(YXmlReader, FailuresInsideACompressedDocumentAreItsOwn)
{
    // The compressed bytes are never read again as plain text, which could only report text
    // outside of any element.
    std::string elements = "<r>";
    // With the root this is one element more than the cap.
    for (int i = 0; i < YSettings::MaxXmlElements; ++i)
        elements += "<e/>";
    std::string attributes = "<a";
    // The loop includes the cap itself, so it writes one attribute too many.
    for (int i = 0; i <= YSettings::MaxXmlAttributes; ++i)
        attributes += " x=1";
    const std::string deflated = Deflate("<a>" + std::string(40000, 'x') + "</a>");
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string message;
        int32_t code;
    };
    // Each message belongs to the failure met while inflating or parsing the inflated text. The
    // long run of blanks is just over 32 MiB, but deflates to very little, so the cap on inflated
    // bytes is reached from a small input.
    const Case cases[] = {
        {"nested past the cap", Deflate(Nested(YSettings::MaxXmlDepth + 1)),
         SyntaxError(streamtest::Fill(XmlTexts::NestedTooDeeply, std::to_string(YSettings::MaxXmlDepth))),
         256},
        {"one element too many", Deflate(elements + "</r>"),
         SyntaxError(streamtest::Fill(XmlTexts::TooManyElements, std::to_string(YSettings::MaxXmlElements))),
         256},
        {"one attribute too many", Deflate(attributes + "/>"),
         SyntaxError(
             streamtest::Fill(XmlTexts::TooManyAttributes, std::to_string(YSettings::MaxXmlAttributes))),
         256},
        {"inflating beyond the cap", Deflate("<a>" + std::string((32 << 20) + 1, ' ') + "</a>"),
         streamtest::Fill(IoTexts::DecompressedDataTooLarge, std::to_string(YSettings::MaxInflatedBytes)), 0},
        {"cut in the middle", deflated.substr(0, deflated.size() / 2), IoTexts::InvalidCompressedContent, 0},
    };
    for (const Case& c : cases) {
        YMemoryStream stream;
        Load(stream, c.bytes);
        YXmlItem item;
        // LoadFromStreamZLibOrPlain has a plain retry, and an error from that retry would carry
        // another message and so fail this check.
        ExpectYException([&] { item.LoadFromStreamZLibOrPlain(stream); }, c.message, c.code, c.name);
    }
}

TEST(YXmlReader, DamagedCompressedDataFailsTheLoad)
{
    const std::string compressed = Deflate("<a>" + std::string(20000, 'x') + "</a>");
    YMemoryStream stream;
    // Half of the bytes keep a valid header and a good start, so the reader receives real text
    // before the data run out.
    Load(stream, compressed.substr(0, compressed.size() / 2));
    // The inflating stream is handed to LoadFromStream directly, so this covers the error without
    // the plain retry of the test before.
    YZLibStream inflated(&stream, false, 100);
    YXmlItem item;
    // The data run out before the document ends: an error, not a shorter document.
    ExpectYException([&] { item.LoadFromStream(inflated); }, IoTexts::InvalidCompressedContent, 0,
                     "truncated");
}

TEST(YXmlReader, MissingFileFails)
{
    streamtest::TempFolder folder;
    // The path lies in a new temporary folder where nothing is created, so the file can't exist.
    const std::string path = folder.Path("missing.xml");
    YXmlItem item;
    // The message contains the path that couldn't be opened, and the code is 257, distinct from
    // the 256 of syntax errors.
    ExpectYException([&] { item.LoadFromFile(YString::FromUtf8(path)); },
                     streamtest::Fill(IoTexts::FileCouldNotBeOpen, path), 257, "missing");
}

} // namespace
