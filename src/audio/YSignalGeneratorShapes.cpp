// Names and position split of the base shapes.
#include "audio/YSignalGeneratorShapes.h"

#include <cmath>

const char* const YSignalGeneratorBaseShapeNames[YSignalGeneratorBaseShapeCount] = {
    "Exponencial",    "Triangle",     "Sine power 8",     "Sine power 4", "Sine square", "Sine", "Harmonics",
    "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root",  "Rectangle",   "Saw",  "Full saw",
    "Noise",          "Mess"};

YString YSignalGeneratorBaseShapeName(int32_t index)
{
    return index >= 0 && index < YSignalGeneratorBaseShapeCount
               ? YString(YSignalGeneratorBaseShapeNames[index])
               : YString();
}

double YSplitShapePosition(double position, int32_t& index)
{
    if (position >= 15.0) {
        index = 14;
        return 1.0;
    }
    // Not-a-number counts as below 0 too.
    if (!(position >= 0.0)) {
        index = 0;
        return 0.0;
    }
    const double whole = std::trunc(position);
    index = static_cast<int32_t>(whole);
    return position - whole;
}
