// The framework's one raster image: 32-bit BGRA pixels (or a 256-colour palette image) with an
// inclusive clip rectangle, an optional premultiplied copy for alpha-blended blits and the pen
// positions of the line primitives.
#pragma once

#include <cstdint>
#include <memory>

#include "windowing/YBaseBitmap.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YAlphaMask;
class YResource;
class YStream;
enum class YColorOp : int32_t;
template <YColorOp Op> class YColorBlender;

class YBitmap : public YBaseBitmap
{
public:
    // Requests of this many pixels or more are refused as out of memory.
    static constexpr int64_t MaxPixels = int64_t{1} << 30;
    // Bytes of a palette bitmap's colour table (256 entries B, G, R, A).
    static constexpr int32_t ColorTableBytes = 1024;

    YBitmap() noexcept = default;
    YBitmap(int32_t width, int32_t height, bool dibSection);
    // An empty bitmap followed by CopyFrom: same size, kind and pixels, no system bitmaps, an
    // empty tag table.
    YBitmap(const YBitmap& other);
    YBitmap& operator=(const YBitmap&) = delete;
    ~YBitmap() override;

    // Virtual slots.
    // Makes this bitmap a copy of the source's size, palette flag and pixels, without system
    // bitmaps; the clip becomes the whole bitmap.
    virtual void CopyFrom(const YBitmap& source);
    // Marks the pixel memory as the bitmap's system bitmap (our DIB section is the pixel memory
    // itself, so nothing is copied).
    virtual void CreateSysBitmap();
    // Builds the premultiplied copy (each of B, G, R becomes (c * alpha) >> 8) and answers its
    // pixels, row after row; null for an empty bitmap.
    virtual const uint32_t* CreatePremultiplied();
    virtual void DropPremultiplied() noexcept;
    // Gives the mask this bitmap's size and, as each pixel's coverage, its alpha (a palette
    // bitmap: the alpha of the pixel's table entry). No runs are built.
    virtual void ExtractAlphaMask(YAlphaMask& mask) const;

    // Storage.
    // Gives the bitmap a size. An equal size keeps a 32-bit bitmap as it is (also when the wish
    // for a DIB section differs); a width or height of 0 leaves it empty; negative sizes are
    // refused. The new pixels are not initialised.
    void Create(int32_t width, int32_t height, bool dibSection);
    // A 256-colour bitmap of one index byte per pixel, with the given 256 colour words.
    void CreatePalette(int32_t width, int32_t height, const uint32_t* colorTable);
    // Releases the premultiplied copy and the pixels, and empties the bitmap.
    void FreeStorage() noexcept;
    // Size 0 x 0, no palette, no storage, no system bitmaps, empty clip.
    void Reset() noexcept;
    // Adopts the other bitmap's size, kind, storage and system bitmaps and resets the clip; the
    // other bitmap is left empty.
    void TakeOver(YBitmap& other) noexcept;
    void SetColorTable(const uint32_t* colorTable) noexcept;

    bool IsPalette() const noexcept { return m_palette; }
    bool HasSysBitmap() const noexcept { return m_dibSection; }
    bool HasPremultiplied() const noexcept { return m_premultiplied != nullptr; }
    // Pixel (x, y) is element y * width + x. Null unless the bitmap is a non-empty 32-bit one.
    uint32_t* GetPixels() noexcept { return m_palette ? nullptr : m_storage.get(); }
    const uint32_t* GetPixels() const noexcept { return m_palette ? nullptr : m_storage.get(); }
    // The 256 colour words and the index rows (width bytes each) of a palette bitmap; null otherwise.
    uint32_t* GetColorTable() noexcept { return m_palette ? m_storage.get() : nullptr; }
    const uint32_t* GetColorTable() const noexcept { return m_palette ? m_storage.get() : nullptr; }
    uint8_t* GetIndexRows() noexcept;
    const uint8_t* GetIndexRows() const noexcept;
    const uint32_t* GetPremultiplied() const noexcept { return m_premultiplied.get(); }

    // Clip rectangle: clamped to the bitmap; the system bitmap keeps the rectangle as given.
    void SetClipRectangle(const YRect& rectangle) noexcept;
    void ResetClipRectangle() noexcept;
    const YRect& GetSysClipRectangle() const noexcept { return m_sysClip; }

    // Blit clipping: the destination against the target's clip, the source point moved along with
    // the destination's left and top edges and kept inside the source. True when nothing is left.
    static bool ClipBlit(const YBaseBitmap& target, YRect& destination, const YBaseBitmap& source,
                         int32_t& sx, int32_t& sy) noexcept;
    // Copies all four bytes of the source's pixels from (sx, sy) on into the clipped destination.
    // Palette bitmaps take no part (nothing is copied).
    void CopyRectangleFrom(const YRect& destination, const YBitmap& source, int32_t sx, int32_t sy) noexcept;

    // Makes this bitmap a copy of the source at the given size: an exact copy at the source's own
    // size, otherwise a bilinear stretch of the whole source into a new DIB-section bitmap. A side
    // of 0 or less leaves the bitmap empty.
    void Resize(const YBitmap& source, int32_t width, int32_t height);
    // Changes this bitmap's own size, keeping its picture. 0 x 0 keeps the picture as a plain copy;
    // one side 0 or less with the other positive empties the bitmap.
    void Rescale(int32_t width, int32_t height);

    // Bilinear scaling (defined in raster/). The colour at a fractional position, mixed from the
    // four pixels around it with 8-bit weights; the bitmap must be a non-empty 32-bit one.
    // Positions outside the bitmap give some colour read from inside it.
    YColor GetPixelBilinear(float x, float y) const noexcept;
    // Draws the source positions srcLeft..srcRight, srcTop..srcBottom (mapped corner to corner)
    // into the inclusive destination, clipped to this bitmap's clip and to the source's bounds.
    template <YColorOp Op>
    void StretchBltBilinear(int32_t left, int32_t top, int32_t right, int32_t bottom, const YBitmap& source,
                            float srcLeft, float srcTop, float srcRight, float srcBottom,
                            YColorBlender<Op> blender) noexcept;
    // Scales across and repeats the source rows srcTop..srcBottom down the destination, the pattern
    // anchored at the destination's top as given.
    template <YColorOp Op>
    void StretchBltBilinearH(int32_t left, int32_t top, int32_t right, int32_t bottom, const YBitmap& source,
                             float srcLeft, int32_t srcTop, float srcRight, int32_t srcBottom,
                             YColorBlender<Op> blender) noexcept;
    // Scales down and repeats the source columns srcLeft..srcRight across, anchored at the
    // destination's left as given.
    template <YColorOp Op>
    void StretchBltBilinearV(int32_t left, int32_t top, int32_t right, int32_t bottom, const YBitmap& source,
                             int32_t srcLeft, float srcTop, int32_t srcRight, float srcBottom,
                             YColorBlender<Op> blender) noexcept;

    // Whole-image operations: every pixel, or the 256 table entries of a palette bitmap; the clip
    // rectangle plays no part.
    void FlipVertical() noexcept;
    void InvertColors() noexcept;
    // Each colour's HSV value becomes 255 minus itself; hue, saturation and alpha stay.
    void InvertValues() noexcept;
    void SetAlpha(uint8_t alpha) noexcept;
    void Fill(YColor color) noexcept;
    // Moves every inner pixel towards the sum of its four neighbours' quarters; 32-bit only.
    void Smooth(float amount) noexcept;

    // Recolouring; none changes alpha.
    // Inside the clip rectangle: c' = clamp(contrast * (c - 127) / 255 + brightness + 127).
    // Palette bitmaps are left unchanged.
    void ChangeContrast(int32_t contrast, int32_t brightness) noexcept;
    // Every pixel takes the colour's hue (keeping its own saturation and value), mixed in by the
    // colour's alpha.
    void ColorizeHue(YColor color) noexcept;
    // Every pixel takes the colour's hue and saturation (keeping its own value), mixed in by the
    // colour's alpha.
    void Colorize(YColor color) noexcept;
    // Saturation s becomes clamp(add + trunc(s * factor), 0, 255).
    void ChangeSaturation(int32_t add, float factor) noexcept;

    // Image files. Every size, count and index a file gives is checked before use; a malformed
    // file throws and may leave a partly read image.
    // A TGA image from the stream's position: true-colour and grey images as 32-bit bitmaps (a
    // DIB section when asked), colour-mapped ones as palette bitmaps; rows always top first.
    void LoadTGA(YStream& stream, bool dibSection);
    // A TGA image stored in a resource library, inflated when the entry is compressed.
    void LoadTGAFromStream(YResource& resource, bool dibSection);
    // Grey and palette PNG images become palette bitmaps, all others 32-bit ones; samples of 16
    // bits keep their high byte, and interlaced images are assembled whole.
    void LoadPNG(YStream& stream);
    // A palette bitmap as an 8-bit palette PNG (with a transparency list unless all alphas are
    // 255), a 32-bit one as RGBA. Throws before writing anything for an empty bitmap.
    void SavePNG(YStream& stream) const;
    void LoadPNGFile(const YString& path);
    // Replaces the file atomically: a failed save leaves an existing file whole.
    void SavePNGFile(const YString& path) const;

    // Pen positions of the integer and the double-coordinate line primitives; meaningful after
    // the first MoveTo.
    const YPoint& GetPenPosition() const noexcept { return m_pen; }
    void SetPenPosition(const YPoint& point) noexcept { m_pen = point; }
    const YDoublePoint& GetDoublePenPosition() const noexcept { return m_penDouble; }
    void SetDoublePenPosition(const YDoublePoint& point) noexcept { m_penDouble = point; }

private:
    int64_t GetPixelCount() const noexcept { return static_cast<int64_t>(m_width) * m_height; }
    // The 32-bit pixels, or the colour table of a palette bitmap, with their count.
    uint32_t* ColorWords(int64_t& count) noexcept;

    bool m_palette = false;
    bool m_dibSection = false;
    // 32-bit: the pixels. Palette: the 256 colour words followed by the index rows.
    std::unique_ptr<uint32_t[]> m_storage;
    std::unique_ptr<uint32_t[]> m_premultiplied;
    YRect m_sysClip{0, 0, -1, -1};
    YPoint m_pen;
    YDoublePoint m_penDouble;
};
