// The style's sizes around the entries of a row (the tabs of a tab set, the entries of a menu
// bar): added left and right of each entry's content, and how far neighbouring entries overlap.
#pragma once

#include <cstdint>

class YStyle;
enum class YStyleMetric : int32_t;

struct YEntryRowMetrics
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t overlap = 0;

    // The three metrics of the style; all 0 without a style.
    static YEntryRowMetrics Read(YStyle* style, YStyleMetric left, YStyleMetric right, YStyleMetric overlap);
};
