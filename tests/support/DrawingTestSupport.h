// Helpers of the raster tests: a recorder of the failures that guarded drawing primitives swallow,
// and golden images. Y_UPDATE_GOLDENS=1 in the environment makes ExpectGolden write the golden
// instead of comparing with it; look at new goldens before keeping them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/YString.h"
#include "raster/YDrawerToYBitmap.h"
#include "windowing/YBitmap.h"

namespace drawingtest {

// Collects every report of a swallowed drawing failure while it lives.
class FailureRecorder
{
public:
    FailureRecorder()
    {
        m_previous = YSetDrawingFailureSink(&Receive);
        Reports().clear();
    }
    ~FailureRecorder() { YSetDrawingFailureSink(m_previous); }
    FailureRecorder(const FailureRecorder&) = delete;
    FailureRecorder& operator=(const FailureRecorder&) = delete;

    // "place: text" for each report, in order.
    const std::vector<std::string>& Get() const { return Reports(); }

private:
    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> reports;
        return reports;
    }
    static void Receive(const YString& place, const YString& text)
    {
        Reports().push_back(place.ToStdUtf8() + ": " + text.ToStdUtf8());
    }

    YDrawingFailureSink m_previous = nullptr;
};

// A 32-bit bitmap of the size filled with one colour word.
inline void MakeBitmap(YBitmap& bitmap, int32_t width, int32_t height, uint32_t word, bool dibSection = false)
{
    bitmap.Create(width, height, dibSection);
    bitmap.Fill(YColor::FromWord(word));
}

inline uint32_t PixelAt(const YBitmap& bitmap, int32_t x, int32_t y)
{
    return bitmap.GetPixels()[static_cast<int64_t>(y) * bitmap.GetWidth() + x];
}

inline bool UpdatingGoldens()
{
    const char* value = std::getenv("Y_UPDATE_GOLDENS");
    return value != nullptr && std::string(value) == "1";
}

// The FreeType version that the text goldens were made with (tests/fixtures/raster/text/
// FREETYPE_VERSION): text pixels are compared only under that version.
inline std::string GoldenFreeTypeVersion()
{
    std::ifstream in(std::string(Y_FIXTURES_DIR) + "/raster/text/FREETYPE_VERSION");
    std::string version;
    std::getline(in, version);
    return version;
}

// Compares the bitmap pixel for pixel with tests/fixtures/raster/<relativePath>.
// Two pictures of the same size with the same pixels; the message names the first difference.
inline void ExpectSamePicture(const YBitmap& expected, const YBitmap& actual, const std::string& what)
{
    ASSERT_EQ(expected.GetWidth(), actual.GetWidth()) << what;
    ASSERT_EQ(expected.GetHeight(), actual.GetHeight()) << what;
    ASSERT_NE(expected.GetPixels(), nullptr) << what;
    int64_t differing = 0;
    std::string first;
    for (int32_t y = 0; y < actual.GetHeight(); ++y) {
        for (int32_t x = 0; x < actual.GetWidth(); ++x) {
            if (PixelAt(expected, x, y) != PixelAt(actual, x, y)) {
                if (differing++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << what << ": first difference at " << first;
}

// Whether the part shows whole somewhere in the picture (colours only), at the first place it does.
inline std::optional<YPoint> FindPicture(const YBitmap& picture, const YBitmap& part)
{
    const int32_t width = part.GetWidth(), height = part.GetHeight();
    if (picture.GetPixels() == nullptr || part.GetPixels() == nullptr || width > picture.GetWidth() ||
        height > picture.GetHeight()) {
        return std::nullopt;
    }
    const auto same = [&](int32_t left, int32_t top, int32_t x, int32_t y) {
        return ((PixelAt(picture, left + x, top + y) ^ PixelAt(part, x, y)) & 0x00FFFFFFu) == 0;
    };
    for (int32_t top = 0; top + height <= picture.GetHeight(); ++top) {
        for (int32_t left = 0; left + width <= picture.GetWidth(); ++left) {
            // The centre first: most places differ there already.
            if (!same(left, top, width / 2, height / 2)) {
                continue;
            }
            bool whole = true;
            for (int32_t y = 0; y < height && whole; ++y) {
                for (int32_t x = 0; x < width && whole; ++x) {
                    whole = same(left, top, x, y);
                }
            }
            if (whole) {
                return YPoint{left, top};
            }
        }
    }
    return std::nullopt;
}

inline void ExpectGolden(const YBitmap& bitmap, const std::string& relativePath)
{
    const std::filesystem::path path = std::filesystem::path(Y_FIXTURES_DIR) / "raster" / relativePath;
    if (UpdatingGoldens()) {
        std::filesystem::create_directories(path.parent_path());
        bitmap.SavePNGFile(YString::FromUtf8(path.string()));
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path))
        << "missing golden " << path << " (run with Y_UPDATE_GOLDENS=1)";
    YBitmap golden;
    golden.LoadPNGFile(YString::FromUtf8(path.string()));
    ExpectSamePicture(golden, bitmap, relativePath);
}

} // namespace drawingtest
