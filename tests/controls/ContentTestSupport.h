// Helpers of the content tests: a bitmap drawer that answers the style questions from plain fields
// (one font for every id, metrics by index, colours by id, icons by id, the state alpha), and a
// custom content object of a fixed size that records where it is drawn.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "controls/YContent.h"
#include "raster/YDrawerToYBitmap.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"

namespace contenttest {

class ContentDrawer : public YDrawerToYBitmap
{
public:
    explicit ContentDrawer(YFont* textFont, YBitmap* target = nullptr)
        : YDrawerToYBitmap(target), font(textFont)
    {
    }

    YFont* GetFont(YStdFont index) override
    {
        askedFonts.push_back(static_cast<int32_t>(index));
        return font;
    }
    int32_t GetMetric(int32_t index) override
    {
        return index >= 0 && index < static_cast<int32_t>(metrics.size())
                   ? metrics[static_cast<size_t>(index)]
                   : 0;
    }
    int32_t GetStateMetric() override
    {
        return GetMetric(
            static_cast<int32_t>(enabled ? YStyleMetric::AlphaEnabled : YStyleMetric::AlphaDisabled));
    }
    YColor GetStdColor(YStdColor index) override { return colors[static_cast<size_t>(index)]; }
    YBitmap* GetStdIcon(YStdIcon index) override
    {
        const auto found = icons.find(static_cast<int32_t>(index));
        return found != icons.end() ? found->second : nullptr;
    }
    YBitmap* GetStdBitmap(YStdBitmap) override { return nullptr; }

    void SetMetric(YStyleMetric metric, int32_t value) { metrics[static_cast<size_t>(metric)] = value; }

    YFont* font;
    std::array<int32_t, 27> metrics{};
    std::array<YColor, 8> colors{};
    std::map<int32_t, YBitmap*> icons;
    bool enabled = true;
    std::vector<int32_t> askedFonts;
};

// Measures as a fixed box at every width and height and records the rectangles it is drawn into.
class BoxObject : public YContentObject
{
public:
    BoxObject(int32_t w, int32_t h, int* liveCount = nullptr) : width(w), height(h), live(liveCount)
    {
        if (live != nullptr) {
            ++*live;
        }
    }
    ~BoxObject() override
    {
        if (live != nullptr) {
            --*live;
        }
    }

    YContentObject* Clone() override { return new BoxObject(width, height, live); }
    void Draw(const YContent&, YDrawer&, const YRect& rectangle) override { drawn.push_back(rectangle); }
    void Measure(const YContent&, YDrawer&, int32_t& w, int32_t& h) override
    {
        w = width;
        h = height;
    }
    bool WrapsLines(const YContent&) override { return false; }
    int32_t GetWidthForHeight(const YContent&, YDrawer&, int32_t) override { return width; }
    int32_t GetHeightForWidth(const YContent&, YDrawer&, int32_t, int32_t* natural) override
    {
        if (natural != nullptr) {
            *natural = width;
        }
        return height;
    }
    int32_t GetNaturalWidth(const YContent&, YDrawer&) override { return width; }
    int32_t GetNaturalHeight(const YContent&, YDrawer&) override { return height; }

    int32_t width;
    int32_t height;
    int* live;
    std::vector<YRect> drawn;
};

} // namespace contenttest
