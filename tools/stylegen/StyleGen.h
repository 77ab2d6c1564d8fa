// The style generator: a complete style definition for tests and benchmarks, the images, icons,
// bitmaps and cursors it names drawn flat or with simple shapes and written as TGA, and the embedded
// font, put together into a style file with the resource library's own writer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/YString.h"
#include "windowing/YColor.h"
#include "xml/YXmlItem.h"

class YBitmap;
class YStream;

namespace stylegen {

struct Options
{
    // Every part set with all seven states, each image adjusted and tinted; otherwise only the
    // states and attributes a small test style needs.
    bool allStates = false;
    // The font stored uncompressed in the style; empty takes the repository's DejaVu Sans.
    std::string fontPath;
    // Store images, icons, bitmaps and cursors zlib-compressed.
    bool compressImages = true;
    // The drawing test style: every part set in every state, each state's image a flat colour of
    // its own with darker edges and corners that show where the nine parts are cut, nothing
    // adjusted or tinted, so that a drawing shows which part, state and rectangle it took.
    bool flatColours = false;
};

// Writes a 32-bit uncompressed TGA image, rows top first.
void WriteTGA(const YBitmap& bitmap, YStream& stream);

// The drawn image of a part: a rounded frame of the given size with a border one shade darker,
// its grey chosen by the state name.
void DrawPartImage(YBitmap& bitmap, int32_t width, int32_t height, const YString& state);
// The flat image of a part: the colour in the middle, the edges between the corners at 70 % of
// its value and the corners (hcorner x vcorner) at 40 %.
void DrawFlatPartImage(YBitmap& bitmap, int32_t width, int32_t height, int32_t hCorner, int32_t vCorner,
                       YColor color);

class StyleFile
{
public:
    explicit StyleFile(const Options& options = Options());
    ~StyleFile();
    StyleFile(const StyleFile&) = delete;
    StyleFile& operator=(const StyleFile&) = delete;

    // The definition without its "resources" element; change it freely before writing.
    YXmlItem& Definition() noexcept { return m_definition; }
    // Stores this image under the id instead of the drawn one, or as an extra image.
    void SetImage(const YString& id, const YBitmap& bitmap);
    // Leaves the entry out of the file (a missing image, icon or cursor).
    void OmitEntry(const YString& id);
    // Stores the entry's bytes as they are, instead of any drawn image.
    void SetEntry(const YString& id, std::vector<uint8_t> bytes, bool compressed);
    // The hot spot of a cursor entry, instead of the made-up one.
    void SetHotSpot(const YString& id, int32_t x, int32_t y);

    // Every resource the definition names (part images, icons, bitmaps, cursors, check-box icons and
    // fonts), drawn unless set, with the "resources" element filled in.
    void Write(YStream& stream);
    std::vector<uint8_t> Bytes();

private:
    struct Entry
    {
        std::vector<uint8_t> bytes;
        bool compressed = false;
        // Extra attributes of the entry's element (cursor hot spots).
        std::vector<std::pair<std::string, std::string>> attributes;
    };

    void CollectEntries(std::map<std::string, Entry>& entries);

    Options m_options;
    YXmlItem m_definition;
    std::map<std::string, std::unique_ptr<YBitmap>> m_images;
    std::map<std::string, Entry> m_raw;
    std::vector<std::string> m_omitted;
    std::map<std::string, std::pair<int32_t, int32_t>> m_hotSpots;
};

// The definition of a complete style.
void BuildDefinition(YXmlItem& root, const Options& options);
// A style file made from the options alone.
std::vector<uint8_t> MakeStyleFile(const Options& options = Options());
// A file of the built-in library beside the style: its entry id and its bytes.
struct LibraryFile
{
    std::string id;
    std::vector<uint8_t> bytes;
};
// A built-in resource library (root "solution") whose entry "ystyle" holds the style file, followed
// by the files in their order.
std::vector<uint8_t> MakeBuiltinLibrary(const std::vector<uint8_t>& styleFile, bool compressed,
                                        const std::vector<LibraryFile>& files = {});

} // namespace stylegen
