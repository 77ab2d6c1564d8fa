// Bitmap storage, clip rectangle, copies, the premultiplied copy and the whole-image operations.
// Our "DIB section" is the pixel memory itself, so making one copies nothing; the flag tells the
// drawing code that the emulated system graphics paths apply to the bitmap.
#include "windowing/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "windowing/WindowingTexts.h"

namespace {

// Ends the allocation-failure branches below: with no return from here, the code after each null
// check can use the block directly.
[[noreturn]] void ThrowText(const char* text)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), 0);
}

// Negative sizes are refused outright; counts at or above the cap count as out of memory. Both are
// checked before anything is freed, so a refused request leaves the bitmap as it was.
void CheckRequestedSize(int32_t width, int32_t height)
{
    // A width or height of 0 passes both tests, since the product is then 0; the callers turn that
    // case into an empty bitmap themselves.
    if (width < 0 || height < 0) {
        YFormatter formatter(YTranslate(YString(WindowingTexts::InvalidBitmapSize), YString::Empty));
        formatter << width << height;
        throw YException(YString::Empty, formatter.ToString(), 0);
    }
    // The product is taken in 64 bits because two valid int32 sides can exceed 32 bits. 32768 x
    // 32768 is exactly 2^30 and is refused, while 32768 x 32767 still passes.
    if (static_cast<int64_t>(width) * height >= YBitmap::MaxPixels) {
        ThrowText(CoreTexts::OutOfMemory);
    }
}

// Zeroed words, or null when the memory cannot be had. Zeroed because a system DIB section starts
// zeroed too, and drawing must not depend on what the allocator left.
std::unique_ptr<uint32_t[]> AllocateWords(int64_t count) noexcept
{
    // The nothrow form reports failure as null, so that each caller can throw the message that
    // fits its own purpose. The trailing () is what zeroes the words.
    return std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[static_cast<size_t>(count)]());
}

// Words for one block holding the colour table and then one index byte per pixel, rounded up to
// whole words. For 10 x 3 pixels that is 256 + (30 + 3) / 4 = 264 words, or 1056 bytes, of which
// 1054 are used. Rows have no padding, so row y starts at index byte y * width.
int64_t PaletteWordCount(int64_t pixels) noexcept
{
    return YBitmap::ColorTableBytes / 4 + (pixels + 3) / 4;
}

// Takes 64 bits so that callers can pass an unreduced sum; narrowing to int32 before the clamp
// could wrap a large value into the valid range.
uint8_t Clamp255(int64_t value) noexcept
{
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// P' = (T * a + P * (255 - a)) >> 8 for blue, green and red; alpha stays.
uint32_t MixColorInto(uint32_t pixel, YColor t, uint32_t a) noexcept
{
    // The weights a and 255 - a add up to 255 while the shift divides by 256, so results round
    // down: T = 200, P = 100, a = 128 gives (25600 + 12700) >> 8 = 149. The sum is at most 255 *
    // 255, so the result fits a byte.
    YColor p = YColor::FromWord(pixel);
    p.b = static_cast<uint8_t>((t.b * a + p.b * (255 - a)) >> 8);
    p.g = static_cast<uint8_t>((t.g * a + p.g * (255 - a)) >> 8);
    p.r = static_cast<uint8_t>((t.r * a + p.r * (255 - a)) >> 8);
    return p.ToWord();
}

} // namespace

YBitmap::YBitmap(int32_t width, int32_t height, bool dibSection)
{
    Create(width, height, dibSection);
}

// The base class cannot be copied, so it is default-constructed here and the tag table starts
// empty; CopyFrom then brings over the image alone.
YBitmap::YBitmap(const YBitmap& other) : YBaseBitmap()
{
    CopyFrom(other);
}

YBitmap::~YBitmap()
{
    FreeStorage();
    m_tags.Clear();
}

void YBitmap::Create(int32_t width, int32_t height, bool dibSection)
{
    // An equal size returns with the old pixels still in place, so a caller that needs a blank
    // image must fill it. A palette bitmap of the same size does not match, because its storage
    // has another layout.
    if (width == m_width && height == m_height && !m_palette) {
        return;
    }
    CheckRequestedSize(width, height);
    // The old pixels go before the new block is requested, so both need not fit in memory
    // together. The price is that a failed allocation leaves the bitmap empty, unlike a size
    // refused by the check above.
    FreeStorage();
    if (width <= 0 || height <= 0) {
        return;
    }
    std::unique_ptr<uint32_t[]> pixels = AllocateWords(static_cast<int64_t>(width) * height);
    if (pixels == nullptr) {
        ThrowText(dibSection ? WindowingTexts::CouldNotCreateDirectBitmap : CoreTexts::OutOfMemory);
    }
    m_storage = std::move(pixels);
    m_width = width;
    m_height = height;
    // Must be set before ResetClipRectangle, which reads the flag to decide whether the system
    // clip covers the bitmap or stays empty.
    m_dibSection = dibSection;
    ResetClipRectangle();
}

void YBitmap::CreatePalette(int32_t width, int32_t height, const uint32_t* colorTable)
{
    if (width == m_width && height == m_height && m_palette) {
        return;
    }
    CheckRequestedSize(width, height);
    FreeStorage();
    if (width <= 0 || height <= 0) {
        return;
    }
    std::unique_ptr<uint32_t[]> block = AllocateWords(PaletteWordCount(static_cast<int64_t>(width) * height));
    if (block == nullptr) {
        ThrowText(WindowingTexts::CouldNotCreateDirectBitmap);
    }
    m_storage = std::move(block);
    m_width = width;
    m_height = height;
    // Set before SetColorTable, which ignores the call unless the bitmap is already a palette one.
    // With a null table the entries keep the zeros from the allocation.
    m_palette = true;
    m_dibSection = true;
    SetColorTable(colorTable);
    ResetClipRectangle();
}

void YBitmap::SetColorTable(const uint32_t* colorTable) noexcept
{
    if (m_palette && colorTable != nullptr) {
        std::memcpy(m_storage.get(), colorTable, ColorTableBytes);
    }
}

uint8_t* YBitmap::GetIndexRows() noexcept
{
    // The index bytes share the word block with the colour table and begin right behind its 1024
    // bytes, so one pointer owns both.
    return m_palette ? reinterpret_cast<uint8_t*>(m_storage.get()) + ColorTableBytes : nullptr;
}

const uint8_t* YBitmap::GetIndexRows() const noexcept
{
    return m_palette ? reinterpret_cast<const uint8_t*>(m_storage.get()) + ColorTableBytes : nullptr;
}

void YBitmap::FreeStorage() noexcept
{
    m_premultiplied.reset();
    m_storage.reset();
    Reset();
}

// Clears size, flags, clips and both pixel blocks together, because the loops elsewhere trust the
// size to match the storage. The tag table and the pen positions are left alone.
void YBitmap::Reset() noexcept
{
    // Storage still held here is released rather than forgotten: nothing else owns it.
    m_premultiplied.reset();
    m_storage.reset();
    m_width = 0;
    m_height = 0;
    m_palette = false;
    m_dibSection = false;
    m_clip = YRect{0, 0, -1, -1};
    m_sysClip = YRect{0, 0, -1, -1};
}

void YBitmap::TakeOver(YBitmap& other) noexcept
{
    // Without this test, the Reset of the other bitmap at the end would throw away this bitmap's
    // own pixels.
    if (&other == this) {
        return;
    }
    m_storage = std::move(other.m_storage);
    m_premultiplied = std::move(other.m_premultiplied);
    m_width = other.m_width;
    m_height = other.m_height;
    m_palette = other.m_palette;
    m_dibSection = other.m_dibSection;
    ResetClipRectangle();
    // Moving the pointers empties only the other bitmap's storage; its size and flags would still
    // describe pixels it no longer has.
    other.Reset();
}

void YBitmap::CopyFrom(const YBitmap& source)
{
    // Copying from itself must stop here, since FreeStorage would release the source before it is
    // read.
    if (&source == this) {
        return;
    }
    FreeStorage();
    if (source.m_storage == nullptr) {
        return;
    }
    const int64_t pixels = source.GetPixelCount();
    const int64_t words = source.m_palette ? PaletteWordCount(pixels) : pixels;
    std::unique_ptr<uint32_t[]> copy = AllocateWords(words);
    if (copy == nullptr) {
        ThrowText(CoreTexts::OutOfMemory);
    }
    if (source.m_palette) {
        // Copies the table and the index bytes exactly; up to three padding bytes in the last word
        // keep their zeros.
        std::memcpy(copy.get(), source.m_storage.get(), static_cast<size_t>(ColorTableBytes + pixels));
    } else {
        std::memcpy(copy.get(), source.m_storage.get(), static_cast<size_t>(pixels) * 4);
    }
    m_storage = std::move(copy);
    m_width = source.m_width;
    m_height = source.m_height;
    m_palette = source.m_palette;
    // The DIB flag was cleared by FreeStorage and is not taken from the source, so this gives a
    // full clip but an empty system clip.
    ResetClipRectangle();
}

void YBitmap::CreateSysBitmap()
{
    if (m_storage == nullptr) {
        return;
    }
    m_dibSection = true;
    // The system clip starts as the whole bitmap, even if the ordinary clip has been narrowed
    // before.
    m_sysClip = YRect{0, 0, m_width - 1, m_height - 1};
}

// The result is a snapshot owned by the bitmap: later changes to pixels or colour table do not
// reach it, and the returned pointer ends with the next call, DropPremultiplied or a release of
// the storage. The old copy is dropped first, so a failed allocation leaves none rather than an
// outdated one.
const uint32_t* YBitmap::CreatePremultiplied()
{
    DropPremultiplied();
    if (m_storage == nullptr) {
        return nullptr;
    }
    const int64_t count = GetPixelCount();
    std::unique_ptr<uint32_t[]> copy = AllocateWords(count);
    if (copy == nullptr) {
        ThrowText(WindowingTexts::CouldNotCreateAlphaBitmap);
    }
    // A palette image is premultiplied through its colour table.
    const uint32_t* pixels = GetPixels();
    const uint32_t* table = GetColorTable();
    const uint8_t* indices = GetIndexRows();
    for (int64_t i = 0; i < count; ++i) {
        // GetPixels is null for a palette image, which selects the lookup through the table; the
        // copy has one 32-bit word per pixel in either case.
        const uint32_t word = pixels != nullptr ? pixels[i] : table[indices[i]];
        const uint32_t a = word >> 24;
        // Rounds down: a channel of 200 with alpha 128 becomes 25600 >> 8 = 100. Alpha itself is
        // stored unchanged.
        const uint32_t b = ((word & 0xFF) * a) >> 8;
        const uint32_t g = (((word >> 8) & 0xFF) * a) >> 8;
        const uint32_t r = (((word >> 16) & 0xFF) * a) >> 8;
        copy[i] = b | g << 8 | r << 16 | a << 24;
    }
    m_premultiplied = std::move(copy);
    return m_premultiplied.get();
}

void YBitmap::DropPremultiplied() noexcept
{
    m_premultiplied.reset();
}

void YBitmap::SetClipRectangle(const YRect& rectangle) noexcept
{
    // A rectangle wholly outside leaves an inverted clip: on a bitmap 10 wide, columns 20 to 30
    // become left 20, right 9. Loops over the clip then do nothing and ClipBlit reports that
    // nothing is left.
    m_clip.left = std::max(0, rectangle.left);
    m_clip.top = std::max(0, rectangle.top);
    m_clip.right = std::min(m_width - 1, rectangle.right);
    m_clip.bottom = std::min(m_height - 1, rectangle.bottom);
    if (m_dibSection) {
        m_sysClip = rectangle;
    }
}

void YBitmap::ResetClipRectangle() noexcept
{
    m_clip = YRect{0, 0, m_width - 1, m_height - 1};
    m_sysClip = m_dibSection ? m_clip : YRect{0, 0, -1, -1};
}

// Works in edge order: left and top first, moving the source point along, then right and bottom,
// whose limits depend on the final start. With the clip at 0..99, destination columns -5..10, sx =
// 3 and a source 12 wide, the start becomes 0 and the source column 8, and the right edge 12 - 8 +
// 0 - 1 = 3. The caller's values are written only when something remains.
bool YBitmap::ClipBlit(const YBaseBitmap& target, YRect& destination, const YBaseBitmap& source, int32_t& sx,
                       int32_t& sy) noexcept
{
    // 64-bit steps: moving the source point with a far-off destination edge must not overflow.
    const YRect& clip = target.GetClipRectangle();
    int64_t x1 = destination.left;
    int64_t y1 = destination.top;
    int64_t x2 = destination.right;
    int64_t y2 = destination.bottom;
    int64_t px = sx;
    int64_t py = sy;
    if (x2 < x1 || y2 < y1) {
        return true;
    }
    if (x1 < clip.left) {
        px += clip.left - x1;
        x1 = clip.left;
    }
    if (y1 < clip.top) {
        py += clip.top - y1;
        y1 = clip.top;
    }
    // A source point left of or above its image skips the missing pixels by moving the destination
    // start inwards by the same distance.
    if (px < 0) {
        x1 -= px;
        px = 0;
    }
    if (py < 0) {
        y1 -= py;
        py = 0;
    }
    if (x2 > clip.right) {
        x2 = clip.right;
    }
    if (y2 > clip.bottom) {
        y2 = clip.bottom;
    }
    // The left side is the source column the last destination pixel would read. If the start
    // already lies past the source, the new right edge falls before x1 and the test below ends the
    // blit.
    if (x2 - x1 + px >= source.GetWidth()) {
        x2 = source.GetWidth() - px + x1 - 1;
    }
    if (y2 - y1 + py >= source.GetHeight()) {
        y2 = source.GetHeight() - py + y1 - 1;
    }
    if (x2 < x1 || y2 < y1) {
        return true;
    }
    destination = YRect{static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                        static_cast<int32_t>(y2)};
    sx = static_cast<int32_t>(px);
    sy = static_cast<int32_t>(py);
    return false;
}

void YBitmap::CopyRectangleFrom(const YRect& destination, const YBitmap& source, int32_t sx,
                                int32_t sy) noexcept
{
    uint32_t* target = GetPixels();
    const uint32_t* from = source.GetPixels();
    if (target == nullptr || from == nullptr) {
        return;
    }
    // Clipping works on a copy of the rectangle, and sx and sy are by-value parameters, so the
    // caller's values stay as they were.
    YRect area = destination;
    if (ClipBlit(*this, area, source, sx, sy)) {
        return;
    }
    // Both edges are inclusive, hence the + 1 here and in the row count.
    const size_t rowBytes = static_cast<size_t>(area.right - area.left + 1) * 4;
    const int32_t rows = area.bottom - area.top + 1;
    from += static_cast<int64_t>(sy) * source.m_width + sx;
    target += static_cast<int64_t>(area.top) * m_width + area.left;
    if (&source != this) {
        // Whole rows of equal bitmaps follow each other: one block.
        if (area.left == 0 && sx == 0 && m_width == source.m_width && area.right == m_width - 1) {
            std::memcpy(target, from, rowBytes * static_cast<size_t>(rows));
            return;
        }
        for (int32_t row = 0; row < rows; ++row) {
            std::memcpy(target + static_cast<int64_t>(row) * m_width,
                        from + static_cast<int64_t>(row) * source.m_width, rowBytes);
        }
        return;
    }
    // Within one bitmap the areas may overlap: copy as from a snapshot of the source.
    const bool bottomUp = target > from;
    // When the target lies later in memory, rows go from the last to the first, so that each
    // source row is read before it is overwritten. Moving an area down by one row from the top
    // would otherwise repeat its first row throughout.
    for (int32_t i = 0; i < rows; ++i) {
        const int64_t row = bottomUp ? rows - 1 - i : i;
        // The row order does not help when source and target share a row; memmove handles that
        // sideways overlap.
        std::memmove(target + row * m_width, from + row * m_width, rowBytes);
    }
}

// Lets one loop serve both kinds of bitmap: recolouring the 256 table entries recolours a palette
// image without touching its indices. An empty bitmap gives a count of 0, so the callers' loops do
// not run and need no null test.
uint32_t* YBitmap::ColorWords(int64_t& count) noexcept
{
    if (m_storage == nullptr) {
        count = 0;
        return nullptr;
    }
    count = m_palette ? ColorTableBytes / 4 : GetPixelCount();
    return m_storage.get();
}

void YBitmap::FlipVertical() noexcept
{
    if (m_storage == nullptr) {
        return;
    }
    // A flip moves positions, not colours, so a palette image swaps its index rows and keeps its
    // table.
    if (m_palette) {
        uint8_t* rows = GetIndexRows();
        // Half the height, rounded down: with 5 rows, 0 swaps with 4 and 1 with 3, and the middle
        // row stays.
        for (int32_t i = 0; i < m_height / 2; ++i) {
            std::swap_ranges(rows + static_cast<int64_t>(i) * m_width,
                             rows + static_cast<int64_t>(i + 1) * m_width,
                             rows + static_cast<int64_t>(m_height - 1 - i) * m_width);
        }
        return;
    }
    uint32_t* rows = m_storage.get();
    for (int32_t i = 0; i < m_height / 2; ++i) {
        std::swap_ranges(rows + static_cast<int64_t>(i) * m_width,
                         rows + static_cast<int64_t>(i + 1) * m_width,
                         rows + static_cast<int64_t>(m_height - 1 - i) * m_width);
    }
}

void YBitmap::InvertColors() noexcept
{
    int64_t count;
    uint32_t* words = ColorWords(count);
    for (int64_t i = 0; i < count; ++i) {
        // Flipping the eight bits of a channel equals 255 - c, so a second call restores the
        // image; the mask leaves the alpha byte out.
        words[i] ^= 0x00FFFFFFu;
    }
}

void YBitmap::InvertValues() noexcept
{
    int64_t count;
    uint32_t* words = ColorWords(count);
    for (int64_t i = 0; i < count; ++i) {
        YColor color = YColor::FromWord(words[i]);
        uint8_t hue = 0;
        uint8_t saturation = 0;
        uint8_t value = 0;
        color.GetHSV(hue, saturation, value);
        color.SetHSV(hue, saturation, static_cast<uint8_t>(255 - value));
        words[i] = color.ToWord();
    }
}

void YBitmap::SetAlpha(uint8_t alpha) noexcept
{
    int64_t count;
    uint32_t* words = ColorWords(count);
    const uint32_t high = static_cast<uint32_t>(alpha) << 24;
    for (int64_t i = 0; i < count; ++i) {
        words[i] = (words[i] & 0x00FFFFFFu) | high;
    }
}

void YBitmap::Fill(YColor color) noexcept
{
    int64_t count;
    uint32_t* words = ColorWords(count);
    // A small block filled word by word, then copied onto what follows in doubling pieces: the
    // library copy stores wider than the word loop does.
    constexpr int64_t FirstWords = 64;
    constexpr int64_t MaxPieceWords = 16384;
    const int64_t first = count < FirstWords ? count : FirstWords;
    std::fill_n(words, first, color.ToWord());
    for (int64_t done = first; done < count;) {
        // A piece is never longer than what is already filled, so source and target of the memcpy
        // cannot overlap. For 1000 words the filled part grows 64, 128, 256, 512, 1000.
        int64_t piece = done < MaxPieceWords ? done : MaxPieceWords;
        piece = piece < count - done ? piece : count - done;
        std::memcpy(words + done, words, static_cast<size_t>(piece) * 4);
        done += piece;
    }
}

void YBitmap::Smooth(float amount) noexcept
{
    // The outermost rows and columns lack a neighbour and are left as they are, so an image needs
    // at least 3 x 3 pixels to have anything to smooth.
    if (m_palette || m_storage == nullptr || m_width <= 2 || m_height <= 2) {
        return;
    }
    // The low byte of the truncated product; a product beyond int32 (where the truncation has no
    // value) counts as 0.
    const double product = static_cast<double>(amount) * 255.0;
    uint32_t s = 0;
    // The lower bound goes one below the int32 minimum because truncation is toward zero. NaN
    // fails both comparisons and leaves s at 0. An amount of 0.5 gives 127.5 and s = 127; 2.0
    // gives 510, whose low byte is 254.
    if (product > -2147483649.0 && product < 2147483648.0) {
        s = static_cast<uint32_t>(static_cast<int32_t>(product)) & 0xFF;
    }
    const uint32_t t = 255 - s;
    const int64_t w = m_width;
    uint32_t* pixels = m_storage.get();
    // In place, rows top to bottom: the neighbours above and to the left are already smoothed.
    for (int64_t y = 1; y < m_height - 1; ++y) {
        for (int64_t x = 1; x < w - 1; ++x) {
            uint32_t* p = pixels + y * w + x;
            // Handles four channels at once: the mask removes the two bits that the shift brings
            // in from the next byte up. Each quarter is at most 63, so the four add up to at most
            // 252 and cannot carry into another channel.
            const uint32_t n = ((p[-w] >> 2) & 0x3F3F3F3Fu) + ((p[w] >> 2) & 0x3F3F3F3Fu) +
                               ((p[-1] >> 2) & 0x3F3F3F3Fu) + ((p[1] >> 2) & 0x3F3F3F3Fu);
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t c = (*p >> shift) & 0xFF;
                const uint32_t nc = (n >> shift) & 0xFF;
                // The weights total 255, so a channel stays within its byte: c = 100, nc = 200, s
                // = 127 gives (12800 + 25400) >> 8 = 149. Alpha is smoothed like the colours.
                result |= ((c * t + nc * s) >> 8) << shift;
            }
            *p = result;
        }
    }
}

void YBitmap::ChangeContrast(int32_t contrast, int32_t brightness) noexcept
{
    if (m_palette || m_storage == nullptr) {
        return;
    }
    // 64-bit arithmetic: large style values must clamp, not overflow.
    auto channel = [contrast, brightness](uint8_t c) {
        // Contrast 255 with brightness 0 changes nothing, and 127 is the fixed point of the
        // contrast. With contrast 510, a channel of 200 gives 510 * 73 / 255 + 127 = 273, clamped
        // to 255.
        return Clamp255(static_cast<int64_t>(contrast) * (c - 127) / 255 + brightness + 127);
    };
    // SetClipRectangle has already held the clip to the bitmap, so these indices stay inside the
    // storage.
    for (int32_t y = m_clip.top; y <= m_clip.bottom; ++y) {
        uint32_t* row = m_storage.get() + static_cast<int64_t>(y) * m_width;
        for (int32_t x = m_clip.left; x <= m_clip.right; ++x) {
            YColor p = YColor::FromWord(row[x]);
            p.r = channel(p.r);
            p.g = channel(p.g);
            p.b = channel(p.b);
            row[x] = p.ToWord();
        }
    }
}

void YBitmap::ColorizeHue(YColor color) noexcept
{
    uint8_t hq, sq, vq;
    color.GetHSV(hq, sq, vq);
    int64_t count;
    uint32_t* words = ColorWords(count);
    for (int64_t i = 0; i < count; ++i) {
        uint8_t hp, sp, vp;
        YColor::FromWord(words[i]).GetHSV(hp, sp, vp);
        YColor t = color;
        t.SetHSV(hq, sp, vp);
        // The mix takes only blue, green and red from t and uses color.a as its weight; the
        // pixel's own alpha comes through unchanged. A colour with alpha 0 therefore contributes
        // nothing.
        words[i] = MixColorInto(words[i], t, color.a);
    }
}

void YBitmap::Colorize(YColor color) noexcept
{
    uint8_t hq, sq, vq;
    color.GetHSV(hq, sq, vq);
    int64_t count;
    uint32_t* words = ColorWords(count);
    for (int64_t i = 0; i < count; ++i) {
        const YColor p = YColor::FromWord(words[i]);
        // The largest channel is the HSV value, so the pixel's hue and saturation, which are
        // replaced anyway, need not be computed.
        const uint8_t vp = std::max({p.r, p.g, p.b});
        YColor t = color;
        t.SetHSV(hq, sq, vp);
        words[i] = MixColorInto(words[i], t, color.a);
    }
}

void YBitmap::ChangeSaturation(int32_t add, float factor) noexcept
{
    int64_t count;
    uint32_t* words = ColorWords(count);
    for (int64_t i = 0; i < count; ++i) {
        YColor p = YColor::FromWord(words[i]);
        uint8_t h, s, v;
        p.GetHSV(h, s, v);
        // The product is a float, truncated toward zero before add is added. Out-of-range or NaN
        // products clamp instead of reaching an undefined conversion.
        const float product = static_cast<float>(s) * factor;
        int64_t scaled = 0;
        if (!std::isnan(product)) {
            scaled = static_cast<int64_t>(std::clamp(product, -1.0e10f, 1.0e10f));
        }
        // With s = 100, factor 1.5 and add 10 the new saturation is 160; a sum below 0 or above
        // 255 is clamped. A NaN product counts as 0, which leaves add alone to decide.
        p.SetHSV(h, Clamp255(add + scaled), v);
        words[i] = p.ToWord();
    }
}
