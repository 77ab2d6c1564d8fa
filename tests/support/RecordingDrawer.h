// A drawer that draws nothing and writes down the calls that reach it: blits, text, lines and
// shapes, one line each, and the blits also as records with the source and the clip at the time.
// The composite operations of YDrawer (fitted bitmaps, nine-part layouts, tiling) stay the base
// drawer's, so they arrive here as the blits they are made of.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/YList.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"

namespace drawingtest {

// Turns drawing calls into text that a test can compare. Each drawing override formats its
// arguments with the small helpers here and appends one line to the shared call list, so the list
// keeps the order across all kinds of call. The two blit overrides also append a record, which
// copies the current clip. Size, clip and draw state are plain values handed back to whoever asks,
// and nothing here empties the lists between drawings.
inline std::string Text(const YRect& r)
{
    std::ostringstream out;
    // The rectangle's own stream operator decides the format, so changing it changes the recorded
    // lines.
    out << r;
    return out.str();
}

class RecordingDrawer : public YDrawer
{
public:
    struct Blit
    {
        // Serves as an identity: the drawer looks the address up but never reads the bitmap
        // through it.
        const YBitmap* source;
        YRect destination;
        // A copy, so a later SetClipRect leaves earlier records as they were.
        YRect clip;
        int32_t opacity;
        YColorOp op;
    };

    std::vector<std::string> calls;
    std::vector<Blit> blits;
    // Sources named here are written after the blit's line.
    std::map<const YBitmap*, std::string> names;
    // Replaced whole by SetClipRect, with no intersection, and not applied to what is recorded: a
    // call outside it is still written down.
    YRect clip{0, 0, 99, 99};
    uint8_t drawState = 1;

    int32_t GetWidth() override { return 100; }
    int32_t GetHeight() override { return 80; }
    uint8_t GetDrawState() override { return drawState; }
    void SetDrawState(uint8_t state) override { drawState = state; }
    YRect GetClipRect() override { return clip; }
    void SetClipRect(const YRect& rectangle) override { clip = rectangle; }
    void BitBlt(const YRect& d, YBitmap* source, int32_t sx, int32_t sy, int32_t opacity,
                YColorOp op) override
    {
        // The destination is stored unclipped. The source offset goes into the text line alone.
        blits.push_back(Blit{source, d, clip, opacity, op});
        calls.push_back("BitBlt " + Text(d) + " from (" + std::to_string(sx) + ", " + std::to_string(sy) +
                        ")" + Suffix(opacity, op) + Name(source));
    }
    void StretchBlt(const YRect& d, YBitmap* source, const YRect& s, int32_t opacity, YColorOp op) override
    {
        blits.push_back(Blit{source, d, clip, opacity, op});
        calls.push_back("StretchBlt " + Text(d) + " from " + Text(s) + Suffix(opacity, op) + Name(source));
    }
    void FillRectangleGradient(const YRect& r, YColor first, YColor, int32_t direction, YColorOp) override
    {
        // The second colour and the operation are left out, so gradients that differ just there
        // give equal lines.
        calls.push_back("Gradient " + Text(r) + " first " + std::to_string(first.r) + " direction " +
                        std::to_string(direction));
    }
    void AlignedTextOut(YFont*, const YRect& r, const YString&, int32_t, YColor, YColorOp op) override
    {
        // Font, string, alignment value and colour are not recorded; a test sees where text went,
        // not what it said.
        calls.push_back("Text " + Text(r) + " op " + std::to_string(static_cast<int>(op)));
    }
    void PolyLine(const YList<YPoint>& points, YColor, YColorOp) override
    {
        calls.push_back("PolyLine" + Points(points));
    }
    void FillPolygon(const YList<YPoint>& points, YColor color, YColorOp) override
    {
        calls.push_back("FillPolygon" + Points(points) + " alpha " + std::to_string(color.a));
    }
    void Circle(int32_t x, int32_t y, int32_t radius, YColor, YColorOp) override
    {
        calls.push_back("Circle " + std::to_string(x) + " " + std::to_string(y) + " r" +
                        std::to_string(radius));
    }
    void FillRectangle(const YRect& r, YColor color, YColorOp) override
    {
        calls.push_back("FillRectangle " + Text(r) + " alpha " + std::to_string(color.a));
    }
    void Rectangle(const YRect& r, YColor color, YColorOp) override
    {
        calls.push_back("Rectangle " + Text(r) + " alpha " + std::to_string(color.a));
    }
    void MoveToDouble(const YDoublePoint& point) override
    {
        // std::to_string writes floating-point values with six decimals, so 1.5 reads 1.500000.
        calls.push_back("MoveToDouble " + std::to_string(point.x) + " " + std::to_string(point.y));
    }

private:
    static std::string Suffix(int32_t opacity, YColorOp op)
    {
        // A plain opaque blend adds nothing. If either value differs, both are written: opacity
        // 128 gives " o128 op" and the operation's number.
        if (opacity == 255 && op == YColorOp::Alphablend) {
            return "";
        }
        return " o" + std::to_string(opacity) + " op" + std::to_string(static_cast<int>(op));
    }
    std::string Name(const YBitmap* source) const
    {
        // Looked up during the blit, so a name must be entered beforehand; find leaves the map
        // unchanged for unnamed sources.
        const auto found = names.find(source);
        return found != names.end() ? " " + found->second : "";
    }
    static std::string Points(const YList<YPoint>& points)
    {
        std::string line;
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            // Each point brings its own leading space: (1, 2) and (3, 4) give "PolyLine (1, 2) (3,
            // 4)", and an empty list leaves the bare call name.
            line += " (" + std::to_string(points[i].x) + ", " + std::to_string(points[i].y) + ")";
        }
        return line;
    }
};

} // namespace drawingtest
