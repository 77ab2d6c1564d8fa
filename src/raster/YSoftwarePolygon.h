// The polygon as the system draws it on a memory device context over a bitmap, beside the software
// rounded rectangles and ellipses: aliased, the brush inside by the alternate (even-odd) rule and a
// one-pixel pen outline through the points, closed back to the first; red, green and blue with
// alpha 0, as the system leaves alpha on 32-bit bitmaps.
#pragma once

#include "core/YListFwd.h"
#include "windowing/YGeometry.h"
#include "windowing/YSoftwareDC.h"

class YBitmap;

// Pixel (x, y) is the unit square from (x, y); it is inside when its centre (x + 0.5, y + 0.5)
// is. The outline joins the pixels of consecutive points with straight runs, both ends included.
// Pixels outside the bitmap's system clip (its clip without a system bitmap) stay untouched. Fewer
// than two points, or a bitmap without 32-bit pixels, throw "GDI operation error." (code 768).
void YSoftwarePolygon(YBitmap& bitmap, const YList<YPoint>& points, const YSoftwarePen& pen,
                      const YSoftwareBrush& brush);
