// Exact texts of the signal models and audio files, shared by the code and its tests.
#pragma once

namespace AudioTexts {

// "{0}" the size asked for.
constexpr const char* InvalidFFTSize = "The FFT size {0} is not a power of two from 1 to 65536.";
constexpr const char* UnknownSignalWindowType = "Unknown signal window type.";

// Envelope computer.
constexpr const char* InvalidControlPointType = "Invalid control point type.";

// Descriptions of the envelope point types, by type.
constexpr const char* EnvelopeTypeDescriptions[12] = {
    "Fastest, minimal curvature freedom.",
    "Fast, average curvature freedom.",
    "Very slow, very high curvature freedom.",
    "Normal speed, curvature adjustable in both axes.",
    "Double curved shape.",
    "Fast, no curvature, provides smooth connection between neighboring segments.",
    "Fast, no curvature, provides smooth connection between neighboring segments.",
    "Stairs-like image, curvature controls number of stairs.",
    "Pulses, curvature controls number of pulses.",
    "Saw, curvature controls number of saw teeth.",
    "Triangles, curvature controls number of triangles.",
    "Sines, curvature controls number of waves.",
};

// Labels at a segment's curve handle: a curvature in percent, the two of a free curve, and the
// repetitions of the periodic types 7 to 11 (one and more).
constexpr const char* CurvaturePercent = "{0}%";
constexpr const char* FreeCurvaturePercent = "{0}% x {1}%";
constexpr const char* RepetitionOne[5] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
constexpr const char* RepetitionMany[5] = {" stairs", " pulses", " teeth", " triangles", " waves"};

} // namespace AudioTexts
