/*
 * Turns a numeric range into text labels at fractions of an axis, and fits such labels along a
 * rectangle without crowding. The number generators only fill the list's stored labels; layout
 * reads them and leaves them unchanged, so one list can be laid out repeatedly for different
 * views. Layout measures the labels in view, reserves room for those at the two axis ends, then
 * offers the remaining space to the others one by one. Accepted labels come back sorted by
 * position, and rejected ones are dropped or returned as grid positions.
 */
#include "controls/YAxisRenderer.h"

#include <algorithm>
#include <cmath>

#include "controls/YTextLayout.h"
#include "core/YString.h"

namespace {

// Positions within this distance of 0 or 1 count as the ends of the axis.
constexpr double EndTolerance = 1e-20;

struct Candidate
{
    double position;
    int32_t pixel;
    // Measured size along the axis: width when horizontal, height when vertical, never below 0.
    int64_t extent;
    // Index into the renderer's label list, used to fetch the content once the label is accepted.
    size_t label;
};

// An interval along the axis, [start, end) in pixels.
struct Span
{
    int64_t start;
    int64_t end;
};

// The exclusive end makes the difference the count of free pixels. With [0, 20) placed and a gap
// of 10, a span starting at 30 fits and one starting at 29 does not.
bool KeepsGap(const std::vector<Span>& placed, const Span& span, int64_t gap) noexcept
{
    return std::all_of(placed.begin(), placed.end(), [&](const Span& other) {
        return other.start - span.end >= gap || span.start - other.end >= gap;
    });
}

void FillNumbers(YAxisRendererList& list, double from, double to, double step, const char* suffix)
{
    // Cleared before the checks, so a rejected range leaves an empty list instead of the previous
    // labels.
    list.ClearLabels();
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step) || !(step > 0.0) || !(from < to)) {
        return;
    }
    const double span = to - from;
    // An axis shows a few dozen labels; a step that would make millions is a mistake, not a scale.
    constexpr double MaxLabels = 65536;
    // Two finite limits can still differ by more than a double holds, hence the second finiteness
    // check.
    if (!std::isfinite(span) || span / step >= MaxLabels) {
        return;
    }
    // Values come from the index rather than a running sum, so the last one is not lost to rounding.
    const double slack = step * 1e-9;
    for (int64_t i = 0;; ++i) {
        const double value = from + static_cast<double>(i) * step;
        if (!(value <= to + slack)) {
            break;
        }
        // The slack admits a last value slightly above the upper limit; capping at 1.0 keeps it
        // recognisable as the far end.
        const double position = std::min((value - from) / span, 1.0);
        // Rounding residue near zero is printed as 0: from -0.3 in steps of 0.1, the fourth value
        // is about 5.6e-17.
        const YString text = YString::FormatPrintf("%.12g%s", std::abs(value) < slack ? 0.0 : value, suffix);
        list.AddLabel(position, YContent::FromText(text, YTextLayout::SingleLine | YTextLayout::CenterV));
    }
}

} // namespace

void YAxisRendererList::AddLabel(double position, const YContent& content)
{
    m_labels.emplace_back(position, content);
}

void YAxisRendererList::Layout(YDrawer& drawer, const YRect& rectangle, int32_t orientation,
                               YAxisLayoutResult& result, const YAxisLayoutParameters& parameters,
                               double viewMin, double viewMax)
{
    result.labels.clear();
    result.gridPositions.clear();
    result.hasGridPositions = m_keepsSkipped;
    if (rectangle.IsEmpty() || !std::isfinite(viewMin) || !std::isfinite(viewMax) || !(viewMax > viewMin)) {
        return;
    }
    const bool horizontal = orientation == Horizontal;
    // Pixel distance from the start of the axis to its far end.
    const double length =
        static_cast<double>(horizontal ? rectangle.GetWidth() - 1 : rectangle.GetHeight() - 1);
    const bool whole = std::abs(viewMin) < EndTolerance && std::abs(viewMax - 1.0) < EndTolerance;
    const auto toPixel = [&](double position) {
        const double fraction = whole ? position : (position - viewMin) / (viewMax - viewMin);
        return horizontal ? YRoundPixel(rectangle.left + fraction * length)
                          : YRoundPixel(rectangle.bottom - fraction * length);
    };

    std::vector<Candidate> candidates;
    for (size_t i = 0; i < m_labels.size(); ++i) {
        const YAxisLabel& label = m_labels[i];
        // Written as a negated range test so that a NaN position is skipped too.
        if (!(label.position >= viewMin && label.position <= viewMax)) {
            continue;
        }
        int32_t width = 0;
        int32_t height = 0;
        if (const YContentData* data = label.content.Get()) {
            data->Measure(label.content, drawer, width, height);
        }
        candidates.push_back(
            {label.position, toPixel(label.position), std::max(horizontal ? width : height, 0), i});
    }

    // Along the axis in screen coordinates: x grows toward the far end, y toward the start.
    const int64_t axisStart = horizontal ? rectangle.left : rectangle.bottom;
    const int64_t axisFar = horizontal ? rectangle.right : rectangle.top;
    const auto anchoredAtStart = [&](int64_t extent) {
        return horizontal ? Span{axisStart, axisStart + extent} : Span{axisStart + 1 - extent, axisStart + 1};
    };
    const auto anchoredAtFar = [&](int64_t extent) {
        return horizontal ? Span{axisFar + 1 - extent, axisFar + 1} : Span{axisFar, axisFar + extent};
    };

    std::vector<Span> placed;
    // Holds pointers into the candidate vector, which must not grow from here on.
    std::vector<std::pair<const Candidate*, Span>> accepted;
    const auto place = [&](const Candidate& candidate, const Span& span) {
        placed.push_back(span);
        accepted.emplace_back(&candidate, span);
    };
    // End labels skip the gap test, so both stay even when they overlap on a short axis. Their
    // boxes are shifted inward to stay on the axis, while their pixel remains the end itself.
    for (const Candidate& candidate : candidates) {
        if (std::abs(candidate.position - 1.0) < EndTolerance) {
            place(candidate, anchoredAtFar(candidate.extent));
        }
    }
    for (const Candidate& candidate : candidates) {
        if (std::abs(candidate.position) < EndTolerance) {
            place(candidate, anchoredAtStart(candidate.extent));
        }
    }
    const int64_t gap = parameters.minimalGap;
    // Runs from the last added label to the first, and each accepted label blocks later ones. On
    // pixels 0..100 with extents of 20, a gap of 10 and labels every 20 pixels, the ends take [0,
    // 20) and [81, 101); 80 fails, 60 fits as [50, 70), 40 and 20 fail.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const Candidate& candidate = *it;
        if (std::abs(candidate.position - 1.0) < EndTolerance ||
            std::abs(candidate.position) < EndTolerance) {
            continue;
        }
        const int64_t start = candidate.pixel - candidate.extent / 2;
        const Span span{start, start + candidate.extent};
        if (KeepsGap(placed, span, gap)) {
            place(candidate, span);
        } else if (m_keepsSkipped) {
            result.gridPositions.push_back({candidate.pixel, candidate.position});
        }
    }

    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const auto& a, const auto& b) { return a.first->position < b.first->position; });
    for (const auto& [candidate, span] : accepted) {
        YAxisPlacedLabel out;
        out.value = candidate->position;
        out.pixel = candidate->pixel;
        out.content = m_labels[candidate->label].content;
        const int32_t first = YSaturated(span.start);
        // Box edges are inclusive, so the exclusive end loses one; an extent of 0 gives a last
        // edge just before the first.
        const int32_t last = YSaturated(span.end - 1);
        out.box = horizontal ? YRect{first, rectangle.top, last, rectangle.bottom}
                             : YRect{rectangle.left, first, rectangle.right, last};
        result.labels.push_back(std::move(out));
    }
    std::sort(result.gridPositions.begin(), result.gridPositions.end(),
              [](const YAxisGridPosition& a, const YAxisGridPosition& b) { return a.value < b.value; });
}

void YAxisRendererPercents::SetRange(double from, double to, double step)
{
    // Refilling replaces the whole list, including labels added by hand.
    FillNumbers(*this, from, to, step, "%");
}

void YAxisRendererIntegers::SetRange(double from, double to, double step)
{
    FillNumbers(*this, from, to, step, "");
}
