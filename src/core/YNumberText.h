// The stored form of numbers in XML attributes and settings files: doubles with twelve
// significant digits, floats with six decimals, in the C locale, exponents with at least three
// digits ("1e-010"), as existing files have them.
#pragma once

#include "core/YString.h"

namespace YNumberText {

// "%.12g" with the exponent widened to three digits: 0.1 -> "0.1", 1e-10 -> "1e-010".
YString FromDouble(double value);
// "%.6f": 0.5 -> "0.500000".
YString FromFloat(float value);
// Reads either form (two- or three-digit exponents); text that is no number gives 0.
double ToDouble(const YString& text);

} // namespace YNumberText
