// The default style's icons, message-box bitmaps and cursors, the window icon and the alpha masks.
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "DefaultArt.h"
#include "DefaultImages.h"

namespace stylegen {

namespace {

constexpr double Pi = std::numbers::pi;

// Set by calls to Colour at start-up, not at compile time, so a static object in another source
// file that draws an icon in its constructor could run before these three hold their values.
const Rgba Ink = Colour(0xDDE1E6);
const Rgba Accent = Colour(0x3D9BE9);
const Rgba Dark = Colour(0x14171B);

// Points of an arc around (cx, cy), angles in degrees, 0 to the right, growing clockwise.
std::vector<Point> Arc(double cx, double cy, double radius, double from, double to, int32_t steps = 16)
{
    // Returns steps + 1 points, both ends included. The sweep follows the sign of to - from, so an
    // arc that must run clockwise past 0 is given an end above 360. steps must be at least 1,
    // since 0 would make the first angle 0 / 0.
    std::vector<Point> points;
    for (int32_t i = 0; i <= steps; ++i) {
        const double angle = (from + (to - from) * i / steps) * Pi / 180;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

// An arrow head pointing in the direction (dx, dy) with its tip at (x, y).
std::vector<Point> Head(double x, double y, double dx, double dy, double size)
{
    // Scales the direction to length 1, so callers may pass any length except zero, which would
    // divide by zero. The two base corners lie size behind the tip and 0.8 of size to either side:
    // tip (14, 8), direction (1, 0) and size 5 give (9, 12) and (9, 4).
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    return {{x, y},
            {x - dx * size - dy * size * 0.8, y - dy * size + dx * size * 0.8},
            {x - dx * size + dy * size * 0.8, y - dy * size - dx * size * 0.8}};
}

// Strokes of 1.6 pixels, the weight of every icon.
constexpr double W = 1.6;

void Folder(Coverage& c)
{
    c.Polygon({{1.5, 3}, {6, 3}, {7.5, 4.5}, {14.5, 4.5}, {14.5, 13.5}, {1.5, 13.5}});
    // Hollows the folder and leaves a frame about 1.3 pixels thick. A cut takes away what was
    // added before it, so callers add anything meant to show inside afterwards, or put it in
    // another Coverage.
    c.Rect(2.8, 6.2, 13.2, 12.2, true);
}

void Page(Coverage& c)
{
    c.Polygon({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}});
    c.Polygon({{4.4, 2.9}, {9.4, 2.9}, {11.6, 5.1}, {11.6, 13.1}, {4.4, 13.1}}, true);
}

void Disk(Coverage& c)
{
    c.RoundRect(1.5, 1.5, 14.5, 14.5, 2);
    c.Rect(4, 1.5, 11, 6, true);
    c.Rect(4, 9, 12, 14.5, true);
    // Put back after the cut at the top edge, so it stands as a solid bar inside that opening;
    // added before the cut it would vanish.
    c.Rect(8.5, 2.5, 10, 5);
}

void Magnifier(Coverage& c)
{
    c.Ring(6.5, 6.5, 5, W);
    // The handle starts about 5.2 pixels from the lens centre, and its round end of radius 1.1
    // overlaps the ring, so no gap shows between the two.
    c.Line({{10.2, 10.2}, {14.2, 14.2}}, 2.2);
}

void Clipboard(Coverage& c)
{
    c.RoundRect(2.5, 2.5, 13.5, 15, 2);
    c.RoundRect(3.9, 3.9, 12.1, 13.6, 1, true);
    // The clip goes on after the sheet is hollowed, because its lower part, from 3.9 to 5, lies
    // within the hollow and would be cut away otherwise.
    c.RoundRect(5, 1, 11, 5, 1.5);
}

// Compares the name with one case after another and draws in the coordinates of a 16 by 16
// picture. What goes into c and what goes into accent end up in different colours, and a cut in
// one leaves the other alone. A name that matches no case, the empty one included, ends in the
// exception at the bottom.
void IconShape(Coverage& c, Coverage& accent, const std::string& name)
{
    const auto line = [&](std::vector<Point> points, double width = W) { c.Line(points, width); };
    if (name == "left" || name == "right" || name == "up" || name == "down") {
        const double dx = name == "left" ? -1 : name == "right" ? 1 : 0;
        const double dy = name == "up" ? -1 : name == "down" ? 1 : 0;
        // For "right" the shaft runs from (2.5, 8) to (12, 8) and the head has its tip at (14, 8)
        // and its base at x = 9. The shaft thus ends within the head, and its round end stays
        // short of the tip.
        line({{8 - dx * 5.5, 8 - dy * 5.5}, {8 + dx * 4, 8 + dy * 4}});
        c.Polygon(Head(8 + dx * 6, 8 + dy * 6, dx, dy, 5));
    } else if (name == "add" || name == "plus") {
        line({{8, 2.5}, {8, 13.5}}, name == "add" ? 2 : W);
        line({{2.5, 8}, {13.5, 8}}, name == "add" ? 2 : W);
    } else if (name == "delete" || name == "mul" || name == "close" || name == "cancel") {
        // The inset of both diagonals from the edges: "mul" spans 4.5 to 11.5, the other three
        // names 3.5 to 12.5.
        const double a = name == "mul" ? 4.5 : 3.5;
        line({{a, a}, {16 - a, 16 - a}}, name == "delete" ? 2 : W);
        line({{16 - a, a}, {a, 16 - a}}, name == "delete" ? 2 : W);
    } else if (name == "moveup" || name == "movedown") {
        // The sign d mirrors the whole icon about y = 8. For "moveup" the tip is at y = 3.5, the
        // stem runs from 12 to 7 and the bar lies at 14; "movedown" has its tip at 12.5 and its
        // bar at 2.
        const double d = name == "moveup" ? -1 : 1;
        c.Polygon(Head(8, 8 + d * 4.5, 0, d, 5));
        line({{8, 8 - d * 4}, {8, 8 + d * 1}});
        line({{3, 8 - d * 6}, {13, 8 - d * 6}});
    } else if (name == "duplicate") {
        c.RoundRect(1.5, 1.5, 10.5, 10.5, 2);
        c.RoundRect(3, 3, 9, 9, 1, true);
        // The front sheet is filled whole and then hollowed. Its cut also removes the corner of
        // the back sheet lying there, which makes the front one look opaque; drawing the front
        // sheet first would lose that.
        c.RoundRect(5.5, 5.5, 14.5, 14.5, 2);
        c.RoundRect(7, 7, 13, 13, 1, true);
    } else if (name == "report") {
        Page(c);
        // The text lines follow Page, whose cut would erase them if they came earlier.
        line({{5.8, 7}, {10.2, 7}}, 1.2);
        line({{5.8, 9.5}, {10.2, 9.5}}, 1.2);
        line({{5.8, 12}, {8.5, 12}}, 1.2);
    } else if (name == "list") {
        for (const double y : {4.0, 8.0, 12.0}) {
            c.Circle(3, y, 1.2);
            line({{6, y}, {14, y}}, 1.4);
        }
    } else if (name == "eye") {
        c.Polygon({{1, 8}, {4, 4.5}, {8, 3.2}, {12, 4.5}, {15, 8}, {12, 11.5}, {8, 12.8}, {4, 11.5}});
        c.Polygon({{2.8, 8}, {5, 5.8}, {8, 4.8}, {11, 5.8}, {13.2, 8}, {11, 10.2}, {8, 11.2}, {5, 10.2}},
                  true);
        // The pupil has to come after the cut that opens the eye, as it lies wholly inside the
        // opening.
        c.Circle(8, 8, 2.6);
    } else if (name == "minus") {
        line({{2.5, 8}, {13.5, 8}});
    } else if (name == "div") {
        line({{2.5, 8}, {13.5, 8}});
        c.Circle(8, 4, 1.3);
        c.Circle(8, 12, 1.3);
    } else if (name == "maximize") {
        c.Rect(2.5, 2.5, 13.5, 13.5);
        // The cut starts 3 pixels below the top edge but 1.5 in from the other sides, which leaves
        // a thicker bar along the top of the window.
        c.Rect(4, 5.5, 12, 12, true);
    } else if (name == "unmaximize") {
        c.Rect(5, 2, 14, 11);
        c.Rect(6.4, 4.5, 12.6, 9.6, true);
        // The front window comes second, so that its cut clears the part of the back window's
        // frame that would show through it.
        c.Rect(2, 5, 11, 14);
        c.Rect(3.4, 7.5, 9.6, 12.6, true);
    } else if (name == "minimize") {
        line({{3, 12.5}, {13, 12.5}}, 2);
    } else if (name == "help") {
        // From 180 to 400 degrees the arc starts at the left, passes over the top and ends at the
        // lower right, near (10.6, 8). An end of 40 instead of 400 would run the other way,
        // through the bottom. The two points added below lead the stroke to the middle and down
        // towards the dot.
        std::vector<Point> hook = Arc(8, 5.8, 3.4, 180, 400, 14);
        hook.push_back({8, 9.2});
        hook.push_back({8, 10.2});
        line(hook, 1.8);
        c.Circle(8, 13.3, 1.25);
    } else if (name == "collapse") {
        line({{3.5, 10.5}, {8, 6}, {12.5, 10.5}}, 2);
    } else if (name == "load") {
        // An open folder: the back with its tab, the front flap tilted towards the viewer.
        c.Polygon({{1.5, 2.5}, {6, 2.5}, {7.5, 4}, {13, 4}, {13, 7.2}, {1.5, 7.2}});
        c.Polygon({{2.9, 3.9}, {5.4, 3.9}, {6.9, 5.4}, {11.6, 5.4}, {11.6, 7.2}, {2.9, 7.2}}, true);
        // The left side of the back, carried down to the flap's lower left corner, joins the two
        // parts. It comes after the cut above and stays clear of the one below, which reaches no
        // further left than 3.4.
        c.Rect(1.5, 7, 2.9, 13.5);
        c.Polygon({{4, 7.2}, {15.2, 7.2}, {12.6, 13.5}, {1.5, 13.5}});
        c.Polygon({{5, 8.6}, {13.2, 8.6}, {11.7, 12.1}, {3.4, 12.1}}, true);
    } else if (name == "save") {
        Disk(c);
    } else if (name == "saveas") {
        Disk(c);
        accent.Line({{9, 13}, {14, 8}}, 2);
    } else if (name == "deletefile") {
        Page(c);
        // The cross is in the accent coverage, so it could be drawn before or after Page. With its
        // stroke width it spans 4.7 to 11.3 and fits the hollow of the sheet, 4.4 to 11.6.
        accent.Line({{5.5, 7.5}, {10.5, 12.5}}, W);
        accent.Line({{10.5, 7.5}, {5.5, 12.5}}, W);
    } else if (name == "directory") {
        Folder(c);
    } else if (name == "directoryup") {
        Folder(c);
        accent.Line({{8, 8.5}, {8, 12}}, W);
        accent.Polygon(Head(8, 6.5, 0, -1, 3.5));
    } else if (name == "ok") {
        line({{2.8, 8.4}, {6.3, 11.9}, {13.2, 4.3}}, 2);
    } else if (name == "default") {
        // Covers 290 degrees and leaves a gap of 70 at the top. The first point, at -60 degrees
        // and about (10.6, 3.5), is where the arrow head is attached, so changing the start angle
        // moves the head too.
        std::vector<Point> loop = Arc(8, 8, 5.2, -60, 230, 18);
        line(loop);
        c.Polygon(Head(loop.front().x + 0.5, loop.front().y - 0.6, 1, 1.6, 3.8));
    } else if (name == "enable") {
        c.Ring(8, 8, 6, W);
        c.Circle(8, 8, 3.2);
    } else if (name == "pencil") {
        line({{3.5, 12.5}, {12, 4}}, 3);
        c.Polygon({{1.8, 14.2}, {2.6, 10.8}, {5.2, 13.4}});
    } else if (name == "selector") {
        // Four dashes for each side, 1.8 long and starting 3.2 apart: 2 to 3.8, 5.2 to 7, 8.4 to
        // 10.2 and 11.6 to 13.4. The counter is a double to keep the sums free of conversions;
        // these small whole values are exact, so the loop runs four times.
        for (double i = 0; i < 4; ++i) {
            c.Rect(2 + i * 3.2, 2, 3.8 + i * 3.2, 3.3);
            c.Rect(2 + i * 3.2, 12.7, 3.8 + i * 3.2, 14);
            c.Rect(2, 2 + i * 3.2, 3.3, 3.8 + i * 3.2);
            c.Rect(12.7, 2 + i * 3.2, 14, 3.8 + i * 3.2);
        }
    } else if (name == "eraser") {
        c.Polygon({{2, 10}, {9, 3}, {14, 8}, {8, 14}, {5, 14}});
        c.Polygon({{4.6, 10.2}, {9, 5.8}, {11.2, 8}, {7.2, 12.2}, {6, 12.2}}, true);
        line({{8, 14}, {14, 14}}, 1.2);
    } else if (name == "arrow") {
        c.Polygon({{3, 1.5}, {3, 13}, {6, 10.2}, {8.3, 14.8}, {10.2, 13.9}, {8, 9.4}, {12, 9.4}});
    } else if (name == "clipboardcopy") {
        Clipboard(c);
        accent.Line({{6, 9}, {10, 9}}, W);
        accent.Line({{6, 11.6}, {10, 11.6}}, W);
    } else if (name == "clipboardpaste") {
        Clipboard(c);
        accent.Line({{8, 7}, {8, 11}}, W);
        accent.Polygon(Head(8, 13.5, 0, 1, 3));
    } else if (name == "process") {
        for (int32_t i = 0; i < 8; ++i) {
            // One tooth every 45 degrees, from 4.5 to 6.6 pixels out; for i = 1 it runs from about
            // (11.2, 11.2) to (12.7, 12.7). With its round end a tooth reaches 7.7 from the
            // centre, just inside the 8 pixels available, and the ring joins the inner ends.
            const double a = i * Pi / 4;
            line({{8 + 4.5 * std::cos(a), 8 + 4.5 * std::sin(a)},
                  {8 + 6.6 * std::cos(a), 8 + 6.6 * std::sin(a)}},
                 2.2);
        }
        c.Ring(8, 8, 5.2, 2.4);
    } else if (name == "play") {
        c.Polygon({{4, 2.5}, {13.5, 8}, {4, 13.5}});
    } else if (name == "pause") {
        c.RoundRect(3.5, 2.5, 6.7, 13.5, 1);
        c.RoundRect(9.3, 2.5, 12.5, 13.5, 1);
    } else if (name == "zoomin" || name == "zoomout" || name == "zoomdefault") {
        Magnifier(c);
        if (name == "zoomin") {
            line({{6.5, 4.3}, {6.5, 8.7}}, 1.3);
        }
        // "zoomin" also takes the else branch: the horizontal bar there crosses the upright one
        // drawn above and makes a plus, while "zoomout" gets the bar alone.
        if (name == "zoomdefault") {
            c.Circle(6.5, 6.5, 1.4);
        } else {
            line({{4.3, 6.5}, {8.7, 6.5}}, 1.3);
        }
    } else if (name == "bullet1") {
        c.Circle(8, 8, 3);
    } else if (name == "bullet2") {
        c.Ring(8, 8, 3.2, 1.3);
    } else if (name == "bullet3") {
        c.Rect(5.5, 5.5, 10.5, 10.5);
    } else if (name == "checkboxoff" || name == "checkboxon" || name == "checkboxgrayed") {
        c.RoundRect(2, 2, 14, 14, 3);
        c.RoundRect(3.3, 3.3, 12.7, 12.7, 2, true);
        // The frame is the same in all three states, and "checkboxoff" adds nothing to it. The
        // tick or the bar goes into the accent coverage and so takes the second colour.
        if (name == "checkboxon") {
            accent.Line({{4.8, 8.2}, {7, 10.4}, {11.4, 5.6}}, 1.8);
        } else if (name == "checkboxgrayed") {
            accent.Rect(5, 7.1, 11, 8.9);
        }
    } else if (name == "www") {
        c.Ring(8, 8, 6.5, 1.3);
        // With a single step Arc returns just its two ends, (8, 1.5) and (8, 14.5), so this is a
        // straight upright line and not a curve.
        c.Line(Arc(8, 8, 6.5, -90, 90, 1), 1.2);
        c.Polygon({{8, 1.5}, {10.6, 8}, {8, 14.5}, {5.4, 8}});
        c.Polygon({{8, 3.2}, {9.3, 8}, {8, 12.8}, {6.7, 8}}, true);
        // Drawn after the diamond has been hollowed, so that it crosses the opening unbroken.
        line({{1.5, 8}, {14.5, 8}}, 1.2);
    } else if (name == "mail") {
        c.RoundRect(1.5, 3.5, 14.5, 12.5, 1.5);
        c.RoundRect(2.9, 4.9, 13.1, 11.1, 0.5, true);
        line({{2.5, 4.8}, {8, 9}, {13.5, 4.8}}, 1.3);
    } else if (name == "phone") {
        c.RoundRect(4, 1, 12, 15, 2);
        c.Rect(5.4, 3, 10.6, 11.6, true);
        // The button is a hole in the solid strip below the screen, which ends at 11.6; the
        // picture behind the icon shows through it.
        c.Circle(8, 13.3, 0.9, true);
    } else {
        throw std::runtime_error("no icon is drawn for \"" + name + "\"");
    }
}

} // namespace

// Needs two coverages because one is painted in a single colour. The accent is painted second and
// covers the ink where they overlap. An unknown name throws in IconShape, before the bitmap is
// touched.
void DrawDefaultIcon(YBitmap& bitmap, const std::string& name)
{
    Coverage shape(16, 16);
    Coverage accent(16, 16);
    IconShape(shape, accent, name);
    Picture picture(16, 16);
    picture.Paint(shape, Ink);
    picture.Paint(accent, Accent);
    picture.ToBitmap(bitmap);
}

// Draws a 32 by 32 sign in two layers, a coloured ground and a glyph over it. The branches choose
// shapes and colours, and the painting after them is shared. An unknown name throws before
// anything is written to the bitmap.
void DrawDefaultBitmap(YBitmap& bitmap, const std::string& name)
{
    Picture p(32, 32);
    Coverage ground(32, 32);
    Coverage glyph(32, 32);
    // Starting values for names that set no colours of their own: "notice" and "question" keep the
    // accent ground, and all but "exclamation" keep the white glyph.
    Rgba colour = Accent;
    Rgba ink = Colour(0xFFFFFF);
    if (name == "exclamation") {
        ground.Polygon({{16, 2}, {30.5, 28.5}, {1.5, 28.5}});
        colour = Colour(0xF2B441);
        ink = Dark;
        glyph.Line({{16, 11}, {16, 19}}, 3);
        glyph.Circle(16, 24, 1.8);
    } else {
        ground.Circle(16, 16, 14.5);
        if (name == "yes") {
            colour = Colour(0x3FB27A);
            glyph.Line({{9, 16.5}, {14, 21.5}, {23, 11}}, 3.2);
        } else if (name == "no") {
            colour = Colour(0xE5484D);
            glyph.Line({{11, 11}, {21, 21}}, 3.2);
            glyph.Line({{21, 11}, {11, 21}}, 3.2);
        } else if (name == "notice") {
            glyph.Circle(16, 9.5, 2);
            glyph.Line({{16, 14}, {16, 23}}, 3.4);
        } else if (name == "question") {
            std::vector<Point> hook = Arc(16, 12, 5, 180, 400, 16);
            hook.push_back({16, 17.3});
            hook.push_back({16, 18.5});
            glyph.Line(hook, 3);
            glyph.Circle(16, 23.5, 1.9);
        } else {
            throw std::runtime_error("no bitmap is drawn for \"" + name + "\"");
        }
    }
    // The share given to Mix grows from 0 in row 0 to 1 in row 31. The divisor must stay a double:
    // an integer division would give 0 for rows 0 to 30 and lose the fade.
    p.Paint(ground, [&](int32_t, int32_t y) { return Mix(colour, Mix(colour, Dark, 0.25), y / 31.0); });
    p.Paint(glyph, ink);
    p.ToBitmap(bitmap);
}

// Builds each cursor in two layers, a wider dark outline and a light fill over it, so that it
// shows on light and dark backgrounds. The returned pair is a point of the picture, x first: near
// the tip for the arrow and the pen, the centre for the symmetric shapes. Each accepted name sets
// it, some through twoWay, and a new branch has to do so too.
CursorArt DrawDefaultCursor(YBitmap& bitmap, const std::string& name)
{
    Coverage fill(32, 32);
    Coverage outline(32, 32);
    CursorArt art;
    const auto both = [&](const std::vector<Point>& points) {
        // Line joins the points in the order given, so the first is repeated to outline the last
        // edge as well. The stroke of 2.4 stands out 1.2 pixels around the filled polygon. The
        // list must not be empty, because front() is read.
        std::vector<Point> closed = points;
        closed.push_back(points.front());
        outline.Line(closed, 2.4);
        outline.Polygon(points);
        fill.Polygon(points);
    };
    const auto stroke = [&](const std::vector<Point>& points, double width) {
        // Leaves a dark edge of 1.1 pixels on each side of the light line: a width of 1.6 gets an
        // outline of 3.8.
        outline.Line(points, width + 2.2);
        fill.Line(points, width);
    };
    const std::vector<Point> arrow = {{1.5, 1.5},   {1.5, 18.5}, {5.6, 14.6}, {8.6, 21.4},
                                      {11.4, 20.2}, {8.5, 13.6}, {14, 13.6}};
    // A double arrow along (dx, dy) through the centre.
    const auto twoWay = [&](double dx, double dy, double length) {
        const double cx = 16;
        const double cy = 16;
        // For (1, 0) and length 13 the shaft runs from x = 7 to 25, the tips are at 3 and 29 and
        // the head bases at 8.5 and 23.5, so both shaft ends are hidden in the heads. The
        // direction must have length 1, since Head scales its own copy but the positions here use
        // it as given.
        stroke({{cx - dx * (length - 4), cy - dy * (length - 4)},
                {cx + dx * (length - 4), cy + dy * (length - 4)}},
               1.6);
        both(Head(cx + dx * length, cy + dy * length, dx, dy, 5.5));
        both(Head(cx - dx * length, cy - dy * length, -dx, -dy, 5.5));
        art = {16, 16};
    };
    if (name == "arrow" || name == "hollow" || name == "selection" || name == "link") {
        both(arrow);
        art = {2, 2};
        if (name == "hollow") {
            std::vector<Point> inner = {{3.2, 5.6}, {3.2, 14.6}, {6.2, 11.9}, {9.4, 18.6},
                                        {10, 18.3}, {6.9, 11.6}, {10.2, 11.6}};
            // Cuts the fill but not the outline, which covers the whole arrow. The inside
            // therefore shows the dark outline colour and is not transparent.
            fill.Polygon(inner, true);
        }
        if (name == "selection") {
            // The top and bottom of a dashed frame beside the arrow's tail. The dashes start 3.5
            // apart, the first at x = 17 and the last ending at 29.1; the two strokes after the
            // loop are the sides.
            for (int32_t i = 0; i < 4; ++i) {
                stroke({{17.0 + i * 3.5, 18}, {18.6 + i * 3.5, 18}}, 1.2);
                stroke({{17.0 + i * 3.5, 29}, {18.6 + i * 3.5, 29}}, 1.2);
            }
            stroke({{16, 21.5}, {16, 25.5}}, 1.2);
            stroke({{29.5, 21.5}, {29.5, 25.5}}, 1.2);
        }
        if (name == "link") {
            stroke({{17, 25}, {21, 21}}, 1.4);
            stroke({{22, 24}, {26, 20}}, 1.4);
            stroke({{19.5, 26.5}, {23.5, 22.5}}, 1.4);
            stroke({{20.5, 19.5}, {24.5, 15.5}}, 1.4);
        }
    } else if (name == "wait") {
        // The outline is 1.2 larger in radius and 2.4 wider than the fill, which leaves a dark
        // edge around it.
        outline.Ring(16, 16, 11.2, 6.4);
        fill.Ring(16, 16, 10, 4);
        art = {16, 16};
    } else if (name == "cross") {
        // The arms stop 3 pixels from the centre. With the outline's round ends, 1.9 in radius, a
        // gap from 14.9 to 17.1 stays open, so the pixels at the returned point are not covered.
        stroke({{16, 3}, {16, 13}}, 1.6);
        stroke({{16, 19}, {16, 29}}, 1.6);
        stroke({{3, 16}, {13, 16}}, 1.6);
        stroke({{19, 16}, {29, 16}}, 1.6);
        art = {16, 16};
    } else if (name == "ibeam") {
        stroke({{16, 5}, {16, 27}}, 1.6);
        stroke({{11.5, 4.5}, {20.5, 4.5}}, 1.6);
        stroke({{11.5, 27.5}, {20.5, 27.5}}, 1.6);
        art = {16, 16};
    } else if (name == "no") {
        outline.Ring(16, 16, 11.2, 6);
        fill.Ring(16, 16, 10, 3.6);
        // The bar's outline joins the lower layer and its fill the upper one, so ring and bar
        // merge into one light shape with no dark line where they meet.
        stroke({{9, 9}, {23, 23}}, 3.6);
        art = {16, 16};
    } else if (name == "pen") {
        stroke({{6, 26}, {25, 7}}, 5);
        both({{2, 30}, {3.5, 23.5}, {8.5, 28.5}});
        art = {2, 29};
    } else if (name == "eraser") {
        both({{3, 21}, {17, 7}, {27, 17}, {15, 29}, {11, 29}});
        art = {6, 26};
    } else if (name == "move") {
        twoWay(1, 0, 13);
        twoWay(0, 1, 13);
    } else if (name == "size") {
        // The square root of 0.5 in both directions gives a diagonal of length 1, which twoWay
        // needs; the tips come to about 7.5 and 24.5.
        twoWay(std::sqrt(0.5), std::sqrt(0.5), 12);
    } else if (name == "arrowud") {
        twoWay(0, 1, 13);
    } else if (name == "arrowlr") {
        twoWay(1, 0, 13);
    } else {
        throw std::runtime_error("no cursor is drawn for \"" + name + "\"");
    }
    Picture p(32, 32);
    // The outline goes first, as it also covers the area under the fill; in the other order the
    // light shape would be hidden.
    p.Paint(outline, Colour(0x101215));
    p.Paint(fill, name == "wait" ? Accent : Colour(0xFFFFFF));
    p.ToBitmap(bitmap);
    return art;
}

void DrawWindowIcon(YBitmap& bitmap, int32_t size)
{
    // The drawing is laid out on a grid of 48 and scaled by s: a size of 24 gives 0.5, with the
    // box from 1 to 23 and a border of 0.5. Dividing by a double keeps sizes below 48 from
    // becoming 0.
    const double s = size / 48.0;
    Picture p(size, size);
    Box(p, 2 * s, 2 * s, 46 * s, 46 * s, 9 * s, Colour(0x4AA6F0), Colour(0x2A78C0), Colour(0x1F5C96), s);
    Coverage tray(size, size);
    tray.Line({{12 * s, 27 * s}, {12 * s, 36 * s}, {36 * s, 36 * s}, {36 * s, 27 * s}}, 4 * s);
    Coverage arrow(size, size);
    arrow.Line({{24 * s, 9 * s}, {24 * s, 24 * s}}, 4.5 * s);
    // The head reaches from y = 22 to its tip at 31 on the grid of 48, and covers the end of the
    // stem at 24. The tip stays 3 above the tray's floor, whose stroke of 4 begins at 34.
    arrow.Polygon(Head(24 * s, 31 * s, 0, 1, 9 * s));
    p.Paint(tray, Colour(0xFFFFFF));
    p.Paint(arrow, Colour(0xFFFFFF));
    p.ToBitmap(bitmap);
}

std::vector<MaskArt> DrawDefaultMasks()
{
    std::vector<MaskArt> masks;
    const auto take = [&](const std::string& name, const Coverage& c) {
        MaskArt mask{name, c.Width(), c.Height(), {}};
        for (int32_t y = 0; y < c.Height(); ++y) {
            for (int32_t x = 0; x < c.Width(); ++x) {
                // Stores the pixels row by row, the order in which WriteMaskFile indexes them.
                // Rounding to the nearest step matters for partly covered pixels: 0.5 gives 127.5
                // and is stored as 128.
                mask.coverage.push_back(static_cast<uint8_t>(std::lround(c.At(x, y) * 255)));
            }
        }
        masks.push_back(std::move(mask));
    };
    Coverage key(19, 11);
    key.Ring(5, 5.5, 4.3, 1.8);
    key.Line({{9, 5.5}, {18, 5.5}}, 1.8);
    key.Line({{14, 5.5}, {14, 9}}, 1.6);
    key.Line({{17.2, 5.5}, {17.2, 8.5}}, 1.6);
    take("key", key);
    Coverage enter(19, 11);
    enter.Line({{16.5, 1}, {16.5, 7}, {6, 7}}, 1.8);
    // With the tip at 1.5 and a size of 5 the base lies at x = 6.5, so the line ending at 6 runs
    // into the head.
    enter.Polygon(Head(1.5, 7, -1, 0, 5));
    take("enter", enter);
    Coverage backspace(19, 11);
    // The first point is repeated at the end to close the outline.
    backspace.Line({{1.5, 5.5}, {6.2, 1}, {18, 1}, {18, 10}, {6.2, 10}, {1.5, 5.5}}, 1.3);
    backspace.Line({{9, 3.3}, {13.6, 7.7}}, 1.4);
    backspace.Line({{13.6, 3.3}, {9, 7.7}}, 1.4);
    take("backspace", backspace);
    // The signal generator editor's tall mode buttons: a wave running down, and a column of
    // harmonic levels falling off.
    Coverage shape(16, 64);
    std::vector<Point> wave;
    // One point for each row from y = 2 to 62, which makes two full waves of 30 rows, swinging up
    // to 5.2 to either side of x = 8.
    for (int32_t i = 0; i <= 60; ++i) {
        const double y = 2.0 + i;
        wave.push_back({8.0 + 5.2 * std::sin(2.0 * std::numbers::pi * (y - 2.0) / 30.0), y});
    }
    shape.Line(wave, 1.8);
    take("shape", shape);
    Coverage harmonics(16, 64);
    for (int32_t k = 0; k < 10; ++k) {
        const double top = 2.5 + 6.0 * k;
        // Ten bars, 3.5 tall and 6 apart, the last ending at y = 60 of 64. The width is 13 for the
        // first, about 8.6 for the second and 3.3 for the tenth.
        harmonics.Rect(1.5, top, 1.5 + 13.0 / std::pow(k + 1.0, 0.6), top + 3.5);
    }
    take("harmonics", harmonics);
    return masks;
}

// Writes a header of 20 bytes, then the mask in sectors of 16 by 16 pixels, row by row, and a
// closing word. The coverage must hold width times height bytes, as it is indexed without a check.
std::vector<uint8_t> WriteMaskFile(const MaskArt& mask)
{
    std::vector<uint8_t> out;
    const auto word = [&](uint32_t value, int32_t bytes) {
        for (int32_t i = 0; i < bytes; ++i) {
            // Lowest byte first whatever the machine's own order: 19 in four bytes is 19, 0, 0, 0.
            // Bits above the requested bytes are dropped, so the sector counts, written in two
            // bytes, must stay below 65536.
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    // Rounds up to whole sectors: a mask of 19 by 11 takes 34 >> 4 = 2 columns and 26 >> 4 = 1
    // row, while a width of 16 takes just 1.
    const int32_t columns = (mask.width + 15) >> 4;
    const int32_t rows = (mask.height + 15) >> 4;
    word(static_cast<uint32_t>(mask.width), 4);
    word(static_cast<uint32_t>(mask.height), 4);
    word(static_cast<uint32_t>(columns), 2);
    word(static_cast<uint32_t>(rows), 2);
    word(0, 4);
    word(0, 4);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // Cleared anew for each sector, so places beyond the mask's right and bottom edges
            // stay 0. In a mask 19 wide the second sector has 3 columns of pixels and 13 of
            // padding.
            uint8_t sector[256] = {};
            for (int32_t y = 0; y < 16; ++y) {
                for (int32_t x = 0; x < 16; ++x) {
                    const int32_t px = column * 16 + x;
                    const int32_t py = row * 16 + y;
                    if (px < mask.width && py < mask.height) {
                        sector[y * 16 + x] = mask.coverage[static_cast<size_t>(py) * mask.width + px];
                    }
                }
            }
            bool uniform = true;
            for (const uint8_t value : sector) {
                uniform = uniform && value == sector[0];
            }
            // A sector with one value throughout takes 8 bytes, a 0 and the value; any other takes
            // 260, a 1 and its 256 bytes. The padding counts in the comparison, so a fully covered
            // sector at a ragged edge is written out in full.
            if (uniform) {
                word(0, 4);
                word(sector[0], 4);
            } else {
                word(1, 4);
                out.insert(out.end(), sector, sector + 256);
            }
        }
    }
    word(0x4B53414D, 4);
    return out;
}

} // namespace stylegen
