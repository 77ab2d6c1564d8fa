// A style and drawer for rich-text tests: the base test style with fixed-advance fonts (letters 10
// pixels, line height 12, ascent 9; the large fonts taller) or DejaVu Sans, plain colours, the
// image alphas and 16 x 16 bullet icons, drawn through a style drawer into a bitmap.
#pragma once

#include <memory>
#include <string>

#include "controls/YSTML.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "support/BaseTestStyle.h"
#include "support/FontTestSupport.h"
#include "windowing/YBitmap.h"

namespace stmltest {

struct STMLStyle : guitest::BaseTestStyle
{
    // Fixed fonts: normal, bold, italic and small advance 10 with line height 12; large1..large4
    // advance 10 with line heights 16, 20, 24, 28.
    explicit STMLStyle(bool dejaVu = false)
    {
        for (size_t i = 0; i < FontCount; ++i) {
            if (dejaVu) {
                auto font = std::make_unique<YFont>();
                YFontDescriptor descriptor;
                descriptor.SetPath(YString::FromUtf8(FontTestSupport::DejaVuSansPath()));
                font->LoadFromFile(descriptor);
                const double sizes[FontCount] = {12, 12, 12, 10, 14, 16, 20, 24};
                font->SetStyle(i == 1, i == 2);
                font->SetSize(sizes[i], 0);
                fonts[i] = std::move(font);
            } else {
                const int32_t heights[FontCount] = {12, 12, 12, 12, 16, 20, 24, 28};
                fonts[i] = std::make_unique<FontTestSupport::FixedFont>(10, heights[i], heights[i] - 3, true);
            }
        }
        colors = {YColor::FromRGBA(32, 32, 48),   YColor::FromRGBA(96, 112, 128),
                  YColor::FromRGBA(40, 120, 220), YColor::FromRGBA(230, 230, 235),
                  YColor::FromRGBA(60, 60, 70),   YColor::FromRGBA(200, 30, 30),
                  YColor::FromRGBA(30, 160, 60),  YColor::FromRGBA(30, 60, 200)};
        metrics[static_cast<size_t>(YStyleMetric::AlphaEnabled)] = 255;
        metrics[static_cast<size_t>(YStyleMetric::AlphaDisabled)] = 255;
        metrics[static_cast<size_t>(YStyleMetric::MaxStdIconSizeX)] = 16;
        const YStdIcon bullets[] = {YStdIcon::Bullet1, YStdIcon::Bullet2, YStdIcon::Bullet3};
        for (int32_t b = 0; b < 3; ++b) {
            icons[static_cast<size_t>(bullets[b])] = MakeIcon(16, 4 + 2 * b, YColor::FromRGBA(40, 120, 220));
        }
        icons[static_cast<size_t>(YStdIcon::Ok)] = MakeIcon(16, 7, YColor::FromRGBA(30, 160, 60));
    }

    // A transparent square with a filled disc of the radius in its middle.
    static std::unique_ptr<YBitmap> MakeIcon(int32_t size, int32_t radius, YColor color)
    {
        auto icon = std::make_unique<YBitmap>();
        icon->Create(size, size, false);
        icon->Fill(YColor{});
        YDrawerToYBitmap drawer(icon.get());
        drawer.FillCircle(size / 2, size / 2, radius, color, YColorOp::Copy);
        return icon;
    }
};

// The style's drawer over a bitmap.
struct STMLCanvas
{
    STMLCanvas(STMLStyle& style, int32_t width, int32_t height,
               YColor background = YColor::FromRGBA(250, 250, 245))
        : drawer(nullptr, &style)
    {
        bitmap.Create(width, height, false);
        bitmap.Fill(background);
        drawer.SetTarget(&bitmap);
    }

    YBitmap bitmap;
    YDrawerUsingStyle<YDrawerToYBitmap> drawer;
};

inline std::unique_ptr<YSTML> ParseSTML(const char* markup)
{
    auto document = std::make_unique<YSTML>();
    document->Parse(YString::FromUtf8(markup));
    return document;
}

inline std::string Text(const YSTMLRun& run)
{
    return run.text.ToStdUtf8();
}

} // namespace stmltest
