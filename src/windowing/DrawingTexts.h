// Exact message texts of the drawer and the software graphics layer, shared by the code that throws
// them and the tests.
#pragma once

#include <cstdint>

namespace DrawingTexts {

// Code 0.
constexpr const char* InvalidBitmapLayoutFlags = "Invalid bitmap layout flags specified for processing.";
constexpr const char* CouldNotCreatePen = "Could not create system pen.";
constexpr const char* CouldNotCreateCursor = "Could not create system cursor.";
// Code 768: a graphics operation refused its arguments.
constexpr const char* GDIOperationError = "GDI operation error.";
constexpr int32_t GDIOperationErrorCode = 768;

} // namespace DrawingTexts
