// Font descriptors, opening faces, sizes, synthetic styles and the glyph cache.
#include "windowing/YFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YFontEngine.h"

namespace {

// Only an unknown format gets a text of its own; other error codes, such as that of a file that
// cannot be opened, share the second one.
[[noreturn]] void ThrowFileError(int32_t error)
{
    YString message = YTranslate(WindowingTexts::InvalidFileContents);
    message.Append(YTranslate(error == FT_Err_Unknown_File_Format ? WindowingTexts::UnknownFontFileFormat
                                                                  : WindowingTexts::InvalidFontFileFormat));
    throw YException(YString::Empty, message, 256);
}

// These words add nothing to a face's name, since the style bits tell them. The family "Sans" in
// style "Bold" stays "Sans", so a lookup finds it beside the regular face, while style "Light"
// makes it "Sans Light".
bool IsPlainStyleName(const YString& style)
{
    for (const char* plain : {"regular", "italic", "bold"}) {
        if (YString::CompareNoCase(style, YString(plain)) == 0) {
            return true;
        }
    }
    return false;
}

// Copies FreeType's rendered bitmap into a coverage mask; gray and one-bit bitmaps are known.
std::unique_ptr<YAlphaMask> MaskFromBitmap(const FT_Bitmap& bitmap)
{
    const int32_t width = static_cast<int32_t>(bitmap.width);
    const int32_t height = static_cast<int32_t>(bitmap.rows);
    if (width <= 0 || height <= 0 || bitmap.buffer == nullptr) {
        return nullptr;
    }
    // Other pixel formats give no mask; the glyph still keeps its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return nullptr;
    }
    auto mask = std::make_unique<YAlphaMask>();
    mask->SetSize(width, height);
    const int64_t stride = bitmap.pitch < 0 ? -static_cast<int64_t>(bitmap.pitch) : bitmap.pitch;
    for (int32_t y = 0; y < height; ++y) {
        // A negative pitch stores the rows from the bottom up.
        const int32_t memoryRow = bitmap.pitch < 0 ? height - 1 - y : y;
        const uint8_t* row = bitmap.buffer + memoryRow * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t value;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                value = row[x];
            } else {
                // One-bit pixels are packed with the leftmost in the highest bit: x = 10 reads
                // byte 1 with the bit 0x80 >> 2 = 0x20.
                value = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
            }
            if (value != 0) {
                mask->SetCoverage(x, y, value);
            }
        }
    }
    mask->BuildRuns();
    return mask;
}

} // namespace

// ---- YFontDescriptor ------------------------------------------------------------------------

YFontDescriptor::~YFontDescriptor() = default;

void YFontDescriptor::ReadFromFace(FT_FaceRec_* face)
{
    m_name = YString::FromUtf8(face->family_name != nullptr ? face->family_name : "");
    const YString style = YString::FromUtf8(face->style_name != nullptr ? face->style_name : "");
    if (!style.IsEmpty() && !IsPlainStyleName(style)) {
        m_name.Append(" ");
        m_name.Append(style);
    }
    // Replaces all style bits, so styles that SetStyle synthesised for an earlier face do not
    // carry over to a new one.
    m_style = static_cast<uint8_t>(((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? StyleItalic : 0) |
                                   ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? StyleBold : 0));
}

int32_t YFontDescriptor::Compare(const YFontDescriptor& other) const noexcept
{
    const int32_t order = YString::CompareNoCase(m_name, other.m_name);
    if (order != 0) {
        return order;
    }
    // Each difference is -1, 0 or 1. Italic against bold gives 1 - 1 = 0, so these two tie and
    // their order is left to the sort; a search must look at every entry of the name.
    const int32_t italic = (m_style & StyleItalic) - (other.m_style & StyleItalic);
    const int32_t bold = ((m_style & StyleBold) >> 1) - ((other.m_style & StyleBold) >> 1);
    return italic + bold;
}

// ---- YFont ----------------------------------------------------------------------------------

YFont::~YFont()
{
    Close();
}

// Frees the glyphs, so pointers obtained from GetGlyph are invalid afterwards. Size and style
// changes come through here because cached masks fit only the settings they were rendered with.
void YFont::ClearGlyphCache() noexcept
{
    std::lock_guard<std::mutex> hold(m_glyphLock);
    for (YList<CacheEntry>& bucket : m_buckets) {
        for (const CacheEntry& entry : bucket) {
            delete entry.glyph;
        }
        bucket.Clear();
    }
    m_glyphCount = 0;
}

// The face goes before its bytes, since FreeType reads a memory face from m_data as long as it is
// open. A second call does nothing more, as the face is null by then.
void YFont::Close() noexcept
{
    ClearGlyphCache();
    YFontEngine::CloseFace(m_face);
    m_face = nullptr;
    m_data.reset();
}

// An error throws before any member changes: the font stays closed and keeps its former name and
// metrics. On success the metrics are zero until SetSize is called.
void YFont::AcceptFace(int32_t error, FT_FaceRec_* face)
{
    if (error != 0) {
        ThrowFileError(error);
    }
    m_face = face;
    ReadFromFace(face);
    m_ascent = 0;
    m_descent = 0;
    m_lineHeight = 0;
}

void YFont::LoadFromFile(const YFontDescriptor& descriptor)
{
    // The descriptor may be this font itself: keep the path before closing.
    const YString path = descriptor.GetPath();
    Close();
    FT_Face face = nullptr;
    const int32_t error = YFontEngine::OpenFace(path.ToStdUtf8().c_str(), face);
    AcceptFace(error, face);
    // Set only after the face was accepted, so a failed load leaves the former path.
    m_path = path;
}

std::shared_ptr<const uint8_t[]> YFont::CopyBytes(const void* data, int32_t size)
{
    const int32_t length = size > 0 && data != nullptr ? size : 0;
    // Empty input still gets a block of one byte; LoadFromMemory passes its length on as 0.
    std::shared_ptr<uint8_t[]> copy(new uint8_t[length > 0 ? length : 1]);
    if (length > 0) {
        std::memcpy(copy.get(), data, static_cast<size_t>(length));
    }
    return copy;
}

void YFont::LoadFromMemory(const void* data, int32_t size)
{
    // A private copy: the face must not outlive the bytes it reads from.
    LoadFromSharedMemory(CopyBytes(data, size), size > 0 && data != nullptr ? size : 0);
}

// The parameter holds a share of its own, so Close cannot free the block even if it is the one
// this font used before. When opening fails, that share is simply dropped.
void YFont::LoadFromSharedMemory(std::shared_ptr<const uint8_t[]> data, int32_t size)
{
    Close();
    const int32_t length = size > 0 && data != nullptr ? size : 0;
    FT_Face face = nullptr;
    const int32_t error = YFontEngine::OpenMemoryFace(data.get(), length, face);
    AcceptFace(error, face);
    m_data = std::move(data);
}

bool YFont::IsRenderableSize(double value) noexcept
{
    return std::isfinite(value) && std::fabs(value) <= MaxSize;
}

// Clears the cache even when the size is then refused. A refusal throws before the metrics and the
// requested size are stored, so these members keep their former values. A font without an open
// face is refused too, through the initial error code.
void YFont::SetSize(double height, double width)
{
    ClearGlyphCache();
    FT_Error error = FT_Err_Invalid_Face_Handle;
    // Checked before any conversion to the engine's integers: NaN or 1e300 have no integer value.
    if (!IsRenderableSize(height) || !IsRenderableSize(width)) {
        error = FT_Err_Invalid_Pixel_Size;
    } else if (m_face != nullptr) {
        if (height >= 0 && width >= 0) {
            // FreeType counts in 64ths of a point: 12.5 becomes 800. A width or height of 0 means
            // the same as the other one, and a resolution of 0 means 72 dots per inch.
            error = FT_Set_Char_Size(m_face, static_cast<FT_F26Dot6>(width * 64),
                                     static_cast<FT_F26Dot6>(height * 64), 0, 0);
        } else {
            // Pixel sizes; with mixed signs the positive value is taken as a pixel size as well.
            const double w = width < 0 ? -width : width;
            const double h = height < 0 ? -height : height;
            error = FT_Set_Pixel_Sizes(m_face, static_cast<FT_UInt>(w), static_cast<FT_UInt>(h));
        }
    }
    const FT_Size_Metrics* metrics = error == 0 ? &m_face->size->metrics : nullptr;
    const int32_t ascent = metrics != nullptr ? static_cast<int32_t>(metrics->ascender / 64) : 0;
    // FreeType's descender is negative below the baseline; the sign is turned, so -320 gives a
    // descent of 5.
    const int32_t descent = metrics != nullptr ? static_cast<int32_t>(-(metrics->descender / 64)) : 0;
    const int32_t height64 = metrics != nullptr ? static_cast<int32_t>(metrics->height / 64) : 0;
    // A line is at least as high as ascent and descent together: 12 and 4 with a face height of 15
    // give 16.
    const int32_t lineHeight = height64 > ascent + descent ? height64 : ascent + descent;
    if (metrics == nullptr || lineHeight <= 0) {
        throw YException(YString::Empty, YTranslate(WindowingTexts::UnableToAcceptFontSize), 0);
    }
    m_ascent = ascent;
    m_descent = descent;
    m_lineHeight = lineHeight;
    m_requestedHeight = height;
    m_requestedWidth = width;
}

// Synthesises only what is asked for and missing, and does not take a style away. The matrix is
// 16.16 fixed point: 0x4000 slants by a quarter of the height, 0x14000 widens to 1.25. FreeType
// applies it to glyphs loaded later, hence the cleared cache.
void YFont::SetStyle(bool bold, bool italic)
{
    ClearGlyphCache();
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    bool chosen = false;
    if (italic && !IsItalic()) {
        m_style |= StyleItalic;
        matrix.xy = 0x4000;
        if (bold && !IsBold()) {
            m_style |= StyleBold;
            matrix.xx = 0x14000;
        }
        chosen = true;
    } else if (bold && !IsBold()) {
        m_style |= StyleBold;
        matrix.xx = 0x14000;
        chosen = true;
    }
    if (chosen && m_face != nullptr) {
        FT_Set_Transform(m_face, &matrix, nullptr);
    }
}

// Takes no lock itself; GetGlyph calls it under m_glyphLock, because each load overwrites the
// face's one glyph slot. That is also why the bitmap is copied into a mask.
void YFont::RenderGlyph(YChar code, Glyph& glyph)
{
    glyph.advanceX = glyph.advanceY = glyph.left = glyph.top = 0;
    glyph.mask.reset();
    if (m_face != nullptr && FT_Load_Char(m_face, code, LoadFlags) == 0) {
        const FT_GlyphSlot slot = m_face->glyph;
        glyph.mask = MaskFromBitmap(slot->bitmap);
        glyph.advanceX = static_cast<int32_t>(slot->advance.x / 64);
        glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
        glyph.left = slot->bitmap_left;
        // With an ascent of 12 and a bitmap reaching 9 above the baseline, the mask starts in row
        // 3.
        glyph.top = m_ascent - slot->bitmap_top;
    }
    // Set after a failed load as well: the empty glyph is cached and the load is not tried again.
    glyph.valid = 1;
}

YFont::Glyph* YFont::GetGlyph(YChar code)
{
    std::lock_guard<std::mutex> hold(m_glyphLock);
    // The low six bits choose the bucket, so code 65 goes to bucket 1. Each bucket is sorted by
    // code, and the search ends at the first entry not below the code, which is also where a new
    // one must be inserted.
    YList<CacheEntry>& bucket = m_buckets[code & (BucketCount - 1)];
    int32_t lo = 0;
    int32_t hi = bucket.GetCount();
    while (lo < hi) {
        const int32_t middle = lo + (hi - lo) / 2;
        if (bucket[middle].code < code) {
            lo = middle + 1;
        } else {
            hi = middle;
        }
    }
    if (lo < bucket.GetCount() && bucket[lo].code == code) {
        return bucket[lo].glyph;
    }
    auto glyph = std::make_unique<Glyph>();
    RenderGlyph(code, *glyph);
    bucket.Insert(lo, CacheEntry{code, glyph.get()});
    ++m_glyphCount;
    // Ownership passes to the cache only after the insertion, so an exception before that frees
    // the glyph.
    return glyph.release();
}

// Appends to the list without clearing it; the codes come in ascending order.
void YFont::GetBucketCodes(int32_t bucket, YList<YChar>& codes) const
{
    std::lock_guard<std::mutex> hold(m_glyphLock);
    for (const CacheEntry& entry : m_buckets[bucket & (BucketCount - 1)]) {
        codes.Add(entry.code);
    }
}
