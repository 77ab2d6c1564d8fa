// Exact texts of the signal models and audio files, shared by the code and its tests.
#pragma once

namespace AudioTexts {

// "{0}" the size asked for.
constexpr const char* InvalidFFTSize = "The FFT size {0} is not a power of two from 1 to 65536.";
constexpr const char* UnknownSignalWindowType = "Unknown signal window type.";

} // namespace AudioTexts
