// The curve of an envelope across a whole drawing surface, as the preset pictures show it.
#pragma once

#include "core/YEnumNames.h"

class YDrawer;
class YEnvelope;

// One pixel column per value inside a one-pixel margin, MaxY on the top row and MinY on the row
// above the bottom margin, in the drawer's style colour 1. Nothing on a surface of two pixels or
// less either way, or for an envelope whose ranges are empty.
void YDrawEnvelopeCurve(const YEnvelope& envelope, YDrawer& drawer, YColorOp op);
