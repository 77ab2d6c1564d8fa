// The rich-text document: what tags and text build (paragraphs, runs and their styles, rows and
// cells, list items, objects), attributes, tag sets, stray closing tags, the image table and copies.
#include "controls/YSTML.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "STMLTestSupport.h"
#include "core/YException.h"

using stmltest::ParseSTML;
using stmltest::Text;

namespace {

// One paragraph's runs as "font/colour/alpha/inverse:text" joined by '|'.
std::string Runs(const YSTMLItem& item)
{
    // Casting the address rather than the reference yields null for another item type instead of
    // throwing, so a mismatch shows up as readable text in the failed comparison.
    const auto* paragraph = dynamic_cast<const YSTMLParagraph*>(&item);
    if (paragraph == nullptr) {
        return "<not a paragraph>";
    }
    std::string out;
    for (const YSTMLRun& run : paragraph->runs) {
        if (!out.empty()) {
            out += "|";
        }
        // A font or colour of -1 means that no tag is in force and the base applies. An object run
        // is marked explicitly, since its own text is just a blank.
        out += std::to_string(run.font) + "/" + std::to_string(run.color) + "/" + std::to_string(run.alpha) +
               "/" + std::to_string(run.inverse) + ":" + (run.object != nullptr ? "<object>" : Text(run));
    }
    return out;
}

// The document's items, paragraphs as their runs, rows as "row[cells]", objects by class.
std::string Tree(const YSTMLContainer& container)
{
    // Cells are containers like the document itself, so the function calls itself for each cell
    // and nested rows appear as nested brackets.
    std::string out;
    for (const auto& item : container.items) {
        if (!out.empty()) {
            out += " ; ";
        }
        if (const auto* paragraph = dynamic_cast<const YSTMLParagraph*>(item.get())) {
            out += "p" + std::to_string(paragraph->flags) + "{" + Runs(*paragraph) + "}";
        } else if (const auto* row = dynamic_cast<const YSTMLTableRow*>(item.get())) {
            out += "row[";
            for (size_t c = 0; c < row->cells.size(); ++c) {
                out += (c > 0 ? ", " : "") + Tree(*row->cells[c]);
            }
            out += "]";
        } else if (dynamic_cast<const YSTMLLine*>(item.get()) != nullptr) {
            out += "hline";
        } else if (dynamic_cast<const YSTMLRectangle*>(item.get()) != nullptr) {
            out += "rectangle";
        } else if (dynamic_cast<const YSTMLIndicator*>(item.get()) != nullptr) {
            out += "indicator";
        } else if (const auto* image = dynamic_cast<const YSTMLImage*>(item.get())) {
            out += "img" + std::to_string(image->kind) + ":" + std::to_string(image->number);
        } else {
            // An item of an unlisted class still leaves a mark, so it cannot slip through a
            // comparison unnoticed.
            out += "?";
        }
    }
    return out;
}

TEST(STMLParse, TagsAndTextBuildParagraphsAndRuns)
{
    struct Case
    {
        const char* name;
        const char* markup;
        const char* tree;
    };
    // Paragraph flags: alignment in bits 0-1 (3 justify), 16 single line. Runs: font/colour/alpha/inverse.
    const Case cases[] = {
        {"component entry: two justified paragraphs, the first run bold", "<b>{0}</b><justify>{1}",
         "p3{1/-1/255/0:{0}|-1/-1/255/0:} ; p3{-1/-1/255/0:{1}}"},
        {"a closed centre tag leaves the next paragraph centred", "<center>a</center>b",
         "p1{-1/-1/255/0:a} ; p1{-1/-1/255/0:b}"},
        {"leading blanks of a paragraph are dropped", "<p>   a b</p>", "p3{-1/-1/255/0:a b}"},
        {"bold, italic, close bold: the italic entry goes, bold stays", "<b>x<i>y</b>z",
         "p3{1/-1/255/0:x|2/-1/255/0:y|1/-1/255/0:z}"},
        {"a stray closing b leaves the base font", "</b>x", "p3{-1/-1/255/0:x}"},
        {"colours, alpha and inverse", "<cred>r<alpha value=50>a</alpha></cred><ci>i</ci>",
         "p3{-1/5/255/0:r|-1/5/50/0:a|-1/-1/255/1:i|-1/-1/255/0:}"},
        {"alpha without a value is opaque; a value keeps its low byte", "<alpha>a<alpha value=300>b",
         "p3{-1/-1/255/0:a|-1/-1/44/0:b}"},
        {"tag names without regard to case", "<B>x</B><CBLUE>y", "p3{1/-1/255/0:x|-1/7/255/0:y}"},
        {"every font and colour tag", "<normal>0<s>3<l1>4<l2>5<l3>6<l4>7<cd>t<clight>l<cdark>d<cgreen>g",
         "p3{0/-1/255/0:0|3/-1/255/0:3|4/-1/255/0:4|5/-1/255/0:5|6/-1/255/0:6|7/-1/255/0:7|7/0/255/0:t|"
         "7/3/255/0:l|7/4/255/0:d|7/6/255/0:g}"},
        {"single-line attribute", "<right singleline=1>r<p singleline=0>q",
         "p18{-1/-1/255/0:r} ; p2{-1/-1/255/0:q}"},
        {"two cells of a row", "<tr><td>a</td><td>b</td></tr>c",
         "row[p3{-1/-1/255/0:a}, p3{-1/-1/255/0:b}] ; p3{-1/-1/255/0:c}"},
        {"list items give bullet rows", "<li>one</li><li size=1>two</li><li size=3>three</li>",
         "row[img1:45, p3{-1/-1/255/0:one}] ; row[img1:44, p3{-1/-1/255/0:two}] ; "
         "row[img1:46, p3{-1/-1/255/0:three}]"},
        {"text between a row and its cell is dropped", "<tr>lost<td>kept</td></tr>",
         "row[p3{-1/-1/255/0:kept}]"},
        {"a row inside a row but outside a cell is ignored", "<tr><tr><td>x</td></tr></tr>y",
         "row[p3{-1/-1/255/0:x}] ; p3{-1/-1/255/0:y}"},
        {"an inline image is a one-blank object run", "a<img icon=ok>b",
         "p3{-1/-1/255/0:a|-1/-1/255/0:<object>|-1/-1/255/0:b}"},
        {"block objects: the line ends the paragraph, the rectangle does not",
         "a<rectangle>b<hline>c<indicator>",
         "p3{-1/-1/255/0:ab} ; rectangle ; hline ; p3{-1/-1/255/0:c} ; indicator"},
        {"a stray closing li changes nothing", "</li>x</li>", "p3{-1/-1/255/0:x}"},
        {"a tag set of red then bold around a word", "<tagset name=rb><cred><b></tagset><rb>w</rb>x",
         "p3{1/5/255/0:w|-1/-1/255/0:x}"},
        {"a tag set that uses itself is replayed once", "<tagset name=loop><b><loop></tagset><loop>x</loop>y",
         "p3{1/-1/255/0:x|-1/-1/255/0:y}"},
        {"tag sets that use each other stop at the set being replayed",
         "<tagset name=one><b><two></tagset><tagset name=two><i><one></tagset><one>x", "p3{2/-1/255/0:x}"},
        {"text inside a tag-set definition is kept, tags are not", "<tagset name=t>in<b></tagset>out",
         "p3{-1/-1/255/0:inout}"},
        {"a built-in tag cannot be redefined", "<tagset name=b><cred></tagset><b>x", "p3{1/-1/255/0:x}"},
        {"an unknown tag is ignored", "<blink>x</blink>", "p3{-1/-1/255/0:x}"},
    };
    for (const Case& c : cases) {
        const auto document = ParseSTML(c.markup);
        EXPECT_EQ(Tree(*document), c.tree) << c.name;
    }
}

TEST(STMLParse, TextKeepsInnerBlanksAndDropsLeadingOnes)
{
    // Both calls go straight to OnText, so the tab and the line feed arrive as they are.
    YSTML document;
    document.OnText(YString("  two  blanks\tand\na line feed"));
    document.OnText(YString("  more"));
    ASSERT_EQ(document.items.size(), 1u);
    // Blanks are dropped only while the paragraph has no text. The second call finds text already
    // there, so its two blanks stay, and with no style change between the calls everything joins
    // one run.
    EXPECT_EQ(Runs(*document.items[0]), "-1/-1/255/0:two  blanks\tand\na line feed  more");
}

TEST(STMLParse, AttributesOfItemsAndObjects)
{
    // Alpha values are read in two ways: fillalpha and borderalpha are hexadecimal, so 80 means
    // 0x80, while the line's alpha is decimal and keeps its low byte, 300 - 256 = 44.
    const auto document = ParseSTML(
        "<p fillalpha=50 invert=2 fill=10203040>x"
        "<tr height=100% padding=3 cellspaces=4 border=1 borderalpha=80>"
        "<td width=MaxStdIconSizeX valign=center padding=0 autosize=1 border=2 borderalpha=7f>a</td>"
        "<td width=25% valign=BOTTOM>b</td><td width=40>c</td></tr>"
        "<hline size=3 color=red alpha=300 hspace=2 vspace=1 width=50%>"
        "<rectangle color=00ff00 bordercolor=0000ff80 height=12 align=right valign=top>"
        "<indicator value=0.25 min=-1 max=2 middle=0.5 color=123456>"
        "<p fillalpha=10 fillalpha=20>last wins");
    // The indexing and the unchecked casts below depend on exactly this number and order of items,
    // so the test must stop here if the count differs.
    ASSERT_EQ(document->items.size(), 6u);
    const auto& paragraph = static_cast<const YSTMLParagraph&>(*document->items[0]);
    EXPECT_EQ(paragraph.fillAlpha, 0x50);
    // The flag is normalised: invert=2 is stored as 1.
    EXPECT_EQ(paragraph.invert, 1);
    // Eight digits carry the alpha as the last pair. The six-digit colours further down leave it
    // out.
    EXPECT_EQ(paragraph.fillColor, YColor::FromRGBA(0x10, 0x20, 0x30, 0x40));

    const auto& row = static_cast<const YSTMLTableRow&>(*document->items[1]);
    EXPECT_EQ(row.heightSize.kind, YSTMLSize::Percent);
    EXPECT_EQ(row.heightSize.value, 100);
    EXPECT_EQ(row.padding, 3);
    EXPECT_EQ(row.cellSpaces, 4);
    EXPECT_EQ(row.border, 1);
    EXPECT_EQ(row.borderAlpha, 0x80);
    ASSERT_EQ(row.cells.size(), 3u);
    const YSTMLTableCell& first = *row.cells[0];
    EXPECT_EQ(first.widthSize.kind, YSTMLSize::Metric);
    // A metric width keeps the metric's identifier, not a pixel count, so parsing needs no style.
    EXPECT_EQ(first.widthSize.metric, static_cast<int32_t>(YStyleMetric::MaxStdIconSizeX));
    EXPECT_EQ(first.verticalAlignment, 1);
    EXPECT_EQ(first.padding, 0);
    EXPECT_EQ(first.autosize, 1);
    EXPECT_EQ(first.border, 2);
    EXPECT_EQ(first.borderAlpha, 0x7F);
    EXPECT_EQ(row.cells[1]->widthSize.kind, YSTMLSize::Percent);
    EXPECT_EQ(row.cells[1]->widthSize.value, 25);
    // Attribute values are matched without regard to case, as "BOTTOM" shows; top, centre and
    // bottom are 0, 1 and 2.
    EXPECT_EQ(row.cells[1]->verticalAlignment, 2);
    // This cell has no padding attribute and gets the default of 2, whereas the explicit 0 of the
    // first cell is kept as a real value.
    EXPECT_EQ(row.cells[1]->padding, 2);
    EXPECT_EQ(row.cells[2]->widthSize.kind, YSTMLSize::Pixels);
    EXPECT_EQ(row.cells[2]->widthSize.value, 40);

    const auto& line = static_cast<const YSTMLLine&>(*document->items[2]);
    EXPECT_EQ(line.thickness, 3);
    // The line stores a colour index, the same 5 that the cred tag gives a run, so the actual
    // colour comes from the style. The rectangle and the indicator store a colour of their own.
    EXPECT_EQ(line.colorIndex, 5);
    EXPECT_EQ(line.alpha, 300 & 0xFF);
    EXPECT_EQ(line.hspace, 2);
    EXPECT_EQ(line.vspace, 1);
    EXPECT_EQ(line.widthSize.value, 50);
    const auto& rectangle = static_cast<const YSTMLRectangle&>(*document->items[3]);
    EXPECT_EQ(rectangle.color, YColor::FromRGBA(0, 255, 0));
    EXPECT_EQ(rectangle.borderColor, YColor::FromRGBA(0, 0, 255, 0x80));
    EXPECT_EQ(rectangle.heightSize.value, 12);
    EXPECT_EQ(rectangle.horizontalAlignment, 2);
    EXPECT_EQ(rectangle.verticalAlignment, 0);
    const auto& indicator = static_cast<const YSTMLIndicator&>(*document->items[4]);
    // Exact comparison is sound here because 0.25, 0.5 and the whole numbers have exact binary
    // forms.
    EXPECT_EQ(indicator.value, 0.25);
    EXPECT_EQ(indicator.minimum, -1);
    EXPECT_EQ(indicator.maximum, 2);
    EXPECT_EQ(indicator.middle, 0.5);
    EXPECT_EQ(indicator.color, YColor::FromRGBA(0x12, 0x34, 0x56));
    EXPECT_EQ(indicator.borderColor, YColor::FromRGBA(0, 0, 0));
    // When an attribute is repeated, the later value replaces the earlier one.
    EXPECT_EQ(static_cast<const YSTMLParagraph&>(*document->items[5]).fillAlpha, 0x20);
}

TEST(STMLParse, SizesAndImageReferences)
{
    struct Case
    {
        const char* value;
        int32_t kind;
        int32_t value_;
        int32_t metric;
    };
    // An empty value is 0 pixels. In "12px%" the leading digits give the number and the percent
    // sign still decides the kind despite the letters between. Metric names match in any case and
    // leave the number at 0.
    const Case sizes[] = {
        {"", YSTMLSize::Pixels, 0, 0},
        {"12", YSTMLSize::Pixels, 12, 0},
        {"12px%", YSTMLSize::Percent, 12, 0},
        {"maxstdiconsizey", YSTMLSize::Metric, 0, static_cast<int32_t>(YStyleMetric::MaxStdIconSizeY)},
        {"CheckBoxIconSize", YSTMLSize::Metric, 0, static_cast<int32_t>(YStyleMetric::CheckBoxIconSize)},
    };
    for (const Case& c : sizes) {
        const YSTMLSize size = YSTMLObject::ReadSize(YString(c.value));
        EXPECT_EQ(size.kind, c.kind) << c.value;
        EXPECT_EQ(size.value, c.value_) << c.value;
        EXPECT_EQ(size.metric, c.metric) << c.value;
    }

    struct ImageCase
    {
        const char* markup;
        int32_t kind;
        int32_t number;
    };
    // A number and an id both end up as a tag for the document's image table, the id as its
    // four-character code. An icon or bitmap name is turned into its enumeration value instead,
    // and the kind tells the two numberings apart.
    const ImageCase images[] = {
        {"<img>", YSTMLImage::KindTag, 0},
        {"<img number=7>", YSTMLImage::KindTag, 7},
        {"<img id=abcd>", YSTMLImage::KindTag, static_cast<int32_t>(YString("abcd").ToFourCC())},
        {"<img icon=bullet3>", YSTMLImage::KindStdIcon, static_cast<int32_t>(YStdIcon::Bullet3)},
        {"<img bitmap=question>", YSTMLImage::KindStdBitmap, static_cast<int32_t>(YStdBitmap::Question)},
    };
    for (const ImageCase& c : images) {
        const auto document = ParseSTML(c.markup);
        ASSERT_EQ(document->items.size(), 1u) << c.markup;
        // An image is inline, so even one standing alone is wrapped in a paragraph and is reached
        // through its first run.
        const auto& paragraph = static_cast<const YSTMLParagraph&>(*document->items[0]);
        const auto* image = dynamic_cast<const YSTMLImage*>(paragraph.runs[0].object.get());
        ASSERT_NE(image, nullptr) << c.markup;
        EXPECT_EQ(image->kind, c.kind) << c.markup;
        EXPECT_EQ(image->number, c.number) << c.markup;
    }
}

TEST(STMLParse, MalformedMarkupThrowsAndKeepsWhatWasBuilt)
{
    YSTML document;
    // The attribute x has no value, which is the error. The text before the tag was already added;
    // the tag itself and "after" never take effect, so a single run without bold remains.
    EXPECT_THROW(document.Parse(YString("before<b x>after")), YException);
    ASSERT_EQ(document.items.size(), 1u);
    EXPECT_EQ(Runs(*document.items[0]), "-1/-1/255/0:before");
}

TEST(STMLParse, TagSetFanOutIsBounded)
{
    // Each set uses the one before it many times: without a bound the replay would take 20^6 tags.
    std::string markup = "<tagset name=s0><b></b></tagset>";
    // Each set refers only to the level below, so no set ever meets itself and the check against
    // self-use cannot stop the replay. Only a bound on the total work can.
    for (int level = 1; level <= 6; ++level) {
        markup += "<tagset name=s" + std::to_string(level) + ">";
        for (int use = 0; use < 20; ++use) {
            markup += "<s" + std::to_string(level - 1) + ">";
        }
        markup += "</tagset>";
    }
    markup += "<s6>x";
    const auto document = ParseSTML(markup.c_str());
    ASSERT_EQ(document->items.size(), 1u);
    const auto& paragraph = static_cast<const YSTMLParagraph&>(*document->items[0]);
    // Only the last run's text is checked: plain text after the cut-off replay must still arrive,
    // while the number of runs before it depends on where the bound falls.
    EXPECT_EQ(Text(paragraph.runs.back()), "x");
}

TEST(STMLParse, DeeplyNestedRowsStopAtTheCap)
{
    std::string markup;
    // The tags are never closed, so each new row opens inside the cell of the previous one. An
    // autosized cell takes its width from its content, which makes measuring go down through the
    // nesting.
    for (int i = 0; i < 5000; ++i) {
        markup += "<tr><td autosize=1>";
    }
    markup += "deep";
    const auto document = ParseSTML(markup.c_str());
    int32_t depth = 0;
    const YSTMLContainer* container = document.get();
    // The walk follows the last item and its last cell, counting rows, and ends at the paragraph
    // holding "deep", where the cast gives null.
    while (!container->items.empty()) {
        const auto* row = dynamic_cast<const YSTMLTableRow*>(container->items.back().get());
        if (row == nullptr || row->cells.empty()) {
            break;
        }
        ++depth;
        container = row->cells.back().get();
    }
    // Rows opened beyond the cap are ignored, so 5000 nested rows leave exactly the permitted
    // depth.
    EXPECT_EQ(depth, YSTML::MaxOpenRows);
    stmltest::STMLStyle style;
    stmltest::STMLCanvas canvas(style, 50, 50);
    // Measuring and cloning are run on a tree as deep as the cap to show that this depth is
    // manageable for both.
    EXPECT_GE(document->GetHeightForWidth(canvas.drawer, 50, nullptr, 0), 0);
    const auto copy = document->Clone();
    EXPECT_NE(copy, nullptr);
}

TEST(STMLParse, ImageTableAndCopies)
{
    stmltest::STMLStyle style;
    stmltest::STMLCanvas canvas(style, 10, 10);
    // The table keeps the address of this bitmap, as the lookups below show, so it must outlive
    // every document that refers to it; declaring it first ensures that.
    YBitmap picture;
    picture.Create(5, 3, false);

    YSTML document;
    document.SetImage(0, &picture);
    // A standard image is stored as a kind and a number. The picture is taken from the drawer's
    // style at lookup, so the same document can show another style's icon.
    document.SetStdImage(YString("ok").ToFourCC(), YSTML::ImageStdIcon, static_cast<int32_t>(YStdIcon::Ok));
    document.Parse(YString("<img number=0><img id=ok><img number=9>"));
    EXPECT_EQ(document.FindImage(0, canvas.drawer), &picture);
    EXPECT_EQ(document.FindImage(YString("ok").ToFourCC(), canvas.drawer),
              style.icons[static_cast<size_t>(YStdIcon::Ok)].get());
    // A tag that was never registered gives null rather than an exception, and an image using it
    // takes no room.
    EXPECT_EQ(document.FindImage(9, canvas.drawer), nullptr);

    // The copy has its own tree and the same images; the original's bitmap is shared.
    const YSTML copy(document);
    EXPECT_EQ(copy.FindImage(0, canvas.drawer), &picture);
    EXPECT_EQ(Tree(copy), Tree(document));
    ASSERT_EQ(copy.items.size(), 1u);
    EXPECT_NE(copy.items[0].get(), document.items[0].get());
    int32_t natural = 0;
    // 5 (the bitmap), 16 (the icon) and 0 (a missing image): 0 x 0.
    EXPECT_EQ(const_cast<YSTML&>(copy).GetHeightForWidth(canvas.drawer, 1000, &natural, 0), 16);
    // The three images stand on one line: 5 + 16 + 0 = 21. The icon's 16 exceeds both the bitmap's
    // 3 and the font's 12, so it sets the height.
    EXPECT_EQ(natural, 21);

    // A full table keeps its 64 entries and refuses the next.
    YSTML full;
    for (uint32_t tag = 0; tag < 64; ++tag) {
        full.SetImage(tag, &picture);
    }
    EXPECT_THROW(full.SetImage(64, &picture), YException);
    // The refused call changes nothing: the last accepted tag, 63, is still found and tag 64 is
    // not.
    EXPECT_EQ(full.FindImage(63, canvas.drawer), &picture);
    EXPECT_EQ(full.FindImage(64, canvas.drawer), nullptr);
}

// Every input that ever made the fuzz target fail parses, measures and draws without fault.
TEST(STMLParse, MalformedFixturesAreHandled)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / "stml";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    stmltest::STMLStyle style;
    int32_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "README.md") {
            continue;
        }
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed; without them the line would
        // declare a function. The stream is binary so that the bytes reach the parser unaltered.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        YSTML document;
        try {
            // Decoding sits inside the try together with parsing, so a YException from either is
            // accepted. Another exception type is not caught and fails the test.
            document.Parse(YString::FromUtf8(bytes));
        } catch (const YException&) {
            // Malformed markup is refused with the scanner's error; what was built stays.
        }
        stmltest::STMLCanvas canvas(style, 120, 60);
        int32_t natural = 0;
        // A document whose parse was refused goes through the same steps as a complete one,
        // because callers may keep using what was built before the error.
        const int32_t height = document.GetHeightForWidth(canvas.drawer, 120, &natural, 0);
        EXPECT_GE(height, 0) << entry.path();
        document.GetWidthForHeight(canvas.drawer, 30, 0);
        document.DrawInRectangle(canvas.drawer, 0, 0, 119, 59, 0, YColor{}, false);
    }
    // Without this check a folder holding only the README would let the test pass with nothing
    // tried.
    EXPECT_GT(files, 0);
}

} // namespace
