// The sizes around the entries of a row, read from a style.
#include "styles/YEntryRowMetrics.h"

#include "styles/YStyle.h"

YEntryRowMetrics YEntryRowMetrics::Read(YStyle* style, YStyleMetric left, YStyleMetric right,
                                        YStyleMetric overlap)
{
    YEntryRowMetrics metrics;
    if (style != nullptr) {
        metrics.left = style->GetMetric(static_cast<int32_t>(left));
        metrics.right = style->GetMetric(static_cast<int32_t>(right));
        metrics.overlap = style->GetMetric(static_cast<int32_t>(overlap));
    }
    return metrics;
}
