// The text loop of the bitmap drawer: lays a text out in a rectangle and blits every glyph's
// coverage mask with the colour under one colour operation.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"
#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YBitmap;
class YFont;

namespace YRaster {

// Lines are placed by the rectangle and the format bits but not clipped to it: glyphs outside it
// are drawn as far as the bitmap's clip rectangle allows. Drawing stops after the first line
// whose successor would start below the rectangle. Operations outside 1-16 draw nothing.
void DrawText(YColorOp op, YBitmap& target, const YRect& rectangle, const YString& text, YFont& font,
              uint8_t flags, YColor color);

} // namespace YRaster
