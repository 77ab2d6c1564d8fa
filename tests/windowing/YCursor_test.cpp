// Cursor images: what a window system keys its own cursors by, and the notice when an image goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "windowing/YCursor.h"

namespace {

class GoneImages : public YCursorImageListener
{
public:
    void OnCursorImageGone(uint64_t serial) noexcept override { gone.push_back(serial); }
    std::vector<uint64_t> gone;
};

void GiveBitmap(YCursor& cursor, uint32_t colour)
{
    auto* bitmap = new YBitmap(4, 4, false);
    std::fill_n(bitmap->GetPixels(), 16, colour);
    cursor.SetBitmap(bitmap);
}

TEST(CursorImageTest, ImagesMadeInTurnAtOneAddressHaveSerialsOfTheirOwnAndEachTellsItsListenersOnceAsItGoes)
{
    auto listener = std::make_shared<GoneImages>();
    auto other = std::make_shared<GoneImages>();
    alignas(YNativeCursor) unsigned char place[sizeof(YNativeCursor)];
    std::vector<uint64_t> serials;
    for (const uint32_t colour : {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u}) {
        YCursor cursor;
        GiveBitmap(cursor, colour);
        auto* image = new (place) YNativeCursor(cursor);
        serials.push_back(image->GetSerial());
        image->AddListener(listener);
        // Added again: still told once.
        image->AddListener(listener);
        image->AddListener(other);
        image->~YNativeCursor();
    }
    EXPECT_EQ(std::set<uint64_t>(serials.begin(), serials.end()).size(), serials.size());
    EXPECT_EQ(listener->gone, serials);
    EXPECT_EQ(other->gone, serials);
}

TEST(CursorImageTest, AnImageKeepsNoListenerAliveAndTellsNoneThatWentFirst)
{
    YCursor cursor;
    GiveBitmap(cursor, 0xFFFFFFFFu);
    YNativeCursor& image = YNativeCursor::Of(cursor);
    auto listener = std::make_shared<GoneImages>();
    image.AddListener(listener);
    const std::weak_ptr<GoneImages> watched = listener;
    listener.reset();
    // A window system that went before the cursor is not held back by it, and not called.
    EXPECT_TRUE(watched.expired());
    cursor.Clear();
    EXPECT_EQ(cursor.GetTagTable().Get(YCursor::NativeCursorTag), nullptr);
}

} // namespace
