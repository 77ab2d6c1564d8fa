// The signal generator's sixteen base shapes as far as texts need them: their names and the split
// of a continuous shape position into a base shape and the blend toward the next one.
#pragma once

#include <cstdint>

#include "core/YString.h"

constexpr int32_t YSignalGeneratorBaseShapeCount = 16;
extern const char* const YSignalGeneratorBaseShapeNames[YSignalGeneratorBaseShapeCount];

// The name of base shape index (0 to 15); outside that, the empty text.
YString YSignalGeneratorBaseShapeName(int32_t index);

// Gives the fraction toward shape index + 1 (0 to 1) and sets index to the lower shape (0 to 14):
// below 0 counts as 0, and 15 or more gives 14 with the fraction 1.
double YSplitShapePosition(double position, int32_t& index);
