// Drawing for the default style's artwork: shapes are filled by the rasteriser four times larger
// than the image and averaged down, which gives smooth edges; colours are then laid over each
// other with straight alpha.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "windowing/YBitmap.h"

namespace stylegen {

struct Point
{
    double x = 0;
    double y = 0;
};

// How much of each pixel a set of shapes covers. Coordinates are in pixels of the image, pixel
// edges at whole numbers; each shape is added to the covered area, or cut out of it.
class Coverage
{
public:
    Coverage(int32_t width, int32_t height);

    int32_t Width() const noexcept { return m_width; }
    int32_t Height() const noexcept { return m_height; }
    float At(int32_t x, int32_t y) const;

    Coverage& RoundRect(double left, double top, double right, double bottom, double radius,
                        bool cut = false);
    Coverage& Rect(double left, double top, double right, double bottom, bool cut = false);
    Coverage& Circle(double centerX, double centerY, double radius, bool cut = false);
    Coverage& Polygon(const std::vector<Point>& points, bool cut = false);
    // A stroke through the points with round ends and joints.
    Coverage& Line(const std::vector<Point>& points, double width, bool cut = false);
    // A round outline of the given width.
    Coverage& Ring(double centerX, double centerY, double radius, double width);

private:
    void Refresh() const;

    int32_t m_width;
    int32_t m_height;
    YBitmap m_large;
    mutable std::vector<float> m_values;
    mutable bool m_stale = true;
};

struct Rgba
{
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

Rgba Grey(int32_t value, double alpha = 1.0);
Rgba Colour(uint32_t rgb, double alpha = 1.0);
Rgba Mix(const Rgba& first, const Rgba& second, double amount);

// An image being painted: straight-alpha colours, transparent at the start.
class Picture
{
public:
    Picture(int32_t width, int32_t height);

    int32_t Width() const noexcept { return m_width; }
    int32_t Height() const noexcept { return m_height; }
    void Paint(const Coverage& coverage, const Rgba& colour);
    void Paint(const Coverage& coverage, const std::function<Rgba(int32_t x, int32_t y)>& colour);
    void ToBitmap(YBitmap& bitmap) const;

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<Rgba> m_pixels;
};

// A rounded box with a border: the border colour over the whole box, the fill inside it, fading
// from the top colour to the bottom colour.
void Box(Picture& picture, double left, double top, double right, double bottom, double radius,
         const Rgba& fillTop, const Rgba& fillBottom, const Rgba& border, double borderWidth = 1.0);

} // namespace stylegen
