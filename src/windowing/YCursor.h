// A cursor as a style describes it, a bitmap and a hot spot, and the cursor image a window system
// shows for it: every pixel opaque or transparent by the cursor's alpha threshold.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/YObject.h"
#include "windowing/YBitmap.h"
#include "windowing/YTagTable.h"

class YCursor : public YObject
{
public:
    // Tag under which the shown image is kept in the cursor's tag table.
    static constexpr uint32_t NativeCursorTag = 0x44433357;

    YCursor() noexcept = default;
    YCursor(const YCursor&) = delete;
    YCursor& operator=(const YCursor&) = delete;
    ~YCursor() override;

    // Drops the shown image and the bitmap.
    void Clear() noexcept;

    YBitmap* GetBitmap() const noexcept { return m_bitmap.get(); }
    // Takes ownership.
    void SetBitmap(YBitmap* bitmap) noexcept;
    int16_t GetHotSpotX() const noexcept { return m_hotSpotX; }
    int16_t GetHotSpotY() const noexcept { return m_hotSpotY; }
    void SetHotSpot(int16_t x, int16_t y) noexcept
    {
        m_hotSpotX = x;
        m_hotSpotY = y;
    }
    int32_t GetAlphaThreshold() const noexcept { return m_alphaThreshold; }
    void SetAlphaThreshold(int32_t threshold) noexcept { m_alphaThreshold = threshold; }
    YTagTable<8>& GetTagTable() noexcept { return m_tags; }

private:
    std::unique_ptr<YBitmap> m_bitmap;
    int16_t m_hotSpotX = 0;
    int16_t m_hotSpotY = 0;
    int32_t m_alphaThreshold = 0;
    YTagTable<8> m_tags;
};

// Told when a cursor image goes, so that what a window system made for it goes too.
class YCursorImageListener
{
public:
    virtual ~YCursorImageListener() = default;
    // The image with the serial is gone; it is never shown again.
    virtual void OnCursorImageGone(uint64_t serial) noexcept = 0;
};

// The image a window system shows for a cursor: the cursor bitmap's red, green and blue with alpha
// 255 where its alpha reaches the threshold, and transparent black (0) elsewhere.
class YNativeCursor : public YObject
{
public:
    // Throws "Could not create system cursor." (code 0) for a cursor without a non-empty 32-bit
    // bitmap.
    explicit YNativeCursor(const YCursor& cursor);
    ~YNativeCursor() override;

    const YBitmap& GetImage() const noexcept { return m_image; }
    // A number no other image of the process ever has: what a window system made for an image is
    // found again by it, never by the image's address, which a later image may be given.
    uint64_t GetSerial() const noexcept { return m_serial; }
    // Calls the listener when the image goes; kept by weak reference, so a listener that went
    // first is not called. A listener added again is called once.
    void AddListener(const std::shared_ptr<YCursorImageListener>& listener) const;
    int32_t GetHotSpotX() const noexcept { return m_hotSpotX; }
    int32_t GetHotSpotY() const noexcept { return m_hotSpotY; }

    // The shown image of the cursor, made once and kept in its tag table.
    static YNativeCursor& Of(YCursor& cursor);

private:
    YBitmap m_image;
    int32_t m_hotSpotX;
    int32_t m_hotSpotY;
    uint64_t m_serial;
    // Images may be shown by windows of several threads.
    mutable std::mutex m_listenerMutex;
    mutable std::vector<std::weak_ptr<YCursorImageListener>> m_listeners;
};
