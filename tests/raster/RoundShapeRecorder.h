// A blender that records what a round shape hands over (position and coverage, in order) instead of
// blending, and helpers that compare recordings: coverage tables, touch counts, clipping.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "windowing/YBitmap.h"
#include "windowing/YGeometry.h"

namespace roundtest {

struct Touch
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t coverage = 0;

    bool operator==(const Touch& other) const noexcept = default;
};

inline std::ostream& operator<<(std::ostream& out, const Touch& t)
{
    return out << '(' << t.x << ", " << t.y << ": " << t.coverage << ')';
}

class RecordingBlender
{
public:
    void Blend(YBitmap&, int32_t x, int32_t y, int32_t coverage) const
    {
        m_touches.push_back({x, y, coverage});
    }
    const std::vector<Touch>& GetTouches() const noexcept { return m_touches; }

private:
    mutable std::vector<Touch> m_touches;
};

// The counting operator: how often each pixel of a width x height bitmap was handed over, and the
// coverage it got last.
class CountingBlender
{
public:
    CountingBlender(int32_t width, int32_t height)
        : m_width(width), m_counts(static_cast<size_t>(width) * height), m_coverages(m_counts.size())
    {
    }
    void Blend(YBitmap&, int32_t x, int32_t y, int32_t coverage) const
    {
        const size_t i = static_cast<size_t>(y) * m_width + x;
        ++m_counts[i];
        m_coverages[i] = coverage;
    }
    int32_t Count(int32_t x, int32_t y) const { return m_counts[static_cast<size_t>(y) * m_width + x]; }
    int32_t Coverage(int32_t x, int32_t y) const { return m_coverages[static_cast<size_t>(y) * m_width + x]; }
    int32_t MaxCount() const
    {
        int32_t most = 0;
        for (const int32_t c : m_counts) {
            most = c > most ? c : most;
        }
        return most;
    }

private:
    int32_t m_width;
    mutable std::vector<int32_t> m_counts;
    mutable std::vector<int32_t> m_coverages;
};

// Draws with a recording blender into a bitmap of the given size and clip; answers the touches.
using Shape = std::function<void(YBitmap&, const RecordingBlender&)>;

inline std::vector<Touch> Record(const Shape& shape, int32_t width, int32_t height, const YRect& clip)
{
    YBitmap bitmap(width, height, false);
    bitmap.SetClipRectangle(clip);
    RecordingBlender blender;
    shape(bitmap, blender);
    return blender.GetTouches();
}

inline std::vector<Touch> Record(const Shape& shape, int32_t width, int32_t height)
{
    return Record(shape, width, height, YRect{0, 0, width - 1, height - 1});
}

// How often each pixel was handed over.
inline std::map<std::pair<int32_t, int32_t>, int> CountTouches(const std::vector<Touch>& touches)
{
    std::map<std::pair<int32_t, int32_t>, int> counts;
    for (const Touch& t : touches) {
        ++counts[{t.x, t.y}];
    }
    return counts;
}

// The touches that lie inside the clip, in their order.
inline std::vector<Touch> CutByClip(const std::vector<Touch>& touches, const YRect& clip)
{
    std::vector<Touch> inside;
    for (const Touch& t : touches) {
        if (clip.Contains(t.x, t.y)) {
            inside.push_back(t);
        }
    }
    return inside;
}

// Offsets (dx, dy) with a coverage, expanded into the eight mirror images (duplicates dropped).
struct Octant
{
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t coverage = 0;
};

inline std::map<std::pair<int32_t, int32_t>, int32_t> Mirrored(const std::vector<Octant>& entries)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> out;
    for (const Octant& e : entries) {
        for (const int32_t sx : {-1, 1}) {
            for (const int32_t sy : {-1, 1}) {
                out[{sx * e.dx, sy * e.dy}] = e.coverage;
                out[{sx * e.dy, sy * e.dx}] = e.coverage;
            }
        }
    }
    return out;
}

} // namespace roundtest
