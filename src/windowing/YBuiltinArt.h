// Fixed artwork compiled into the program (YBuiltinArt.cpp, drawn by the style generator).
#pragma once

#include <cstdint>

// Alpha-mask files of 19 x 11 pixels: the edit's keyboard key and the on-screen keyboard's Enter
// and Backspace marks.
extern const uint8_t YEditKeyMask[];
extern const int32_t YEditKeyMaskSize;
extern const uint8_t YKeyboardEnterMask[];
extern const int32_t YKeyboardEnterMaskSize;
extern const uint8_t YKeyboardBackspaceMask[];
extern const int32_t YKeyboardBackspaceMaskSize;
// Alpha-mask files of 16 x 64 pixels: the signal generator editor's Shape and Harmonics mode buttons.
extern const uint8_t YSignalShapeMask[];
extern const int32_t YSignalShapeMaskSize;
extern const uint8_t YSignalHarmonicsMask[];
extern const int32_t YSignalHarmonicsMaskSize;

// The program's window icon at 16, 32 and 48 pixels, each a 32-bit TGA image with rows top first.
extern const uint8_t YWindowIcon16[];
extern const int32_t YWindowIcon16Size;
extern const uint8_t YWindowIcon32[];
extern const int32_t YWindowIcon32Size;
extern const uint8_t YWindowIcon48[];
extern const int32_t YWindowIcon48Size;
