// A button's background in nine parts (a 16 x 16 image with 5-pixel corners, blended) drawn by the
// style's part at three sizes, beside pixman compositing the same nine pieces: the corners as they
// are, the edges and the middle scaled bilinearly, OVER on premultiplied pixels. Items are
// destination pixels. Y_BENCH_SMALL=1 draws smaller backgrounds (CI smoke run).
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YStylePartSet.h"
#include "windowing/YBitmap.h"

namespace {

// Times the same nine-part background drawn by two routes onto equally sized targets. Benchmarks
// are registered while the program's statics are initialised, and each later runs with a reference
// into the size table. Both routes clamp their size through one helper, paint the same source
// image and fill the target with the same colour before timing starts. One then draws through a
// style part that owns the image, the other composites views into a premultiplied copy. Neither
// refills its target between iterations, so every pass blends over the result of the last.
constexpr int32_t ImageSize = 16;
constexpr int32_t Corner = 5;

struct Size
{
    const char* name;
    int32_t width, height;
};

const Size kSizes[] = {{"button", 80, 24}, {"panel", 320, 120}, {"window", 1024, 600}};

// Divides the size by 8 in a small run, but never below 12, which leaves two corners of 5 and a
// middle of 2 pixels. The small button, 80 x 24, would come to 10 x 3 and is raised to 12 x 12;
// the panel becomes 40 x 15. Without the floor the middle lengths in Pixman() would be zero or
// negative.
void Scaled(const Size& size, int32_t& width, int32_t& height)
{
    const int32_t divisor = BenchSmall() ? 8 : 1;
    width = std::max(2 * Corner + 2, size.width / divisor);
    height = std::max(2 * Corner + 2, size.height / divisor);
}

// A frame image with soft corners: an opaque middle, half-transparent edge pixels.
void DrawImage(YBitmap& bitmap)
{
    bitmap.Create(ImageSize, ImageSize, true);
    for (int32_t y = 0; y < ImageSize; ++y) {
        for (int32_t x = 0; x < ImageSize; ++x) {
            const bool edge = x == 0 || y == 0 || x == ImageSize - 1 || y == ImageSize - 1;
            // Runs from 120 in the top row to 180 in the bottom one, so it stays within a byte.
            const auto grey = static_cast<uint8_t>(120 + 4 * y);
            bitmap.GetPixels()[y * ImageSize + x] =
                YColor::FromRGBA(grey, grey, grey, edge ? 128 : 255).ToWord();
        }
    }
}

void Ours(benchmark::State& state, const Size& size)
{
    int32_t width = 0, height = 0;
    Scaled(size, width, height);
    YStylePart part;
    YStyleImage image;
    image.hCorner = image.vCorner = Corner;
    image.bitmap = std::make_unique<YBitmap>();
    DrawImage(*image.bitmap);
    // The part takes over the image and, through its unique_ptr, the bitmap, so both live as long
    // as the part does.
    part.images.push_back(std::move(image));
    YBitmap target(width, height, true);
    target.Fill(YColor::FromRGBA(40, 60, 80));
    YDrawerToYBitmap drawer(&target);
    for (auto _ : state) {
        // The rectangle's right and bottom are inclusive, hence the minus one.
        part.Draw(drawer, YRect{0, 0, width - 1, height - 1}, 255);
        benchmark::DoNotOptimize(target.GetPixels());
        // Together with the line above, this makes the compiler treat the pixels as read, so it
        // can't drop the drawing as unused work.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}

void Pixman(benchmark::State& state, const Size& size)
{
    int32_t width = 0, height = 0;
    Scaled(size, width, height);
    YBitmap source;
    DrawImage(source);
    const uint32_t* copy = source.CreatePremultiplied();
    // The views made below point into this vector and pixman doesn't copy the bits, so it must
    // outlive them and must not be resized.
    std::vector<uint32_t> premultiplied(copy, copy + ImageSize * ImageSize);
    YBitmap target(width, height, true);
    target.Fill(YColor::FromRGBA(40, 60, 80));
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.GetPixels(), width * 4);

    // Each piece a view of its part of the image, scaled onto its part of the target.
    struct Piece
    {
        pixman_image_t* image;
        int32_t x, y, width, height;
    };
    // The same split is made on both axes. The source gives starts 0, 5, 11 and lengths 5, 6, 5.
    // An 80 x 24 target gives columns at 0, 5, 75 with widths 5, 70, 5, and rows at 0, 5, 19 with
    // heights 5, 14, 5.
    const int32_t sourceStarts[3] = {0, Corner, ImageSize - Corner};
    const int32_t sourceLengths[3] = {Corner, ImageSize - 2 * Corner, Corner};
    const int32_t xs[3] = {0, Corner, width - Corner};
    const int32_t widths[3] = {Corner, width - 2 * Corner, Corner};
    const int32_t ys[3] = {0, Corner, height - Corner};
    const int32_t heights[3] = {Corner, height - 2 * Corner, Corner};
    std::vector<Piece> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Row 2, column 1 starts at pixel 11 * 16 + 5 = 181. The view keeps the whole image's
            // stride, 64 bytes, so that its next row is found below this one.
            uint32_t* origin = premultiplied.data() + sourceStarts[row] * ImageSize + sourceStarts[column];
            pixman_image_t* view = pixman_image_create_bits(PIXMAN_a8r8g8b8, sourceLengths[column],
                                                            sourceLengths[row], origin, ImageSize * 4);
            // Corners keep their size and skip the transform, which leaves pixman its plain
            // unscaled path.
            if (widths[column] != sourceLengths[column] || heights[row] != sourceLengths[row]) {
                pixman_transform_t transform;
                // pixman transforms map target coordinates back to source ones, so the factor is
                // source over target: 6 / 70 for the button's middle column.
                pixman_transform_init_scale(
                    &transform,
                    pixman_double_to_fixed(static_cast<double>(sourceLengths[column]) / widths[column]),
                    pixman_double_to_fixed(static_cast<double>(sourceLengths[row]) / heights[row]));
                pixman_image_set_transform(view, &transform);
                pixman_image_set_filter(view, PIXMAN_FILTER_BILINEAR, nullptr, 0);
                // Bilinear sampling at a view's border reaches past it. Padding repeats the border
                // pixels there; without it transparent ones would be mixed in and the seams would
                // fade.
                pixman_image_set_repeat(view, PIXMAN_REPEAT_PAD);
            }
            pieces.push_back(Piece{view, xs[column], ys[row], widths[column], heights[row]});
        }
    }
    for (auto _ : state) {
        for (const Piece& piece : pieces) {
            pixman_image_composite32(PIXMAN_OP_OVER, piece.image, nullptr, dst, 0, 0, 0, 0, piece.x, piece.y,
                                     piece.width, piece.height);
        }
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    for (const Piece& piece : pieces) {
        pixman_image_unref(piece.image);
    }
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}

// The lambda runs during static initialisation, before the benchmarks do. Capturing size by
// reference is sound because it refers to an element of kSizes, which lives as long as the
// program.
const bool registered = [] {
    for (const Size& size : kSizes) {
        const std::string suffix = std::string("/") + size.name;
        benchmark::RegisterBenchmark(("NineSlice/OursStylePart" + suffix).c_str(),
                                     [&size](benchmark::State& s) { Ours(s, size); });
        benchmark::RegisterBenchmark(("NineSlice/PixmanNinePiecesOver" + suffix).c_str(),
                                     [&size](benchmark::State& s) { Pixman(s, size); });
    }
    return true;
}();

} // namespace
