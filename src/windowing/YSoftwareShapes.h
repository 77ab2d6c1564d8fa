// Aliased rounded rectangles and ellipses as the system draws them on a memory device context over
// a bitmap, beside the rectangles of YSoftwareDC: a one-pixel pen outline and the brush inside,
// both as red, green and blue with alpha 0 (as the system leaves alpha on 32-bit bitmaps).
#pragma once

#include <cstdint>

#include "windowing/YGeometry.h"
#include "windowing/YSoftwareDC.h"

class YBitmap;

// The box is inclusive and put in order first; its corners are quarters of an ellipse of
// ellipseWidth x ellipseHeight pixels (diameters, at most the box's own size). A pixel belongs to
// the shape when its centre lies inside; the outline is every shape pixel with a side neighbour
// outside. Pixels outside the bitmap's system clip (its clip without a system bitmap) stay
// untouched. A bitmap without 32-bit pixels throws "GDI operation error." (code 768).
void YSoftwareRoundRect(YBitmap& bitmap, const YRect& box, int32_t ellipseWidth, int32_t ellipseHeight,
                        const YSoftwarePen& pen, const YSoftwareBrush& brush);
// The ellipse that fills the box.
void YSoftwareEllipse(YBitmap& bitmap, const YRect& box, const YSoftwarePen& pen,
                      const YSoftwareBrush& brush);
