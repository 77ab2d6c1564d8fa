/*
 * Builds a style definition as an XML tree, gathers or draws the images it names, and packs both
 * into a resource library held in memory or written to a stream. BuildDefinition fills the tree
 * when a StyleFile is constructed; the setters then only record replacements, extra entries, hot
 * spots and omissions. The work happens in Write, which merges those records with freshly drawn
 * images, lays all entries end to end in one data block and lists their offsets in an index. The
 * image ids tie the two halves together: the definition composes them from block, part set and
 * state, and the collecting step reads them back from the tree. A separate function wraps a
 * finished style file, with further files if given, in a library of its own.
 */
#include "StyleGen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>

#include "core/YEnumNames.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "io/YZLibStream.h"
#include "windowing/YBitmap.h"

#ifndef Y_STYLEGEN_FONT
// Fallback path of the font file, used when the options name none; a build can define it
// beforehand.
#define Y_STYLEGEN_FONT ""
#endif

namespace stylegen {

namespace {

// zlib level 9 (the stream maps qualities 1 to 100 onto levels 0 to 9).
constexpr int32_t Quality = 100;
// Written into each font element of the definition and also the id of the entry holding the font
// file, so both sides must keep using this one constant.
const char* const FontId = "fontsans";
// The names serve three purposes: element names in the definition, suffixes of image ids and keys
// of the table in StateGrey. A new state needs a grey there too, or it falls back to the common
// one.
const char* const AllStates[] = {"normal", "focused", "hl", "focusedhl", "clicked", "clickedhl", "disabled"};
// The states of a small style: enough for the choice of part by draw state.
const char* const FewStates[] = {"normal", "clicked", "disabled"};

// Low byte first, and bits above the sixteenth are dropped: 300, which is 0x012C, becomes 2C 01.
void WriteLittle16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The bytes are split off by shifts, so the result is the same whatever the byte order of the
// machine running this.
void WriteLittle32(YStream& target, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    target.Write(bytes, 4);
}

// Copies the source's whole block from its start, whatever its current position, so no rewinding
// is needed first. An empty source is skipped before its data is asked for.
void Append(YStream& target, YMemoryStream& source)
{
    if (source.GetSize() > 0) {
        target.Write(source.GetSharedBlock().GetData(), static_cast<int32_t>(source.GetSize()));
    }
}

YString S(const std::string& text)
{
    return YString::FromUtf8(text);
}

void Set(YXmlItem& item, const char* name, const std::string& value)
{
    item.SetAttribute(YString(name), S(value));
}

YXmlItem& Add(YXmlItem& parent, const std::string& name)
{
    return *parent.AddSubItem(new YXmlItem(S(name)));
}

// Compresses in one go into a buffer in memory. The compressor lives in a scope of its own, so it
// is gone before the buffer it writes to is read.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes)
{
    YMemoryStream out;
    {
        YZLibStream compressor(&out, true, Quality);
        if (!bytes.empty()) {
            compressor.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
        // Has to come before the buffer is read, since a deflate stream holds back output until it
        // is ended. It also runs for empty input, where nothing was written.
        compressor.Finish();
    }
    const uint8_t* data = out.GetSharedBlock().GetData();
    return std::vector<uint8_t>(data, data + out.GetSize());
}

std::vector<uint8_t> TGABytes(const YBitmap& bitmap)
{
    YMemoryStream stream;
    WriteTGA(bitmap, stream);
    const uint8_t* data = stream.GetSharedBlock().GetData();
    return std::vector<uint8_t>(data, data + stream.GetSize());
}

// A state missing from the table gets 150, which no listed state uses, so it can still be told
// from "normal" at 160.
uint8_t StateGrey(const std::string& state)
{
    static const std::pair<const char*, uint8_t> greys[] = {
        {"normal", 160},  {"focused", 180},   {"hl", 200},     {"focusedhl", 215},
        {"clicked", 110}, {"clickedhl", 130}, {"disabled", 80}};
    for (const auto& [name, grey] : greys) {
        if (state == name) {
            return grey;
        }
    }
    return 150;
}

// One part set: the states given, each with one image whose id is the set's prefix and the state.
void AddPartSet(YXmlItem& block, const std::string& name, const std::string& idPrefix, const Options& options,
                int32_t corner)
{
    YXmlItem& set = Add(block, name);
    // Half the corner, rounded down: a corner of 5 gives a border of 2, a corner of 3 gives 1.
    Set(set, "borderx", std::to_string(corner / 2));
    Set(set, "bordery", std::to_string(corner / 2));
    Set(set, "normalalpha", "255");
    Set(set, "disabledalpha", "128");
    // Both corners sit on the set and not on each image; ImageSize finds them by climbing from the
    // image element through its ancestors.
    Set(set, "hcorner", std::to_string(corner));
    Set(set, "vcorner", std::to_string(corner));
    const auto add = [&](const char* state) {
        YXmlItem& part = Add(set, state);
        Set(part, "op", "Alphablend");
        // Flat colours leave out these attributes and the two on the image below, even when all
        // states are asked for.
        if (options.allStates && !options.flatColours) {
            Set(part, "changecolortomain0", "120");
            Set(part, "rectanglecolor", "00000040");
        }
        // The image must stay a direct child of the state's element, because CollectEntries takes
        // the state from the parent's name. The id joins prefix and state, as in "buttonimage" and
        // "clicked" giving "buttonimageclicked".
        YXmlItem& image = Add(part, "image");
        Set(image, "id", idPrefix + state);
        if (options.allStates && !options.flatColours) {
            Set(image, "changecontrast", "1.100000");
            Set(image, "multiplysaturation", "0.900000");
        }
    };
    // Flat colours bring all seven states with them, whatever allStates says; only a style with
    // neither option gets the short list.
    if (options.allStates || options.flatColours) {
        for (const char* state : AllStates) {
            add(state);
        }
    } else {
        for (const char* state : FewStates) {
            add(state);
        }
    }
}

// Adds one caption block with an image for each of its states. The block's name is part of the
// image id, since the three captions of a set share one prefix: "window", "smallcaption" and
// "normal" give "windowsmallcaptionnormal".
void AddCaption(YXmlItem& block, const std::string& name, const std::string& idPrefix, const Options& options,
                int32_t height)
{
    YXmlItem& caption = Add(block, name);
    Set(caption, "captionheight", std::to_string(height));
    Set(caption, "captionimageheight", std::to_string(height));
    Set(caption, "captionfont", "bold");
    Set(caption, "topborder", "2");
    Set(caption, "captiontextcolor", "FFFFFFFF");
    Set(caption, "hcorner", "3");
    Set(caption, "vcorner", "3");
    const auto add = [&](const char* state) {
        YXmlItem& part = Add(caption, state);
        YXmlItem& image = Add(part, "image");
        Set(image, "id", idPrefix + name + state);
    };
    // Flat colours again mean all seven states, and the return keeps the shorter choice below from
    // adding "normal" a second time.
    if (options.flatColours) {
        for (const char* state : AllStates) {
            add(state);
        }
        return;
    }
    // Without flat colours a caption has at most three states, fewer than the part sets get under
    // the same options.
    add("normal");
    if (options.allStates) {
        add("focused");
        add("disabled");
    }
}

// Makes a block with one part set and three captions, using the block's name as id prefix so that
// the same parts in different blocks get different images.
void AddCaptionSet(YXmlItem& root, const std::string& name, const Options& options)
{
    YXmlItem& block = Add(root, name);
    AddPartSet(block, "image", name + "image", options, 4);
    // Each tall enough for the bold caption font and for a caption button around a whole icon.
    AddCaption(block, "smallcaption", name, options, 20);
    AddCaption(block, "normalcaption", name, options, 20);
    AddCaption(block, "largecaption", name, options, 24);
}

// All fonts refer to the same font entry and differ only in height and flags. A flag that is off
// is left out instead of being written as "0".
void AddFont(YXmlItem& fonts, const char* name, const char* height, bool bold, bool italic)
{
    YXmlItem& font = Add(fonts, name);
    Set(font, "id", FontId);
    Set(font, "height", height);
    if (bold) {
        Set(font, "bold", "1");
    }
    if (italic) {
        Set(font, "italic", "1");
    }
}

// The drawn icon: a filled diamond of the icon's index shade on transparency.
void DrawIcon(YBitmap& bitmap, int32_t size, int32_t index)
{
    bitmap.Create(size, size, true);
    bitmap.Fill(YColor{});
    uint32_t* pixels = bitmap.GetPixels();
    const int32_t half = size / 2;
    // Steps of 37 wrapped at 160 keep the shade between 60 and 219, so it fits a byte, and
    // neighbouring indices look clearly different. Index 5 gives 185, wrapped to 25, hence a shade
    // of 85.
    const auto shade = static_cast<uint8_t>(60 + (index * 37) % 160);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            // Measures the distance as steps across plus steps down, which makes a diamond. At
            // size 16 the centre is 8 and the reach 7, so columns and rows 1 to 15 are touched and
            // the first row and column stay clear.
            if (std::abs(x - half) + std::abs(y - half) <= half - 1) {
                pixels[y * size + x] = YColor::FromRGBA(shade, shade, 255, 255).ToWord();
            }
        }
    }
}

// The drawn cursor: an arrow-like triangle from the top-left corner.
void DrawCursor(YBitmap& bitmap)
{
    const int32_t size = 16;
    bitmap.Create(size, size, true);
    bitmap.Fill(YColor{});
    uint32_t* pixels = bitmap.GetPixels();
    for (int32_t y = 0; y < size; ++y) {
        // Row y is y / 2 + 1 pixels wide, white with a black pixel at its right end. Row 0 is a
        // single black pixel; row 15 covers columns 0 to 7.
        for (int32_t x = 0; x <= y / 2; ++x) {
            pixels[y * size + x] =
                YColor::FromRGBA(x == y / 2 ? 0 : 255, x == y / 2 ? 0 : 255, x == y / 2 ? 0 : 255, 255)
                    .ToWord();
        }
    }
}

// Colours of their own, one after the other: hues a golden angle apart, saturation stepping
// every turn of the circle, never the same colour twice.
class FlatColors
{
public:
    // Derives hue and saturation from the running count, then lowers the brightness until the
    // colour is one not handed out before. The sequence depends on nothing else, so a new object
    // repeats it exactly.
    YColor Next()
    {
        YColor color = YColor::FromRGBA(0, 0, 0, 255);
        // 158 of 256 steps is about 222 degrees, the golden angle taken the other way round. The
        // hues start 0, 158, 60 and come round again after 128 colours, because 158 and 256 share
        // the factor 2.
        const auto hue = static_cast<uint8_t>(m_count * 158 % 256);
        // The division and remainder apply before the subtraction: the saturation is 230 for the
        // first 256 colours, then 170, then 110, then 230 again.
        const auto saturation = static_cast<uint8_t>(230 - m_count / 256 * 60 % 180);
        for (int32_t value = 235; value > 0; --value) {
            color.SetHSV(hue, saturation, static_cast<uint8_t>(value));
            // The insertion succeeds only for a new colour. Colour number 128 has the hue and
            // saturation of number 0, so it finds brightness 235 taken and moves on to a lower
            // one.
            if (m_used.insert(color.ToWord()).second) {
                break;
            }
        }
        ++m_count;
        return color;
    }

private:
    int32_t m_count = 0;
    std::set<uint32_t> m_used;
};

// Reads the whole file as raw bytes; binary mode prevents line-end translation, which would damage
// a font. A file that cannot be opened throws, and the message names the path.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("the font \"" + path + "\" cannot be read");
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size an image is drawn at: big enough for its corners and its minimal size.
void ImageSize(const YXmlItem& image, int32_t& width, int32_t& height, int32_t& hcorner, int32_t& vcorner)
{
    // Gives the attribute from the nearest item that has it, starting at the image and climbing to
    // the root. A missing or empty value lets the search go on, while an explicit "0" ends it.
    // With no value found, the result is 0.
    const auto inherited = [&](const char* name) {
        for (const YXmlItem* item = &image; item != nullptr; item = item->GetParent()) {
            const YString value = item->GetAttribute(YString(name), YString());
            if (!value.IsEmpty()) {
                return static_cast<int32_t>(value.ToInt64());
            }
        }
        return 0;
    };
    hcorner = inherited("hcorner");
    vcorner = inherited("vcorner");
    // Leaves at least four pixels between the two corners. A corner of 5 needs 14, so the floor of
    // 16 decides; a corner of 8 would give 20. A larger "minw" wins over both.
    width = std::max({16, 2 * hcorner + 4, inherited("minw")});
    height = std::max({16, 2 * vcorner + 4, inherited("minh")});
}

} // namespace

// Writes an 18-byte header followed by four bytes for each pixel, so a 16 x 16 bitmap takes 1042
// bytes. Width and height must fit in 16 bits, the width of their header fields.
void WriteTGA(const YBitmap& bitmap, YStream& stream)
{
    std::vector<uint8_t> out;
    out.push_back(0); // no identification field
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    // The colour map's description: five bytes, all zero because there is no map.
    for (int i = 0; i < 5; ++i) {
        out.push_back(0);
    }
    // The horizontal and vertical origin of the image.
    WriteLittle16(out, 0);
    WriteLittle16(out, 0);
    WriteLittle16(out, static_cast<uint32_t>(bitmap.GetWidth()));
    WriteLittle16(out, static_cast<uint32_t>(bitmap.GetHeight()));
    out.push_back(32);
    out.push_back(0x28); // 8 alpha bits, rows top first
    const uint32_t* pixels = bitmap.GetPixels();
    // Widened before multiplying, so the product is formed in 64 bits.
    const int64_t count = static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t pixel = pixels[i];
        // Sends the lowest byte of the word first. TGA expects blue, green, red, alpha, so this
        // relies on ToWord keeping blue in the lowest byte.
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<uint8_t>(pixel >> shift));
        }
    }
    stream.Write(out.data(), static_cast<int32_t>(out.size()));
}

// Draws a one-pixel frame at half the state's grey around a two-tone body. For "normal" at 16 x 16
// the frame is 80, rows 1 to 7 are 160 and rows 8 to 14 are 140.
void DrawPartImage(YBitmap& bitmap, int32_t width, int32_t height, const YString& state)
{
    bitmap.Create(width, height, true);
    bitmap.Fill(YColor{});
    const uint8_t grey = StateGrey(state.ToStdUtf8());
    const auto border = static_cast<uint8_t>(grey / 2);
    uint32_t* pixels = bitmap.GetPixels();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool cornerX = x == 0 || x == width - 1;
            const bool cornerY = y == 0 || y == height - 1;
            if (cornerX && cornerY) {
                continue; // rounded by one pixel
            }
            // A light top half over a darker bottom half, so that stretching shows.
            const uint8_t fill = y < height / 2 ? grey : static_cast<uint8_t>(grey * 7 / 8);
            const uint8_t value = cornerX || cornerY ? border : fill;
            pixels[y * width + x] = YColor::FromRGBA(value, value, value, 255).ToWord();
        }
    }
}

// Divides the image into nine fields by its corner sizes: corners at 40 percent of the colour,
// edges at 70 percent, the middle unchanged. At 16 pixels with a corner of 5, columns 5 to 10
// belong to the middle. Each pixel is written, so no fill is needed first, and a corner size of 0
// simply leaves no edge on that axis.
void DrawFlatPartImage(YBitmap& bitmap, int32_t width, int32_t height, int32_t hCorner, int32_t vCorner,
                       YColor color)
{
    bitmap.Create(width, height, true);
    const auto shade = [&color](int32_t percent) {
        return YColor::FromRGBA(static_cast<uint8_t>(color.r * percent / 100),
                                static_cast<uint8_t>(color.g * percent / 100),
                                static_cast<uint8_t>(color.b * percent / 100), 255);
    };
    const uint32_t middle = YColor::FromRGBA(color.r, color.g, color.b, 255).ToWord();
    const uint32_t edge = shade(70).ToWord();
    const uint32_t corner = shade(40).ToWord();
    uint32_t* pixels = bitmap.GetPixels();
    for (int32_t y = 0; y < height; ++y) {
        const bool edgeY = y < vCorner || y >= height - vCorner;
        for (int32_t x = 0; x < width; ++x) {
            const bool edgeX = x < hCorner || x >= width - hCorner;
            pixels[y * width + x] = edgeX && edgeY ? corner : edgeX || edgeY ? edge : middle;
        }
    }
}

// Fills the root with general metrics, colours and fonts, then one block for each kind of control.
// Ids begin with the block's name, which keeps them distinct, as CollectEntries makes just one
// image for an id.
void BuildDefinition(YXmlItem& root, const Options& options)
{
    // Assigning a fresh item discards whatever the caller's root held, so the function can be used
    // again on the same item.
    root = YXmlItem(YString("ystyle"));
    Set(root, "maincolor0", "5072877C");
    Set(root, "maincolor1", "E3B312FF");
    Set(root, "maincolor2", "FFFFFFFF");
    Set(root, "maincolor3", "FFFFFFFF");
    Set(root, "iconcolor", "000000FF");
    Set(root, "ResizeX", "1.000000");
    Set(root, "ResizeY", "1.000000");
    static const std::pair<const char*, const char*> metrics[] = {{"deflayoutspace", "2"},
                                                                  {"scrollerlayoutspace", "2"},
                                                                  {"xspaceinycontent", "4"},
                                                                  {"yspaceinycontent", "2"},
                                                                  {"xborderinycontent", "2"},
                                                                  {"yborderinycontent", "2"},
                                                                  {"defaultlistboxitemheight", "18"},
                                                                  {"listboxitemcheckboxsize", "12"},
                                                                  {"defaulttreeitemheight", "18"},
                                                                  {"treeitemcheckboxsize", "12"},
                                                                  {"alphaenabled", "255"},
                                                                  {"alphadisabled", "96"},
                                                                  {"tabsetleftsize", "8"},
                                                                  {"tabsetrightsize", "8"},
                                                                  {"tabsetoverlapsize", "2"},
                                                                  {"menubarleftsize", "6"},
                                                                  {"menubarrightsize", "6"},
                                                                  {"menubaroverlapsize", "0"},
                                                                  {"checkboxiconsize", "14"},
                                                                  {"maxstdiconsizex", "16"},
                                                                  {"maxstdiconsizey", "16"},
                                                                  {"maxstdbitmapsizex", "32"},
                                                                  {"maxstdbitmapsizey", "32"},
                                                                  {"hsplittersize", "6"},
                                                                  {"vsplittersize", "6"},
                                                                  {"windowbordersizex", "1"},
                                                                  {"windowbordersizey", "1"}};
    for (const auto& [name, value] : metrics) {
        Set(root, name, value);
    }

    YXmlItem& defaults = Add(root, "defaultcontrolsizes");
    Set(defaults, "x", "80");
    Set(defaults, "y", "22");
    Set(defaults, "editx", "120");
    YXmlItem& minimals = Add(root, "minimalcontrolsizes");
    Set(minimals, "x", "12");
    Set(minimals, "y", "12");

    YXmlItem& colors = Add(root, "colors");
    static const std::pair<const char*, const char*> standard[] = {
        {"text", "000000EC"}, {"shape", "202020FF"}, {"highlight", "E3B312FF"}, {"light", "F0F0F0FF"},
        {"dark", "303030FF"}, {"red", "C02020FF"},   {"green", "20A020FF"},     {"blue", "2040C0FF"}};
    for (const auto& [name, value] : standard) {
        Set(colors, name, value);
    }
    Set(colors, "disabledalpha", "0.500000");
    Set(colors, "focusedalpha", "1.000000");
    Set(colors, "highlightedalpha", "1.000000");
    Set(colors, "clickedalpha", "1.000000");

    YXmlItem& rendering = Add(root, "contentrendering");
    YXmlItem& button = Add(rendering, "button");
    Set(button, "invert", "0");
    Set(button, "textshadowalpha", "80");

    YXmlItem& fonts = Add(root, "fonts");
    AddFont(fonts, "normal", "12", false, false);
    AddFont(fonts, "bold", "12", true, false);
    AddFont(fonts, "italic", "12", false, true);
    AddFont(fonts, "small", "10", false, false);
    AddFont(fonts, "large1", "14", false, false);
    AddFont(fonts, "large2", "16", false, false);
    AddFont(fonts, "large3", "20", false, false);
    AddFont(fonts, "large4", "28", false, false);

    // Has to run before the list and menu selectors are added further down, since it creates the
    // "menu" block they look up.
    for (const char* name : {"window", "panel", "control", "edit", "menu"}) {
        AddCaptionSet(root, name, options);
    }
    for (const char* name : {"button", "captionbutton"}) {
        YXmlItem& block = Add(root, name);
        Set(block, "contentmovex", "1");
        Set(block, "contentmovey", "1");
        AddPartSet(block, "image", std::string(name) + "image", options, 5);
    }
    for (const char* name : {"checkbox", "radiobutton"}) {
        YXmlItem& block = Add(root, name);
        for (const char* set : {"image", "on", "off", "grayed"}) {
            AddPartSet(block, set, std::string(name) + set, options, 2);
        }
    }
    for (const char* name : {"tracker", "progressbar"}) {
        YXmlItem& block = Add(root, name);
        Set(block, "enablevaluebutton", "1");
        Set(block, "bordersize", "2");
        for (const char* set : {"image", "selector", "valuebutton"}) {
            AddPartSet(block, set, std::string(name) + set, options, 3);
        }
    }
    for (const char* name : {"rotator", "knob"}) {
        YXmlItem& block = Add(root, name);
        Set(block, "baseangle", "0.785398");
        Set(block, "selectorratio", "0.500000");
        for (const char* set : {"image", "selector", "valuebutton"}) {
            AddPartSet(block, set, std::string(name) + set, options, 3);
        }
    }
    for (const char* name : {"hscrollbar", "vscrollbar"}) {
        YXmlItem& block = Add(root, name);
        Set(block, "arrowsize", "12");
        AddPartSet(block, "image", std::string(name) + "image", options, 4);
        AddPartSet(block, "locator", std::string(name) + "locator", options, 4);
    }
    for (const char* name : {"tabset", "menubar"}) {
        YXmlItem& block = Add(root, name);
        for (const char* set : {"image", "item", "selecteditem"}) {
            AddPartSet(block, set, std::string(name) + set, options, 3);
        }
    }
    // These icons are named by attributes on the block and not by "image" elements, so the search
    // for images misses them and CollectEntries handles them separately.
    YXmlItem& checkIcons = Add(root, "controlcheckbox");
    Set(checkIcons, "iconon", "controlcheckboxon");
    Set(checkIcons, "iconoff", "controlcheckboxoff");
    Set(checkIcons, "icongrayed", "controlcheckboxgrayed");
    Set(checkIcons, "alpha", "255");
    YXmlItem& list = Add(root, "listcontrol");
    AddPartSet(list, "selector", "listcontrolselector", options, 2);
    AddPartSet(list, "selecteditem", "listcontrolselecteditem", options, 2);
    // Extends the block made by the caption loop above; calling Add here would create a second
    // "menu". The result is dereferenced unchecked, so "menu" must stay in that loop's list.
    YXmlItem& menu = *root.FindSubItem("menu");
    AddPartSet(menu, "selector", "menuselector", options, 2);
    AddPartSet(menu, "selecteditem", "menuselecteditem", options, 2);
    YXmlItem& tree = Add(root, "treecontrol");
    Set(tree, "linecolor", "000000A0");
    Set(tree, "fillcolor", "C0C0C0C0");
    Set(tree, "parentcrossoffset", "3");
    YXmlItem& splitter = Add(root, "splitter");
    AddPartSet(splitter, "vimage", "splittervimage", options, 2);
    AddPartSet(splitter, "himage", "splitterhimage", options, 2);
}

// Only the definition is made here. Images are drawn when the file is written, so the setters take
// effect if called before that.
StyleFile::StyleFile(const Options& options) : m_options(options)
{
    BuildDefinition(m_definition, options);
}

StyleFile::~StyleFile() = default;

// Replaces the drawn image of this id, or adds an image the definition does not name. A later call
// for the same id wins over an earlier one, but bytes given through SetEntry win over both.
void StyleFile::SetImage(const YString& id, const YBitmap& bitmap)
{
    m_images[id.ToStdUtf8()] = std::make_unique<YBitmap>(bitmap);
}

// Applied after all entries are collected, so it also removes entries given through SetImage or
// SetEntry. The definition keeps any reference to the id.
void StyleFile::OmitEntry(const YString& id)
{
    m_omitted.push_back(id.ToStdUtf8());
}

// The bytes are the plain content; the flag tells Write to deflate them, so data passed in must
// not be compressed already on that account. An entry given here is used in place of any image set
// or drawn for the id.
void StyleFile::SetEntry(const YString& id, std::vector<uint8_t> bytes, bool compressed)
{
    Entry& entry = m_raw[id.ToStdUtf8()];
    entry.bytes = std::move(bytes);
    entry.compressed = compressed;
}

// Looked up only for the standard cursors, under the full id including its "cursor" prefix.
void StyleFile::SetHotSpot(const YString& id, int32_t x, int32_t y)
{
    m_hotSpots[id.ToStdUtf8()] = {x, y};
}

// Completes the map, which already holds the raw entries when Write passes it in. The first entry
// for an id stays: raw bytes come before images that were set, and those before drawn ones.
void StyleFile::CollectEntries(std::map<std::string, Entry>& entries)
{
    // Adds one image unless the id is taken. The drawing function is called at once or not at all,
    // so callers may capture loop variables by reference.
    const auto image = [&](const std::string& id, const std::function<void(YBitmap&)>& draw) {
        if (entries.count(id) != 0) {
            return;
        }
        YBitmap bitmap;
        const auto set = m_images.find(id);
        if (set != m_images.end()) {
            bitmap.CopyFrom(*set->second);
        } else {
            draw(bitmap);
        }
        Entry& entry = entries[id];
        entry.bytes = TGABytes(bitmap);
        entry.compressed = m_options.compressImages;
    };

    // Goes first so that images whose ids appear nowhere in the definition are included too. The
    // drawing function can be empty, because each id is certain to be found among the set images.
    for (const auto& [id, bitmap] : m_images) {
        image(id, [](YBitmap&) {});
    }
    FlatColors flatColors;
    YList<YXmlItem*> found;
    // Matches by element name, so it yields both the images and the part sets that happen to be
    // called "image"; only the former carry an id.
    m_definition.FindDescendants(YString("image"), found);
    for (int32_t i = 0; i < found.GetCount(); ++i) {
        const YXmlItem& element = *found[i];
        const YString id = element.GetAttribute(YString("id"), YString());
        if (id.IsEmpty()) {
            continue; // a part set named "image"
        }
        int32_t width = 0;
        int32_t height = 0;
        int32_t hcorner = 0;
        int32_t vcorner = 0;
        ImageSize(element, width, height, hcorner, vcorner);
        const YXmlItem* state = element.GetParent();
        const YString stateName = state != nullptr ? state->GetName() : YString("normal");
        if (m_options.flatColours) {
            // Taken before it is known whether the image will be drawn at all, so replacing one
            // image leaves the colours of the others as they were.
            const YColor color = flatColors.Next();
            image(id.ToStdUtf8(), [&](YBitmap& bitmap) {
                DrawFlatPartImage(bitmap, width, height, hcorner, vcorner, color);
            });
        } else {
            image(id.ToStdUtf8(), [&](YBitmap& bitmap) { DrawPartImage(bitmap, width, height, stateName); });
        }
    }
    for (size_t i = 0; i < std::size(YStdIconNames); ++i) {
        image(std::string("icon") + YStdIconNames[i],
              [&](YBitmap& bitmap) { DrawIcon(bitmap, 16, static_cast<int32_t>(i)); });
    }
    // Multiplying by 7 spreads the shades differently from the icons: bitmap 1 uses index 7, where
    // 259 wraps to 99 and gives 159.
    for (size_t i = 0; i < std::size(YStdBitmapNames); ++i) {
        image(std::string("bitmap") + YStdBitmapNames[i],
              [&](YBitmap& bitmap) { DrawIcon(bitmap, 32, static_cast<int32_t>(i) * 7); });
    }
    if (const YXmlItem* checkIcons = m_definition.FindSubItem(YString("controlcheckbox"))) {
        int32_t index = 0;
        for (const char* name : {"iconon", "iconoff", "icongrayed"}) {
            const YString id = checkIcons->GetAttribute(YString(name), YString());
            if (!id.IsEmpty()) {
                image(id.ToStdUtf8(), [&](YBitmap& bitmap) { DrawIcon(bitmap, 12, 20 + index); });
            }
            // Counted even when an id is missing, so each of the three icons keeps its own shade:
            // 160, 197 and 74.
            ++index;
        }
    }
    for (size_t i = 0; i < std::size(YStdCursorNames); ++i) {
        const std::string id = std::string("cursor") + YStdCursorNames[i];
        image(id, [&](YBitmap& bitmap) { DrawCursor(bitmap); });
        // The entry exists by now, either just added or supplied raw, so this lookup does not
        // create an empty one.
        Entry& entry = entries[id];
        // Raw cursor entries get their hot spot here too; only attributes that are already present
        // are left alone. Without a given spot the position follows from the index: cursor 7 gets
        // 1 and 2, which lies within the drawn 16 x 16 image.
        if (entry.attributes.empty()) {
            const auto hot = m_hotSpots.find(id);
            const bool given = hot != m_hotSpots.end();
            entry.attributes = {
                {"hotx", std::to_string(given ? hot->second.first : static_cast<int32_t>(i % 3))},
                {"hoty", std::to_string(given ? hot->second.second : static_cast<int32_t>(i % 5))},
                {"minalpha", "50"}};
        }
    }
    // A font supplied through SetEntry makes the file unnecessary. Omitting the font does not,
    // because omissions are applied only after this step.
    if (entries.count(FontId) == 0) {
        const std::string path =
            m_options.fontPath.empty() ? std::string(Y_STYLEGEN_FONT) : m_options.fontPath;
        entries[FontId].bytes = ReadFile(path);
    }
}

// Works on copies of the raw entries and the definition, so the object is unchanged and can be
// written again, also after further setter calls.
void StyleFile::Write(YStream& stream)
{
    std::map<std::string, Entry> entries = m_raw;
    CollectEntries(entries);
    // Must follow the collecting step, which would otherwise draw the omitted images anew.
    for (const std::string& id : m_omitted) {
        entries.erase(id);
    }

    YXmlItem root;
    root = m_definition;
    // Drops a resource list the definition may already contain, so that the new one is the only
    // one.
    root.DeleteSubItems(YString("resources"));
    YXmlItem& resources = *root.AddSubItem(new YXmlItem(YString("resources")));
    YMemoryStream data;
    // The map is ordered by id, so the layout does not depend on the order in which entries were
    // set.
    for (auto& [id, entry] : entries) {
        YXmlItem& element = Add(resources, "resource" + id);
        Set(element, "id", id);
        const std::vector<uint8_t> stored = entry.compressed ? Deflate(entry.bytes) : entry.bytes;
        // Taken before the bytes are appended, and counted from the start of the data block, not
        // of the file. If the first entry stores 100 bytes, it has offset 0 and the next one 100.
        element.SetInt64Attribute(YString("offset"), data.GetSize());
        // The size as stored, thus after compression where that applies.
        element.SetInt64Attribute(YString("size"), static_cast<int64_t>(stored.size()));
        Set(element, "compressed", entry.compressed ? "1" : "0");
        for (const auto& [name, value] : entry.attributes) {
            Set(element, name.c_str(), value);
        }
        if (!stored.empty()) {
            data.Write(stored.data(), static_cast<int32_t>(stored.size()));
        }
    }

    // A plain image first; the library itself then writes the file with its zlib index.
    YMemoryStream index;
    root.SaveToStream(index, false, YString("utf-8"));
    YMemoryStream image;
    // The header is three 32-bit words: a zero, the size of the index and the size of the data.
    // Index and data follow in that order, and the offsets in the index rely on nothing standing
    // between them.
    WriteLittle32(image, 0);
    WriteLittle32(image, static_cast<uint32_t>(index.GetSize()));
    WriteLittle32(image, static_cast<uint32_t>(data.GetSize()));
    Append(image, index);
    Append(image, data);
    // Writing left the position at the end; loading has to start at the header.
    image.Seek(0, YStream::FromStart);
    YResourceLibrary library;
    library.LoadFromStream(image);
    library.Save(stream);
}

std::vector<uint8_t> StyleFile::Bytes()
{
    YMemoryStream stream;
    Write(stream);
    const uint8_t* data = stream.GetSharedBlock().GetData();
    return std::vector<uint8_t>(data, data + stream.GetSize());
}

std::vector<uint8_t> MakeStyleFile(const Options& options)
{
    StyleFile file(options);
    return file.Bytes();
}

// Writes the same layout as the plain image in StyleFile::Write, but with a compressed index and
// without passing through the library class. The style file comes first, the other files follow in
// the order given, and one flag decides the compression of them all. Ids are not compared, so the
// caller must keep them distinct.
std::vector<uint8_t> MakeBuiltinLibrary(const std::vector<uint8_t>& styleFile, bool compressed,
                                        const std::vector<LibraryFile>& files)
{
    YXmlItem root(YString("solution"));
    YXmlItem& resources = *root.AddSubItem(new YXmlItem(YString("resources")));
    std::vector<uint8_t> data;
    const auto add = [&](const char* element, const std::string& id, const std::vector<uint8_t>& bytes) {
        const std::vector<uint8_t> stored = compressed ? Deflate(bytes) : bytes;
        YXmlItem& entry = *resources.AddSubItem(new YXmlItem(YString(element)));
        Set(entry, "id", id);
        // The data gathered so far gives the offset, so this has to precede the insertion below.
        entry.SetInt64Attribute(YString("offset"), static_cast<int64_t>(data.size()));
        entry.SetInt64Attribute(YString("size"), static_cast<int64_t>(stored.size()));
        Set(entry, "compressed", compressed ? "1" : "0");
        data.insert(data.end(), stored.begin(), stored.end());
    };
    add("resourceystyle", "ystyle", styleFile);
    for (const LibraryFile& file : files) {
        add("resourcefile", file.id, file.bytes);
    }

    YMemoryStream index;
    // The index is compressed here, so the size in the header is its packed length and not that of
    // its text.
    root.SaveToZLibStream(index, YString("utf-8"));
    YMemoryStream out;
    WriteLittle32(out, 0);
    WriteLittle32(out, static_cast<uint32_t>(index.GetSize()));
    WriteLittle32(out, static_cast<uint32_t>(data.size()));
    Append(out, index);
    out.Write(data.data(), static_cast<int32_t>(data.size()));
    const uint8_t* bytes = out.GetSharedBlock().GetData();
    return std::vector<uint8_t>(bytes, bytes + out.GetSize());
}

} // namespace stylegen
