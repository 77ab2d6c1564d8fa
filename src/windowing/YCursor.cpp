#include "windowing/YCursor.h"

#include "core/YException.h"
#include "core/YTranslate.h"
#include "windowing/DrawingTexts.h"

YCursor::~YCursor()
{
    Clear();
}

void YCursor::Clear() noexcept
{
    m_tags.Clear();
    m_bitmap.reset();
}

void YCursor::SetBitmap(YBitmap* bitmap) noexcept
{
    m_bitmap.reset(bitmap);
}

YNativeCursor::YNativeCursor(const YCursor& cursor)
    : m_hotSpotX(cursor.GetHotSpotX()), m_hotSpotY(cursor.GetHotSpotY())
{
    const YBitmap* bitmap = cursor.GetBitmap();
    if (bitmap == nullptr || bitmap->GetPixels() == nullptr) {
        throw YException(YString::Empty,
                         YTranslate(YString(DrawingTexts::CouldNotCreateCursor), YString::Empty), 0);
    }
    const int32_t width = bitmap->GetWidth();
    const int32_t height = bitmap->GetHeight();
    m_image.Create(width, height, false);
    const uint32_t* from = bitmap->GetPixels();
    uint32_t* to = m_image.GetPixels();
    const int64_t count = static_cast<int64_t>(width) * height;
    for (int64_t i = 0; i < count; ++i) {
        const int32_t alpha = static_cast<int32_t>(from[i] >> 24);
        to[i] = alpha < cursor.GetAlphaThreshold() ? 0u : (from[i] | 0xFF000000u);
    }
}

YNativeCursor::~YNativeCursor() = default;

YNativeCursor& YNativeCursor::Of(YCursor& cursor)
{
    if (YObject* kept = cursor.GetTagTable().Get(YCursor::NativeCursorTag)) {
        return static_cast<YNativeCursor&>(*kept);
    }
    auto made = std::make_unique<YNativeCursor>(cursor);
    cursor.GetTagTable().Set(YCursor::NativeCursorTag, YOwnedRef::KindOwned, made.get());
    return *made.release();
}
