// Tiny image files whose headers claim huge images: each is refused before the image's memory is
// taken, so a small file costs small memory. An allocation counter of the sanitizer runtime
// records the largest single allocation made while a file is read.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/IoTexts.h"
#include "io/StreamTestSupport.h"
#include "io/YMemoryStream.h"
#include "windowing/ImageTestSupport.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define Y_SANITIZER_RUNTIME 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(Y_SANITIZER_RUNTIME)
// Set only for AddressSanitizer or ThreadSanitizer builds, told by __has_feature or by the
// __SANITIZE_ macros; the counting code below exists only then.
#define Y_ALLOCATION_HOOKS 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

using imagetest::Bytes;
using imagetest::PngImage;
using imagetest::TgaImage;
using streamtest::ExpectYException;

#ifdef Y_ALLOCATION_HOOKS
// Atomic because the hook runs on whichever thread allocates.
std::atomic<size_t> g_largest{0};

// Keeps a running maximum without a lock. It runs inside the allocator, so it must not allocate
// anything itself.
void OnMalloc(const volatile void*, size_t size)
{
    size_t seen = g_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends either when this size is stored or when
    // another thread has recorded one at least as large.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

// Does nothing, since only the size of single allocations matters, but the hooks are installed as
// a pair.
void OnFree(const volatile void*) {}
#endif

// The largest single allocation while the action runs; false when this build cannot count.
template <class Action> bool LargestAllocation(Action&& action, size_t& largest)
{
#ifdef Y_ALLOCATION_HOOKS
    // The static belongs to one instantiation, and each test's lambda has its own type, so the
    // hooks go in once per test rather than once per case. Being called twice for one allocation
    // does not change a maximum.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    if (!installed) {
        return false;
    }
    // Reset right before the action, so that building the input file is not counted.
    g_largest = 0;
    action();
    largest = g_largest.load();
    return true;
#else
    (void)action;
    (void)largest;
    return false;
#endif
}

// Far below the claimed images (64 Mi pixels: 256 MiB or 64 MiB), above what decoding a few rows
// needs.
constexpr size_t SmallMemory = 2 * 1024 * 1024;

} // namespace

TEST(ImageHeaderClaims, TgaHeadersClaimingMoreDataThanTheFileHoldsAreRefusedFirst)
{
    // Each case starts from a claim of 8192 x 8192 pixels at 32 bits, which is 256 MiB, and
    // changes only what it needs before the file is built.
    auto header = [](auto change) {
        TgaImage tga;
        tga.width = 8192;
        tga.height = 8192;
        tga.depth = 32;
        change(tga);
        return imagetest::BuildTga(tga);
    };
    // The built files are tiny: the run-length case has 512 equal bytes, that is 128 equal 4-byte
    // values, which become one packet of 5 bytes after the 18-byte header.
    struct Case
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"true colour, header only", header([](TgaImage&) {})},
        {"grey, a few bytes of data", header([](TgaImage& t) { t.depth = 8, t.rows = {Bytes(100, 3)}; })},
        {"run-length, one packet",
         header([](TgaImage& t) { t.runLength = true, t.rows = {Bytes(4 * 128, 9)}; })},
        {"colour-mapped, map only",
         header([](TgaImage& t) { t.mapped = true, t.depth = 8, t.map = Bytes(6, 1); })},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.file.size(), 1000u) << c.name;
        YBitmap bitmap;
        size_t largest = 0;
        const bool counted = LargestAllocation(
            [&] {
                YMemoryStream stream;
                imagetest::Fill(stream, c.file);
                ExpectYException([&] { bitmap.LoadTGA(stream, false); }, IoTexts::IncompleteRead, 256,
                                 c.name);
            },
            largest);
        // The bitmap lives outside the action so that it can be checked here: a refused load must
        // leave it empty.
        EXPECT_EQ(bitmap.GetWidth(), 0) << c.name;
        if (counted) {
            EXPECT_LT(largest, SmallMemory) << c.name;
        }
    }
}

TEST(ImageHeaderClaims, PngHeadersClaimingHugeImagesCostOnlyTheRowsTheFileHolds)
{
    struct Case
    {
        const char* name;
        int colorType;
        int channels;
        bool interlaced;
    } cases[] = {
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 1, false},
        {"RGB interlaced", PNG_COLOR_TYPE_RGB, 3, true},
    };
    for (const Case& c : cases) {
        // A real two-row image whose header then claims 8192 x 8192 pixels.
        PngImage image;
        image.width = 4;
        image.height = 2;
        image.colorType = c.colorType;
        image.interlaced = c.interlaced;
        image.rows = {Bytes(static_cast<size_t>(4 * c.channels), 50),
                      Bytes(static_cast<size_t>(4 * c.channels), 90)};
        Bytes file = imagetest::BuildPng(image);
        // The header's width starts at byte 16, after the 8-byte signature and the chunk's length
        // and type, and the height at byte 20. Both are big-endian, so 8192 is written as 00 00 20
        // 00.
        for (int i = 0; i < 4; ++i) {
            file[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(8192u >> (24 - 8 * i));
            file[20 + static_cast<size_t>(i)] = static_cast<uint8_t>(8192u >> (24 - 8 * i));
        }
        // The header chunk starts at offset 8. With a stale checksum the file could be refused for
        // that instead of for its claimed size.
        imagetest::FixChunkCrc(file, 8);
        ASSERT_LT(file.size(), 200u) << c.name;

        YBitmap bitmap;
        size_t largest = 0;
        const bool counted = LargestAllocation(
            [&] {
                YMemoryStream stream;
                imagetest::Fill(stream, file);
                ExpectYException([&] { bitmap.LoadPNG(stream); }, WindowingTexts::ErrorLoadingPNG, 0, c.name);
            },
            largest);
        EXPECT_EQ(bitmap.GetWidth(), 0) << c.name;
        if (counted) {
            EXPECT_LT(largest, SmallMemory) << c.name;
        }
    }
}
