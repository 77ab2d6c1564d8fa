/*
 * Turns a cursor's bitmap into an image whose pixels are either opaque or fully transparent, and
 * ties that image to the cursor. Of builds it on first use and keeps it in the cursor's tag table;
 * when the image is destroyed, it tells its listeners by serial number.
 */
#include "windowing/YCursor.h"

#include <algorithm>
#include <atomic>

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

namespace {

// Only uniqueness matters here, so relaxed ordering is enough. Counting starts at 1.
std::atomic<uint64_t> g_nextSerial{1};

} // namespace

YNativeCursor::YNativeCursor(const YCursor& cursor)
    : m_hotSpotX(cursor.GetHotSpotX()), m_hotSpotY(cursor.GetHotSpotY()),
      m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed))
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
        // With a threshold of 128, 0x80204060 becomes 0xFF204060 and 0x7F204060 becomes 0. A
        // threshold of 0 makes every pixel opaque.
        to[i] = alpha < cursor.GetAlphaThreshold() ? 0u : (from[i] | 0xFF000000u);
    }
}

YNativeCursor::~YNativeCursor()
{
    std::vector<std::weak_ptr<YCursorImageListener>> listeners;
    {
        // The list is swapped out so that the listeners are called without the mutex held.
        std::lock_guard<std::mutex> hold(m_listenerMutex);
        listeners.swap(m_listeners);
    }
    for (const auto& listener : listeners) {
        if (const std::shared_ptr<YCursorImageListener> alive = listener.lock()) {
            alive->OnCursorImageGone(m_serial);
        }
    }
}

void YNativeCursor::AddListener(const std::shared_ptr<YCursorImageListener>& listener) const
{
    std::lock_guard<std::mutex> hold(m_listenerMutex);
    std::erase_if(m_listeners, [](const auto& kept) { return kept.expired(); });
    // Neither pointer ordering before the other means both share one owner, which is tested
    // without locking the weak pointers.
    const bool known = std::any_of(m_listeners.begin(), m_listeners.end(), [&](const auto& kept) {
        return !kept.owner_before(listener) && !listener.owner_before(kept);
    });
    if (!known) {
        m_listeners.push_back(listener);
    }
}

YNativeCursor& YNativeCursor::Of(YCursor& cursor)
{
    if (YObject* kept = cursor.GetTagTable().Get(YCursor::NativeCursorTag)) {
        return static_cast<YNativeCursor&>(*kept);
    }
    // The unique_ptr frees the image if Set throws; it lets go only once the table has become the
    // owner.
    auto made = std::make_unique<YNativeCursor>(cursor);
    cursor.GetTagTable().Set(YCursor::NativeCursorTag, YOwnedRef::KindOwned, made.get());
    return *made.release();
}
