// PNG reading and writing through libpng over the framework's streams.
// libpng reports errors by long jump. The jumps stay inside DecodePng and EncodePng, whose frames
// hold no object with a destructor; the structures, the decoded rows and everything else that
// needs releasing live in the callers. An exception of the stream inside a callback is kept and thrown again
// once libpng has been left, so that it never unwinds through libpng's frames.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "core/YException.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YAtomicFile.h"
#include "io/YStdFileStream.h"
#include "io/YStream.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"

namespace {

[[noreturn]] void ThrowText(const char* text)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), 0);
}

// libpng's I/O pointer: the stream and the exception it threw, if any.
struct PngIo
{
    YStream* stream = nullptr;
    std::exception_ptr failure;
};

void YPNGReadCallback(png_structp png, png_bytep buffer, size_t length)
{
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool complete = false;
    try {
        complete = true;
        while (length > 0 && complete) {
            const int32_t piece = static_cast<int32_t>(length < 0x40000000 ? length : 0x40000000);
            complete = io->stream->Read(buffer, piece) >= piece;
            buffer += piece;
            length -= piece;
        }
    } catch (...) {
        io->failure = std::current_exception();
        complete = false;
    }
    // Outside the handler: a long jump must not leave a catch block.
    if (!complete) {
        png_error(png, WindowingTexts::PNGReadError);
    }
}

void YPNGWriteCallback(png_structp png, png_bytep data, size_t length)
{
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool written = false;
    try {
        while (length > 0) {
            const int32_t piece = static_cast<int32_t>(length < 0x40000000 ? length : 0x40000000);
            io->stream->Write(data, piece);
            data += piece;
            length -= piece;
        }
        written = true;
    } catch (...) {
        io->failure = std::current_exception();
    }
    if (!written) {
        png_error(png, "write error");
    }
}

void YPNGFlushCallback(png_structp png)
{
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool flushed = false;
    try {
        io->stream->Flush();
        flushed = true;
    } catch (...) {
        io->failure = std::current_exception();
    }
    if (!flushed) {
        png_error(png, "flush error");
    }
}

// Errors jump back without printing; warnings are dropped.
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Owns a read or write structure with its info structure.
class PngStructures
{
public:
    explicit PngStructures(bool writing) : m_writing(writing)
    {
        m_png = writing ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning)
                        : png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (m_png == nullptr) {
            ThrowText(WindowingTexts::CouldNotInitializeLibpng);
        }
        m_info = png_create_info_struct(m_png);
        if (m_info == nullptr) {
            Destroy();
            ThrowText(WindowingTexts::CouldNotInitializeLibpngInfo);
        }
    }
    ~PngStructures() { Destroy(); }
    PngStructures(const PngStructures&) = delete;
    PngStructures& operator=(const PngStructures&) = delete;

    png_structp png() const noexcept { return m_png; }
    png_infop info() const noexcept { return m_info; }

private:
    void Destroy() noexcept
    {
        if (m_writing) {
            png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr);
        } else {
            png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
        }
    }

    bool m_writing;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// The colour table of a grey image: entry i is (i, i, i, 255).
void GreyRamp(uint32_t* table) noexcept
{
    for (uint32_t i = 0; i < 256; ++i) {
        table[i] =
            YColor{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 255}.ToWord();
    }
}

// A decoded image before it becomes a bitmap. The rows grow as libpng delivers them, so a header
// that claims a huge image costs memory only for the rows the file really holds.
struct PngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool indexed = false;
    uint32_t table[256] = {};
    std::vector<uint8_t> rows;
};

// Room for the rows read so far, doubled as they come but never beyond the whole image.
void GrowRows(std::vector<uint8_t>& rows, size_t needed, size_t whole)
{
    if (needed > rows.capacity()) {
        rows.reserve(std::min(whole, std::max(needed, rows.capacity() * 2)));
    }
    rows.resize(needed);
}

// Reads the whole image. False when libpng failed; a palette of more than 256 entries and a failed
// allocation throw.
bool DecodePng(const PngStructures& structures, PngIo& io, PngImage& image)
{
    png_structp png = structures.png();
    png_infop info = structures.info();
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, &io, YPNGReadCallback);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (static_cast<uint64_t>(width) * height > static_cast<uint64_t>(YSettings::MaxImagePixels)) {
        png_error(png, "image too large");
    }

    // One byte per pixel for grey and palette images, B, G, R, A for all others.
    const bool indexed = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE;
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        // Not png_set_expand: it would also turn a grey transparency chunk into a second channel.
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8) {
        png_set_packing(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_RGB) {
        png_set_filler(png, 255, PNG_FILLER_AFTER);
    }
    if (!indexed) {
        png_set_bgr(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * (indexed ? 1 : 4)) {
        png_error(png, "unexpected row size");
    }

    if (colorType == PNG_COLOR_TYPE_GRAY) {
        GreyRamp(image.table);
    } else if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int entries = 0;
        png_get_PLTE(png, info, &palette, &entries);
        if (entries > 256) {
            ThrowText(WindowingTexts::ErrorLoadingPNGPalette);
        }
        for (int i = 0; i < entries; ++i) {
            image.table[i] = YColor{palette[i].blue, palette[i].green, palette[i].red, 255}.ToWord();
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) & PNG_INFO_tRNS) {
            for (int i = 0; i < alphaCount && i < 256; ++i) {
                image.table[i] = (image.table[i] & 0x00FFFFFFu) | static_cast<uint32_t>(alphas[i]) << 24;
            }
        }
    }
    image.width = width;
    image.height = height;
    image.indexed = indexed;
    // The first pass meets every row; later passes of an interlaced image fill the rows in place.
    const size_t rowBytes = static_cast<size_t>(width) * (indexed ? 1 : 4);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (pass == 0) {
                GrowRows(image.rows, (static_cast<size_t>(y) + 1) * rowBytes,
                         static_cast<size_t>(height) * rowBytes);
            }
            png_bytep row = image.rows.data() + y * rowBytes;
            png_read_rows(png, &row, nullptr, 1);
        }
    }
    return true;
}

bool EncodePng(const PngStructures& structures, PngIo& io, const YBitmap& bitmap)
{
    png_structp png = structures.png();
    png_infop info = structures.info();
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &io, YPNGWriteCallback, YPNGFlushCallback);
    png_set_compression_level(png, 9);
    const bool palette = bitmap.IsPalette();
    const png_uint_32 width = static_cast<png_uint_32>(bitmap.GetWidth());
    const png_uint_32 height = static_cast<png_uint_32>(bitmap.GetHeight());
    png_set_IHDR(png, info, width, height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        const uint32_t* table = bitmap.GetColorTable();
        png_color colors[256];
        png_byte alphas[256];
        bool translucent = false;
        for (int i = 0; i < 256; ++i) {
            const YColor entry = YColor::FromWord(table[i]);
            colors[i] = png_color{entry.r, entry.g, entry.b};
            alphas[i] = entry.a;
            translucent = translucent || entry.a != 255;
        }
        png_set_PLTE(png, info, colors, 256);
        if (translucent) {
            png_set_tRNS(png, info, alphas, 256, nullptr);
        }
    } else {
        png_set_bgr(png);
    }
    png_write_info(png, info);
    const uint8_t* rows =
        palette ? bitmap.GetIndexRows() : reinterpret_cast<const uint8_t*>(bitmap.GetPixels());
    const size_t rowBytes = static_cast<size_t>(width) * (palette ? 1 : 4);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_write_row(png, rows + y * rowBytes);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

void YBitmap::LoadPNG(YStream& stream)
{
    FreeStorage();
    PngStructures structures(false);
    PngIo io;
    io.stream = &stream;
    PngImage image;
    if (!DecodePng(structures, io, image)) {
        if (io.failure) {
            std::rethrow_exception(io.failure);
        }
        ThrowText(WindowingTexts::ErrorLoadingPNG);
    }
    const auto width = static_cast<int32_t>(image.width);
    const auto height = static_cast<int32_t>(image.height);
    if (image.indexed) {
        CreatePalette(width, height, image.table);
    } else {
        Create(width, height, true);
    }
    uint8_t* rows = image.indexed ? GetIndexRows() : reinterpret_cast<uint8_t*>(GetPixels());
    if (rows != nullptr && !image.rows.empty()) {
        std::memcpy(rows, image.rows.data(), image.rows.size());
    }
}

void YBitmap::SavePNG(YStream& stream) const
{
    if (m_width < 1 || m_height < 1) {
        ThrowText(WindowingTexts::EmptyImagePNG);
    }
    PngStructures structures(true);
    PngIo io;
    io.stream = &stream;
    if (!EncodePng(structures, io, *this)) {
        if (io.failure) {
            std::rethrow_exception(io.failure);
        }
        ThrowText(WindowingTexts::ErrorSavingPNG);
    }
}

void YBitmap::LoadPNGFile(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::OpenRead);
    LoadPNG(file);
}

void YBitmap::SavePNGFile(const YString& path) const
{
    if (m_width < 1 || m_height < 1) {
        ThrowText(WindowingTexts::EmptyImagePNG);
    }
    YAtomicFile file(path);
    SavePNG(file.GetStream());
    file.Commit();
}
