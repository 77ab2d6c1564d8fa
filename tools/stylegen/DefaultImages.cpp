/*
 * Builds a table that maps the names of control pictures to routines that draw them; the table
 * holds no pixels. Small makers turn sizes, greys and states into a painting function, and Art
 * wraps it so that a call with a bitmap creates a transparent picture, paints it and writes it
 * out. The painting runs long after the maker has returned, so sizes and colours are captured by
 * value. Within a picture later paint lies over earlier paint, which fixes the order of grounds,
 * rules and marks. The table is filled on the first request and shared from then on.
 */
#include "DefaultImages.h"

#include <algorithm>
#include <utility>

#include "DefaultArt.h"

namespace stylegen {

namespace {

// Every box of the style has this corner radius.
constexpr double Radius = 4;

// Fully transparent. It serves as the border of boxes that have none and as the fill of pictures
// that are to show nothing.
const Rgba None{0, 0, 0, 0};

// The returned function holds its own copies of the size and of paint, which must not refer to
// locals of the maker that built it. Each call starts from a new picture, so drawing twice does
// not add up.
ImageArt Art(int32_t width, int32_t height, std::function<void(Picture&)> paint)
{
    return [=](YBitmap& bitmap) {
        Picture picture(width, height);
        paint(picture);
        picture.ToBitmap(bitmap);
    };
}

// A box filling the picture.
ImageArt Plate(int32_t width, int32_t height, int32_t top, int32_t bottom, int32_t border,
               double radius = Radius)
{
    return Art(width, height, [=](Picture& p) {
        Box(p, 0, 0, width, height, radius, Grey(top), Grey(bottom), Grey(border));
    });
}

// A box without a border, inset from the picture's edges.
ImageArt Wash(int32_t width, int32_t height, double inset, const Rgba& fill)
{
    return Art(width, height, [=](Picture& p) {
        // With a border of width 0 in a transparent colour just the fill shows; an inset of 1 in a
        // 16 by 16 picture leaves the box from 1 to 15.
        Box(p, inset, inset, width - inset, height - inset, Radius, fill, fill, None, 0);
    });
}

// A caption band: the top of a box, cut off at the band's height, with a rule under it.
ImageArt CaptionBand(int32_t height)
{
    return Art(16, height, [=](Picture& p) {
        // The box runs 6 pixels past the picture: at height 20 it ends at 26 and its lower corners
        // begin at 22, so the sides go straight down to the edge. The rule then takes the last row
        // but leaves the outer column at each side to the border.
        Box(p, 0, 0, 16, height + Radius + 2, Radius, Grey(0x3E), Grey(0x37), Grey(0x48));
        Coverage rule(16, height);
        rule.Rect(1, height - 1, 15, height);
        p.Paint(rule, Grey(0x28));
    });
}

// Square corners need less overhang than CaptionBand: 2 extra pixels are enough to keep the bottom
// border of width 1 out of the picture, where the rule takes its place.
ImageArt WindowCaption(int32_t height)
{
    return Art(16, height, [=](Picture& p) {
        Box(p, 0, 0, 16, height + 2, 0, Grey(0x46), Grey(0x3A), Grey(0x50));
        Coverage rule(16, height);
        rule.Rect(1, height - 1, 15, height);
        p.Paint(rule, Grey(0x22));
    });
}

// The tick of a check mark inside a box of the given size.
void Tick(Picture& p, double size, const Rgba& colour)
{
    // The coverage has the picture's size while the shape follows the size argument, measured from
    // the top left corner. The points are laid out for a box of 14; at 12 the scale is about 0.857
    // and the low point (6, 9.7) moves to about (5.1, 8.3).
    Coverage tick(p.Width(), p.Height());
    const double s = size / 14.0;
    tick.Line({{3.6 * s, 7.3 * s}, {6.0 * s, 9.7 * s}, {10.5 * s, 4.5 * s}}, 1.9 * s);
    p.Paint(tick, colour);
}

// Uses the same grid of 14 as Tick, with the stroke centred on (7, 7), so it stays in the middle
// of the box at other sizes: at 12 it lies at y = 6.
void Dash(Picture& p, double size, const Rgba& colour)
{
    Coverage dash(p.Width(), p.Height());
    const double s = size / 14.0;
    dash.Line({{4.0 * s, 7.0 * s}, {10.0 * s, 7.0 * s}}, 2.0 * s);
    p.Paint(dash, colour);
}

// The makers test for Off and On and draw a dash for whatever is left, so a further value would
// look like Grayed until they are extended.
enum class Mark
{
    Off,
    On,
    Grayed
};

// An empty box is a dark field on which hovering lightens the border alone. A marked one is a
// light plate with a dark mark, where hovering lightens the fill and the border stays.
ImageArt CheckBox(Mark mark, bool hover)
{
    return Art(14, 14, [=](Picture& p) {
        if (mark == Mark::Off) {
            Box(p, 0.5, 0.5, 13.5, 13.5, Radius, Grey(0x1C), Grey(0x20), Grey(hover ? 0xB4 : 0x86), 1.2);
            return;
        }
        const int32_t fill = hover ? 0xF4 : 0xE2;
        Box(p, 0.5, 0.5, 13.5, 13.5, Radius, Grey(fill), Grey(fill - 0x10), Grey(0xEE), 1);
        if (mark == Mark::On) {
            Tick(p, 14, Grey(0x16));
        } else {
            Dash(p, 14, Grey(0x16));
        }
    });
}

// The ring is made from two discs, the smaller painted over the larger, which leaves 6.6 - 5.4 =
// 1.2 pixels of the outer colour visible. The mark has to come last.
ImageArt Radio(Mark mark, bool hover)
{
    return Art(14, 14, [=](Picture& p) {
        Coverage outer(14, 14);
        outer.Circle(7, 7, 6.6);
        Coverage inner(14, 14);
        inner.Circle(7, 7, 5.4);
        if (mark == Mark::Off) {
            p.Paint(outer, Grey(hover ? 0xB4 : 0x86));
            p.Paint(inner, Grey(0x1E));
            return;
        }
        p.Paint(outer, Grey(0xEE));
        p.Paint(inner, Grey(hover ? 0xF4 : 0xE2));
        if (mark == Mark::On) {
            Coverage dot(14, 14);
            dot.Circle(7, 7, 2.6);
            p.Paint(dot, Grey(0x16));
        } else {
            Dash(p, 14, Grey(0x16));
        }
    });
}

// An item check box of list and tree rows: coloured, not tinted.
ImageArt ItemCheck(Mark mark)
{
    return Art(12, 12, [=](Picture& p) {
        if (mark == Mark::Off) {
            Box(p, 0.5, 0.5, 11.5, 11.5, 3.5, Colour(0x1B1E23), Colour(0x1F2227), Colour(0x8C93A0), 1.1);
            return;
        }
        Box(p, 0.5, 0.5, 11.5, 11.5, 3.5, Colour(0x4AA6F0), Colour(0x3D9BE9), Colour(0x6DB8F5), 1);
        if (mark == Mark::On) {
            Tick(p, 12, Colour(0x0F1318));
        } else {
            Dash(p, 12, Colour(0x0F1318));
        }
    });
}

// A groove across the middle of the picture.
ImageArt Groove(int32_t width, int32_t height, double top, double bottom, int32_t fillTop, int32_t fillBottom,
                int32_t border)
{
    return Art(width, height, [=](Picture& p) {
        // Limits the corner radius to half the groove's height. From 7 to 13 that is 3, giving
        // fully round ends; from 0 to 18 half would be 9, so the usual 4 applies.
        Box(p, 0, top, width, bottom, (bottom - top) / 2 < Radius ? (bottom - top) / 2 : Radius,
            Grey(fillTop), Grey(fillBottom), Grey(border));
    });
}

ImageArt Dial(bool hover)
{
    return Art(32, 32, [=](Picture& p) {
        Coverage shadow(32, 32);
        shadow.Circle(16, 16.6, 15.6);
        p.Paint(shadow, Grey(0x0C, 0.6));
        Coverage rim(32, 32);
        rim.Circle(16, 16, 15);
        p.Paint(rim, Grey(0x22));
        Coverage disc(32, 32);
        disc.Circle(16, 16, 14);
        const int32_t top = hover ? 0x66 : 0x5A;
        const int32_t bottom = hover ? 0x46 : 0x3C;
        p.Paint(disc, [=](int32_t, int32_t y) { return Mix(Grey(top), Grey(bottom), y / 31.0); });
        // A light edge along the top of the body, as if lit from above.
        Coverage bevel(32, 32);
        bevel.Ring(16, 16, 14, 1.2);
        // The opacity falls from 0.22 in row 0 to nothing just after row 17. The max keeps it from
        // going negative further down, where row 18 would give -0.005.
        p.Paint(bevel, [](int32_t, int32_t y) { return Grey(0xFF, std::max(0.0, 0.22 - y / 80.0)); });
        Coverage face(32, 32);
        face.Circle(16, 16, 10.5);
        // Runs between nearly the same two greys as the disc but with the ends swapped, which sets
        // the face off from the body around it.
        p.Paint(face, [=](int32_t, int32_t y) { return Mix(Grey(bottom + 2), Grey(top - 4), y / 31.0); });
    });
}

// Scroll-bar tracks with their arrows in the end corners; vertical when the flag is set.
ImageArt ScrollTrack(bool vertical, bool hover)
{
    const int32_t length = 42;
    const int32_t width = vertical ? 14 : length;
    const int32_t height = vertical ? length : 14;
    return Art(width, height, [=](Picture& p) {
        Box(p, 0, 0, width, height, Radius, Grey(0x1E), Grey(0x1E), Grey(0x2E));
        const Rgba arrow = Grey(hover ? 0xD2 : 0x96);
        Coverage arrows(width, height);
        // Turns a position along and across the track into x and y, so one set of coordinates
        // serves both directions: point(4.5, 7) is (4.5, 7) in a horizontal track and (7, 4.5) in
        // a vertical one.
        const auto point = [&](double along, double across) {
            return vertical ? Point{across, along} : Point{along, across};
        };
        arrows.Polygon({point(4.5, 7), point(9, 3.8), point(9, 10.2)});
        // The first arrow mirrored at the far end, with its tip at 37.5 and its base at 33 of 42.
        arrows.Polygon({point(length - 4.5, 7), point(length - 9, 3.8), point(length - 9, 10.2)});
        p.Paint(arrows, arrow);
    });
}

// The thumb is 8 pixels across within the 14 of the track, and a corner radius of 4 makes its ends
// half circles. One pixel stays free at each end.
ImageArt ScrollThumb(bool vertical, int32_t grey)
{
    const int32_t width = vertical ? 14 : 20;
    const int32_t height = vertical ? 20 : 14;
    return Art(width, height, [=](Picture& p) {
        if (vertical) {
            Box(p, 3, 1, 11, 19, Radius, Grey(grey), Grey(grey), None, 0);
        } else {
            Box(p, 1, 3, 19, 11, Radius, Grey(grey), Grey(grey), None, 0);
        }
    });
}

// Centres the line on 3, the boundary between the two middle pixels of 6. A thickness of 2 fills
// both, while 1 runs from 2.5 to 3.5 and covers each by half, which looks softer. The rest stays
// transparent.
ImageArt Splitter(bool vertical, int32_t grey, double thickness)
{
    const int32_t width = vertical ? 6 : 16;
    const int32_t height = vertical ? 16 : 6;
    return Art(width, height, [=](Picture& p) {
        Coverage line(width, height);
        if (vertical) {
            line.Rect(3 - thickness / 2, 0, 3 + thickness / 2, height);
        } else {
            line.Rect(0, 3 - thickness / 2, width, 3 + thickness / 2);
        }
        p.Paint(line, Grey(grey));
    });
}

// Stores the routines without running them. A name assigned twice would silently keep the later
// entry, so names must differ.
std::map<std::string, ImageArt> MakeControlImages()
{
    std::map<std::string, ImageArt> images;
    images["windowground"] =
        Art(16, 16, [](Picture& p) { Box(p, 0, 0, 16, 16, 0, Grey(0x26), Grey(0x26), Grey(0x4A)); });
    images["windowcaptionsmall"] = WindowCaption(22);
    images["windowcaptionnormal"] = WindowCaption(24);
    images["windowcaptionlarge"] = WindowCaption(30);
    images["captionsmall"] = CaptionBand(20);
    images["captionnormal"] = CaptionBand(22);
    images["captionlarge"] = CaptionBand(24);
    images["panelground"] = Plate(16, 16, 0x32, 0x2F, 0x40);
    images["menuground"] = Plate(16, 16, 0x36, 0x33, 0x54);
    images["fieldnormal"] = Plate(16, 16, 0x1C, 0x21, 0x4A);
    images["fieldhl"] = Plate(16, 16, 0x1E, 0x23, 0x62);
    images["fielddisabled"] = Plate(16, 16, 0x27, 0x27, 0x36);
    images["buttonnormal"] = Plate(16, 16, 0x52, 0x47, 0x5E);
    images["buttonhl"] = Plate(16, 16, 0x5E, 0x53, 0x6C);
    images["buttonclicked"] = Plate(16, 16, 0x9A, 0x8C, 0xB8);
    images["buttondisabled"] = Plate(16, 16, 0x38, 0x38, 0x40);
    // A blank picture of the same size as its highlighted partner, so the name can be looked up
    // and drawn in the normal state too.
    images["captionbuttonnormal"] = Wash(16, 16, 1, None);
    images["captionbuttonhl"] = Wash(16, 16, 1, Grey(0x66));
    images["captionbuttonclicked"] = Wash(16, 16, 1, Grey(0xE4));
    images["checkwash"] = Wash(16, 16, 0, None);
    images["checkwashhl"] = Wash(16, 16, 0, Grey(0xFF, 0.06));
    images["checkboxoff"] = CheckBox(Mark::Off, false);
    images["checkboxoffhl"] = CheckBox(Mark::Off, true);
    images["checkboxon"] = CheckBox(Mark::On, false);
    images["checkboxonhl"] = CheckBox(Mark::On, true);
    images["checkboxgrayed"] = CheckBox(Mark::Grayed, false);
    images["checkboxgrayedhl"] = CheckBox(Mark::Grayed, true);
    images["radiooff"] = Radio(Mark::Off, false);
    images["radiooffhl"] = Radio(Mark::Off, true);
    images["radioon"] = Radio(Mark::On, false);
    images["radioonhl"] = Radio(Mark::On, true);
    images["radiograyed"] = Radio(Mark::Grayed, false);
    images["radiograyedhl"] = Radio(Mark::Grayed, true);
    images["itemcheckoff"] = ItemCheck(Mark::Off);
    images["itemcheckon"] = ItemCheck(Mark::On);
    images["itemcheckgrayed"] = ItemCheck(Mark::Grayed);
    images["trackerrail"] = Groove(16, 20, 7, 13, 0x1A, 0x1E, 0x44);
    // The fill takes the same span as the rail, 7 to 13 of 20, so that it covers the rail exactly
    // when laid over it.
    images["trackerfill"] = Groove(16, 20, 7, 13, 0xE6, 0xD4, 0xEC);
    images["trackerfillhl"] = Groove(16, 20, 7, 13, 0xF6, 0xE4, 0xFA);
    images["trackervalue"] =
        Art(48, 20, [](Picture& p) { Box(p, 0, 1, 48, 19, Radius, Grey(0x1C), Grey(0x21), Grey(0x4A)); });
    images["progressrail"] = Groove(16, 18, 0, 18, 0x1A, 0x1E, 0x44);
    images["progressfill"] = Groove(16, 18, 0, 18, 0xA0, 0x88, 0xB4);
    images["dial"] = Dial(false);
    images["dialhl"] = Dial(true);
    images["dialdot"] = Art(6, 6, [](Picture& p) {
        Coverage dot(6, 6);
        dot.Circle(3, 3, 2.8);
        p.Paint(dot, Grey(0xF0));
    });
    images["rotatorvalue"] = Plate(40, 14, 0x1C, 0x21, 0x4A);
    // The knob's value text fills the lower half right of the dial; its label stands above.
    images["knobvalue"] =
        Art(88, 32, [](Picture& p) { Box(p, 34, 16, 88, 32, Radius, Grey(0x1C), Grey(0x21), Grey(0x4A)); });
    images["hscrolltrack"] = ScrollTrack(false, false);
    images["hscrolltrackhl"] = ScrollTrack(false, true);
    images["vscrolltrack"] = ScrollTrack(true, false);
    images["vscrolltrackhl"] = ScrollTrack(true, true);
    images["hscrollthumb"] = ScrollThumb(false, 0x6A);
    images["hscrollthumbhl"] = ScrollThumb(false, 0x86);
    images["hscrollthumbclicked"] = ScrollThumb(false, 0xE4);
    images["vscrollthumb"] = ScrollThumb(true, 0x6A);
    images["vscrollthumbhl"] = ScrollThumb(true, 0x86);
    images["vscrollthumbclicked"] = ScrollThumb(true, 0xE4);
    images["tabstrip"] = Art(16, 24, [](Picture& p) {
        Coverage rule(16, 24);
        rule.Rect(0, 23, 16, 24);
        p.Paint(rule, Grey(0x4A));
    });
    // The box ends at 30 in a picture 24 high, so the lower corners, which begin at 26, and the
    // bottom border fall outside and the tab stays open below.
    images["tab"] =
        Art(16, 24, [](Picture& p) { Box(p, 0, 1, 16, 30, Radius, Grey(0x36), Grey(0x30), Grey(0x46)); });
    images["tabhl"] =
        Art(16, 24, [](Picture& p) { Box(p, 0, 1, 16, 30, Radius, Grey(0x44), Grey(0x3C), Grey(0x56)); });
    // Starts at 0 where the other two tabs start at 1, which makes the selected tab one pixel
    // taller.
    images["tabselected"] =
        Art(16, 24, [](Picture& p) { Box(p, 0, 0, 16, 30, Radius, Grey(0x9A), Grey(0x8C), Grey(0xB8)); });
    images["menubarground"] = Art(16, 22, [](Picture& p) {
        Coverage ground(16, 22);
        ground.Rect(0, 0, 16, 22);
        p.Paint(ground, Grey(0x34));
        Coverage rule(16, 22);
        rule.Rect(0, 21, 16, 22);
        p.Paint(rule, Grey(0x24));
    });
    images["menubaritem"] = Wash(16, 22, 2, None);
    images["menubaritemhl"] = Wash(16, 22, 2, Grey(0x4E));
    images["itemselected"] = Wash(16, 16, 0, Grey(0x74));
    images["itemselector"] = Art(16, 16, [](Picture& p) {
        Coverage ring(16, 16);
        ring.RoundRect(0, 0, 16, 16, Radius);
        // The inner radius is smaller by the same 1.2 as the inset, which keeps the ring equally
        // thick around the corners. As it is a cut, the middle stays transparent.
        ring.RoundRect(1.2, 1.2, 14.8, 14.8, Radius - 1.2, true);
        p.Paint(ring, Grey(0xEA));
    });
    images["splitterv"] = Splitter(true, 0x40, 1);
    images["splittervhl"] = Splitter(true, 0x70, 2);
    images["splittervdrag"] = Splitter(true, 0xEA, 2);
    images["splitterh"] = Splitter(false, 0x40, 1);
    images["splitterhhl"] = Splitter(false, 0x70, 2);
    images["splitterhdrag"] = Splitter(false, 0xEA, 2);
    return images;
}

} // namespace

// The local static is built on the first call, once even if several threads arrive together, and
// the reference stays valid until the program ends. Building it here also avoids depending on the
// start-up order of other source files.
const std::map<std::string, ImageArt>& DefaultControlImages()
{
    static const std::map<std::string, ImageArt> images = MakeControlImages();
    return images;
}

} // namespace stylegen
