// Fonts over FreeType: descriptors that name a face (file, face name, style bits), fonts that open
// one face from a file or from memory, size it, synthesise italic and bold, render characters into
// coverage masks kept in a glyph cache, and measure text with them. The system-font list and the
// measuring operations live in YFontSystem.cpp and YFontMeasure.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "windowing/YAlphaMask.h"

struct FT_FaceRec_;

class YFontDescriptor : public YObject
{
public:
    static constexpr uint8_t StyleItalic = 1;
    static constexpr uint8_t StyleBold = 2;

    YFontDescriptor() noexcept = default;
    YFontDescriptor(const YFontDescriptor& other) = default;
    YFontDescriptor& operator=(const YFontDescriptor& other) = default;
    ~YFontDescriptor() override;

    // Name and style bits of the face; the path stays as it is.
    virtual void ReadFromFace(FT_FaceRec_* face);

    YString GetName() const { return m_name; }
    YString GetPath() const { return m_path; }
    uint8_t GetStyle() const noexcept { return m_style; }
    bool IsItalic() const noexcept { return (m_style & StyleItalic) != 0; }
    bool IsBold() const noexcept { return (m_style & StyleBold) != 0; }
    void SetPath(const YString& path) { m_path = path; }

    // By name without regard to case, then regular before italic and bold before bold italic.
    int32_t Compare(const YFontDescriptor& other) const noexcept;

protected:
    YString m_path;
    YString m_name;
    uint8_t m_style = 0;
};

class YFont : public YFontDescriptor
{
public:
    // A rendered character. The mask is null for a blank or a character the face cannot load.
    struct Glyph
    {
        uint8_t valid = 0;
        int32_t advanceX = 0;
        int32_t advanceY = 0;
        // Column of the mask relative to the pen.
        int32_t left = 0;
        // Row of the mask's top relative to the top of the line (ascent minus bitmap top).
        int32_t top = 0;
        std::unique_ptr<YAlphaMask> mask;
    };

    static constexpr int32_t BucketCount = 64;
    // FreeType's load flags: render, forced auto-hinting.
    static constexpr int32_t LoadFlags = 0x24;

    YFont() noexcept = default;
    YFont(const YFont&) = delete;
    YFont& operator=(const YFont&) = delete;
    ~YFont() override;

    virtual void ClearGlyphCache() noexcept;
    // Clears the cache and closes the face; names, style and metrics stay.
    virtual void Close() noexcept;
    // Looks the face up among the system fonts, opens it and synthesises the styles it lacks.
    virtual void OpenSystemFont(const YString& name, bool bold, bool italic, bool anyStyle);
    virtual void LoadFromFile(const YFontDescriptor& descriptor);
    // The font keeps its own copy of the bytes, so the caller's block may go at once.
    virtual void LoadFromMemory(const void* data, int32_t size);
    // Shares the bytes instead of copying them: fonts of one face at several sizes keep one block,
    // which must not change while any of them holds it.
    void LoadFromSharedMemory(std::shared_ptr<const uint8_t[]> data, int32_t size);
    // A block for LoadFromSharedMemory: a copy of size bytes (none for a null or empty block).
    static std::shared_ptr<const uint8_t[]> CopyBytes(const void* data, int32_t size);
    virtual void SetStyle(bool bold, bool italic);
    // The largest size, in points or pixels, that the font engine renders (its sizes are 16-bit).
    static constexpr double MaxSize = 65535;
    // Points at 72 dots per inch (one point is one pixel); negative values are pixel sizes. A value
    // that is not a number, infinite or beyond MaxSize either way is refused like any size the
    // engine refuses.
    virtual void SetSize(double height, double width);
    // The rule for every size read from outside: finite and at most MaxSize either way.
    static bool IsRenderableSize(double value) noexcept;
    virtual void RenderGlyph(YChar code, Glyph& glyph);
    // The cached glyph, rendered on first request; never null.
    virtual Glyph* GetGlyph(YChar code);

    // System fonts (YFontSystem.cpp). The list is scanned once, on the first lookup.
    static void ReScanSystemFonts();
    static YFontDescriptor* FindSystemFont(const YString& name, bool bold, bool italic, bool anyStyle);
    // The scanned list (sorted) as it stands, without scanning.
    static const YList<YFontDescriptor, 2>& GetSystemFonts() noexcept;
    // Deletes the descriptors and clears the scanned flag: the module's end, and tests.
    static void ResetSystemFonts() noexcept;

    // Measuring (YFontMeasure.cpp): advances plus the character spacing.
    int32_t GetTextWidth(const YString& text);
    int32_t GetCharCountForWidth(const YString& text, int32_t width, int32_t* usedWidth = nullptr);
    int32_t GetLineBreak(const YString& text, int32_t width, int32_t* lineWidth = nullptr);

    // Character i of a text as the font sees it: 8-bit text byte by byte without sign widening.
    static YChar CharAt(const YString& text, int32_t index) noexcept
    {
        const char* literal = text.GetLiteralText();
        return literal != nullptr ? static_cast<YChar>(static_cast<uint8_t>(literal[index]))
                                  : text.GetUtf16Text()[index];
    }

    bool IsOpen() const noexcept { return m_face != nullptr; }
    int32_t GetAscent() const noexcept { return m_ascent; }
    int32_t GetDescent() const noexcept { return m_descent; }
    int32_t GetLineHeight() const noexcept { return m_lineHeight; }
    int32_t GetCharSpacing() const noexcept { return m_charSpacing; }
    void SetCharSpacing(int32_t spacing) noexcept { m_charSpacing = spacing; }
    int32_t GetGlyphCount() const noexcept { return m_glyphCount; }
    double GetRequestedHeight() const noexcept { return m_requestedHeight; }
    double GetRequestedWidth() const noexcept { return m_requestedWidth; }
    // The cached codes of one bucket in their stored order (tests look at the order).
    void GetBucketCodes(int32_t bucket, YList<YChar>& codes) const;

protected:
    struct CacheEntry
    {
        YChar code;
        Glyph* glyph;
    };

    // Takes the face FreeType opened, or throws the file error for its error code.
    void AcceptFace(int32_t error, FT_FaceRec_* face);

    FT_FaceRec_* m_face = nullptr;
    std::shared_ptr<const uint8_t[]> m_data;
    double m_requestedHeight = 0;
    double m_requestedWidth = 0;
    // A style's fonts paint on every thread that shows a window (a worker's question box beside
    // the GUI thread's windows): the cache and the face's glyph slot are used under this lock.
    // Glyphs stay where they are until the cache is cleared.
    mutable std::mutex m_glyphLock;
    YList<CacheEntry> m_buckets[BucketCount];
    int32_t m_glyphCount = 0;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    int32_t m_lineHeight = 0;
    int32_t m_charSpacing = 0;
};
