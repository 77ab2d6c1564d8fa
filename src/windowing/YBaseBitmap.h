// What bitmaps and alpha masks share: the size, the inclusive clip rectangle and a small tag table
// through which other objects attach themselves.
#pragma once

#include <cstdint>

#include "core/YObject.h"
#include "windowing/YGeometry.h"
#include "windowing/YTagTable.h"

class YBaseBitmap : public YObject
{
public:
    YBaseBitmap() noexcept = default;
    // The tag table's owned entries belong to this object alone.
    YBaseBitmap(const YBaseBitmap&) = delete;
    YBaseBitmap& operator=(const YBaseBitmap&) = delete;
    ~YBaseBitmap() override = default;

    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    // {0, 0, width-1, height-1} when not narrowed; {0, 0, -1, -1} for an empty image.
    const YRect& GetClipRectangle() const noexcept { return m_clip; }
    YTagTable<8>& GetTagTable() noexcept { return m_tags; }
    const YTagTable<8>& GetTagTable() const noexcept { return m_tags; }

protected:
    int32_t m_width = 0;
    int32_t m_height = 0;
    YRect m_clip{0, 0, -1, -1};
    YTagTable<8> m_tags;
};
